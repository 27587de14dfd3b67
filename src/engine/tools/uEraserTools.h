// The erasers: the object eraser erases the object a press lands on; the
// area eraser drags a rubber band and erases what it touches at the release.
#pragma once

#include "engine/tools/uTool.h"
#include "render/uFigureBand.h"

namespace inkora {

class TObjectEraserTool final : public ITool {
 public:
  explicit TObjectEraserTool(TToolContext& ctx) : C(ctx) {}
  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent&) override {}
  void Release(const TPointerEvent&) override {}
  TBoardCursor Cursor() const override { return TBoardCursor::Hand; }

 private:
  TToolContext& C;
};

class TAreaEraserTool final : public ITool {
 public:
  explicit TAreaEraserTool(TToolContext& ctx) : C(ctx) {}
  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  // Erases what the band touches where it was last shown.
  void Release(const TPointerEvent& e) override;
  void Cancel() override;
  TBoardCursor Cursor() const override { return TBoardCursor::Cross; }
  void PaintOverlay(QPainter& g, const QRect& area) const override;

  const TFigureBand& Band() const { return FBand; }

 private:
  // Shows the band's new area and the one it leaves.
  void ShowBand(const TFigureBand& band);

  TToolContext& C;
  QPoint FDown;
  QPoint FCur;
  TFigureBand FBand;
};

}  // namespace inkora
