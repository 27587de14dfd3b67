// What the two freehand tools share: the stroke object made at the press,
// its samples, its growing bounding box, its completion at the release, and
// what is shown afterwards.
#pragma once

#include "engine/tools/uTool.h"

#include <QRect>

namespace inkora {

// Freehand tools show the stroke's bounding box grown by this much.
inline constexpr int kStrokeShowMargin = 20;
// A click without movement shows a square of this side around the dot.
inline constexpr int kClickShowSquare = 40;

// What a segment from a to b drawn this wide can touch, with a margin for
// antialiasing.
QRect SegmentRect(QPoint a, QPoint b, double width);

class TStrokeTool : public ITool {
 public:
  explicit TStrokeTool(TToolContext& ctx) : C(ctx) {}
  TBoardCursor Cursor() const override { return TBoardCursor::Pen; }
  void DocumentReplaced() override {
    FStroke = -1;
    Cancel();
  }

 protected:
  // The stroke object at the press (kind = the current tool) and its first sample.
  void BeginStroke(QPoint p, float brushWidth, bool pressure);
  void AppendSample(uint8_t kind, QPoint stored, float brushWidth, Extended pressWidth);
  void GrowBox(QPoint p);
  // The last sample and the stroke's final geometry, colour and width.
  void EndStroke(QPoint p, int32_t width, QPoint stored, float brushWidth, Extended pressWidth);
  QRect GrownBox() const;
  // After the release: a click leaves a round dot of the pen's width; the
  // painter closes, and the square around the dot, else the grown box, is
  // shown with whatever else changed.
  void FinishShow(QPoint p, QRect changed);
  bool IsClick(QPoint p) const { return p == FDown; }
  // A stroke that cannot be finished (its bitmap was replaced mid-stroke) is
  // marked deleted, so no half-made object is drawn or saved.
  void DropStroke();

  TToolContext& C;
  int32_t FStroke = -1;  // ObjId of the stroke being drawn
  QPoint FDown;          // where the press was
  QRect FBox;            // the samples' bounding box (right and bottom inclusive)
};

}  // namespace inkora
