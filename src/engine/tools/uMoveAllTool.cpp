#include "engine/tools/uMoveAllTool.h"

#include "engine/editing/uTransforms.h"

namespace inkora {

void TMoveAllTool::Press(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  BeginMoveAll(edit, e.Pos);
  FMoving = !C.Selection.Empty();
}

void TMoveAllTool::Move(const TPointerEvent& e) {
  if (!FMoving) return;
  TEditContext edit = C.Edit();
  MoveAll(edit, e.Pos, false);
}

void TMoveAllTool::Release(const TPointerEvent& e) {
  if (!FMoving) return;
  FMoving = false;
  TEditContext edit = C.Edit();
  MoveAll(edit, e.Pos, true);
}

}  // namespace inkora
