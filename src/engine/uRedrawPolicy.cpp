#include "engine/uRedrawPolicy.h"

#include "render/uNoteCompose.h"
#include "render/uSelectionOverlay.h"

namespace inkora {

namespace {
// Events and page objects draw nothing.
bool drawable(const TDrawObj& o) { return o.Kind >= okImage && o.Kind <= okSingleArrow; }
}  // namespace

TRedrawPolicy::TRedrawPolicy(const TDocument& doc, const TSelection& selection, TNoteCanvas& canvas,
                             const TSettings& settings, IBoardView& view, QObject* parent)
    : QObject(parent), FDoc(doc), FSelection(selection), FCanvas(canvas), FSettings(settings), FView(view) {
  connect(&doc, &TDocument::Changed, this, &TRedrawPolicy::DocumentChanged);
  connect(&selection, &TSelection::Changed, this, &TRedrawPolicy::SelectionChanged);
}

bool TRedrawPolicy::OnCurrentNote(const TDrawObj* o) const {
  return o && o->NoteNo == FDoc.CurNote() && drawable(*o);
}

void TRedrawPolicy::DocumentChanged(const TDocChange& change) {
  bool changed = false;
  switch (change.Kind) {
    case TChangeKind::ObjectAdded:
      for (int32_t id : change.Ids) changed = changed || OnCurrentNote(FDoc.Obj(id));
      if (changed && change.Live == TLiveDraw::None) DrawOnTop(change);
      break;
    case TChangeKind::ObjectsDeleted: {
      // The objects are marked deleted by now; where they reached is where they were.
      const QRect area = ReachOf(change.Ids);
      changed = !area.isEmpty();
      if (changed) Recomposite(area);
      break;
    }
    case TChangeKind::ObjectReplaced: {
      const TDrawObj* o = change.Ids.empty() ? nullptr : FDoc.Obj(change.Ids.front());
      changed = OnCurrentNote(o);
      if (!changed || change.Live != TLiveDraw::None) break;
      // The rectangle is in the object's own board units and names its
      // bounds before and after; its pen reaches beyond them.
      QRect area;
      if (!change.Rect.isEmpty()) {
        const TRectS r{float(change.Rect.x()), float(change.Rect.y()), float(change.Rect.width()),
                       float(change.Rect.height())};
        const TRectS b = ScaleToBoard(r, o->BoardWidth, o->BoardHeight, FCanvas.Size());
        const int m = o->Width + 2;
        area = QRectF(b.X, b.Y, b.Width, b.Height).toAlignedRect().adjusted(-m, -m, m, m) |
               ReachOf(change.Ids);
      }
      Recomposite(area);
      break;
    }
    case TChangeKind::ObjectsTransformed:
      changed = change.Note == 0 || change.Note == FDoc.CurNote();
      if (changed) Recomposite(change.Rect);
      break;
    case TChangeKind::Cleared:
    case TChangeKind::Loaded: FFrameShown = QRect(); break;
    default: break;  // nothing drawn: whoever shows a note replaces the bitmap
  }
  if (changed && change.Live != TLiveDraw::Drawing) Q_EMIT NoteChanged();
}

void TRedrawPolicy::DrawOnTop(const TDocChange& change) {
  FCanvas.EndPainting();
  const QRect drawn = CompositeObjectsOnTop(FCanvas.BackBuffer(), FDoc, FDoc.CurNote(),
                                            FCanvas.Context(FSettings, FDoc.WorkFolder()), change.Ids);
  ShowNow(drawn);
}

QRect TRedrawPolicy::ReachOf(std::span<const int32_t> ids) const {
  QRect area;
  for (int32_t id : ids) {
    const TDrawObj* o = FDoc.Obj(id);
    if (!o || o->NoteNo != FDoc.CurNote()) continue;
    const QRect reach = ObjectReach(FDoc, *o, FCanvas.Size());
    area |= reach.isEmpty() ? FCanvas.Window() : reach;
  }
  return area;
}

void TRedrawPolicy::Recomposite(const QRect& area) {
  FCanvas.EndPainting();
  if (area.isEmpty()) {
    CompositeNote(FCanvas.BackBuffer(), FDoc, FDoc.CurNote(), FCanvas.Context(FSettings, FDoc.WorkFolder()));
    ShowNow(FCanvas.Window());
    return;
  }
  CompositeNoteArea(FCanvas.BackBuffer(), FDoc, FDoc.CurNote(), FCanvas.Context(FSettings, FDoc.WorkFolder()), area);
  ShowNow(area);
}

QRect TRedrawPolicy::FrameMoved() {
  const QRect now = SelectionOverlayArea(FSelection, FDoc, FCanvas.Size());
  if (now == FFrameShown) return {};
  const QRect moved = FFrameShown | now;
  FFrameShown = now;
  return moved;
}

void TRedrawPolicy::ShowNow(const QRect& area) {
  const QRect shown = area | FrameMoved();
  if (shown.isEmpty()) return;
  FView.ShowRect(shown);
  FView.UpdateNow();
}

// Shown once the operation that changed the selection is over, not at
// once: an operation selects many objects one by one (Select all), and its
// frame is worked out once for all of them.
void TRedrawPolicy::SelectionChanged() {
  if (FFramePending) return;
  FFramePending = true;
  QMetaObject::invokeMethod(this, [this] { ShowFrame(); }, Qt::QueuedConnection);
}

void TRedrawPolicy::ShowFrame() {
  FFramePending = false;
  const QRect moved = FrameMoved();
  if (!moved.isEmpty()) FView.ShowRect(moved);
}

// The board shows a new bitmap whole (TBoard::BackBufferReplaced), the
// selection's frame wherever it is with it.
void TRedrawPolicy::CanvasReplaced() { FFrameShown = SelectionOverlayArea(FSelection, FDoc, FCanvas.Size()); }

void TRedrawPolicy::Redraw(bool recomposite, bool updateNow) {
  if (recomposite) {
    FCanvas.EndPainting();
    CompositeNote(FCanvas.BackBuffer(), FDoc, FDoc.CurNote(), FCanvas.Context(FSettings, FDoc.WorkFolder()));
  }
  FFrameShown = SelectionOverlayArea(FSelection, FDoc, FCanvas.Size());
  FView.ShowRect(FCanvas.Window());
  if (updateNow) FView.UpdateNow();
}

}  // namespace inkora
