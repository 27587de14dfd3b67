/*
 * A press places the pending picture at the pointer through the editing code; with no picture
 * pending it does nothing.
 */
#include "engine/tools/uPlaceImageTool.h"

#include "engine/editing/uImagePlacing.h"

namespace inkora {

void TPlaceImageTool::Press(const TPointerEvent& e) {
  if (C.Tools.PendingImage().isEmpty()) return;
  TEditContext edit = C.Edit();
  PlaceImage(edit, e.Pos, C.Tools.PendingImage());
}

}  // namespace inkora
