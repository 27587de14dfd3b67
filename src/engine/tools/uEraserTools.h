// The erasers: the object eraser erases the object a press lands on; the
// area eraser drags a rubber band and erases what it touches at the release.
#pragma once

#include "engine/tools/uRectBandTool.h"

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

class TAreaEraserTool final : public TRectBandTool {
 public:
  using TRectBandTool::TRectBandTool;

 protected:
  // Erases what the band touches where it was last shown.
  void Finished(QPoint down, QPoint shown, QPoint released) override;
};

}  // namespace inkora
