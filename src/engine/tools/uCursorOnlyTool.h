// A tool code whose tool is not built yet: the pointer shows the tool's
// cursor and presses do nothing.
#pragma once

#include "engine/tools/uTool.h"

namespace inkora {

class TCursorOnlyTool final : public ITool {
 public:
  explicit TCursorOnlyTool(TBoardCursor cursor) : FCursor(cursor) {}
  void Press(const TPointerEvent&) override {}
  void Move(const TPointerEvent&) override {}
  void Release(const TPointerEvent&) override {}
  TBoardCursor Cursor() const override { return FCursor; }

 private:
  TBoardCursor FCursor;
};

}  // namespace inkora
