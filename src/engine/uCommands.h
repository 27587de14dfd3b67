// The command table: one row per user command with everything the menus,
// tool bars and keys need to show and run it. Rows are indexed by their id,
// so every id has its row. The bars and menus are lists of ids (below) that
// render from this table, so a command is wired once.
#pragma once

#include "base/uTextKeys.h"

#include <QKeySequence>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace inkora {

class TBoard;

enum class TCommandId {
  Cut,
  Copy,
  Paste,
  Delete,
  BringToFront,
  SendToBack,
  BringForward,
  SendBackward,
  LoadImages,
  PaperClick,
  FigureClick,
  EraserClick,
  SelectClick,
  ToggleHighlighter,
  Note1,
  Note2,
  Note3,
  Note4,
  Note5,
  Note6,
  Color1,
  Color2,
  Color3,
  Color4,
  Color5,
  Color6,
  Color7,
  Color8,
  Color9,
  Color10,
  Color11,
  Color12,
  Color13,
  Color14,
  Color15,
  Color16,
  Color17,
  Figure1,
  Figure2,
  Figure3,
  Figure4,
  Figure5,
  Figure6,
  Figure7,
  Figure8,
  Figure9,
  Eraser1,
  Eraser2,
  Eraser3,
  SelectMode1,
  SelectMode2,
  ZoomClick,
  Zoom1,
  Zoom2,
  Zoom3,
  Zoom4,
  Zoom5,
  Zoom6,
  Zoom7,
  New,
  Open,
  Save,
  SaveAs,
  SaveNote,
  PrintNote,
  Close,
  PrevNote,
  NextNote,
  SelectAll,
  ResetShape,
  Deselect,
  MoveLeft,
  MoveRight,
  MoveUp,
  MoveDown,
  MoveLeftFar,
  MoveRightFar,
  MoveUpFar,
  MoveDownFar,
  NoteList,
  ColorClick,
  PenWidth,
  ToolbarPosition,
  DockBottom,
  DockTop,
  DockLeft,
  DockRight,
  Record,
  Stop,
  ViewVideo,
  Count,  // not a command: the number of ids
};

inline constexpr std::size_t kCommandCount = std::size_t(TCommandId::Count);

// What a command's button or item opens instead of, or besides, running it:
// nothing, its group's sub-toolbar (held, or through its arrow), the width
// slider, or a submenu of the items its list gives.
enum class TPanel { None, SubToolbar, PenWidth, Submenu };

// What a bar button stands for now: the picture it shows (as the current
// tool when Selected), the command whose hint and keys it shows, and the
// command a click runs (none: a click does nothing).
struct TCurrentItem {
  const char* Picture = "";
  bool Selected = false;
  TCommandId Hint{};
  std::optional<TCommandId> Runs;
};

struct TCommand {
  TCommandId Id{};
  const char* Name = "";          // object name of its menu item or button ("mnuNew", "btnNext")
  TTextKey Caption{};             // none: no caption
  TTextKey Hint{};                // none: no hint
  const char* Picture = "";       // name of its button picture; "" for none
  QKeySequence::StandardKey Key = QKeySequence::UnknownKey;  // the desktop's key for it, UnknownKey for none
  const char* FallbackKey = "";   // used when the desktop binds Key to nothing; "" for none
  int Group = 0;                  // tool-bar group (TToolGroup) of its button or item; 0 for none
  int Tag = 0;                    // the item within its group; 0 for the group button itself
  // Its keys act only while the board window is active, so they do not take
  // Escape, the arrows or Ctrl+A from other windows' fields and dialogs.
  bool BoardKeys = false;
  // What it does; null for a command that only opens its panel.
  void (*Run)(TBoard& board) = nullptr;
  // Whether it can run now; null: always.
  bool (*Enabled)(const TBoard& board) = nullptr;
  // Whether its item shows checked; null: never.
  bool (*Checked)(const TBoard& board) = nullptr;
  // Whether it can do what it says now; null: always. A sub-toolbar shows an
  // item that cannot greyed (its picture's _dis state, the hint of
  // UnavailableHint), and choosing it still runs the command, which then
  // does what it can.
  bool (*Available)(const TBoard& board) = nullptr;
  TTextKey UnavailableHint{};
  TPanel Opens = TPanel::None;
  const char* Arrow = "";         // object name of the narrow arrow beside its docked button; "" for none
  // Group buttons: the item the button stands for now. Other buttons show
  // their own picture and hint, as the current tool while checked.
  TCurrentItem (*Current)(const TBoard& board) = nullptr;
};

// Every command, row i being the command of id i.
std::span<const TCommand> Commands();
const TCommand& CommandOf(TCommandId id);
const TCommand* FindCommand(std::string_view name);

// No command runs while a stroke or drag is in progress; otherwise its own rule.
bool CommandEnabled(const TBoard& board, const TCommand& command);
// Runs the command when it is enabled; false when it was not or it has nothing to run.
bool RunCommand(TBoard& board, TCommandId id);
// What a bar button of the command stands for now: its rule's answer, or its
// own picture, hint and checked state.
TCurrentItem CurrentItem(const TBoard& board, const TCommand& command);

// The keys of a command: the desktop's binding of Key, else FallbackKey.
QList<QKeySequence> CommandKeys(const TCommand& command);

// ---- the bars' layouts ----
// The docked tool bar, the board menu and the popup menu are each a list of
// command ids in the order they show. Their renderers take everything else
// (picture, hint, keys, enabled and checked rules, what a click runs or
// opens) from the table, so a new button is one row and one id in a list.

enum TBarFlag : uint8_t {
  bfSeparator = 1,  // a separator comes before it (menus)
  bfHidden = 2,     // listed but never shown (menus); so is its separator
  bfArrow = 4,      // the narrow arrow beside its button opens its panel (docked bar)
  bfPanelByArrow = 8,  // PanelTop counts from its arrow's top, not the bar's (docked bar)
  bfOnlyEnabled = 16,  // its button shows only while its command can run (docked bar)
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
