#include "engine/editing/uErasing.h"

#include "engine/editing/uHitTest.h"

#include <vector>

namespace inkora {

namespace {

bool isOutline(const TDrawObj& o) { return o.Kind == okRectangle || o.Kind == okEllipse; }

// The objects are marked deleted in one change (which redraws where they
// were), then each gets its erase event, in the order given; cause says
// which eraser made them.
void eraseWithEvents(TEditContext& e, const std::vector<int32_t>& ids, TChangeCause cause) {
  if (ids.empty()) return;
  e.Doc.MarkDeleted(ids);
  for (int32_t id : ids) {
    TDrawObj event = NoteEvent(e.Doc, okErase, e.Clock.RecClock());
    event.EventCode = okErase;
    event.TargetId = id;
    e.Doc.AppendObject(event, {}, TLiveDraw::None, cause);
  }
}

}  // namespace

bool EraseObjectAt(TEditContext& e, QPoint p) {
  const int32_t id = HitTest(e.Doc, e.Doc.CurNote(), e.Board(), p);
  if (id < 0 || e.Doc.Obj(id)->Kind == okImage) return false;
  eraseWithEvents(e, {id}, TChangeCause::ObjectEraser);
  return true;
}

int EraseInBand(TEditContext& e, QPoint p1, QPoint p2) {
  const TBandRect band = TBandRect::From(p1, p2);
  const QPoint corners[4] = {{band.Left, band.Top}, {band.Right, band.Top}, {band.Right, band.Bottom},
                             {band.Left, band.Bottom}};
  std::vector<int32_t> erased;
  for (int32_t id : ObjectsInBand(e.Doc, e.Doc.CurNote(), e.Board(), p1, p2)) {
    const TDrawObj& o = *e.Doc.Obj(id);
    if (o.Kind == okImage) continue;
    // A band wholly inside an outline does not touch the outline itself.
    if (isOutline(o)) {
      bool cornerOutside = false;
      for (const QPoint& c : corners) cornerOutside = cornerOutside || !InsideShape(o, e.Board(), c);
      if (!cornerOutside) continue;
    }
    erased.push_back(id);
  }
  eraseWithEvents(e, erased, TChangeCause::AreaEraser);
  return int(erased.size());
}

int EraseAllOnNote(TEditContext& e) {
  std::vector<int32_t> ids;
  const int32_t note = e.Doc.CurNote();
  for (const TDrawObj& o : e.Doc.ObjList())
    if (o.NoteNo == note && ((o.Kind >= okFreePen && o.Kind <= 11) || o.Kind == 13 || o.Kind == 14))
      ids.push_back(o.ObjId);
  if (!ids.empty()) e.Doc.MarkDeleted(ids);
  return int(ids.size());
}

void EraseAll(TEditContext& e) {
  EraseAllOnNote(e);
  TDrawObj event = NoteEvent(e.Doc, okEraseAll, e.Clock.RecClock());
  event.HScroll = e.Canvas.HScroll();
  event.VScroll = e.Canvas.VScroll();
  e.Doc.AppendObject(event);
}

}  // namespace inkora
