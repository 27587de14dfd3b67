#include "engine/tools/uBrushPenTool.h"

#include "render/uRender.h"

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {
// Brush width rule.
constexpr int kBrushGrowthMoves = 5;
constexpr float kBrushStartFactor = 0.3f;
constexpr double kBrushFastSegment = 10.0;
// Pressure width: PenWidth x 2.1, with 2.1 held as a single.
constexpr float kPressureFactor = 2.1f;

// The event's stylus pressure, held within 0..kMaxPenPressure.
uint32_t pressureOf(const TPointerEvent& e) { return uint32_t(std::clamp(e.Pressure, 0, int(kMaxPenPressure))); }
}  // namespace

float BrushWidthStep(float W, int moveCounter, double lastSegment, float brushMax) {
  if (moveCounter <= kBrushGrowthMoves)
    W = W + 0.1f * W;
  else if (lastSegment >= kBrushFastSegment)
    W = (W <= 1 || W >= 2) ? W - 0.3f : W - 0.1f;
  else
    W = W + 0.7f;
  if (W >= brushMax) W = brushMax;
  if (W < 1) W = 1;
  return W;
}

TBrushPenTool::~TBrushPenTool() { Cancel(); }

void TBrushPenTool::Cancel() {
  DropStroke();
  // Reset, not ended: ending would draw the rest of the stroke.
  FSmoother = TSmoothPen();
  FSpline = TSpline();
  FLive.Reset();
  C.Canvas.EndPainting();
  FPressureStroke = false;
  FMouseStroke = false;
}

void TBrushPenTool::Press(const TPointerEvent& e) {
  const QPoint p = e.Pos;
  // A stylus in contact brings its pressure with the press; a mouse none.
  FPressureStroke = e.HasPressure();
  // Every brush stroke tapers in from its own start.
  FMoveCounter = 0;
  FLastSegment = 0;
  const TColor color = C.TakeColor();
  const int32_t penWidth = C.Tools.PenWidth();

  if (FPressureStroke) {
    FCurPressure = pressureOf(e);
    FPressWidth = 0;
    BeginStroke(p, 0, true);
    FSmoother.Color = color;
    FSmoother.Width = penWidth;
    FSmoother.Mode = smPressureDabs;
    FSmoother.Pressure = true;
    FSmoother.DrawAtOnce = true;
    FSmoother.PrevWidth = 0;
    FSmoother.NewWidth = 0;
    FSmoother.Begin(&C.Canvas.Painter(), p.x(), p.y());
    return;
  }

  FBrushW = kBrushStartFactor * penWidth;
  FBrushMax = float(penWidth + 2);
  BeginStroke(p, FBrushW, false);
  C.Canvas.Painter();
  for (QPen& pen : FBrushPens)
    pen = QPen(ToQColor(color), kBrushStartFactor * FBrushW, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  FBrushPen = 0;
  FBrushLast = p;
  FLive.Reset();
  FSpline.Reset(p.x(), p.y());
  FMouseStroke = true;
}

void TBrushPenTool::Move(const TPointerEvent& e) {
  if (FPressureStroke) {
    PressureMove(e);
    return;
  }
  if (!FMouseStroke) return;
  const float W = BrushWidthStep(FBrushW, FMoveCounter, FLastSegment, FBrushMax);
  FBrushW = W;

  const TPointS S = FSpline.Add(e.Pos.x(), e.Pos.y());
  const QPoint N(RoundEven(S.X), RoundEven(S.Y));
  FLastSegment = std::hypot(double(N.x() - FBrushLast.x()), double(N.y() - FBrushLast.y()));

  const double drawnWidth = FBrushPens[FBrushPen].widthF();
  {
    QPainter& g = C.Canvas.Painter();
    const TPixelCentres centres(g);
    // Into a bitmap the segment adds only what the segments before it left
    // uncovered: one stroke, as the redraw draws it, without beads at the joints.
    const QPointF segment[2] = {FBrushLast, N};
    if (!FLive.Draw(g, segment, drawnWidth, FBrushPens[FBrushPen].color())) {
      g.setPen(FBrushPens[FBrushPen]);
      g.drawLine(FBrushLast, N);
    }
  }
  FBrushPen = 1 - FBrushPen;
  FBrushPens[FBrushPen].setWidthF(W);
  const QRect changed = SegmentRect(FBrushLast, N, drawnWidth);
  FBrushLast = N;

  AppendSample(pkMiddle, N, W, 0);
  GrowBox(e.Pos);
  C.View.ShowRect(changed);
  ++FMoveCounter;
}

void TBrushPenTool::Release(const TPointerEvent& e) {
  if (FPressureStroke) {
    PressureEnd(e.Pos);
    return;
  }
  if (!FMouseStroke) return;
  FMouseStroke = false;
  FLive.Reset();
  const QPoint p = e.Pos;
  const TPointS S = FSpline.Evaluate(p.x(), p.y());
  const QPoint last(RoundEven(S.X), RoundEven(S.Y));
  // A click is a dot of the pen's width; a stroke's width lives in its samples.
  EndStroke(p, IsClick(p) ? C.Tools.PenWidth() : -1, last, FBrushW, 0);
  FinishShow(p, {});
}

// ---- with stylus pressure ----

// A move that brings a pressure adds a sample of the width it gives; a
// pressure of 0 (the stylus barely touching) repeats the last one. A move
// without pressure (the mouse, meanwhile) adds none.
void TBrushPenTool::PressureMove(const TPointerEvent& e) {
  if (!FSmoother.Active()) return;
  const QPoint p = e.Pos;
  const int32_t penWidth = C.Tools.PenWidth();
  const double cap = double(penWidth) * double(kPressureFactor);
  if (e.HasPressure()) {
    if (pressureOf(e) != 0) FCurPressure = pressureOf(e);
    FPressWidth = double(penWidth) * double(kPressureFactor) * FCurPressure / kMaxPenPressure;
    AppendSample(pkMiddle, p, 0, FPressWidth);
    FSmoother.NewWidth = std::min(FPressWidth, cap);
    {
      const TPixelCentres centres(C.Canvas.Painter());
      FSmoother.AddPoint(p.x(), p.y());
    }
    FSmoother.PrevWidth = FSmoother.NewWidth;
  }
  GrowBox(p);
  const QRect changed = FSmoother.TakeDirtyRect();
  if (!changed.isEmpty()) C.View.ShowRect(changed);
  ++FMoveCounter;
}

void TBrushPenTool::PressureEnd(QPoint p) {
  FPressureStroke = false;
  if (!FSmoother.Active()) return;
  EndStroke(p, C.Tools.PenWidth(), p, 0, FPressWidth);
  FSmoother.PrevWidth = FSmoother.NewWidth;
  {
    const TPixelCentres centres(C.Canvas.Painter());
    FSmoother.End(p.x(), p.y(), false);
  }
  FinishShow(p, FSmoother.TakeDirtyRect());
}

}  // namespace inkora
