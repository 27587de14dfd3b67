#include "engine/editing/uTransforms.h"

#include "engine/editing/uSelecting.h"
#include "render/uNoteCompose.h"

#include <QPointF>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

namespace inkora {

namespace {

bool isStroke(const TDrawObj& o) { return o.Kind == okFreePen || o.Kind == okBrushPen; }
bool isLine(const TDrawObj& o) { return o.Kind == okLine || o.Kind == okDoubleArrow || o.Kind == okSingleArrow; }

QPoint cornerOnBoard(const TDrawObj& o, TPointS c, QSize board) {
  const TPointS b = ScaleToBoard(c, o.BoardWidth, o.BoardHeight, board);
  return {RoundEven(b.X), RoundEven(b.Y)};
}

std::array<QPoint, 4> cornersOnBoard(const TDrawObj& o, QSize board) {
  std::array<QPoint, 4> pts;
  for (size_t i = 0; i < 4; ++i) pts[i] = cornerOnBoard(o, o.Corners[i], board);
  return pts;
}

// A drag from anchor to p in the object's stored units: both ends mapped
// back from the board and rounded, then subtracted.
QPoint storedDelta(const TDrawObj& o, QPoint anchor, QPoint p, QSize board) {
  return ScaleFromBoard(p, o.BoardWidth, o.BoardHeight, board) -
         ScaleFromBoard(anchor, o.BoardWidth, o.BoardHeight, board);
}

// A key's nudge of delta board pixels in o's stored units: the nearest
// whole move, and never less than one unit, so a nudge also moves an object
// on a zoomed note, where a stored unit covers more than a pixel.
QPoint nudgeDelta(const TDrawObj& o, QPoint delta, QSize board) {
  const auto axis = [](int d, int32_t stored, int shown) {
    if (d == 0 || stored <= 0 || shown <= 0) return d;
    const int n = RoundEven(double(d) * stored / shown);
    return n != 0 ? n : (d > 0 ? 1 : -1);
  };
  return {axis(delta.x(), o.BoardWidth, board.width()), axis(delta.y(), o.BoardHeight, board.height())};
}

// How far a move takes an object, in its stored units.
using TStoredDelta = std::function<QPoint(const TDrawObj&)>;

QPoint midpoint(QPoint a, QPoint b) {
  return {RoundEven((a.x() + b.x()) / 2.0), RoundEven((a.y() + b.y()) / 2.0)};
}

QPointF turnF(QPointF p, QPointF c, double angleDegrees) {
  const double a = angleDegrees / 180.0 * std::numbers::pi;
  const double dx = p.x() - c.x(), dy = p.y() - c.y();
  return {c.x() + std::cos(a) * dx - std::sin(a) * dy, c.y() + std::sin(a) * dx + std::cos(a) * dy};
}

// The upright rectangle r turned by angle about its own centre.
std::array<TPointS, 4> turnedCorners(const TRectS& r, float angle) {
  std::array<TPointS, 4> c = RectCorners(r);
  if (angle == 0) return c;
  const QPointF centre(r.X + r.Width / 2.0, r.Y + r.Height / 2.0);
  for (TPointS& p : c) {
    const QPointF t = turnF(QPointF(p.X, p.Y), centre, angle);
    p = {float(t.x()), float(t.y())};
  }
  return c;
}

// The dragged frame of the k-th selected object; none when the selection
// changed under the drag.
const std::array<QPoint, 4>* frameOf(const TFrameDrag& d, size_t k) {
  return k < d.Frames.size() ? &d.Frames[k] : nullptr;
}
std::array<QPoint, 4>* frameOf(TFrameDrag& d, size_t k) {
  return k < d.Frames.size() ? &d.Frames[k] : nullptr;
}

// The frame polygon becomes the object's Corners, in its stored units.
void commitFrame(const std::array<QPoint, 4>* frame, TDrawObj& o, QSize board) {
  if (!frame) return;
  for (size_t i = 0; i < 4; ++i)
    o.Corners[i] = ScaleFromBoard(TPointS{float((*frame)[i].x()), float((*frame)[i].y())}, o.BoardWidth,
                                  o.BoardHeight, board);
}

// The edits of one apply, gathered and handed to the document as one change
// together with the area they redraw: where each object reached before and
// where it reaches after.
class TEditBatch {
 public:
  explicit TEditBatch(TEditContext& e) : E(e) {}

