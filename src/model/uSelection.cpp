/*
 * Keeps the selected objects by ObjId and works out their overlay geometry on demand in board
 * pixels, rounding half to even throughout. GroupBox maps every surviving object's corners through
 * ScaleToBoard and takes their extent; ComputeSingleHandles and ComputeGroupHandles grow a frame
 * by kFrameMargin, place the rotation and menu handles above its top edge and fill handle areas
 * indexed by the handle numbers. SelectionHandleRects picks the single or group geometry by Count,
 * and TakeGroupOutline stores the group box in GroupCorners and GroupPoly when a frame drag
 * begins.
 */
#include "model/uSelection.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace inkora {

namespace {

// Both coordinates round half to even, e.g. (2.5, 3.5) becomes (2, 4).
QPoint roundPoint(TPointS p) { return {RoundEven(p.X), RoundEven(p.Y)}; }

QPoint midpoint(QPoint a, QPoint b) {
  // Averaged in doubles before rounding, e.g. (0,0) and (5,3) give (2.5, 1.5), then (2, 2).
  return {RoundEven((a.x() + b.x()) / 2.0), RoundEven((a.y() + b.y()) / 2.0)};
}

TRectS growFrame(const TRectS& r) {
  // E.g. bounds (10, 20, 30, 40) grow to (5, 15, 40, 50).
  return {r.X - kFrameMargin, r.Y - kFrameMargin, r.Width + 2 * kFrameMargin,
          r.Height + 2 * kFrameMargin};
}

QPoint rectCentre(const TRectS& r) {
  // E.g. (5, 15, 40, 50) has centre (25, 40).
  return {RoundEven(r.X + r.Width / 2.0), RoundEven(r.Y + r.Height / 2.0)};
}

}  // namespace

// ---- the selection list ----

bool TSelection::AddToSelection(const TDocument& model, int32_t objId) {
  const TDrawObj* obj = model.Obj(objId);
  // Changed is emitted only on a real addition, and each ObjId appears at most once in SelList.
  if (!obj || IsSelected(objId)) return false;
  TSelObjInfo info;
  info.SelObj = objId;
  // The bounds and angle at selection time are kept so a group move or turn can be applied from
  // where it started.
  info.StartBounds = obj->Bounds;
  info.StartAngle = obj->Angle;
  SelList.push_back(info);
  Q_EMIT Changed();
  return true;
}

void TSelection::ClearSelection() {
  const bool had = !SelList.empty();
  SelList.clear();
  // The group angle resets even on an empty selection, but Changed fires only if objects left.
  GroupAngle = 0;
  if (had) Q_EMIT Changed();
}

bool TSelection::IsSelected(int32_t objId) const {
  return std::any_of(SelList.begin(), SelList.end(),
                     [&](const TSelObjInfo& s) { return s.SelObj == objId; });
}

TGroupExtent TSelection::GroupBox(const TDocument& model, QSize boardSize) const {
  // Start from the widest possible inverted extent, so objects anywhere on
  // a board of any size narrow it down.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  TGroupExtent e{{kMax, kMax}, {kMin, kMin}};
  for (const TSelObjInfo& s : SelList) {
    const TDrawObj* obj = model.Obj(s.SelObj);
    // An id for which Obj returns null is skipped; if none is left the extent stays inverted and
    // IsEmpty reports it.
    if (!obj) continue;
    for (const TPointS& corner : obj->Corners) {
      const QPoint p =
          roundPoint(ScaleToBoard(corner, obj->BoardWidth, obj->BoardHeight, boardSize));
      e.Min = {std::min(e.Min.x(), p.x()), std::min(e.Min.y(), p.y())};
      e.Max = {std::max(e.Max.x(), p.x()), std::max(e.Max.y(), p.y())};
    }
  }
  return e;
}

// ---- geometry ----

QPoint RotatePoint(QPoint p, QPoint c, double angleDegrees) {
  const double a = angleDegrees / 180.0 * std::numbers::pi;
  const double ca = std::cos(a), sa = std::sin(a);
  const double dx = p.x() - c.x(), dy = p.y() - c.y();
  // E.g. (10, 0) about (0, 0) by 90 degrees gives (0, 10), below the centre: clockwise on screen.
  return {RoundEven(c.x() + ca * dx - sa * dy), RoundEven(c.y() + sa * dx + ca * dy)};
}

bool PointInHandle(const TRectS& rect, QPoint p) {
  return rect.X <= p.x() && p.x() <= rect.X + rect.Width && rect.Y <= p.y() &&
         p.y() <= rect.Y + rect.Height;
}

TRectS HandleRectAt(QPoint p) {
  constexpr float half = kHandleSize / 2.0f;
  // E.g. a point (100, 50) gives the area (95, 45, 10, 10).
  return {p.x() - half, p.y() - half, float(kHandleSize), float(kHandleSize)};
}

