// The zoom-rectangle tool: drags a rubber band over the note; at the
// release the band is zoomed to fill the board.
#pragma once

#include "engine/tools/uTool.h"
#include "render/uFigureBand.h"

namespace inkora {

class TZoomRectTool final : public ITool {
 public:
  explicit TZoomRectTool(TToolContext& ctx) : C(ctx) {}
  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  void Release(const TPointerEvent& e) override;
  void Cancel() override;
  TBoardCursor Cursor() const override { return TBoardCursor::Cross; }
  void PaintOverlay(QPainter& g, const QRect& area) const override;

 private:
  // Shows the band's new area and the one it leaves.
  void ShowBand(const TFigureBand& band);

  TToolContext& C;
  QPoint FDown;
  TFigureBand FBand;
};

}  // namespace inkora