  // A working copy of the object, committed with the batch; null when it is gone.
  TDrawObj* Edit(int32_t id) {
    const TDrawObj* obj = E.Doc.Obj(id);
    if (!obj) return nullptr;
    FArea |= ObjectReach(E.Doc, *obj, E.Board());
    FEdits.push_back(TObjectEdit{id, *obj, {}});
    return &FEdits.back().Changed;
  }
  void SetSamples(std::function<void(TPoints&)> f) { FEdits.back().Samples = std::move(f); }

  // wholeNote: the change redraws the whole note rather than the area.
  void Commit(TTransformKind kind, bool wholeNote = false) {
    if (FEdits.empty()) return;
    for (const TObjectEdit& edit : FEdits) FArea |= ObjectReach(E.Doc, edit.Changed, E.Board());
    E.Doc.TransformObjects(FEdits, kind, wholeNote ? QRect() : FArea);
  }

 private:
  TEditContext& E;
  std::vector<TObjectEdit> FEdits;
  QRect FArea;
};

// The index in a frame of a corner handle.
int cornerIndex(int handle) {
  switch (handle) {
    case kHandleTopLeft: return 0;
    case kHandleTopRight: return 1;
    case kHandleBottomRight: return 2;
    case kHandleBottomLeft: return 3;
    default: return -1;
  }
}

}  // namespace

bool BeyondDragThreshold(QPoint down, QPoint p) {
  return std::abs(p.x() - down.x()) > kDragThreshold || std::abs(p.y() - down.y()) > kDragThreshold;
}

float CursorAngle(QPoint c, QPoint p) {
  const double theta = std::atan2(double(c.y() - p.y()), double(c.x() - p.x())) * 180.0 / std::numbers::pi;
  double a;
  if (theta < 0)
    a = 270 - std::abs(theta);
  else if (theta < 90)
    a = theta + 270;
  else
    a = theta - 90;
  if (a > 85 && a < 95) return 90;
  if (a > 175 && a < 185) return 180;
  if (a > 265 && a < 275) return 270;
  if (a > 355 || a < 5) return 0;
  return float(a);
}

TFrameDrag BeginFrameDrag(TEditContext& e, QPoint anchor, int handle) {
  TSelection& sel = e.Selection;
  TFrameDrag d;
  d.Anchor = anchor;
  d.Handle = handle;
  d.Frames.reserve(sel.SelList.size());
  for (const TSelObjInfo& s : sel.SelList) {
    const TDrawObj* o = e.Doc.Obj(s.SelObj);
    d.Frames.push_back(o ? cornersOnBoard(*o, e.Board()) : std::array<QPoint, 4>{});
  }
  if (sel.Count() > 1) {
    TakeGroupOutline(sel, e.Doc, e.Board());
    d.GroupStart = d.Group = sel.GroupPoly;
  }
  return d;
}

namespace {

// The frame polygons of a move by deltaOf; a group's polygon shifts by
// groupShift board pixels.
void dragFrames(TEditContext& e, TFrameDrag& drag, const TStoredDelta& deltaOf, QPoint groupShift) {
  const TSelection& sel = e.Selection;
  for (size_t k = 0; k < sel.SelList.size(); ++k) {
    const TDrawObj* o = e.Doc.Obj(sel.SelList[k].SelObj);
    std::array<QPoint, 4>* frame = frameOf(drag, k);
    if (!o || !frame) continue;
    const QPoint d = deltaOf(*o);
    for (size_t i = 0; i < 4; ++i) {
      const QPoint moved(RoundEven(o->Corners[i].X + d.x()), RoundEven(o->Corners[i].Y + d.y()));
      (*frame)[i] = ScaleToBoard(moved, o->BoardWidth, o->BoardHeight, e.Board());
    }
  }
  if (sel.Count() > 1)
    for (size_t i = 0; i < 4; ++i) drag.Group[i] = drag.GroupStart[i] + groupShift;
}

}  // namespace

void DragMove(TEditContext& e, TFrameDrag& d, QPoint p) {
  const QPoint anchor = d.Anchor;
  const QSize board = e.Board();
  dragFrames(e, d, [&](const TDrawObj& o) { return storedDelta(o, anchor, p, board); }, p - anchor);
}

bool ResizeRefused(const TEditContext& e) {
  if (e.Selection.Count() != 1) return true;
  const TDrawObj* o = e.Doc.Obj(e.Selection.SelList.front().SelObj);
  return !o || (isStroke(*o) && e.Doc.SampleCount(o->ObjId) <= 2);
}

bool DragResize(TEditContext& e, TFrameDrag& d, QPoint p) {
  const int dragged = cornerIndex(d.Handle);
  if (dragged < 0 || ResizeRefused(e) || d.Frames.empty()) return false;
  const TDrawObj& o = *e.Doc.Obj(e.Selection.SelList.front().SelObj);
  const int fixed = (dragged + 2) % 4;
  const QPoint A = cornerOnBoard(o, o.Corners[size_t(fixed)], e.Board());
  // In the object's own, unturned axes the pointer must stay strictly on the
  // dragged corner's side of the fixed one.
  const QPoint u = RotatePoint(p, A, 360.0 - o.Angle);
  const bool left = dragged == 0 || dragged == 3, top = dragged == 0 || dragged == 1;
  if ((left ? u.x() >= A.x() : u.x() <= A.x()) || (top ? u.y() >= A.y() : u.y() <= A.y())) return false;

  // The corners sharing the fixed corner's x and its y, by corner index.
  constexpr int kSameX[4] = {3, 2, 1, 0}, kSameY[4] = {1, 0, 3, 2};
  std::array<QPoint, 4> frame;
  frame[size_t(dragged)] = p;
  frame[size_t(fixed)] = A;
  frame[size_t(kSameX[fixed])] = RotatePoint(QPoint(A.x(), u.y()), A, o.Angle);
  frame[size_t(kSameY[fixed])] = RotatePoint(QPoint(u.x(), A.y()), A, o.Angle);
  d.Frames.front() = frame;
  return true;
}

void DragRotate(TEditContext& e, TFrameDrag& d, QPoint p) {
  const TSelection& sel = e.Selection;
  if (sel.Count() == 1) {
    const TDrawObj* o = e.Doc.Obj(sel.SelList.front().SelObj);
    if (!o || d.Frames.empty()) return;
    const TRectS r = ScaleToBoard(o->Bounds, o->BoardWidth, o->BoardHeight, e.Board());
    const QPoint c(RoundEven(r.X + r.Width / 2.0), RoundEven(r.Y + r.Height / 2.0));
    d.Angle = CursorAngle(c, p);
    const std::array<TPointS, 4> corners = RectCorners(r);
    for (size_t i = 0; i < 4; ++i)
      d.Frames.front()[i] = RotatePoint(QPoint(RoundEven(corners[i].X), RoundEven(corners[i].Y)), c, d.Angle);
  } else if (sel.Count() > 1) {
    const QPoint c = midpoint(sel.GroupCorners[0], sel.GroupCorners[2]);
    d.Angle = CursorAngle(c, p);
    for (size_t i = 0; i < 4; ++i) d.Group[i] = RotatePoint(sel.GroupCorners[i], c, d.Angle);
  }
}

namespace {

// Moves the selected objects by deltaOf as one change.
void applyMoveBy(TEditContext& e, const TFrameDrag& drag, const TStoredDelta& deltaOf) {
  TSelection& sel = e.Selection;
  const QSize board = e.Board();
  TEditBatch batch(e);
  std::vector<QPoint> shifts(sel.SelList.size());
  for (size_t k = sel.SelList.size(); k-- > 0;) {
    TSelObjInfo& s = sel.SelList[k];
    TDrawObj* o = batch.Edit(s.SelObj);
    if (!o) continue;
    commitFrame(frameOf(drag, k), *o, board);
    const QPoint d = deltaOf(*o);
    shifts[k] = d;
    o->Bounds.X += d.x();
    o->Bounds.Y += d.y();
    if (isStroke(*o)) {
      batch.SetSamples([d](TPoints& pt) {
        pt.Pt += d;
        pt.SparePt += d;
      });
    } else if (isLine(*o)) {
      o->P1 += d;
      o->P2 += d;
      o->LineP1 += d;
      o->LineP2 += d;
    }
  }
  // The group's outline goes where it was dragged, before the change is
  // announced, so whoever draws the change draws the outline there.
  if (sel.Count() > 1) sel.GroupPoly = drag.Group;
  batch.Commit(TTransformKind::Move);
  if (sel.Count() > 1) {
    for (size_t k = 0; k < sel.SelList.size(); ++k) {
      TSelObjInfo& s = sel.SelList[k];
      s.StartBounds.X += shifts[k].x();
      s.StartBounds.Y += shifts[k].y();
    }
    const QPoint c = midpoint(sel.GroupPoly[0], sel.GroupPoly[2]);
    for (size_t i = 0; i < 4; ++i) sel.GroupCorners[i] = RotatePoint(sel.GroupPoly[i], c, 360.0 - sel.GroupAngle);
  }
}

}  // namespace

void ApplyMove(TEditContext& e, const TFrameDrag& d, QPoint p) {
  const QPoint anchor = d.Anchor;
  const QSize board = e.Board();
  applyMoveBy(e, d, [&](const TDrawObj& o) { return storedDelta(o, anchor, p, board); });
}

void ApplyResize(TEditContext& e, const TFrameDrag& d) {
  if (ResizeRefused(e) || d.Frames.empty()) return;
  const QSize board = e.Board();
  const std::array<QPoint, 4>& frame = d.Frames.front();
  TEditBatch batch(e);
  TDrawObj* o = batch.Edit(e.Selection.SelList.front().SelObj);
  if (!o) return;
  commitFrame(&frame, *o, board);

  // The new frame in the object's unturned axes and stored units.
  const QPoint c = midpoint(frame[0], frame[2]);
  std::array<QPoint, 4> q;
  for (size_t i = 0; i < 4; ++i)
    q[i] = ScaleFromBoard(RotatePoint(frame[i], c, 360.0 - o->Angle), o->BoardWidth, o->BoardHeight, board);
  const TRectS old = o->Bounds;
  const TRectS now{float(q[0].x()), float(q[0].y()), float(q[1].x() - q[0].x()), float(q[2].y() - q[1].y())};
  o->Bounds = now;

  // Every point keeps its relative place in the frame. A frame without
  // width or height (a straight line) only moves along that axis.
  const auto scale = [old, now](QPoint v) {
    const double x = old.Width != 0 ? (v.x() - old.X) * double(now.Width) / old.Width + now.X : v.x() - old.X + now.X;
    const double y =
        old.Height != 0 ? (v.y() - old.Y) * double(now.Height) / old.Height + now.Y : v.y() - old.Y + now.Y;
    return QPoint(RoundEven(x), RoundEven(y));
  };
  if (isStroke(*o)) {
    batch.SetSamples([scale](TPoints& pt) {
      pt.Pt = scale(pt.Pt);
      pt.SparePt = scale(pt.SparePt);
    });
  } else if (isLine(*o)) {
    o->P1 = scale(o->P1);
    o->P2 = scale(o->P2);
    o->LineP1 = scale(o->LineP1);
    o->LineP2 = scale(o->LineP2);
  }
  batch.Commit(TTransformKind::Resize);
}

void ApplyRotate(TEditContext& e, const TFrameDrag& d) {
  TSelection& sel = e.Selection;
  const QSize board = e.Board();
  TEditBatch batch(e);
  if (sel.Count() == 1) {
    TDrawObj* o = batch.Edit(sel.SelList.front().SelObj);
    if (!o) return;
    commitFrame(frameOf(d, 0), *o, board);
    o->PrevAngle = o->Angle;
    o->Angle = d.Angle;
    batch.Commit(TTransformKind::Rotate);
    return;
  }
  if (sel.Count() < 2) return;
  // The group turns from the angle its objects carry to the dragged one.
  const float angle = d.Angle, carried = sel.GroupAngle;

  // The centre of the unturned group frame, on the board.
  const QPointF groupCentre((sel.GroupCorners[0].x() + sel.GroupCorners[1].x()) / 2.0,
                            (sel.GroupCorners[1].y() + sel.GroupCorners[2].y()) / 2.0);
  for (size_t k = sel.SelList.size(); k-- > 0;) {
    TSelObjInfo& s = sel.SelList[k];
    TDrawObj* o = batch.Edit(s.SelObj);
    if (!o) continue;
    const TPointS g =
        ScaleFromBoard(TPointS{float(groupCentre.x()), float(groupCentre.y())}, o->BoardWidth, o->BoardHeight, board);
    // Where the object's frame as selected goes when the group turns, and
    // the upright bounds of the object's size centred there.
    std::array<QPointF, 4> turned;
    const std::array<TPointS, 4> start = RectCorners(s.StartBounds);
    for (size_t i = 0; i < 4; ++i)
      turned[i] = turnF(QPointF(RoundEven(start[i].X), RoundEven(start[i].Y)), QPointF(g.X, g.Y), angle);
    const QPointF n = (turned[0] + turned[2]) / 2;
    std::array<QPointF, 4> upright;
    for (size_t i = 0; i < 4; ++i) upright[i] = turnF(turned[i], n, 360.0 - angle);
    const TRectS before = o->Bounds;
    for (size_t i = 0; i < 4; ++i) o->Corners[i] = {float(turned[i].x()), float(turned[i].y())};
    o->Bounds = {float(upright[0].x()), float(upright[0].y()), float(upright[1].x() - upright[0].x()),
                 float(upright[2].y() - upright[1].y())};
    s.StartAngle = angle;
    o->Angle = o->Angle + angle - carried;

    // The content follows its bounds' origin. The move-all bases follow too,
    // so a later move of the whole note starts from here, not from before.
    const TRectS b0 = ScaleToBoard(before, o->BoardWidth, o->BoardHeight, board);
    const TRectS b1 = ScaleToBoard(o->Bounds, o->BoardWidth, o->BoardHeight, board);
    const QPoint d = ScaleFromBoard(QPoint(RoundEven(b1.X - b0.X), RoundEven(b1.Y - b0.Y)), o->BoardWidth,
                                    o->BoardHeight, board);
    if (isStroke(*o)) {
      batch.SetSamples([d](TPoints& pt) {
        pt.Pt += d;
        pt.SparePt = pt.Pt;
      });
    } else if (isLine(*o)) {
      o->P1 += d;
      o->P2 += d;
      o->LineP1 = o->P1;
      o->LineP2 = o->P2;
    }
  }
  // The group takes its new angle and outline before the change is announced,
  // so whoever draws the change draws the turned group.
  sel.GroupAngle = angle;
  sel.GroupPoly = d.Group;
  batch.Commit(TTransformKind::Rotate);
}

void MoveSelectionBy(TEditContext& e, QPoint delta) {
  TSelection& sel = e.Selection;
  if (sel.Empty() || delta.isNull()) return;
  TFrameDrag drag = BeginFrameDrag(e, QPoint());
  const QSize board = e.Board();
  const auto nudge = [&](const TDrawObj& o) { return nudgeDelta(o, delta, board); };
  // A group's frame goes where its first object goes on the board.
  QPoint groupShift = delta;
  if (const TDrawObj* o = e.Doc.Obj(sel.SelList.front().SelObj))
    groupShift = ScaleToBoard(nudge(*o), o->BoardWidth, o->BoardHeight, board);
  dragFrames(e, drag, nudge, groupShift);
  applyMoveBy(e, drag, nudge);
}

void ResetShape(TEditContext& e) {
  TSelection& sel = e.Selection;
  if (sel.Empty()) return;
  TEditBatch batch(e);
  for (const TSelObjInfo& s : sel.SelList) {
    TDrawObj* o = batch.Edit(s.SelObj);
    if (!o) continue;
    o->P1 = o->OrgP1;
    o->P2 = o->OrgP2;
    o->Bounds = o->OrgBounds;
    o->Corners = o->OrgCorners;
    o->Angle = 0;
    // The move-all bases go back with the shape, so a later move of the
    // whole note starts from the reset shape.
    if (isStroke(*o)) {
      batch.SetSamples([](TPoints& pt) { pt.Pt = pt.SparePt = pt.OrgPt; });
    } else if (isLine(*o)) {
      o->LineP1 = o->P1;
      o->LineP2 = o->P2;
    }
  }
  sel.GroupAngle = 0;
  batch.Commit(TTransformKind::Reset);
  ClearSelection(e);
}

void BeginMoveAll(TEditContext& e) {
  ClearSelection(e);
  SelectAllForMove(e);
}

void MoveAll(TEditContext& e, QPoint anchor, QPoint p, bool final) {
  TSelection& sel = e.Selection;
  const QSize board = e.Board();
  TEditBatch batch(e);
  for (const TSelObjInfo& s : sel.SelList) {
    TDrawObj* o = batch.Edit(s.SelObj);
    if (!o) continue;
    const QPoint d = storedDelta(*o, anchor, p, board);
    o->Bounds.X = s.StartBounds.X + d.x();
    o->Bounds.Y = s.StartBounds.Y + d.y();
    // Turned objects keep their corners turned with them; unturned ones end upright.
    if (final) o->Corners = turnedCorners(o->Bounds, o->Angle);
    if (isStroke(*o)) {
      batch.SetSamples([d, final](TPoints& pt) {
        pt.Pt = pt.SparePt + d;
        if (final) pt.SparePt = pt.Pt;
      });
    } else if (isLine(*o)) {
      o->P1 = o->LineP1 + d;
      o->P2 = o->LineP2 + d;
      if (final) {
        o->LineP1 = o->P1;
        o->LineP2 = o->P2;
      }
    }
  }
  batch.Commit(final ? TTransformKind::MoveAllEnd : TTransformKind::MoveAll, true);
}

}  // namespace inkora
