// The command table: one entry per user command with everything the menus,
// tool bars and keys need to show and run it. The popup menu and the
// keyboard shortcuts render from this table, and so will the tool bars, so a
// command is wired once.
#pragma once

#include "base/uTextKeys.h"

#include <QKeySequence>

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
};

// A command's place in the popup menu: none, an item, an item after a
// separator, or an item that is never shown (after a separator of its own,
// or not).
enum class TPopupPlace { None, Item, AfterSeparator, Hidden, HiddenAfterSeparator };

struct TCommand {
  TCommandId Id;
  const char* Name;        // object name of its menu item or button ("mnuNew", "btnNext")
  TTextKey Caption;        // its menu caption; {} for none
  TTextKey Hint;           // its button's hint; {} for none
  const char* Picture;     // name of its button picture; "" for none
  QKeySequence::StandardKey Key;  // the desktop's key for it, UnknownKey for none
  const char* FallbackKey;        // used when the desktop binds Key to nothing; "" for none
  int Group;               // tool-bar group (TToolGroup) of its button or item; 0 for none
  int Tag;                 // the item within its group; 0 for the group button itself
  TPopupPlace Popup;       // where it stands in the board's popup menu
  // Its keys act only while the board window is active, so they do not take
  // Escape, the arrows or Ctrl+A from other windows' fields and dialogs.
  bool BoardKeys;
  void (*Run)(TBoard& board);
  // Whether it can run now; null: always.
  bool (*Enabled)(const TBoard& board);
  // Whether its item shows checked; null: never.
  bool (*Checked)(const TBoard& board);
};

// Every command; the popup menu lists its items in this order.
std::span<const TCommand> Commands();
const TCommand& CommandOf(TCommandId id);
const TCommand* FindCommand(std::string_view name);

// No command runs while a stroke or drag is in progress; otherwise its own rule.
bool CommandEnabled(const TBoard& board, const TCommand& command);
// Runs the command when it is enabled; false when it was not.
bool RunCommand(TBoard& board, TCommandId id);

// The keys of a command: the desktop's binding of Key, else FallbackKey.
QList<QKeySequence> CommandKeys(const TCommand& command);

}  // namespace inkora
