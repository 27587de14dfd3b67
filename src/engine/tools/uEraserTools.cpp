/*
 * Each eraser hands its action to the editing code through a fresh edit context; the area eraser
 * erases by the band as last shown and ignores the release point.
 */
#include "engine/tools/uEraserTools.h"

#include "engine/editing/uErasing.h"

namespace inkora {

void TObjectEraserTool::Press(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  EraseObjectAt(edit, e.Pos);
}

void TAreaEraserTool::Finished(QPoint down, QPoint shown, QPoint) {
  TEditContext edit = C.Edit();
  EraseInBand(edit, down, shown);
}

}  // namespace inkora
