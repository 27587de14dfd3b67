/*
 * Builds and queries the selection of the current note. Clicks, Select all, move-all and the
 * rubber band all add objects through the selection's own AddToSelection. HoverTest maps a pointer
 * position to a handle number using the handle rectangles the overlay currently draws.
 * HandleCursor then turns that number into a cursor.
 */
#include "engine/editing/uSelecting.h"

#include "engine/editing/uHitTest.h"

#include <QPolygon>

namespace inkora {

namespace {

// Kinds okImage through okSingleArrow inclusive, live and on the given note.
bool isSelectable(const TDrawObj& o, int32_t note) {
  return o.NoteNo == note && !o.Deleted && o.Kind >= okImage && o.Kind <= okSingleArrow;
}

}  // namespace

bool AddToSelection(TEditContext& e, int32_t objId) {
  return e.Selection.AddToSelection(e.Doc, objId);
}

void ClearSelection(TEditContext& e) { e.Selection.ClearSelection(); }

int HoverTest(TEditContext& e, QPoint p) {
  TSelection& sel = e.Selection;
  if (sel.Empty()) return -1;
  // The handle areas as the overlay draws them now.
  const THandleRects handles = SelectionHandleRects(sel, e.Doc, e.Board());
  // A single object offers all four corners, then rotate and menu. A handle wins over the object's
  // inside because it is tested first.
  if (sel.Count() == 1) {
    const TSelObjInfo& s = sel.SelList.front();
    for (int n : {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft, kHandleRotate, kHandleMenu})
      if (PointInHandle(handles[n], p)) return n;
    const TDrawObj* obj = e.Doc.Obj(s.SelObj);
    if (!obj) return -1;
    QPolygonF corners;
    // Corners are stored in the object's own board units and scaled to the current board before
    // the polygon test.
    for (const TPointS& c : obj->Corners) {
      const TPointS b = ScaleToBoard(c, obj->BoardWidth, obj->BoardHeight, e.Board());
      corners << QPointF(b.X, b.Y);
    }
    return corners.containsPoint(QPointF(p), Qt::OddEvenFill) ? kHandleInside : -1;
  }
  // A group offers no corner handles, only rotate and menu.
  for (int n : {kHandleRotate, kHandleMenu})
    if (PointInHandle(handles[n], p)) return n;
  bool inside = false;
  // A turned group is tested against its turned outline; an unturned one against its upright box,
  // edges included.
  if (sel.GroupAngle != 0) {
    const auto& g = sel.GroupPoly;
    inside = QPolygon({g[0], g[1], g[2], g[3]}).containsPoint(p, Qt::OddEvenFill);
  } else {
    const TGroupExtent box = sel.GroupBox(e.Doc, e.Board());
    inside = !box.IsEmpty() && box.Min.x() <= p.x() && p.x() <= box.Max.x() && box.Min.y() <= p.y() &&
             p.y() <= box.Max.y();
  }
  return inside ? kHandleInside : -1;
}

TBoardCursor HandleCursor(int handle) {
  switch (handle) {
    case kHandleTopLeft:
    case kHandleBottomRight: return TBoardCursor::SizeNWSE;
    case kHandleTopRight:
    case kHandleBottomLeft: return TBoardCursor::SizeNESW;
    case kHandleRotate: return TBoardCursor::Rotate;
    case kHandleInside: return TBoardCursor::Move;
    default: return TBoardCursor::Hand;
  }
}

int SelectAll(TEditContext& e) {
  // Clearing first means a repeated Select all never adds an object twice.
  ClearSelection(e);
  e.Tools.SetTool(tcSelect);
  const int32_t note = e.Doc.CurNote();
  for (const TDrawObj& o : e.Doc.ObjList())
    if (isSelectable(o, note)) AddToSelection(e, o.ObjId);
  return e.Selection.Count();
}

void SelectAllForMove(TEditContext& e) {
  const int32_t note = e.Doc.CurNote();
  const auto& objs = e.Doc.ObjList();
  // Walks the list from its end, so the object drawn last, the topmost, joins first.
  for (auto it = objs.rbegin(); it != objs.rend(); ++it)
    if (isSelectable(*it, note)) AddToSelection(e, it->ObjId);
}

void TakeInRect(TEditContext& e, QPoint p1, QPoint p2) {
  for (int32_t id : ObjectsInBand(e.Doc, e.Doc.CurNote(), e.Board(), p1, p2)) AddToSelection(e, id);
}

}  // namespace inkora
