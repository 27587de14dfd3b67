// The Save items of the two menus: the board menu's, in use while the tool
// bar is docked at the bottom or top, and the floating tool bar menu's, in use
// otherwise. Both start enabled. Opening or saving a project disables the
// item of the menu in use, a new presentation enables that item, and any
// change of the content enables both; the Save command is enabled by the item
// of the menu in use.
#pragma once

#include <QObject>

namespace inkora {

// Whether the board menu is the menu in use: the tool bar is docked at the
// bottom or top (ToolbarPos 1 or 2).
inline bool BoardMenuInUse(int toolbarPos) { return toolbarPos == 1 || toolbarPos == 2; }

class TSaveItems : public QObject {
  Q_OBJECT

 public:
  bool BoardMenu() const { return FBoardMenu; }
  bool FloatMenu() const { return FFloatMenu; }
  // The item of the menu in use while the tool bar is at toolbarPos.
  bool InUse(int toolbarPos) const { return BoardMenuInUse(toolbarPos) ? FBoardMenu : FFloatMenu; }

  void SetInUse(int toolbarPos, bool enabled);
  void EnableBoth();

 Q_SIGNALS:
  // Either item changed.
  void Changed();

 private:
  bool FBoardMenu = true;
  bool FFloatMenu = true;
};

}  // namespace inkora
