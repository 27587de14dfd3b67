#include "engine/tools/uSelectTool.h"

#include "engine/editing/uHitTest.h"
#include "engine/editing/uSelecting.h"
#include "engine/editing/uTransforms.h"
#include "render/uSelectionOverlay.h"

namespace inkora {

namespace {

bool isCornerHandle(int h) { return h >= kHandleTopLeft && h <= 8; }

// Shift alone adds to the selection; any other combination is a plain click.
bool shiftOnly(TShiftState s) { return (s & (ssShift | ssAlt | ssCtrl)) == ssShift; }

}  // namespace

QPolygon TSelectTool::DraggedFrame() const {
  if (!FFrameShown) return {};
  const TSelection& sel = C.Selection;
  if (sel.Count() == 1 && !FDrag.Frames.empty()) {
    const auto& f = FDrag.Frames.front();
    return QPolygon({f[0], f[1], f[2], f[3]});
  }
  if (sel.Count() > 1) return QPolygon({FDrag.Group[0], FDrag.Group[1], FDrag.Group[2], FDrag.Group[3]});
  return {};
}

QRect TSelectTool::FeedbackArea() const { return BandPolygonArea(DraggedFrame()) | BandArea(FBand); }

void TSelectTool::ShowFeedback(const QRect& before) {
  const QRect area = before | FeedbackArea();
  if (!area.isEmpty()) C.View.ShowRect(area);
}

void TSelectTool::StartFrameDrag(TMode mode) {
  TEditContext e = C.Edit();
  FMode = mode;
  FDrag = BeginFrameDrag(e, FDown, FHover);
  FFrameShown = true;
  FTurned = false;
  ShowFeedback({});
}

void TSelectTool::Press(const TPointerEvent& e) {
  FPressEnded = false;
  FDown = FCur = e.Pos;
  FMoved = false;
  TEditContext edit = C.Edit();
  TSelection& sel = C.Selection;
  // The handle under the press itself, wherever the last hover was.
  FHover = HoverTest(edit, e.Pos);
  const int handle = FHover;
  if (isCornerHandle(handle)) return StartFrameDrag(TMode::Resize);
  if (handle == kHandleRotate) return StartFrameDrag(TMode::Rotate);
  if (handle == kHandleInside) return StartFrameDrag(TMode::Move);
  if (handle == kHandleMenu) {
    FHover = -1;
    FPressEnded = true;
    C.View.ShowPopupMenu();
    return;
  }

  const int32_t hit = HitTest(C.Doc, C.Doc.CurNote(), C.Canvas.Size(), e.Pos);
  if (hit >= 0) {
    if (!shiftOnly(e.Shift)) {
      ClearSelection(edit);
      AddToSelection(edit, hit);
    } else if (sel.IsSelected(hit)) {
      return;  // already selected: nothing more
    } else {
      AddToSelection(edit, hit);
    }
    return StartFrameDrag(TMode::Move);
  }
  if (!sel.Empty()) ClearSelection(edit);
  FMode = TMode::Band;
  FBanding = true;
}

void TSelectTool::Move(const TPointerEvent& e) {
  const QRect before = FeedbackArea();
  FCur = e.Pos;
  if (e.Pos != FDown) FMoved = true;
  TEditContext edit = C.Edit();
  switch (FMode) {
    case TMode::Move:
      if (FFrameShown) DragMove(edit, FDrag, e.Pos);
      break;
    case TMode::Resize:
      if (FFrameShown) DragResize(edit, FDrag, e.Pos);
      break;
    case TMode::Rotate:
      if (FFrameShown && BeyondDragThreshold(FDown, e.Pos)) {
        FTurned = true;
        DragRotate(edit, FDrag, e.Pos);
      }
      break;
    case TMode::Band:
      if (FBanding) FBand = TFigureBand{TBandKind::Rectangle, FDown, FCur};
      break;
  }
  ShowFeedback(before);
}

void TSelectTool::Release(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  TSelection& sel = C.Selection;
  // The drag showed the selection's frame where it dragged it (a group's
  // outline, its turned handles); that area is shown again with the frame
  // as the release leaves it.
  const QRect feedback = FeedbackArea() | SelectionOverlayArea(sel, C.Doc, C.Canvas.Size());
  const TMode mode = FMode;
  const bool dragged = FFrameShown, banding = FBanding, turned = FTurned;
  TFrameDrag drag = std::move(FDrag);
  EndDrag();
  // A move or turn given up within the press's square is never applied, so
  // the selection stays as it was.
  if (!dragged) {
    // The band ends where it was last shown.
    if (banding && sel.Empty()) TakeInRect(edit, FDown, FCur);
  } else if (mode == TMode::Move && BeyondDragThreshold(FDown, e.Pos)) {
    DragMove(edit, drag, e.Pos);
    ApplyMove(edit, drag, e.Pos);
  } else if (mode == TMode::Resize && (FMoved || e.Pos != FDown)) {
    // A click on a corner handle without moving changes nothing: the handle
    // lies a few pixels off the corner, so the press point is no size.
    DragResize(edit, drag, e.Pos);
    ApplyResize(edit, drag);
  } else if (mode == TMode::Rotate && turned && BeyondDragThreshold(FDown, e.Pos)) {
    DragRotate(edit, drag, e.Pos);
    ApplyRotate(edit, drag);
  }
  FMode = TMode::Band;
  const QRect shown = feedback | SelectionOverlayArea(sel, C.Doc, C.Canvas.Size());
  if (!shown.isEmpty()) C.View.ShowRect(shown);
}

void TSelectTool::EndDrag() {
  FFrameShown = false;
  FBanding = false;
  FTurned = false;
  FBand = TFigureBand{};
  FDrag = TFrameDrag{};
}

void TSelectTool::Hover(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  FHover = HoverTest(edit, e.Pos);
}

void TSelectTool::Cancel() {
  const QRect shown = FeedbackArea();
  EndDrag();
  FMode = TMode::Band;
  FPressEnded = false;
  if (!shown.isEmpty()) C.View.ShowRect(shown);
}

TBoardCursor TSelectTool::Cursor() const {
  return C.Selection.Empty() ? TBoardCursor::Hand : HandleCursor(FHover);
}

void TSelectTool::PaintOverlay(QPainter& g, const QRect& area) const {
  const QPolygon frame = DraggedFrame();
  if (frame.isEmpty() && FBand.Kind == TBandKind::None) return;
  g.save();
  g.setClipRect(area, Qt::IntersectClip);
  DrawBandPolygon(g, frame);
  DrawFigureBand(g, FBand);
  g.restore();
}

}  // namespace inkora
