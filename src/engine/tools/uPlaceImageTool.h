// The image tool: a press places the pending picture with its top-left
// corner there (the gallery and the load-picture command set it).
#pragma once

#include "engine/tools/uTool.h"

namespace inkora {

class TPlaceImageTool final : public ITool {
 public:
  explicit TPlaceImageTool(TToolContext& ctx) : C(ctx) {}
  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent&) override {}
  void Release(const TPointerEvent&) override {}
  // The press places the picture and ends there.
  bool PressEnded() const override { return true; }
  TBoardCursor Cursor() const override { return TBoardCursor::Arrow; }

 private:
  TToolContext& C;
};

}  // namespace inkora
