#include "engine/uBoard.h"

#include "engine/editing/uSelecting.h"
#include "engine/exchange/uNotePrinting.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/tools/uToolChoice.h"
#include "engine/tools/uAutoColor.h"
#include "engine/tools/uToolRegistry.h"
#include "engine/zoom/uZoom.h"
#include "render/uNoteCompose.h"
#include "render/uSelectionOverlay.h"

namespace inkora {

TBoard::TBoard(TSettings& settings, const TBoardPorts& ports, QObject* parent)
    : QObject(parent),
      FSettings(settings),
      FView(ports.View),
      FPrompts(ports.Prompts),
      FScreen(ports.Screen),
      FTablet(ports.Tablet),
      FCapture(ports.Capture) {
  // Connected first: whatever redraws on a change finds the smoothed paths
  // of the changed strokes already gone.
  connect(&FDoc, &TDocument::Changed, this,
          [this](const TDocChange& change) { FCanvas.StrokePaths().Invalidate(change); });
  const TBoardParts parts{FDoc, FTools, FClock, FSettings, FCanvas, FSelection, FView, FPrompts};
  FZoom = std::make_unique<TZoom>(parts);
  FToolContext.reset(new TToolContext{FDoc, FTools, FClock, FSettings, FCanvas, FSelection, FView, FPrompts, FScreen,
                                      FTablet, FZoom.get()});
  FRegistry = std::make_unique<TToolRegistry>(*FToolContext);
  FNotes = std::make_unique<TNoteCollection>(parts, *FZoom);
  FProject = std::make_unique<TProjectCommands>(parts, *FNotes);
  FPrinting = std::make_unique<TNotePrinting>(parts, *FNotes);
  FPrinting->SetPrinter(ports.Printer);
  FChoice = std::make_unique<TToolChoice>(parts, *FNotes);
  FTools.SetColorIndex(FSettings.ColorIndex);

  // A stroke in progress ends before its bitmap is replaced or the
  // presentation it belongs to is emptied.
  FCanvas.SetBeforeReplace([this] { CancelTools(false); });
  FCanvas.SetReplaced([this] { Q_EMIT BackBufferReplaced(FCanvas.Size()); });
  connect(&FDoc, &TDocument::Changed, this, [this](const TDocChange& change) {
    if (change.Kind == TChangeKind::Cleared || change.Kind == TChangeKind::Loaded) {
      CancelTools(true);
      FClipboard.Clear();
    }
    if (change.Kind == TChangeKind::ObjectsTransformed) ObjectsTransformed(change);
    if (change.Kind == TChangeKind::ObjectsDeleted) ObjectsDeleted(change);
  });
  // Choosing a tool ends the selection.
  connect(&FTools, &TToolState::ToolChanged, this, [this] {
    TEditContext e = EditContext();
    ClearSelection(e);
  });

  // The owners announce their changes; the board passes them on to whoever
  // shows the board's state.
  connect(&FTools, &TToolState::ToolChanged, this, &TBoard::ToolChanged);
  connect(&FTools, &TToolState::ColorChanged, this, &TBoard::ColorChanged);
  connect(&FTools, &TToolState::PenWidthChanged, this, &TBoard::PenWidthChanged);
  connect(&FDoc, &TDocument::CurrentNoteChanged, this, &TBoard::CurrentNoteChanged);
  connect(&FDoc, &TDocument::ModifiedChanged, this, &TBoard::ModifiedChanged);
  connect(&FDoc, &TDocument::SaveItemsChanged, this, &TBoard::SaveItemsChanged);
  connect(&FClock, &TRecClock::RecStateChanged, this, &TBoard::RecStateChanged);
}

TBoard::~TBoard() {
  FCanvas.SetBeforeReplace({});
  FCanvas.SetReplaced({});
  CancelTools(false);
  // The tools hold the context; they go first.
  FChoice.reset();
  FProject.reset();
  FPrinting.reset();
  FNotes.reset();
  FRegistry.reset();
  FZoom.reset();
}

void TBoard::SetNotePrinter(INotePrinter* printer) { FPrinting->SetPrinter(printer); }

void TBoard::FillRecordDevices() {
  if (FCapture) FRecordDevices.Fill(*FCapture);
}

ITool& TBoard::Tool(uint8_t code) const { return FRegistry->Tool(code); }

TEditContext TBoard::EditContext() { return FToolContext->Edit(); }

// Moved, resized, turned or reset objects: the note is recomposited where
// they were and are now, or wholly when the change names no area, and shown
// at once.
void TBoard::ObjectsTransformed(const TDocChange& change) {
  if (change.Note != 0 && change.Note != FDoc.CurNote()) return;
  RecompositeNow(change.Rect);
}

// Erased, cut or deleted objects: the note is recomposited where they reached.
void TBoard::ObjectsDeleted(const TDocChange& change) {
  QRect area;
  bool here = false;
  for (int32_t id : change.Ids) {
    const TDrawObj* o = FDoc.Obj(id);
    if (!o || o->NoteNo != FDoc.CurNote()) continue;
    here = true;
    const QRect reach = ObjectReach(FDoc, *o, FCanvas.Size());
    area |= reach.isEmpty() ? FCanvas.Window() : reach;
  }
  if (here) RecompositeNow(area);
}

void TBoard::RecompositeNow(const QRect& area) {
  if (area.isEmpty()) {
    Redraw(true, true);
    return;
  }
  FCanvas.EndPainting();
  CompositeNoteArea(FCanvas.BackBuffer(), FDoc, FDoc.CurNote(), FCanvas.Context(FSettings, FDoc.WorkFolder()), area);
  FView.ShowRect(area);
  FView.UpdateNow();
}

void TBoard::CancelTools(bool documentReplaced) {
  if (!FRegistry) return;
  FDrawing = false;
  FRegistry->ForEach([documentReplaced](ITool& tool) {
    if (documentReplaced)
      tool.DocumentReplaced();
    else
      tool.Cancel();
  });
  FCanvas.EndPainting();
}

void TBoard::SetBoardSize(QSize size) {
  if (!FCanvas.FormSize().isValid()) FCanvas.SetFormSize(size);
  FCanvas.Reset(size);
}

void TBoard::ReplaceBackBuffer(const QImage& picture) { FCanvas.Replace(picture); }

TColor TBoard::AutoPenColor() {
  if (FScreen) FTools.SetLastAutoColor(inkora::AutoPenColor(*FScreen));
  return FTools.LastAutoColor();
}

void TBoard::Redraw(bool recomposite, bool updateNow) {
  TBoardParts{FDoc, FTools, FClock, FSettings, FCanvas, FSelection, FView, FPrompts}.Redraw(recomposite, updateNow);
}

void TBoard::ShowSelectionChanged() { FView.ShowRect(FCanvas.Window()); }

void TBoard::PaintOverlays(QPainter& g, const QRect& area) {
  CurrentTool().PaintOverlay(g, area);
  // The selection frame and handles; hidden while the whole note is being moved.
  if (!FSelection.Empty() && FTools.CurTool() != tcMoveAll) {
    g.save();
    g.setClipRect(area, Qt::IntersectClip);
    DrawSelectionOverlay(g, FSelection, FDoc, FCanvas.Size());
    g.restore();
  }
}

void TBoard::pbMouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  if (button == TMouseButton::Right) {
    // The menu takes the pointer, so the left release never comes here:
    // the press ends now.
    EndPressForMenu();
    FView.ShowPopupMenu();
    return;
  }
  if (button != TMouseButton::Left) return;
  // A press while a stroke is still open (its release was lost, for instance
  // to a grab elsewhere) closes that stroke first, so every stroke keeps its
  // final sample.
  if (FDrawing) FinishDrag();

