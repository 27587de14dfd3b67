#include "engine/uCommands.h"

#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/editing/uClipboard.h"
#include "engine/tools/uToolChoice.h"
#include "engine/editing/uImagePlacing.h"
#include "engine/editing/uSelecting.h"
#include "engine/editing/uTransforms.h"
#include "engine/uBoard.h"

#include <algorithm>
#include <iterator>

namespace inkora {

namespace {

// The Save item of the menu in use is disabled after the presentation was
// opened or saved, and enabled again by any change or a new presentation.
bool saveEnabled(const TBoard& b) {
  const TProjectState& ps = b.Doc().ProjectState();
  return BoardMenuInUse(b.Settings().ToolbarPos) ? ps.BoardMenuSave : ps.FloatMenuSave;
}

bool hasNextNote(const TBoard& b) { return b.Doc().CurNote() < b.Doc().NoteCount(); }
bool hasPrevNote(const TBoard& b) { return b.Doc().CurNote() > 1; }

using K = QKeySequence;

// The selection is moved by the arrow keys while the select tool is current.
bool selectionToMove(const TBoard& b) { return b.Tools().CurTool() == tcSelect && !b.Selection().Empty(); }
bool hasSelection(const TBoard& b) { return !b.Selection().Empty(); }

bool noteHasObjects(const TBoard& b) {
  const int32_t note = b.Doc().CurNote();
  for (const TDrawObj& o : b.Doc().ObjList())
    if (o.NoteNo == note && !o.Deleted && o.Kind >= okImage && o.Kind <= okSingleArrow) return true;
  return false;
}

template <int Dx, int Dy>
void moveSelection(TBoard& b) {
  TEditContext e = b.EditContext();
  MoveSelectionBy(e, QPoint(Dx, Dy));
}

// The arrow keys move the selection by one pixel, with Shift by ten.
constexpr int kNudge = 1, kNudgeFar = 10;

// Runs an editing operation of the board.
template <void (*Op)(TEditContext&)>
void onEdit(TBoard& b) {
  TEditContext e = b.EditContext();
  Op(e);
}

void cut(TEditContext& e, TClipboard& clip) { CopySelection(e, clip, true); }
void copy(TEditContext& e, TClipboard& clip) { CopySelection(e, clip, false); }
template <void (*Op)(TEditContext&, TClipboard&)>
void onClipboard(TBoard& b) {
  TEditContext e = b.EditContext();
  Op(e, b.Clipboard());
}

void selectAll(TEditContext& e) { SelectAll(e); }
void nothing(TBoard&) {}
bool hasClipboard(const TBoard& b) { return !b.Clipboard().Empty(); }

using P = TPopupPlace;

// The popup menu lists its items in this order: the editing items, then
// (until the board menu holds them) the file items.
const TCommand kCommands[] = {
    {TCommandId::Cut, "mnuCut", "Popup", 1300, 0, "", K::Cut, "Ctrl+X", 0, 0, P::Item, true, onClipboard<cut>,
     hasSelection, nullptr},
    {TCommandId::Copy, "mnuCopy", "Popup", 1301, 0, "", K::Copy, "Ctrl+C", 0, 0, P::Item, true, onClipboard<copy>,
     hasSelection, nullptr},
    {TCommandId::Paste, "mnuPaste", "Popup", 1302, 0, "", K::Paste, "Ctrl+V", 0, 0, P::Item, true,
     onClipboard<PasteClipboard>, hasClipboard, nullptr},
    {TCommandId::Delete, "mnuDelete", "Popup", 1303, 0, "", K::Delete, "Del", 0, 0, P::AfterSeparator, true,
     onEdit<DeleteSelection>, hasSelection, nullptr},
    {TCommandId::SelectAll, "mnuSelectAll", "Popup", 1304, 0, "", K::SelectAll, "Ctrl+A", 0, 0, P::AfterSeparator,
     true, onEdit<selectAll>, noteHasObjects, nullptr},
    // The stacking order is the order the objects were made: these four are never shown.
    {TCommandId::BringToFront, "mnuBtF", "Popup", 1305, 0, "", K::UnknownKey, "", 0, 0, P::HiddenAfterSeparator,
     false, nothing, hasSelection, nullptr},
    {TCommandId::SendToBack, "mnuStB", "Popup", 1306, 0, "", K::UnknownKey, "", 0, 0, P::Hidden, false, nothing,
     hasSelection, nullptr},
    {TCommandId::BringForward, "mnuBF", "Popup", 1307, 0, "", K::UnknownKey, "", 0, 0, P::Hidden, false, nothing,
     hasSelection, nullptr},
    {TCommandId::SendBackward, "mnuSB", "Popup", 1308, 0, "", K::UnknownKey, "", 0, 0, P::Hidden, false, nothing,
     hasSelection, nullptr},
    {TCommandId::ResetShape, "mnuReset", "Popup", 1309, 0, "", K::UnknownKey, "", 0, 0, P::AfterSeparator, true,
     onEdit<ResetShape>, hasSelection, nullptr},
    {TCommandId::New, "mnuNew", "Menu", 800, 0, "", K::New, "", 0, 0, P::AfterSeparator, false,
     [](TBoard& b) { b.Project().New(); }, nullptr, nullptr},
    {TCommandId::Open, "mnuOpen", "Menu", 801, 0, "", K::Open, "", 0, 0, P::Item, false,
     [](TBoard& b) { b.Project().Open(); }, nullptr, nullptr},
    {TCommandId::Save, "mnuSave", "Menu", 802, 0, "", K::Save, "", 0, 0, P::Item, false,
     [](TBoard& b) { b.Project().Save(); }, saveEnabled, nullptr},
    // Some desktops give Save as no key; Ctrl+Shift+S is what users expect.
    {TCommandId::SaveAs, "mnuSaveas", "Menu", 803, 0, "", K::SaveAs, "Ctrl+Shift+S", 0, 0, P::Item, false,
     [](TBoard& b) { b.Project().SaveAs(); }, nullptr, nullptr},
    // Ctrl+Q closes the board, as every desktop program does.
    {TCommandId::Close, "mnuClose", "Menu", 811, 0, "", K::Quit, "Ctrl+Q", 0, 0, P::None, false,
     [](TBoard& b) { b.RequestClose(); }, nullptr, nullptr},
    // Page Up and Page Down turn the notes, as presenter remotes send them.
    {TCommandId::PrevNote, "btnPrev", "Hint", 0, 934, "btnPrev", K::UnknownKey, "PgUp", 0, 0, P::None, false,
     [](TBoard& b) { b.Notes().PrevNote(); }, hasPrevNote, nullptr},
    {TCommandId::NextNote, "btnNext", "Hint", 0, 935, "btnNext", K::UnknownKey, "PgDown", 0, 0, P::None, false,
     [](TBoard& b) { b.Notes().NextNote(); }, hasNextNote, nullptr},
    // Ctrl+I imports pictures until the note tool bar offers its button.
    {TCommandId::LoadImages, "btnLoadImage", "Hint", 0, 957, "", K::UnknownKey, "Ctrl+I", 0, 0, P::None, true,
     [](TBoard& b) {
       TEditContext e = b.EditContext();
       LoadImages(e, b.Notes());
     },
     nullptr, nullptr},
    // Single keys choose the tools a teacher reaches for most. They belong
    // to the board window, so they never take letters from other windows.
    {TCommandId::ChoosePen, "keyPen", "Hint", 0, 923, "", K::UnknownKey, "P", 0, 0, P::None, true,
     [](TBoard& b) { b.Choice().ChooseFigure(tcFreePen - 1); }, nullptr, nullptr},
    {TCommandId::ChooseBrush, "keyBrush", "Hint", 0, 959, "", K::UnknownKey, "B", 0, 0, P::None, true,
     [](TBoard& b) { b.Choice().ChooseFigure(tcBrushPen - 1); }, nullptr, nullptr},
    {TCommandId::ToggleHighlighter, "keyHighlighter", "Hint", 0, 922, "", K::UnknownKey, "H", 0, 0, P::None, true,
     [](TBoard& b) { b.Choice().ToggleTransMode(); }, [](const TBoard& b) { return b.Tools().TransEnabled(); },
     [](const TBoard& b) { return b.Tools().TransMode() == 1; }},
    {TCommandId::ChooseObjectEraser, "keyEraser", "Hint", 0, 932, "", K::UnknownKey, "E", 0, 0, P::None, true,
     [](TBoard& b) { b.Choice().ChooseEraser(2); }, nullptr, nullptr},
    {TCommandId::ChooseSelect, "keySelect", "Hint", 0, 936, "", K::UnknownKey, "S", 0, 0, P::None, true,
     [](TBoard& b) { b.Choice().ChooseSelectMode(1); }, nullptr, nullptr},
    {TCommandId::NewPlainNote, "keyNewNote", "Hint", 0, 901, "", K::UnknownKey, "N", 0, 0, P::None, true,
     [](TBoard& b) { b.Notes().NewNote(pkPlainNote); }, nullptr, nullptr},
    // Escape lets go of the selection.
    {TCommandId::Deselect, "keyDeselect", "Inkora", 24, 0, "", K::Cancel, "Escape", 0, 0, P::None, true,
     onEdit<ClearSelection>, selectionToMove, nullptr},
    {TCommandId::MoveLeft, "keyMoveLeft", "Inkora", 25, 0, "", K::UnknownKey, "Left", 0, 0, P::None, true,
     moveSelection<-kNudge, 0>, selectionToMove, nullptr},
    {TCommandId::MoveRight, "keyMoveRight", "Inkora", 26, 0, "", K::UnknownKey, "Right", 0, 0, P::None, true,
     moveSelection<kNudge, 0>, selectionToMove, nullptr},
    {TCommandId::MoveUp, "keyMoveUp", "Inkora", 27, 0, "", K::UnknownKey, "Up", 0, 0, P::None, true,
     moveSelection<0, -kNudge>, selectionToMove, nullptr},
    {TCommandId::MoveDown, "keyMoveDown", "Inkora", 28, 0, "", K::UnknownKey, "Down", 0, 0, P::None, true,
     moveSelection<0, kNudge>, selectionToMove, nullptr},
    {TCommandId::MoveLeftFar, "keyMoveLeftFar", "Inkora", 29, 0, "", K::UnknownKey, "Shift+Left", 0, 0, P::None,
     true, moveSelection<-kNudgeFar, 0>, selectionToMove, nullptr},
    {TCommandId::MoveRightFar, "keyMoveRightFar", "Inkora", 30, 0, "", K::UnknownKey, "Shift+Right", 0, 0, P::None,
     true, moveSelection<kNudgeFar, 0>, selectionToMove, nullptr},
    {TCommandId::MoveUpFar, "keyMoveUpFar", "Inkora", 31, 0, "", K::UnknownKey, "Shift+Up", 0, 0, P::None, true,
     moveSelection<0, -kNudgeFar>, selectionToMove, nullptr},
    {TCommandId::MoveDownFar, "keyMoveDownFar", "Inkora", 32, 0, "", K::UnknownKey, "Shift+Down", 0, 0, P::None,
     true, moveSelection<0, kNudgeFar>, selectionToMove, nullptr},
};

}  // namespace

std::span<const TCommand> Commands() { return kCommands; }

const TCommand& CommandOf(TCommandId id) {
  return *std::find_if(std::begin(kCommands), std::end(kCommands), [id](const TCommand& c) { return c.Id == id; });
}

const TCommand* FindCommand(std::string_view name) {
  const auto it =
      std::find_if(std::begin(kCommands), std::end(kCommands), [name](const TCommand& c) { return c.Name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

bool CommandEnabled(const TBoard& board, const TCommand& command) {
  if (board.Drawing()) return false;
  return !command.Enabled || command.Enabled(board);
}

bool RunCommand(TBoard& board, TCommandId id) {
  const TCommand& command = CommandOf(id);
  if (!CommandEnabled(board, command)) return false;
  command.Run(board);
  return true;
}

QList<QKeySequence> CommandKeys(const TCommand& command) {
  QList<QKeySequence> keys;
  if (command.Key != QKeySequence::UnknownKey) keys = QKeySequence::keyBindings(command.Key);
  if (keys.isEmpty() && *command.FallbackKey) keys << QKeySequence(QString::fromLatin1(command.FallbackKey));
  return keys;
}

}  // namespace inkora
