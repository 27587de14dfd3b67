// The figure tools: line, rectangle, filled rectangle, ellipse, filled
// ellipse, double-headed and single-headed arrow. While the button is held
// the tool shows a rubber band (the figure as it would be) over BackBuffer;
// the release stores the figure and draws it into BackBuffer.
#pragma once

#include "engine/tools/uTool.h"
#include "render/uFigureBand.h"
#include "render/uSmoothPen.h"

namespace inkora {

// Lines and arrows shorter than this in both directions are not created.
inline constexpr int kFigureMinDrag = 10;
// A new figure shows its box grown by this much.
inline constexpr int kFigureShowMargin = 20;
// A transparent figure drawn from a docked tool bar is this much wider.
inline constexpr int kTransparentFigureExtraWidth = 5;

class TFigureTool final : public ITool {
 public:
  // One instance per figure tool code.
  TFigureTool(TToolContext& ctx, uint8_t toolCode) : C(ctx), FCode(toolCode) {}

  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  // Creates the figure or, for a too-short line or arrow, nothing.
  void Release(const TPointerEvent& e) override;
  // Drops the band without creating anything.
  void Cancel() override;
  TBoardCursor Cursor() const override { return TBoardCursor::Cross; }
  void PaintOverlay(QPainter& g, const QRect& area) const override;

  // The band while the button is held; Kind None otherwise.
  const TFigureBand& Band() const { return FBand; }

 private:
  void ShowBand(TBandKind kind);
  QRect HideBand();
  void CreateFigure(const QRect& bandShown);

  TToolContext& C;
  uint8_t FCode;
  QPoint FDown;      // where the press was
  QPoint FCur;       // the last position shown
  TFigureBand FBand;
  QRect FBandShown;  // the area last shown for the band
  TSmoothPen FSmoother;  // DrawObject's replay pen; figures never use it
};

}  // namespace inkora
