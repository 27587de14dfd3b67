/*
 * Copy stores the selected objects and their stroke samples, still keyed by the source ids. Paste
 * builds fresh objects on the current note from them, scaled to the current board and shifted,
 * appends them in one call and selects the ids returned. Cut and Delete mark objects deleted
 * through the document.
 */
#include "engine/editing/uClipboard.h"

#include "engine/editing/uSelecting.h"

namespace inkora {

namespace {

// Only free-pen and brush-pen strokes carry samples, so only their samples are copied and pasted.
bool isStroke(const TDrawObj& o) { return o.Kind == okFreePen || o.Kind == okBrushPen; }

// The fields a copy keeps, on a fresh record.
TDrawObj copyOf(const TDrawObj& o) {
  TDrawObj c;
  InitDrawObj(c);
  c.Kind = o.Kind;
  c.ObjId = o.ObjId;
  c.AuxColor = o.AuxColor;
  c.NoteNo = o.NoteNo;
  c.BoardWidth = o.BoardWidth;
  c.BoardHeight = o.BoardHeight;
  c.DrawClass = o.DrawClass;
  c.Pressure = o.Pressure;
  c.OrgP1 = o.OrgP1;
  c.OrgP2 = o.OrgP2;
  c.P1 = o.P1;
  c.P2 = o.P2;
  c.LineP1 = o.LineP1;
  c.LineP2 = o.LineP2;
  c.OrgBounds = o.OrgBounds;
  c.Bounds = o.Bounds;
  c.OrgCorners = o.OrgCorners;
  c.Corners = o.Corners;
  c.Color = o.Color;
  c.Width = o.Width;
  c.Transparent = o.Transparent;
  c.FileName = o.FileName;
  c.Deleted = o.Deleted;
  // A group's turn is already in each object's angle (the group rotation
  // added it), so the copy looks as the object does.
  c.Angle = o.Angle;
  return c;
}

// Maps geometry stored for a board of one size to a board of another.
struct TBoardMap {
  // Both factors stay 1 when either board size is zero or unknown, and the geometry is then only
  // shifted. Example: from 800x600 to 1600x1200 gives Sx = Sy = 2, and point (100,50) on the
  // second paste (d = 20) maps to (220,120).
  double Sx = 1, Sy = 1;
  TBoardMap(const TDrawObj& from, QSize to) {
    if (from.BoardWidth > 0 && from.BoardHeight > 0 && to.width() > 0 && to.height() > 0) {
      Sx = double(to.width()) / from.BoardWidth;
      Sy = double(to.height()) / from.BoardHeight;
    }
  }
  QPoint operator()(QPoint p, int d) const { return {RoundEven(p.x() * Sx) + d, RoundEven(p.y() * Sy) + d}; }
  TPointS operator()(TPointS p, int d) const { return {float(p.X * Sx + d), float(p.Y * Sy + d)}; }
  // Only the position takes the shift d; width and height are only scaled.
  TRectS operator()(TRectS r, int d) const {
    return {float(r.X * Sx + d), float(r.Y * Sy + d), float(r.Width * Sx), float(r.Height * Sy)};
  }
};

}  // namespace

void TClipboard::Clear() {
  Clipboard.clear();
  ClipPoints.clear();
  PasteCount = 0;
}

void CopySelection(TEditContext& e, TClipboard& clip, bool cut) {
  // An empty selection leaves the clipboard and its paste count as they were.
  if (e.Selection.Empty()) return;
  clip.Clipboard.clear();
  clip.ClipPoints.clear();
  std::vector<int32_t> sources;
  for (const TSelObjInfo& s : e.Selection.SelList) {
    const TDrawObj* o = e.Doc.Obj(s.SelObj);
    // An id the document no longer resolves is skipped, so the clipboard can hold fewer objects
    // than were selected.
    if (!o) continue;
    clip.Clipboard.push_back(copyOf(*o));
    if (isStroke(*o)) e.Doc.ForEachSample(o->ObjId, [&](const TPoints& p) { clip.ClipPoints.push_back(p); });
    sources.push_back(o->ObjId);
  }
  // A new copy restarts the offsets, so its first paste lands kPasteStep pixels right and down of
  // the source.
  clip.PasteCount = 0;
  if (!cut) return;
  // Cut erases the sources without erase events.
  e.Selection.ClearSelection();
  e.Doc.MarkDeleted(sources, TChangeCause::Removed);
}

void PasteClipboard(TEditContext& e, TClipboard& clip) {
  if (clip.Empty()) return;
  // The count rises before the offset is taken, so paste n shifts by 10*n: the first by 10, the
  // third by 30.
  ++clip.PasteCount;
  const int d = kPasteStep * clip.PasteCount;
  e.Tools.SetTool(tcSelect);
  ClearSelection(e);

  // The copies on the current board, shifted; samples belong to the copy
  // by its index.
  const QSize board = e.Board();
  const double time = e.Clock.RecClock();
  std::vector<TDrawObj> objs;
  std::vector<TPoints> samples;
  for (const TDrawObj& c : clip.Clipboard) {
    const TBoardMap map(c, board);
    TDrawObj o;
    InitDrawObj(o);
    o.Kind = c.Kind;
    o.AuxColor = c.AuxColor;
    o.DrawClass = c.DrawClass;
    o.Pressure = c.Pressure;
    o.Color = c.Color;
    o.Width = c.Width;
    o.Transparent = c.Transparent;
    o.Angle = c.Angle;
    o.FileName = c.FileName;
    o.Deleted = c.Deleted;
    o.EventCode = 28;
    // Wherever the copy came from, the paste belongs to the current note and takes the current
    // board size and recording time.
    o.NoteNo = e.Doc.CurNote();
    o.BoardWidth = board.width();
    o.BoardHeight = board.height();
    o.Time = time;
    o.NoteKey = e.Doc.CurNoteKey();
    o.OrgP1 = map(c.OrgP1, d);
    o.OrgP2 = map(c.OrgP2, d);
    o.P1 = map(c.P1, d);
    o.P2 = map(c.P2, d);
    o.LineP1 = map(c.LineP1, d);
    o.LineP2 = map(c.LineP2, d);
    o.OrgBounds = map(c.OrgBounds, d);
    o.Bounds = map(c.Bounds, d);
    for (size_t i = 0; i < 4; ++i) {
      o.OrgCorners[i] = map(c.OrgCorners[i], d);
      o.Corners[i] = map(c.Corners[i], d);
    }
    const int32_t index = int32_t(objs.size());
    objs.push_back(o);
    if (!isStroke(c)) continue;
    // Each stroke scans every clipboard sample and takes those whose ObjId matches its source's
    // id.
    for (const TPoints& p : clip.ClipPoints) {
      if (p.ObjId != c.ObjId) continue;
      TPoints s;
      s.ObjId = index;
      s.Time = time;
      s.PtKind = p.PtKind;
      s.PressWidth = p.PressWidth;
      s.BrushWidth = p.BrushWidth;
      s.OrgPt = map(p.OrgPt, d);
      s.Pt = map(p.Pt, d);
      s.SparePt = map(p.SparePt, d);
      samples.push_back(s);
    }
  }
  // The pasted objects are the topmost: the redraw policy draws them over
  // the note as it is.
  const std::vector<int32_t> ids = e.Doc.AppendObjects(objs, samples);
  // Each new id the document returns is added to the selection.
  for (int32_t id : ids) AddToSelection(e, id);
}

void DeleteSelection(TEditContext& e) {
  TSelection& sel = e.Selection;
  if (!sel.Empty()) {
    std::vector<int32_t> ids;
    for (const TSelObjInfo& s : sel.SelList) ids.push_back(s.SelObj);
    sel.ClearSelection();
    e.Doc.MarkDeleted(ids, TChangeCause::Removed);
  }
  // The group angle is reset even when nothing was selected.
  sel.GroupAngle = 0;
}

}  // namespace inkora
