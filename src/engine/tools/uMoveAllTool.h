// The move-all tool: a drag moves every object of the note at once, live,
// from where the objects were at the press.
#pragma once

#include "engine/tools/uTool.h"

namespace inkora {

class TMoveAllTool final : public ITool {
 public:
  explicit TMoveAllTool(TToolContext& ctx) : C(ctx) {}

  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  void Release(const TPointerEvent& e) override;
  void Cancel() override { FMoving = false; }
  TBoardCursor Cursor() const override { return TBoardCursor::Move; }

 private:
  TToolContext& C;
  QPoint FDown;  // the press: the objects move by the pointer's way from here
  bool FMoving = false;
};

}  // namespace inkora
