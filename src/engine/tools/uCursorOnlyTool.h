// A tool code with no tool of its own (codes current only while a command
// runs, unknown codes): the pointer shows a cursor and presses do nothing.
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
