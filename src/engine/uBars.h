// The bars' layouts: the docked tool bar, the board menu and the popup menu
// are each a list of command ids in the order they show. Their renderers
// take everything else (picture, hint, keys, enabled and checked rules,
// what a click runs or opens) from the command table, so a new button is one
// row of the table and one id in a list.
#pragma once

#include "engine/uCommands.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace inkora {

enum TBarFlag : uint8_t {
  bfSeparator = 1,  // a separator comes before it (menus)
  bfHidden = 2,     // listed but never shown (menus); so is its separator
  bfArrow = 4,      // the narrow arrow beside its button opens its panel (docked bar)
  bfPanelByArrow = 8,  // PanelTop counts from its arrow's top, not the bar's (docked bar)
};

// One place in a bar or a menu.
struct TBarItem {
  TCommandId Id{};
  uint8_t Flags = 0;  // TBarFlag
  // On a vertical docked bar, where the panel it opens has its top.
  int PanelTop = 0;
  // A submenu's items (its command opens TPanel::Submenu).
  const TBarItem* Items = nullptr;
  std::size_t ItemCount = 0;

  bool Has(TBarFlag flag) const { return (Flags & flag) != 0; }
  std::span<const TBarItem> Submenu() const { return {Items, ItemCount}; }
};

// The docked tool bar, left to right (top to bottom on the left and right).
std::span<const TBarItem> DockedBarItems();
// The menu the bar's logo opens.
std::span<const TBarItem> BoardMenuItems();
// The board's popup menu (a right click on the note).
std::span<const TBarItem> PopupMenuItems();
// Every bar and menu above, for checks over all of them.
std::span<const std::span<const TBarItem>> AllBars();

}  // namespace inkora
