#include "engine/tools/uSelectTool.h"

#include "engine/editing/uHitTest.h"
#include "engine/editing/uSelecting.h"
#include "engine/editing/uTransforms.h"
#include "render/uSelectionOverlay.h"

namespace inkora {

namespace {

enum TSelMode : uint8_t { smBand = 0, smMove = 1, smResize = 2, smRotate = 3 };

bool isCornerHandle(int h) { return h >= kHandleTopLeft && h <= 8; }

// Shift alone adds to the selection; any other combination is a plain click.
bool shiftOnly(TShiftState s) { return (s & (ssShift | ssAlt | ssCtrl)) == ssShift; }

}  // namespace

QPolygon TSelectTool::DraggedFrame() const {
  if (!FFrameShown) return {};
  const TSelection& sel = C.Selection;
  if (sel.Count() == 1) {
    const auto& f = sel.SelList.front().FramePts;
    return QPolygon({f[0], f[1], f[2], f[3]});
  }
  if (sel.Count() > 1) return QPolygon({sel.GroupPoly[0], sel.GroupPoly[1], sel.GroupPoly[2], sel.GroupPoly[3]});
  return {};
}

QRect TSelectTool::FeedbackArea() const { return BandPolygonArea(DraggedFrame()) | BandArea(FBand); }

void TSelectTool::ShowFeedback(const QRect& before) {
  const QRect area = before | FeedbackArea();
  if (!area.isEmpty()) C.View.ShowRect(area);
}

void TSelectTool::StartFrameDrag(uint8_t mode) {
  TEditContext e = C.Edit();
  C.Selection.SelMode = mode;
  C.Selection.DragAnchor = FDown;
  BeginFrameDrag(e);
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
  HoverTest(edit, e.Pos);
  const int handle = sel.HoverHandle;
  if (isCornerHandle(handle)) return StartFrameDrag(smResize);
  if (handle == kHandleRotate) return StartFrameDrag(smRotate);
  if (handle == kHandleInside) return StartFrameDrag(smMove);
  if (handle == kHandleMenu) {
    sel.HoverHandle = -1;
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
    return StartFrameDrag(smMove);
  }
  if (!sel.Empty()) ClearSelection(edit);
  sel.SelMode = smBand;
  FBanding = true;
}

void TSelectTool::Move(const TPointerEvent& e) {
  const QRect before = FeedbackArea();
  FCur = e.Pos;
  if (e.Pos != FDown) FMoved = true;
  TEditContext edit = C.Edit();
  switch (C.Selection.SelMode) {
    case smMove:
      if (FFrameShown) DragMove(edit, e.Pos);
      break;
    case smResize:
      if (FFrameShown) DragResize(edit, e.Pos);
      break;
    case smRotate:
      if (FFrameShown && BeyondDragThreshold(FDown, e.Pos)) {
        FTurned = true;
        DragRotate(edit, e.Pos);
      }
      break;
    default:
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
  const uint8_t mode = sel.SelMode;
  const bool dragged = FFrameShown, banding = FBanding, turned = FTurned;
  EndDrag();
  if (!dragged) {
    // The band ends where it was last shown.
    if (banding && sel.Empty()) TakeInRect(edit, FDown, FCur);
  } else if (mode == smMove && BeyondDragThreshold(FDown, e.Pos)) {
    DragMove(edit, e.Pos);
    ApplyMove(edit, e.Pos);
  } else if (mode == smResize && (FMoved || e.Pos != FDown)) {
    // A click on a corner handle without moving changes nothing: the handle
    // lies a few pixels off the corner, so the press point is no size.
    DragResize(edit, e.Pos);
    ApplyResize(edit, e.Pos);
  } else if (mode == smRotate && turned && BeyondDragThreshold(FDown, e.Pos)) {
    DragRotate(edit, e.Pos);
    ApplyRotate(edit);
  } else if (sel.Count() > 1) {
    // A move or turn given up within the press's square leaves the group as it was.
    sel.GroupAngle = sel.GroupPrevAngle;
    sel.GroupPoly = sel.GroupStartPoly;
  }
  sel.SelMode = smBand;
  const QRect shown = feedback | SelectionOverlayArea(sel, C.Doc, C.Canvas.Size());
  if (!shown.isEmpty()) C.View.ShowRect(shown);
}

void TSelectTool::EndDrag() {
  FFrameShown = false;
  FBanding = false;
  FTurned = false;
  FBand = TFigureBand{};
}

void TSelectTool::Hover(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  HoverTest(edit, e.Pos);
}

void TSelectTool::Cancel() {
  const QRect shown = FeedbackArea();
  EndDrag();
  C.Selection.SelMode = smBand;
  FPressEnded = false;
  if (!shown.isEmpty()) C.View.ShowRect(shown);
}

TBoardCursor TSelectTool::Cursor() const {
  return C.Selection.Empty() ? TBoardCursor::Hand : HandleCursor(C.Selection.HoverHandle);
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