  FCurPt = QPoint(X, Y);
  FDrawing = true;
  CurrentTool().Press({button, shift, FCurPt});
  if (CurrentTool().PressEnded()) FDrawing = false;
}

void TBoard::pbMouseMove(TShiftState shift, int X, int Y) {
  const TPointerEvent e{TMouseButton::Left, shift, QPoint(X, Y)};
  if (shift != ssLeft || !FDrawing) {
    // The tool looks at what is under the pointer first (a handle), then
    // shows its cursor for it.
    CurrentTool().Hover(e);
    FView.SetPaintCursor(CurrentTool().Cursor());
    return;
  }
  FCurPt = e.Pos;
  CurrentTool().Move(e);
}

void TBoard::pbMouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  if (button != TMouseButton::Left || !FDrawing) return;
  FDrawing = false;
  CurrentTool().Release({button, shift, QPoint(X, Y)});
}

bool TBoard::SetToolbarPos(int pos) {
  if (pos < 1 || pos > 5 || pos == FSettings.ToolbarPos) return false;
  FSettings.ToolbarPos = pos;
  Q_EMIT ToolbarPosChanged(pos);
  FChoice->FigureButtonClick();
  Redraw(false, false);
  return true;
}

void TBoard::FinishDrag() {
  if (FDrawing) pbMouseUp(TMouseButton::Left, ssLeft, FCurPt.x(), FCurPt.y());
}

// What the drag drew or moved stays as it is shown, as a release at the last
// position leaves it (a stroke keeps its ink, a figure its band, a moved
// object its place): there is no undo to bring lost work back. A tool that
// only acts at its release drops the drag instead.
void TBoard::EndPressForMenu() {
  if (!FDrawing) return;
  if (CurrentTool().FinishesInterruptedDrag()) {
    FinishDrag();
    return;
  }
  FDrawing = false;
  CurrentTool().Cancel();
}

}  // namespace inkora
