/*
 * Sets the Save item flags of the two menus, and emits Changed only when one of them actually
 * changes.
 */
#include "engine/notes/uSaveItems.h"

namespace inkora {

void TSaveItems::SetInUse(int toolbarPos, bool enabled) {
  bool& item = BoardMenuInUse(toolbarPos) ? FBoardMenu : FFloatMenu;
  if (item == enabled) return;
  item = enabled;
  Q_EMIT Changed();
}

void TSaveItems::EnableBoth() {
  // Both already enabled: no change, so no signal.
  if (FBoardMenu && FFloatMenu) return;
  FBoardMenu = FFloatMenu = true;
  Q_EMIT Changed();
}

}  // namespace inkora