TSingleHandles ComputeSingleHandles(const TRectS& bounds, float angle) {
  const TRectS f = growFrame(bounds);
  TSingleHandles h;
  h.Centre = rectCentre(f);
  const std::array<TPointS, 4> corners = RectCorners(f);
  for (size_t i = 0; i < 4; ++i) h.Frame[i] = RotatePoint(roundPoint(corners[i]), h.Centre, angle);

  // Handles 9 and 11 are placed in the object's own (unturned) frame above the
  // middle of its top edge, then turned with it.
  const QPoint top = RotatePoint(midpoint(h.Frame[0], h.Frame[1]), h.Centre, 360.0 - angle);
  // E.g. at angle 0 with frame top corners (5, 15) and (45, 15), the top is (25, 15), Rotate is
  // (25, -5) and Menu is (40, -5).
  h.Rotate = RotatePoint(top - QPoint(0, kRotateHandleRise), h.Centre, angle);
  h.Menu = RotatePoint(top + QPoint(kMenuHandleShift, -kRotateHandleRise), h.Centre, angle);

  const int corner[4] = {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft};
  // Frame corners run clockwise from the top left and fill slots 1, 3, 5, 7; the even slots keep
  // their defaults.
  for (size_t i = 0; i < 4; ++i) h.Rects[corner[i]] = HandleRectAt(h.Frame[i]);
  h.Rects[kHandleRotate] = HandleRectAt(h.Rotate);
  h.Rects[kHandleMenu] = HandleRectAt(h.Menu);
  return h;
}

TGroupHandles ComputeGroupHandles(const TGroupExtent& extent, float groupAngle) {
  TGroupHandles h;
  h.Box =
      growFrame({float(extent.Min.x()), float(extent.Min.y()),
                 float(extent.Max.x() - extent.Min.x()), float(extent.Max.y() - extent.Min.y())});
  const std::array<TPointS, 4> corners = RectCorners(h.Box);
  for (size_t i = 0; i < 4; ++i) h.Corners[i] = roundPoint(corners[i]);
  h.Centre = rectCentre(h.Box);
  // The box and its corners stay upright; only the rotation and menu handles follow groupAngle.
  const QPoint top(RoundEven(h.Box.X + h.Box.Width / 2.0), RoundEven(h.Box.Y));
  h.Rotate = top - QPoint(0, kRotateHandleRise);
  h.Menu = top + QPoint(kMenuHandleShift, -kRotateHandleRise);
  if (groupAngle != 0) {
    h.Rotate = RotatePoint(h.Rotate, h.Centre, groupAngle);
    h.Menu = RotatePoint(h.Menu, h.Centre, groupAngle);
  }
  h.Rects[kHandleRotate] = HandleRectAt(h.Rotate);
  h.Rects[kHandleMenu] = HandleRectAt(h.Menu);
  return h;
}

std::optional<TSingleHandles> SingleHandlesOf(const TSelObjInfo& s, const TDocument& model, QSize boardSize) {
  const TDrawObj* obj = model.Obj(s.SelObj);
  if (!obj) return std::nullopt;
  // Bounds are scaled to boardSize first; the object's own Angle then turns the frame.
  return ComputeSingleHandles(ScaleToBoard(obj->Bounds, obj->BoardWidth, obj->BoardHeight, boardSize), obj->Angle);
}

std::optional<TGroupFrame> GroupFrameOf(const TSelection& sel, const TDocument& model, QSize boardSize) {
  const TGroupExtent extent = sel.GroupBox(model, boardSize);
  if (extent.IsEmpty()) return std::nullopt;
  TGroupFrame f{ComputeGroupHandles(extent, sel.GroupAngle), {}};
  // While the group is unturned its outline is the box; once turned, the
  // outline is whatever the rotation left in GroupPoly.
  f.Outline = sel.GroupAngle == 0 ? f.Handles.Corners : sel.GroupPoly;
  return f;
}

THandleRects SelectionHandleRects(const TSelection& sel, const TDocument& model, QSize boardSize) {
  if (sel.Count() == 1) {
    // If the single object is gone, this falls through to the default array.
    if (const auto h = SingleHandlesOf(sel.SelList.front(), model, boardSize)) return h->Rects;
  } else if (sel.Count() > 1) {
    if (const auto f = GroupFrameOf(sel, model, boardSize)) return f->Handles.Rects;
  }
  return {};
}

void TakeGroupOutline(TSelection& sel, const TDocument& model, QSize boardSize) {
  const TGroupExtent extent = sel.GroupBox(model, boardSize);
  // Once the group is turned, GroupCorners and GroupPoly are left as the turn made them, so a drag
  // continues from the turned outline.
  if (extent.IsEmpty() || sel.GroupAngle != 0) return;
  const TGroupHandles h = ComputeGroupHandles(extent, sel.GroupAngle);
  sel.GroupCorners = h.Corners;
  sel.GroupPoly = h.Corners;
}

}  // namespace inkora
