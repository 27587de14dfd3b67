#include "engine/uCommands.h"

#include "engine/exchange/uSaveNotes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/editing/uClipboard.h"
#include "engine/exchange/uNotePrinting.h"
#include "engine/tools/uToolChoice.h"
#include "engine/editing/uImagePlacing.h"
#include "engine/editing/uSelecting.h"
#include "engine/editing/uTransforms.h"
#include "engine/uBoard.h"
#include "engine/zoom/uZoom.h"

#include <algorithm>
#include <iterator>

namespace inkora {

namespace {

// The Save item of the menu in use is disabled after the presentation was
// opened or saved, and enabled again by any change or a new presentation.
bool notRecording(const TBoard& b);

bool saveEnabled(const TBoard& b) {
  const TProjectState& ps = b.Doc().ProjectState();
  return notRecording(b) && (BoardMenuInUse(b.Settings().ToolbarPos) ? ps.BoardMenuSave : ps.FloatMenuSave);
}

// While a recording with timeline runs, the presentation is not replaced or saved.
bool notRecording(const TBoard& b) { return b.Clock().RecState() != rsRecording; }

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

template <int Paper>
void newNote(TBoard& b) {
  b.Notes().NewNote(Paper);
}
template <int Item>
void chooseColor(TBoard& b) {
  b.Choice().SetPenColor(PaletteColors[Item - 1]);
}
template <int Item>
bool colorChecked(const TBoard& b) {
  return b.Tools().ColorIndex() == Item - 1;
}
template <int Item>
void chooseFigure(TBoard& b) {
  b.Choice().ChooseFigure(Item);
}
template <int Item>
void chooseEraser(TBoard& b) {
  b.Choice().ChooseEraser(Item);
}
template <int Item>
void chooseSelectMode(TBoard& b) {
  b.Choice().ChooseSelectMode(Item);
}
template <int K>
void zoom(TBoard& b) {
  b.Zoom().ZoomCommand(K);
}
// The zoom button's click runs the zoom item its Tag names: in, out or the
// rectangle; any other Tag does nothing.
void zoomClick(TBoard& b) {
  const int tag = b.Tools().GroupTag(tgZoom, b.Choice().VerticalBar());
  if (tag >= zsIn && tag <= zsRect) b.Zoom().ZoomCommand(tag);
}

template <int Code>
bool toolChecked(const TBoard& b) {
  return b.Tools().CurTool() == Code;
}

void noteList(TBoard& b) {
  ShowNoteList(TBoardParts{b.Doc(), b.Tools(), b.Clock(), b.Settings(), b.Canvas(), b.Selection(), b.View(),
                           b.Prompts()},
               b.Notes(), b.Project());
}

using P = TPopupPlace;

// The popup menu lists its items in this order; the file items are the board menu's.
const TCommand kCommands[] = {
    {TCommandId::Cut, "mnuCut", kPopupCut, {}, "", K::Cut, "Ctrl+X", 0, 0, P::Item, true, onClipboard<cut>,
     hasSelection, nullptr},
    {TCommandId::Copy, "mnuCopy", kPopupCopy, {}, "", K::Copy, "Ctrl+C", 0, 0, P::Item, true, onClipboard<copy>,
     hasSelection, nullptr},
    {TCommandId::Paste, "mnuPaste", kPopupPaste, {}, "", K::Paste, "Ctrl+V", 0, 0, P::Item, true,
     onClipboard<PasteClipboard>, hasClipboard, nullptr},
    {TCommandId::Delete, "mnuDelete", kPopupDelete, {}, "", K::Delete, "Del", 0, 0, P::AfterSeparator, true,
     onEdit<DeleteSelection>, hasSelection, nullptr},
    {TCommandId::SelectAll, "mnuSelectAll", kPopupSelectAll, {}, "", K::SelectAll, "Ctrl+A", 0, 0, P::AfterSeparator,
     true, onEdit<selectAll>, noteHasObjects, nullptr},
    // The stacking order is the order the objects were made: these four are never shown.
    {TCommandId::BringToFront, "mnuBtF", kPopupBringToFront, {}, "", K::UnknownKey, "", 0, 0, P::HiddenAfterSeparator,
     false, nothing, hasSelection, nullptr},
    {TCommandId::SendToBack, "mnuStB", kPopupSendToBack, {}, "", K::UnknownKey, "", 0, 0, P::Hidden, false, nothing,
     hasSelection, nullptr},
    {TCommandId::BringForward, "mnuBF", kPopupBringForward, {}, "", K::UnknownKey, "", 0, 0, P::Hidden, false, nothing,
     hasSelection, nullptr},
    {TCommandId::SendBackward, "mnuSB", kPopupSendBackward, {}, "", K::UnknownKey, "", 0, 0, P::Hidden, false, nothing,
     hasSelection, nullptr},
    {TCommandId::ResetShape, "mnuReset", kPopupResetShape, {}, "", K::UnknownKey, "", 0, 0, P::AfterSeparator, true,
     onEdit<ResetShape>, hasSelection, nullptr},
    {TCommandId::New, "mnuNew", kMenuNew, {}, "", K::New, "", 0, 0, P::None, false,
     [](TBoard& b) { b.Project().New(); }, notRecording, nullptr},
    {TCommandId::Open, "mnuOpen", kMenuOpen, {}, "", K::Open, "", 0, 0, P::None, false,
     [](TBoard& b) { b.Project().Open(); }, notRecording, nullptr},
    {TCommandId::Save, "mnuSave", kMenuSave, {}, "", K::Save, "", 0, 0, P::None, false,
     [](TBoard& b) { b.Project().Save(); }, saveEnabled, nullptr},
    // Some desktops give Save as no key; Ctrl+Shift+S is what users expect.
    {TCommandId::SaveAs, "mnuSaveas", kMenuSaveAs, {}, "", K::SaveAs, "Ctrl+Shift+S", 0, 0, P::None, false,
     [](TBoard& b) { b.Project().SaveAs(); }, notRecording, nullptr},
    // Ctrl+E exports the notes as pictures or a PDF.
    {TCommandId::SaveNote, "mnuSaveNote", kMenuSaveNote, {}, "", K::UnknownKey, "Ctrl+E", 0, 0, P::None, false,
     SaveNotesAsImages, notRecording, nullptr},
    // Ctrl+P prints, as in every desktop program.
    {TCommandId::PrintNote, "mnuPrintNote", kMenuPrintNote, {}, "", K::Print, "Ctrl+P", 0, 0, P::None, false,
     [](TBoard& b) { b.Printing().PrintNotes(); }, notRecording, nullptr},
    // Ctrl+Q closes the board, as every desktop program does.
    {TCommandId::Close, "mnuClose", kMenuClose, {}, "", K::Quit, "Ctrl+Q", 0, 0, P::None, false,
     [](TBoard& b) { b.RequestClose(); }, nullptr, nullptr},
    // Page Up and Page Down turn the notes, as presenter remotes send them.
    {TCommandId::PrevNote, "btnPrev", {}, kHintPreviousNote, "btnPrev", K::UnknownKey, "PgUp", 0, 0, P::None, false,
     [](TBoard& b) { b.Notes().PrevNote(); }, hasPrevNote, nullptr},
    {TCommandId::NextNote, "btnNext", {}, kHintNextNote, "btnNext", K::UnknownKey, "PgDown", 0, 0, P::None, false,
     [](TBoard& b) { b.Notes().NextNote(); }, hasNextNote, nullptr},
    // The notes group's last item; Ctrl+I as well.
    {TCommandId::LoadImages, "btnLoadImage", {}, kHintImportImage, "LoadImage", K::UnknownKey, "Ctrl+I", tgNotes, 9,
     P::None, true,
     [](TBoard& b) {
       TEditContext e = b.EditContext();
       LoadImages(e, b.Notes());
     },
     nullptr, nullptr},
    // The tool bar's buttons. A group button's click runs the group's current
    // item (its Tag); the items are listed by group, and single keys reach the
    // tools a teacher uses most (the board window's alone, so they never take
    // letters from other windows).
    {TCommandId::PaperClick, "btnPaper", {}, kHintNewNote, "AddNote", K::UnknownKey, "", tgNotes, 0, P::None, true,
     [](TBoard& b) { b.Notes().NewNote(pkPlainNote); }, nullptr, nullptr},
    {TCommandId::FigureClick, "btnFigure", {}, kHintPen, "FreePen", K::UnknownKey, "", tgFigures, 0, P::None, true,
     [](TBoard& b) { b.Choice().FigureButtonClick(); }, nullptr, nullptr},
    {TCommandId::EraserClick, "btnEraser", {}, kHintEraseAll, "EraserAll", K::UnknownKey, "", tgErasers, 0, P::None,
     true, [](TBoard& b) { b.Choice().EraserButtonClick(); }, nullptr, nullptr},
    {TCommandId::SelectClick, "btnSelect", {}, kHintSelectObject, "Select", K::UnknownKey, "", tgSelect, 0, P::None,
     true, [](TBoard& b) { b.Choice().SelectButtonClick(); }, nullptr, nullptr},
    {TCommandId::ToggleHighlighter, "btnPenTrans", {}, kHintTransparentMode, "Trans", K::UnknownKey, "H", 0, 0,
     P::None, true,
     [](TBoard& b) { b.Choice().ToggleTransMode(); }, [](const TBoard& b) { return b.Tools().TransEnabled(); },
     [](const TBoard& b) { return b.Tools().TransMode() == 1; }},
    {TCommandId::Note1, "itmAddNote", {}, kHintNewNote, "AddNote", K::UnknownKey, "N", tgNotes, 1, P::None, true,
     newNote<1>, nullptr, nullptr},
    {TCommandId::Note2, "itmBlackBoard", {}, kHintBlackboard, "BlackBoard", K::UnknownKey, "", tgNotes, 2, P::None,
     true, newNote<2>, nullptr, nullptr},
    {TCommandId::Note3, "itmMusicNote", {}, kHintMusicNote, "MusicNote", K::UnknownKey, "", tgNotes, 3, P::None, true,
     newNote<3>, nullptr, nullptr},
    {TCommandId::Note4, "itmEnglishNote", {}, kHintEnglishNote, "EnglishNote", K::UnknownKey, "", tgNotes, 4, P::None,
     true, newNote<4>, nullptr, nullptr},
    {TCommandId::Note5, "itmManuScript", {}, kHintManuscriptNote, "ManuScript", K::UnknownKey, "", tgNotes, 5,
     P::None, true, newNote<5>, nullptr, nullptr},
    {TCommandId::Note6, "itmGraphNote", {}, kHintGraphNote, "GraphNote", K::UnknownKey, "", tgNotes, 6, P::None, true,
     newNote<6>, nullptr, nullptr},
    {TCommandId::Color1, "itmBlack", {}, kHintBlack, "Black", K::UnknownKey, "", tgColors, 1, P::None, true,
     chooseColor<1>, nullptr, colorChecked<1>},
    {TCommandId::Color2, "itmMaroon", {}, kHintMaroon, "Maroon", K::UnknownKey, "", tgColors, 2, P::None, true,
     chooseColor<2>, nullptr, colorChecked<2>},
    {TCommandId::Color3, "itmGreen", {}, kHintGreen, "Green", K::UnknownKey, "", tgColors, 3, P::None, true,
     chooseColor<3>, nullptr, colorChecked<3>},
    {TCommandId::Color4, "itmOlive", {}, kHintOlive, "Olive", K::UnknownKey, "", tgColors, 4, P::None, true,
     chooseColor<4>, nullptr, colorChecked<4>},
    {TCommandId::Color5, "itmNavy", {}, kHintNavy, "Navy", K::UnknownKey, "", tgColors, 5, P::None, true,
     chooseColor<5>, nullptr, colorChecked<5>},
    {TCommandId::Color6, "itmPurple", {}, kHintPurple, "Purple", K::UnknownKey, "", tgColors, 6, P::None, true,
     chooseColor<6>, nullptr, colorChecked<6>},
    {TCommandId::Color7, "itmTeal", {}, kHintTeal, "Teal", K::UnknownKey, "", tgColors, 7, P::None, true,
     chooseColor<7>, nullptr, colorChecked<7>},
    {TCommandId::Color8, "itmGray", {}, kHintGray, "Gray", K::UnknownKey, "", tgColors, 8, P::None, true,
     chooseColor<8>, nullptr, colorChecked<8>},
    {TCommandId::Color9, "itmSilver", {}, kHintSilver, "Silver", K::UnknownKey, "", tgColors, 9, P::None, true,
     chooseColor<9>, nullptr, colorChecked<9>},
    {TCommandId::Color10, "itmRed", {}, kHintRed, "Red", K::UnknownKey, "", tgColors, 10, P::None, true,
     chooseColor<10>, nullptr, colorChecked<10>},
    {TCommandId::Color11, "itmLime", {}, kHintLime, "Lime", K::UnknownKey, "", tgColors, 11, P::None, true,
     chooseColor<11>, nullptr, colorChecked<11>},
    {TCommandId::Color12, "itmYellow", {}, kHintYellow, "Yellow", K::UnknownKey, "", tgColors, 12, P::None, true,
     chooseColor<12>, nullptr, colorChecked<12>},
    {TCommandId::Color13, "itmBlue", {}, kHintBlue, "Blue", K::UnknownKey, "", tgColors, 13, P::None, true,
     chooseColor<13>, nullptr, colorChecked<13>},
    {TCommandId::Color14, "itmFuchsia", {}, kHintFuchsia, "Fuchsia", K::UnknownKey, "", tgColors, 14, P::None, true,
     chooseColor<14>, nullptr, colorChecked<14>},
    {TCommandId::Color15, "itmAqua", {}, kHintAqua, "Aqua", K::UnknownKey, "", tgColors, 15, P::None, true,
     chooseColor<15>, nullptr, colorChecked<15>},
    {TCommandId::Color16, "itmWhite", {}, kHintWhite, "White", K::UnknownKey, "", tgColors, 16, P::None, true,
     chooseColor<16>, nullptr, colorChecked<16>},
    {TCommandId::Color17, "itmAutoColor", {}, kHintAutoPenColor, "AutoColor", K::UnknownKey, "", tgColors, 17,
     P::None, true, chooseColor<17>, [](const TBoard& b) { return b.AutoColorOffered(); }, colorChecked<17>},
    {TCommandId::Figure1, "itmFreePen", {}, kHintPen, "FreePen", K::UnknownKey, "P", tgFigures, 1, P::None, true,
     chooseFigure<1>, nullptr, toolChecked<2>},
    {TCommandId::Figure2, "itmBrushPen", {}, kHintBrushPen, "BrushPen", K::UnknownKey, "B", tgFigures, 2, P::None, true,
     chooseFigure<2>, nullptr, toolChecked<3>},
    {TCommandId::Figure3, "itmLine", {}, kHintLine, "Line", K::UnknownKey, "", tgFigures, 3, P::None, true,
     chooseFigure<3>, nullptr, toolChecked<4>},
    {TCommandId::Figure4, "itmRectangle", {}, kHintEmptyRectangle, "Rectangle", K::UnknownKey, "", tgFigures, 4,
     P::None, true, chooseFigure<4>, nullptr, toolChecked<5>},
    {TCommandId::Figure5, "itmFillRectangle", {}, kHintFilledRectangle, "FillRectangle", K::UnknownKey, "", tgFigures,
     5, P::None, true, chooseFigure<5>, nullptr, toolChecked<6>},
    {TCommandId::Figure6, "itmEllipse", {}, kHintEmptyCircle, "Ellipse", K::UnknownKey, "", tgFigures, 6, P::None, true,
     chooseFigure<6>, nullptr, toolChecked<7>},
    {TCommandId::Figure7, "itmFillEllipse", {}, kHintFilledCircle, "FillEllipse", K::UnknownKey, "", tgFigures, 7,
     P::None, true, chooseFigure<7>, nullptr, toolChecked<8>},
    {TCommandId::Figure8, "itmBArrow", {}, kHintDoubleArrow, "BArrow", K::UnknownKey, "", tgFigures, 8, P::None, true,
     chooseFigure<8>, nullptr, toolChecked<9>},
    {TCommandId::Figure9, "itmEArrow", {}, kHintSingleArrow, "EArrow", K::UnknownKey, "", tgFigures, 9, P::None, true,
     chooseFigure<9>, nullptr, toolChecked<10>},
    {TCommandId::Eraser1, "itmEraserAll", {}, kHintEraseAll, "EraserAll", K::UnknownKey, "", tgErasers, 1, P::None,
     true, chooseEraser<1>, nullptr, nullptr},
    {TCommandId::Eraser2, "itmEraserFreeSel", {}, kHintEraseObject, "EraserFreeSel", K::UnknownKey, "E", tgErasers, 2,
     P::None, true, chooseEraser<2>, nullptr, toolChecked<tcObjectEraser>},
    {TCommandId::Eraser3, "itmEraserSel", {}, kHintEraseRegion, "EraserSel", K::UnknownKey, "", tgErasers, 3, P::None,
     true, chooseEraser<3>, nullptr, toolChecked<tcAreaEraser>},
    {TCommandId::SelectMode1, "itmSelect", {}, kHintSelectObject, "Select", K::UnknownKey, "S", tgSelect, 1, P::None,
     true, chooseSelectMode<1>, nullptr, toolChecked<11>},
    {TCommandId::SelectMode2, "itmMoveAll", {}, kHintExtendedNote, "MoveAll", K::UnknownKey, "", tgSelect, 2, P::None,
     true, chooseSelectMode<2>, nullptr, toolChecked<27>},
    // Zoom: the button runs its Tag's item; the desktop's zoom keys reach
    // the steps and Ctrl+0 the actual size (Ctrl + wheel runs the steps at the pointer).
    {TCommandId::ZoomClick, "btnZoom", {}, kHintMagnifier, "ZoomIn", K::UnknownKey, "", tgZoom, 0, P::None, true,
     zoomClick, nullptr, nullptr},
    {TCommandId::Zoom1, "itmZoomIn", {}, kHintZoomIn, "ZoomIn", K::ZoomIn, "Ctrl++", tgZoom, 1, P::None, true, zoom<1>,
     nullptr, nullptr},
    {TCommandId::Zoom2, "itmZoomOut", {}, kHintZoomOut, "ZoomOut", K::ZoomOut, "Ctrl+-", tgZoom, 2, P::None, true,
     zoom<2>, nullptr, nullptr},
    {TCommandId::Zoom3, "itmZoomRect", {}, kHintZoomRegion, "ZoomRect", K::UnknownKey, "", tgZoom, 3, P::None, true,
     zoom<3>, nullptr, toolChecked<tcZoomRect>},
    {TCommandId::Zoom4, "itmZoom100", {}, kHintZoom100, "Zoom100", K::UnknownKey, "Ctrl+0", tgZoom, 4, P::None, true,
     zoom<4>, nullptr, nullptr},
    {TCommandId::Zoom5, "itmZoom200", {}, kHintZoom200, "Zoom200", K::UnknownKey, "", tgZoom, 5, P::None, true,
     zoom<5>, nullptr, nullptr},
    {TCommandId::Zoom6, "itmZoom300", {}, kHintZoom300, "Zoom300", K::UnknownKey, "", tgZoom, 6, P::None, true,
     zoom<6>, nullptr, nullptr},
    {TCommandId::Zoom7, "itmZoom400", {}, kHintZoom400, "Zoom400", K::UnknownKey, "", tgZoom, 7, P::None, true,
     zoom<7>, nullptr, nullptr},
    // Escape lets go of the selection.
    {TCommandId::Deselect, "keyDeselect", kInkoraDeselect, {}, "", K::Cancel, "Escape", 0, 0, P::None, true,
     onEdit<ClearSelection>, selectionToMove, nullptr},
    {TCommandId::MoveLeft, "keyMoveLeft", kInkoraMoveLeft, {}, "", K::UnknownKey, "Left", 0, 0, P::None, true,
     moveSelection<-kNudge, 0>, selectionToMove, nullptr},
    {TCommandId::MoveRight, "keyMoveRight", kInkoraMoveRight, {}, "", K::UnknownKey, "Right", 0, 0, P::None, true,
     moveSelection<kNudge, 0>, selectionToMove, nullptr},
    {TCommandId::MoveUp, "keyMoveUp", kInkoraMoveUp, {}, "", K::UnknownKey, "Up", 0, 0, P::None, true,
     moveSelection<0, -kNudge>, selectionToMove, nullptr},
    {TCommandId::MoveDown, "keyMoveDown", kInkoraMoveDown, {}, "", K::UnknownKey, "Down", 0, 0, P::None, true,
     moveSelection<0, kNudge>, selectionToMove, nullptr},
    {TCommandId::MoveLeftFar, "keyMoveLeftFar", kInkoraMoveLeftFar, {}, "", K::UnknownKey, "Shift+Left", 0, 0, P::None,
     true, moveSelection<-kNudgeFar, 0>, selectionToMove, nullptr},
    {TCommandId::MoveRightFar, "keyMoveRightFar", kInkoraMoveRightFar, {}, "", K::UnknownKey, "Shift+Right", 0, 0,
     P::None, true, moveSelection<kNudgeFar, 0>, selectionToMove, nullptr},
    {TCommandId::MoveUpFar, "keyMoveUpFar", kInkoraMoveUpFar, {}, "", K::UnknownKey, "Shift+Up", 0, 0, P::None, true,
     moveSelection<0, -kNudgeFar>, selectionToMove, nullptr},
    {TCommandId::MoveDownFar, "keyMoveDownFar", kInkoraMoveDownFar, {}, "", K::UnknownKey, "Shift+Down", 0, 0, P::None,
     true, moveSelection<0, kNudgeFar>, selectionToMove, nullptr},
    {TCommandId::NoteList, "btnPaperList", {}, kHintNoteList, "PaperList", K::UnknownKey, "", 0, 0, P::None, false,
     noteList, nullptr, nullptr},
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
