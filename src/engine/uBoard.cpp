#include "engine/uBoard.h"

#include "engine/editing/uSelecting.h"
#include "engine/exchange/uNotePrinting.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/recording/uRecordingSession.h"
#include "engine/recording/uTimelineRecorder.h"
#include "engine/tools/uToolChoice.h"
#include "engine/tools/uAutoColor.h"
#include "engine/tools/uToolRegistry.h"
#include "engine/zoom/uZoom.h"
#include "render/uSelectionOverlay.h"

#include <algorithm>

namespace inkora {

TBoard::TBoard(TSettings& settings, const TBoardPorts& ports, const TBoardSetup& setup, QObject* parent)
    : QObject(parent),
      FSettings(settings),
      FView(ports.View),
      FPrompts(ports.Prompts),
      FScreen(ports.Screen),
      FCapture(ports.Capture),
      FScreenRecorder(ports.ScreenRecorder) {
  // Connected first: whatever redraws on a change finds the smoothed paths
  // of the changed strokes already gone.
  connect(&FDoc, &TDocument::Changed, this,
          [this](const TDocChange& change) { FCanvas.StrokePaths().Invalidate(change); });
  // What is redrawn after a change is the redraw policy's decision alone.
  FRedraw = std::make_unique<TRedrawPolicy>(FDoc, FSelection, FCanvas, FSettings, FView);
  connect(FRedraw.get(), &TRedrawPolicy::NoteChanged, this, &TBoard::ShownNoteChanged);
  const TEditContext edit = EditParts();
  FZoom = std::make_unique<TZoom>(edit);
  FToolContext.reset(new TToolContext{edit, FScreen, FZoom.get()});
  FRegistry = std::make_unique<TToolRegistry>(*FToolContext);
  FNotes = std::make_unique<TNoteCollection>(edit, *FZoom, setup.PaperFolder, setup.LangId);
  FProject = std::make_unique<TProjectCommands>(
      TProjectContext{.Doc = FDoc, .Tools = FTools, .Clock = FClock, .Settings = FSettings, .Selection = FSelection,
                      .Prompts = FPrompts, .Timeline = FTimeline},
      *FNotes);
  FRecorder = std::make_unique<TTimelineRecorder>(edit, FTimeline, *FZoom, *FNotes, FClipboard, FCapture);
  FRecording = std::make_unique<TRecordingSession>(TRecordingContext{.Doc = FDoc,
                                                                     .Clock = FClock,
                                                                     .Settings = FSettings,
                                                                     .Prompts = FPrompts,
                                                                     .Capture = FCapture,
                                                                     .ScreenRecorder = FScreenRecorder,
                                                                     .Devices = FRecordDevices,
                                                                     .Recorder = *FRecorder,
                                                                     .Zoom = *FZoom,
                                                                     .ProgramFolder = setup.ProfileFolder});
  connect(FRecording.get(), &TRecordingSession::PreviewChanged, this, &TBoard::RecordingPreviewChanged);
  FPrinting = std::make_unique<TNotePrinting>(TPrintContext{.Doc = FDoc, .Prompts = FPrompts}, *FNotes);
  FPrinting->SetPrinter(ports.Printer);
  if (setup.Folders) FProject->Folders = *setup.Folders;
  FChoice = std::make_unique<TToolChoice>(edit, *FNotes);
  FCommandParts.reset(new TCommandParts{
      .Edit = edit,
      .Clipboard = FClipboard,
      .Notes = *FNotes,
      .Project = *FProject,
      .Printing = *FPrinting,
      .Zoom = *FZoom,
      .Choice = *FChoice,
      .NoteList = {.Doc = FDoc, .Clock = FClock, .Settings = FSettings, .Canvas = FCanvas, .Prompts = FPrompts},
      .SaveNotes = {.Doc = FDoc, .Settings = FSettings, .Canvas = FCanvas, .Notes = *FNotes, .Prompts = FPrompts},
      .Recording = *FRecording});
  FTools.SetColorIndex(FSettings.ColorIndex);

  // A stroke in progress ends before its bitmap is replaced or the
  // presentation it belongs to is emptied.
  FCanvas.SetBeforeReplace([this] { CancelTools(false); });
  FCanvas.SetReplaced([this] {
    FRedraw->CanvasReplaced();
    Q_EMIT BackBufferReplaced(FCanvas.Size());
  });
  connect(&FDoc, &TDocument::Changed, this, [this](const TDocChange& change) {
    if (change.Kind == TChangeKind::Cleared || change.Kind == TChangeKind::Loaded) {
      CancelTools(true);
      FClipboard.Clear();
    }
  });
  // Choosing a tool ends the selection.
  connect(&FTools, &TToolState::ToolChanged, this, [this] {
    TEditContext e = EditParts();
    ClearSelection(e);
  });

  // The owners announce their changes; the board passes them on to whoever
  // shows the board's state.
  connect(&FTools, &TToolState::ToolChanged, this, &TBoard::ToolChanged);
  connect(&FTools, &TToolState::ColorChanged, this, &TBoard::ColorChanged);
  connect(&FTools, &TToolState::PenWidthChanged, this, &TBoard::PenWidthChanged);
  connect(&FDoc, &TDocument::CurrentNoteChanged, this, &TBoard::CurrentNoteChanged);
  connect(&FDoc, &TDocument::ModifiedChanged, this, &TBoard::ModifiedChanged);
  connect(&FProject->SaveItems(), &TSaveItems::Changed, this, &TBoard::SaveItemsChanged);
  connect(&FClock, &TRecClock::RecStateChanged, this, &TBoard::RecStateChanged);
}

TBoard::~TBoard() {
  FCanvas.SetBeforeReplace({});
  FCanvas.SetReplaced({});
  CancelTools(false);
  // The tools hold the context; they go first.
  FCommandParts.reset();
  FChoice.reset();
  FRecording.reset();
  FRecorder.reset();
  FProject.reset();
  FPrinting.reset();
  FNotes.reset();
  FRegistry.reset();
  FZoom.reset();
}

void TBoard::FillRecordDevices() {
  if (FCapture) FRecordDevices.Fill(*FCapture);
}

void TBoard::SetRecordingView(IRecordingView* view) { FRecording->SetView(view); }

void TBoard::AbortMediaRecording() { FRecording->AbortMediaRecording(); }

const ITool& TBoard::Tool(uint8_t code) const { return FRegistry->Tool(code); }

ITool& TBoard::ToolAt(uint8_t code) const { return FRegistry->Tool(code); }

TEditContext TBoard::EditParts() {
  return {.Doc = FDoc,
          .Selection = FSelection,
          .Canvas = FCanvas,
          .View = FView,
          .Tools = FTools,
          .Clock = FClock,
          .Settings = FSettings,
          .Prompts = FPrompts};
}

void TBoard::SetPenWidth(int32_t width) { FChoice->SetPenWidth(width); }

void TBoard::SetFormSize(QSize size) {
  FCanvas.SetFormSize(size);
  SetBoardSize(size);
}

void TBoard::SetViewportSize(QSize size) { FZoom->SetViewportSize(size); }

void TBoard::ScrollTo(int32_t h, int32_t v) { FZoom->SetScroll(h, v); }

void TBoard::UserScroll(int32_t h, int32_t v) { FZoom->ScrollMessage(h, v); }

void TBoard::NavigatorScroll(int32_t h, int32_t v) { FZoom->NavigatorScroll(h, v); }

const QImage& TBoard::NoteOverview() { return FZoom->Overview(); }

void TBoard::SetZoomAnchor(QPoint notePos) { FZoom->SetAnchor(notePos); }

void TBoard::ClearZoomAnchor() { FZoom->ClearAnchor(); }

bool TBoard::HandOverWaiting() const { return FProject->HandOverWaiting(); }

void TBoard::RunWaitingHandOver() { FProject->RunWaitingHandOver(); }

void TBoard::ApplySettings() {
  FTools.SetColorIndex(FSettings.ColorIndex);
  FTools.SetPenWidth(FSettings.PenWidth);
  FCanvas.SetPlainNoteColor(PaletteColors[size_t(std::clamp(FSettings.NoteColor, 0, int(PaletteColors.size()) - 1))]);
}

bool TBoard::ResetProject() { return FProject->ResetProject(); }

bool TBoard::AskSaveChanges(bool force) { return FProject->AskSaveChanges(force); }

void TBoard::OpenStartupFile(const QStringList& arguments) { FProject->OpenStartupFile(arguments); }

void TBoard::OnFileFromSecondStart(int code, const QString& path) { FProject->OnFileFromSecondStart(code, path); }

TArchiveResult TBoard::ReadProject(const QString& path, bool showNote) { return FProject->ReadProject(path, showNote); }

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

void TBoard::Redraw(bool recomposite, bool updateNow) { FRedraw->Redraw(recomposite, updateNow); }

void TBoard::PaintOverlays(QPainter& g, const QRect& area) {
  Current().PaintOverlay(g, area);
  // The selection frame and handles; hidden while the whole note is being moved.
  if (!FSelection.Empty() && FTools.CurTool() != tcMoveAll) {
    g.save();
    g.setClipRect(area, Qt::IntersectClip);
    DrawSelectionOverlay(g, FSelection, FDoc, FCanvas.Size());
    g.restore();
  }
}

void TBoard::pbMouseDown(TMouseButton button, TShiftState shift, int X, int Y, int pressure) {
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
  Current().Press({button, shift, FCurPt, pressure});
  if (Current().PressEnded()) FDrawing = false;
}

void TBoard::pbMouseMove(TShiftState shift, int X, int Y, int pressure) {
  const TPointerEvent e{TMouseButton::Left, shift, QPoint(X, Y), pressure};
  if (shift != ssLeft || !FDrawing) {
    // The tool looks at what is under the pointer first (a handle), then
    // shows its cursor for it.
    Current().Hover(e);
    FView.SetPaintCursor(Current().Cursor());
    return;
  }
  FCurPt = e.Pos;
  Current().Move(e);
}

void TBoard::pbMouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  if (button != TMouseButton::Left || !FDrawing) return;
  FDrawing = false;
  Current().Release({button, shift, QPoint(X, Y)});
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
  if (Current().FinishesInterruptedDrag()) {
    FinishDrag();
    return;
  }
  FDrawing = false;
  Current().Cancel();
}

}  // namespace inkora
