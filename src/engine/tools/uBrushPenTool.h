// The brush pen: with the mouse its width tapers in and follows the speed;
// with a stylus in contact it follows the pressure each event brings.
#pragma once

#include "engine/tools/uStrokeTool.h"
#include "render/uSmoothPen.h"
#include "render/uSpline.h"
#include "render/uStrokeRaster.h"

#include <QPen>

namespace inkora {

// The mouse brush's running width after one more move: it grows by a tenth for
// the first six moves, then thins on fast segments (lastSegment >= 10 px) and
// thickens on slow ones, kept within [1, brushMax].
float BrushWidthStep(float W, int moveCounter, double lastSegment, float brushMax);

class TBrushPenTool final : public TStrokeTool {
 public:
  explicit TBrushPenTool(TToolContext& ctx) : TStrokeTool(ctx) {}
  ~TBrushPenTool() override;

  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  void Release(const TPointerEvent& e) override;
  void Cancel() override;

  // Brush state, visible for tests.
  bool PressureStroke() const { return FPressureStroke; }
  float BrushRunningWidth() const { return FBrushW; }
  int MoveCounter() const { return FMoveCounter; }

 private:
  void PressureMove(const TPointerEvent& e);
  void PressureEnd(QPoint p);

  TSmoothPen FSmoother;
  TSpline FSpline;
  int FMoveCounter = 0;

  // Mouse brush. Two pens take turns: the painter and its engine hold on to
  // the pen last drawn with, so changing that one's width would copy it; the
  // other is free to change without an allocation.
  QPen FBrushPens[2];
  int FBrushPen = 0;
  float FBrushW = 0;
  float FBrushMax = 0;
  double FLastSegment = 0;
  QPoint FBrushLast;
  TLiveStroke FLive;
  bool FMouseStroke = false;

  // Pressure brush.
  bool FPressureStroke = false;
  uint32_t FCurPressure = 0;
  Extended FPressWidth = 0;
};

}  // namespace inkora
