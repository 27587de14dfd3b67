/*
 * Holds the shared life of a pen stroke. BeginStroke appends a document object marked as still
 * drawing and its first sample. Callers add samples and grow the box while the pointer moves.
 * EndStroke appends the last sample and rewrites the object with its ends, bounds, colour and
 * width as drawn, and DropStroke marks an unfinished one deleted instead. FStroke holds the
 * object's id between these calls and is -1 otherwise.
 */
#include "engine/tools/uStrokeTool.h"

#include "render/uRender.h"

#include <algorithm>
#include <span>

namespace inkora {

QRect SegmentRect(QPoint a, QPoint b, double width) {
  constexpr double kEdgeMargin = 2.0;
  // Half the pen width plus two pixels on each side: width 6 from (10,10) to (20,15) gives m = 5,
  // so the rect spans (5,5) to (25,20).
  const double m = width / 2 + kEdgeMargin;
  return QRectF(QPointF(std::min(a.x(), b.x()) - m, std::min(a.y(), b.y()) - m),
                QPointF(std::max(a.x(), b.x()) + m, std::max(a.y(), b.y()) + m))
      .toAlignedRect();
}

void TStrokeTool::BeginStroke(QPoint p, float brushWidth, bool pressure) {
  TDrawObj obj;
  InitDrawObj(obj);
  obj.Time = C.Clock.RecClock();
  obj.NoteNo = C.Doc.CurNote();
  obj.Kind = C.Tools.CurTool();
  obj.BoardWidth = C.Canvas.Width();
  obj.BoardHeight = C.Canvas.Height();
  obj.DrawClass = dcStroke;
  obj.Pressure = pressure ? 1 : 0;
  obj.HScroll = C.Canvas.HScroll();
  obj.VScroll = C.Canvas.VScroll();
  obj.NoteKey = C.Doc.CurNoteKey();
  FDown = p;
  FBox = QRect(p, p);
  // The id returned here is what every later sample and the end of the stroke refer to.
  FStroke = C.Doc.AppendObject(obj, FBox, TLiveDraw::Drawing);
  // The first sample is pkFirst; EndStroke adds pkLast, and the samples in between come from the
  // tools.
  AppendSample(pkFirst, p, brushWidth, 0);
}

void TStrokeTool::AppendSample(uint8_t kind, QPoint stored, float brushWidth, Extended pressWidth) {
  TPoints pt;
  pt.Time = C.Clock.RecClock();
  pt.PtKind = kind;
  pt.PressWidth = pressWidth;
  pt.BrushWidth = brushWidth;
  pt.OrgPt = pt.Pt = pt.SparePt = stored;
  // Each sample marks only a one-pixel area at its point.
  C.Doc.AppendSample(FStroke, pt, QRect(stored, QSize(1, 1)));
}

void TStrokeTool::GrowBox(QPoint p) {
  // The box starts as the press point alone and widens to take in each point passed here.
  FBox.setLeft(std::min(FBox.left(), p.x()));
  FBox.setTop(std::min(FBox.top(), p.y()));
  FBox.setRight(std::max(FBox.right(), p.x()));
  FBox.setBottom(std::max(FBox.bottom(), p.y()));
}

void TStrokeTool::EndStroke(QPoint p, int32_t width, QPoint stored, float brushWidth, Extended pressWidth) {
  AppendSample(pkLast, stored, brushWidth, pressWidth);
  const TDrawObj* current = C.Doc.Obj(FStroke);
  // If the document no longer has the object, the id is dropped and nothing is replaced.
  if (!current) {
    FStroke = -1;
    return;
  }
  TDrawObj obj = *current;
  obj.OrgP1 = obj.P1 = FDown;
  obj.OrgP2 = obj.P2 = p;
  // The size is right minus left, not QRect's inclusive width: a box from (10,10) to (20,15) gives
  // bounds 10, 10, 10, 5.
  obj.OrgBounds = obj.Bounds = TRectS{float(FBox.left()), float(FBox.top()), float(FBox.right() - FBox.left()),
                                      float(FBox.bottom() - FBox.top())};
  obj.OrgCorners = obj.Corners = RectCorners(obj.Bounds);
  obj.Color = C.Tools.ResolveColor();
  obj.Angle = 0;
  obj.Transparent = C.Tools.TransMode() == 1 ? 1 : 0;
  obj.Width = width;
  // Replacing the object marks it drawn and names the grown box as its area.
  C.Doc.ReplaceObject(FStroke, obj, GrownBox(), TLiveDraw::Drawn);
  FStroke = -1;
}

void TStrokeTool::DropStroke() {
  // Only an id that still names an object is marked deleted; the id is reset either way, so a
  // second call does nothing.
  if (FStroke >= 0 && C.Doc.Obj(FStroke)) C.Doc.MarkDeleted(std::span(&FStroke, 1));
  FStroke = -1;
}

QRect TStrokeTool::GrownBox() const {
  return FBox.adjusted(-kStrokeShowMargin, -kStrokeShowMargin, kStrokeShowMargin, kStrokeShowMargin);
}

void TStrokeTool::FinishShow(QPoint p, QRect changed) {
  // A click gets a dot, and only a small square around the point is shown instead of the stroke's
  // grown box.
  const bool click = IsClick(p);
  if (click) {
    const TPixelCentres centres(C.Canvas.Painter());
    changed |= DrawClickDot(C.Canvas.Painter(), p, C.Tools.PenWidth(), C.Tools.ResolveColor());
  }
  // Painting ends before the view is asked to show the area.
  C.Canvas.EndPainting();
  const QRect shown = click ? QRect(p.x() - kClickShowSquare / 2, p.y() - kClickShowSquare / 2, kClickShowSquare,
                                    kClickShowSquare)
                            : GrownBox();
  C.View.ShowRect(shown | changed);
}

}  // namespace inkora
