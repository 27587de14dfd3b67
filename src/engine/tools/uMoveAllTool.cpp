/*
 * Moves objects through the editing layer's move-all calls: the press starts the move and records
 * its origin, and each move and the release move by the pointer's offset from that origin.
 */
#include "engine/tools/uMoveAllTool.h"

#include "engine/editing/uTransforms.h"

namespace inkora {

void TMoveAllTool::Press(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  FDown = e.Pos;
  BeginMoveAll(edit);
  // If the selection is empty after BeginMoveAll, later moves and the release do nothing.
  FMoving = !C.Selection.Empty();
}

void TMoveAllTool::Move(const TPointerEvent& e) {
  if (!FMoving) return;
  TEditContext edit = C.Edit();
  MoveAll(edit, FDown, e.Pos, false);
}

void TMoveAllTool::Release(const TPointerEvent& e) {
  if (!FMoving) return;
  FMoving = false;
  TEditContext edit = C.Edit();
  MoveAll(edit, FDown, e.Pos, true);
}

}  // namespace inkora
