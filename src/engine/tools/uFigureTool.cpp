#include "engine/tools/uFigureTool.h"

#include "render/uRender.h"

#include <algorithm>
#include <cstdlib>

namespace inkora {

void TFigureTool::ShowBand(TBandKind kind) {
  FBand = TFigureBand{kind, FDown, FCur};
  const QRect area = BandArea(FBand);
  C.View.ShowRect(FBandShown | area);
  FBandShown = area;
}

// Removes the band; returns the area it covered, which still has to be shown.
QRect TFigureTool::HideBand() {
  const QRect shown = FBandShown;
  FBand = TFigureBand{};
  FBandShown = QRect();
  return shown;
}

void TFigureTool::Press(const TPointerEvent& e) {
  FDown = FCur = e.Pos;
  const QRect stale = HideBand();
  if (!stale.isEmpty()) C.View.ShowRect(stale);
  // Arrows show their band at once; the other figures only once they are dragged.
  if (FCode == tcDoubleArrow || FCode == tcSingleArrow) ShowBand(BandKindOf(FCode));
}

void TFigureTool::Move(const TPointerEvent& e) {
  FCur = e.Pos;
  ShowBand(BandKindOf(FCode));
}

void TFigureTool::Release(const TPointerEvent& e) {
  const bool needsLength = FCode == tcLine || FCode == tcDoubleArrow || FCode == tcSingleArrow;
  // Judged by the band as last shown, before the release position is taken.
  const bool tooShort =
      std::abs(FDown.x() - FCur.x()) <= kFigureMinDrag && std::abs(FDown.y() - FCur.y()) <= kFigureMinDrag;
  const QRect bandShown = HideBand();
  if (needsLength && tooShort) {
    if (!bandShown.isEmpty()) C.View.ShowRect(bandShown);
    return;
  }
  FCur = e.Pos;
  CreateFigure(bandShown);
}

void TFigureTool::Cancel() { HideBand(); }

void TFigureTool::PaintOverlay(QPainter& g, const QRect& area) const { DrawFigureBand(g, FBand, area); }

void TFigureTool::CreateFigure(const QRect& bandShown) {
  const uint8_t kind = FCode;
  const int x1 = FDown.x(), y1 = FDown.y();
  const int x2 = FCur.x(), y2 = FCur.y();
  const int minX = std::min(x1, x2), minY = std::min(y1, y2);
  const int maxX = std::max(x1, x2), maxY = std::max(y1, y2);

  const TColor color = C.TakeColor();
  const bool transparent = C.Tools.TransMode() == 1;
  const bool dockedBar = C.Settings.ToolbarPos >= 1 && C.Settings.ToolbarPos <= 4;

  TDrawObj obj;
  InitDrawObj(obj);
  obj.Color = color;
  obj.Kind = kind;
  obj.NoteNo = C.Doc.CurNote();
  obj.BoardWidth = C.Canvas.Width();
  obj.BoardHeight = C.Canvas.Height();
  obj.DrawClass = dcFigure;
  obj.OrgP1 = obj.P1 = QPoint(x1, y1);
  obj.OrgP2 = obj.P2 = QPoint(x2, y2);
  obj.OrgBounds = obj.Bounds = TRectS{float(minX), float(minY), float(maxX - minX), float(maxY - minY)};
  obj.OrgCorners = obj.Corners = RectCorners(obj.Bounds);
  obj.Width = C.Tools.PenWidth() + (transparent && dockedBar ? kTransparentFigureExtraWidth : 0);
  obj.Transparent = transparent ? 1 : 0;
  obj.Angle = 0;
  obj.Time = C.Clock.RecClock();
  obj.HScroll = C.Canvas.HScroll();
  obj.VScroll = C.Canvas.VScroll();
  obj.NoteKey = C.Doc.CurNoteKey();
  if (kind == okLine || kind == okDoubleArrow || kind == okSingleArrow) {
    obj.LineP1 = QPoint(x1, y1);
    obj.LineP2 = QPoint(x2, y2);
  }

  // The figure's box grown by the show margin; a wide pen or an arrow head can
  // reach further, and the band may have been elsewhere, so those areas are
  // shown too.
  const int reach = obj.Width + 2;
  const QRect drawn = BandBox(TFigureBand{BandKindOf(kind), obj.P1, obj.P2}).adjusted(-reach, -reach, reach, reach);
  const QRect box = QRect(QPoint(minX, minY), QPoint(maxX, maxY))
                        .adjusted(-kFigureShowMargin, -kFigureShowMargin, kFigureShowMargin, kFigureShowMargin);
  const int32_t id = C.Doc.AppendObject(obj, box | drawn, TLiveDraw::Drawn);

  const bool opened = !C.Canvas.Painting();
  // Figures read no pictures, so no work folder is needed.
  DrawObject(C.Canvas.Painter(), C.Doc, *C.Doc.Obj(id), C.Canvas.Size(), C.Doc.WorkFolder(), FSmoother);
  if (opened) C.Canvas.EndPainting();
  C.View.ShowRect(box | drawn | bandShown);
}

}  // namespace inkora
