#include "engine/uCommands.h"

#include "engine/exchange/uSaveNotes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uLoadImages.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/editing/uClipboard.h"
#include "engine/exchange/uNotePrinting.h"
#include "engine/tools/uToolChoice.h"
#include "engine/editing/uSelecting.h"
#include "engine/editing/uTransforms.h"
#include "engine/uBoard.h"
#include "engine/zoom/uZoom.h"

#include <algorithm>
#include <iterator>

namespace inkora {

// The command table's way to the parts its commands act on.
struct TCommandAccess {
  static TCommandParts& Parts(TBoard& b) { return *b.FCommandParts; }
};

namespace {

TCommandParts& partsOf(TBoard& b) { return TCommandAccess::Parts(b); }

// The Save item of the menu in use is disabled after the presentation was
// opened or saved, and enabled again by any change or a new presentation.
bool notRecording(const TBoard& b);

bool saveEnabled(const TBoard& b) {
  return notRecording(b) && b.Project().SaveItems().InUse(b.Settings().ToolbarPos);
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
  TEditContext e = partsOf(b).Edit;
  MoveSelectionBy(e, QPoint(Dx, Dy));
}

// The arrow keys move the selection by one pixel, with Shift by ten.
constexpr int kNudge = 1, kNudgeFar = 10;

// Runs an editing operation of the board.
template <void (*Op)(TEditContext&)>
void onEdit(TBoard& b) {
  TEditContext e = partsOf(b).Edit;
  Op(e);
}

void cut(TEditContext& e, TClipboard& clip) { CopySelection(e, clip, true); }
void copy(TEditContext& e, TClipboard& clip) { CopySelection(e, clip, false); }
template <void (*Op)(TEditContext&, TClipboard&)>
void onClipboard(TBoard& b) {
  TEditContext e = partsOf(b).Edit;
  Op(e, partsOf(b).Clipboard);
}

void selectAll(TEditContext& e) { SelectAll(e); }
void nothing(TBoard&) {}
bool hasClipboard(const TBoard& b) { return !b.Clipboard().Empty(); }

template <int Paper>
void newNote(TBoard& b) {
  partsOf(b).Notes.NewNote(Paper);
}
template <int Item>
void chooseColor(TBoard& b) {
  partsOf(b).Choice.SetPenColor(PaletteColors[Item - 1]);
}
template <int Item>
bool colorChecked(const TBoard& b) {
  return b.Tools().ColorIndex() == Item - 1;
}
template <int Item>
void chooseFigure(TBoard& b) {
  partsOf(b).Choice.ChooseFigure(Item);
}
template <int Item>
void chooseEraser(TBoard& b) {
  partsOf(b).Choice.ChooseEraser(Item);
}
template <int Item>
void chooseSelectMode(TBoard& b) {
  partsOf(b).Choice.ChooseSelectMode(Item);
}
template <int K>
void zoom(TBoard& b) {
  partsOf(b).Zoom.ZoomCommand(K);
}
// The zoom button's click runs the zoom item its Tag names: in, out or the
// rectangle; any other Tag does nothing.
void zoomClick(TBoard& b) {
  const int tag = b.Tools().GroupTag(tgZoom, partsOf(b).Choice.VerticalBar());
  if (tag >= zsIn && tag <= zsRect) partsOf(b).Zoom.ZoomCommand(tag);
}

template <int Code>
bool toolChecked(const TBoard& b) {
  return b.Tools().CurTool() == Code;
}

void noteList(TBoard& b) {
  TCommandParts& p = partsOf(b);
  ShowNoteList(p.NoteList, p.Notes, p.Project);
}

using P = TPopupPlace;

// The popup menu lists its items in this order; the file items are the board menu's.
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
    {TCommandId::New, "mnuNew", "Menu", 800, 0, "", K::New, "", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Project.New(); }, notRecording, nullptr},
    {TCommandId::Open, "mnuOpen", "Menu", 801, 0, "", K::Open, "", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Project.Open(); }, notRecording, nullptr},
    {TCommandId::Save, "mnuSave", "Menu", 802, 0, "", K::Save, "", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Project.Save(); }, saveEnabled, nullptr},
    // Some desktops give Save as no key; Ctrl+Shift+S is what users expect.
    {TCommandId::SaveAs, "mnuSaveas", "Menu", 803, 0, "", K::SaveAs, "Ctrl+Shift+S", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Project.SaveAs(); }, notRecording, nullptr},
    // Ctrl+E exports the notes as pictures or a PDF.
    {TCommandId::SaveNote, "mnuSaveNote", "Menu", 804, 0, "", K::UnknownKey, "Ctrl+E", 0, 0, P::None, false,
     [](TBoard& b) { SaveNotesAsImages(partsOf(b).SaveNotes); }, notRecording, nullptr},
    // Ctrl+P prints, as in every desktop program.
    {TCommandId::PrintNote, "mnuPrintNote", "Menu", 805, 0, "", K::Print, "Ctrl+P", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Printing.PrintNotes(); }, notRecording, nullptr},
    // Ctrl+Q closes the board, as every desktop program does.
    {TCommandId::Close, "mnuClose", "Menu", 811, 0, "", K::Quit, "Ctrl+Q", 0, 0, P::None, false,
     [](TBoard& b) { b.RequestClose(); }, nullptr, nullptr},
    // Page Up and Page Down turn the notes, as presenter remotes send them.
    {TCommandId::PrevNote, "btnPrev", "Hint", 0, 934, "btnPrev", K::UnknownKey, "PgUp", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Notes.PrevNote(); }, hasPrevNote, nullptr},
    {TCommandId::NextNote, "btnNext", "Hint", 0, 935, "btnNext", K::UnknownKey, "PgDown", 0, 0, P::None, false,
     [](TBoard& b) { partsOf(b).Notes.NextNote(); }, hasNextNote, nullptr},
    // The notes group's last item; Ctrl+I as well.
    {TCommandId::LoadImages, "btnLoadImage", "Hint", 0, 957, "LoadImage", K::UnknownKey, "Ctrl+I", tgNotes, 9, P::None,
     true,
     [](TBoard& b) {
       TEditContext e = partsOf(b).Edit;
       LoadImages(e, partsOf(b).Notes);
     },
     nullptr, nullptr},
    // The tool bar's buttons. A group button's click runs the group's current
    // item (its Tag); the items are listed by group, and single keys reach the
    // tools a teacher uses most (the board window's alone, so they never take
    // letters from other windows).
    {TCommandId::PaperClick, "btnPaper", "Hint", 0, 901, "AddNote", K::UnknownKey, "", tgNotes, 0, P::None, true,
     [](TBoard& b) { partsOf(b).Notes.NewNote(pkPlainNote); }, nullptr, nullptr},
    {TCommandId::FigureClick, "btnFigure", "Hint", 0, 923, "FreePen", K::UnknownKey, "", tgFigures, 0, P::None, true,
     [](TBoard& b) { partsOf(b).Choice.FigureButtonClick(); }, nullptr, nullptr},
    {TCommandId::EraserClick, "btnEraser", "Hint", 0, 931, "EraserAll", K::UnknownKey, "", tgErasers, 0, P::None, true,
     [](TBoard& b) { partsOf(b).Choice.EraserButtonClick(); }, nullptr, nullptr},
    {TCommandId::SelectClick, "btnSelect", "Hint", 0, 936, "Select", K::UnknownKey, "", tgSelect, 0, P::None, true,
     [](TBoard& b) { partsOf(b).Choice.SelectButtonClick(); }, nullptr, nullptr},
    {TCommandId::ToggleHighlighter, "btnPenTrans", "Hint", 0, 922, "Trans", K::UnknownKey, "H", 0, 0, P::None, true,
     [](TBoard& b) { partsOf(b).Choice.ToggleTransMode(); }, [](const TBoard& b) { return b.Tools().TransEnabled(); },
     [](const TBoard& b) { return b.Tools().TransMode() == 1; }},
    {TCommandId::Note1, "itmAddNote", "Hint", 0, 901, "AddNote", K::UnknownKey, "N", tgNotes, 1, P::None, true,
     newNote<1>, nullptr, nullptr},
    {TCommandId::Note2, "itmBlackBoard", "Hint", 0, 946, "BlackBoard", K::UnknownKey, "", tgNotes, 2, P::None, true,
     newNote<2>, nullptr, nullptr},
    {TCommandId::Note3, "itmMusicNote", "Hint", 0, 947, "MusicNote", K::UnknownKey, "", tgNotes, 3, P::None, true,
     newNote<3>, nullptr, nullptr},
    {TCommandId::Note4, "itmEnglishNote", "Hint", 0, 948, "EnglishNote", K::UnknownKey, "", tgNotes, 4, P::None, true,
     newNote<4>, nullptr, nullptr},
    {TCommandId::Note5, "itmManuScript", "Hint", 0, 949, "ManuScript", K::UnknownKey, "", tgNotes, 5, P::None, true,
     newNote<5>, nullptr, nullptr},
    {TCommandId::Note6, "itmGraphNote", "Hint", 0, 950, "GraphNote", K::UnknownKey, "", tgNotes, 6, P::None, true,
     newNote<6>, nullptr, nullptr},
    {TCommandId::Color1, "itmBlack", "Hint", 0, 905, "Black", K::UnknownKey, "", tgColors, 1, P::None, true,
     chooseColor<1>, nullptr, colorChecked<1>},
    {TCommandId::Color2, "itmMaroon", "Hint", 0, 906, "Maroon", K::UnknownKey, "", tgColors, 2, P::None, true,
     chooseColor<2>, nullptr, colorChecked<2>},
    {TCommandId::Color3, "itmGreen", "Hint", 0, 907, "Green", K::UnknownKey, "", tgColors, 3, P::None, true,
     chooseColor<3>, nullptr, colorChecked<3>},
    {TCommandId::Color4, "itmOlive", "Hint", 0, 908, "Olive", K::UnknownKey, "", tgColors, 4, P::None, true,
     chooseColor<4>, nullptr, colorChecked<4>},
    {TCommandId::Color5, "itmNavy", "Hint", 0, 909, "Navy", K::UnknownKey, "", tgColors, 5, P::None, true,
     chooseColor<5>, nullptr, colorChecked<5>},
    {TCommandId::Color6, "itmPurple", "Hint", 0, 910, "Purple", K::UnknownKey, "", tgColors, 6, P::None, true,
     chooseColor<6>, nullptr, colorChecked<6>},
    {TCommandId::Color7, "itmTeal", "Hint", 0, 911, "Teal", K::UnknownKey, "", tgColors, 7, P::None, true,
     chooseColor<7>, nullptr, colorChecked<7>},
    {TCommandId::Color8, "itmGray", "Hint", 0, 912, "Gray", K::UnknownKey, "", tgColors, 8, P::None, true,
     chooseColor<8>, nullptr, colorChecked<8>},
    {TCommandId::Color9, "itmSilver", "Hint", 0, 913, "Silver", K::UnknownKey, "", tgColors, 9, P::None, true,
     chooseColor<9>, nullptr, colorChecked<9>},
    {TCommandId::Color10, "itmRed", "Hint", 0, 914, "Red", K::UnknownKey, "", tgColors, 10, P::None, true,
     chooseColor<10>, nullptr, colorChecked<10>},
    {TCommandId::Color11, "itmLime", "Hint", 0, 915, "Lime", K::UnknownKey, "", tgColors, 11, P::None, true,
     chooseColor<11>, nullptr, colorChecked<11>},
    {TCommandId::Color12, "itmYellow", "Hint", 0, 916, "Yellow", K::UnknownKey, "", tgColors, 12, P::None, true,
     chooseColor<12>, nullptr, colorChecked<12>},
    {TCommandId::Color13, "itmBlue", "Hint", 0, 917, "Blue", K::UnknownKey, "", tgColors, 13, P::None, true,
     chooseColor<13>, nullptr, colorChecked<13>},
    {TCommandId::Color14, "itmFuchsia", "Hint", 0, 918, "Fuchsia", K::UnknownKey, "", tgColors, 14, P::None, true,
     chooseColor<14>, nullptr, colorChecked<14>},
    {TCommandId::Color15, "itmAqua", "Hint", 0, 919, "Aqua", K::UnknownKey, "", tgColors, 15, P::None, true,
     chooseColor<15>, nullptr, colorChecked<15>},
    {TCommandId::Color16, "itmWhite", "Hint", 0, 920, "White", K::UnknownKey, "", tgColors, 16, P::None, true,
     chooseColor<16>, nullptr, colorChecked<16>},
    {TCommandId::Color17, "itmAutoColor", "Hint", 0, 953, "AutoColor", K::UnknownKey, "", tgColors, 17, P::None, true,
     chooseColor<17>, [](const TBoard& b) { return b.AutoColorOffered(); }, colorChecked<17>},
    {TCommandId::Figure1, "itmFreePen", "Hint", 0, 923, "FreePen", K::UnknownKey, "P", tgFigures, 1, P::None, true,
     chooseFigure<1>, nullptr, toolChecked<2>},
    {TCommandId::Figure2, "itmBrushPen", "Hint", 0, 959, "BrushPen", K::UnknownKey, "B", tgFigures, 2, P::None, true,
     chooseFigure<2>, nullptr, toolChecked<3>},
    {TCommandId::Figure3, "itmLine", "Hint", 0, 924, "Line", K::UnknownKey, "", tgFigures, 3, P::None, true,
     chooseFigure<3>, nullptr, toolChecked<4>},
    {TCommandId::Figure4, "itmRectangle", "Hint", 0, 925, "Rectangle", K::UnknownKey, "", tgFigures, 4, P::None, true,
     chooseFigure<4>, nullptr, toolChecked<5>},
    {TCommandId::Figure5, "itmFillRectangle", "Hint", 0, 926, "FillRectangle", K::UnknownKey, "", tgFigures, 5, P::None, true,
     chooseFigure<5>, nullptr, toolChecked<6>},
    {TCommandId::Figure6, "itmEllipse", "Hint", 0, 927, "Ellipse", K::UnknownKey, "", tgFigures, 6, P::None, true,
     chooseFigure<6>, nullptr, toolChecked<7>},
    {TCommandId::Figure7, "itmFillEllipse", "Hint", 0, 928, "FillEllipse", K::UnknownKey, "", tgFigures, 7, P::None, true,
     chooseFigure<7>, nullptr, toolChecked<8>},
    {TCommandId::Figure8, "itmBArrow", "Hint", 0, 929, "BArrow", K::UnknownKey, "", tgFigures, 8, P::None, true,
     chooseFigure<8>, nullptr, toolChecked<9>},
    {TCommandId::Figure9, "itmEArrow", "Hint", 0, 930, "EArrow", K::UnknownKey, "", tgFigures, 9, P::None, true,
     chooseFigure<9>, nullptr, toolChecked<10>},
    {TCommandId::Eraser1, "itmEraserAll", "Hint", 0, 931, "EraserAll", K::UnknownKey, "", tgErasers, 1, P::None, true,
     chooseEraser<1>, nullptr, nullptr},
    {TCommandId::Eraser2, "itmEraserFreeSel", "Hint", 0, 932, "EraserFreeSel", K::UnknownKey, "E", tgErasers, 2, P::None, true,
     chooseEraser<2>, nullptr, toolChecked<tcObjectEraser>},
    {TCommandId::Eraser3, "itmEraserSel", "Hint", 0, 933, "EraserSel", K::UnknownKey, "", tgErasers, 3, P::None, true,
     chooseEraser<3>, nullptr, toolChecked<tcAreaEraser>},
    {TCommandId::SelectMode1, "itmSelect", "Hint", 0, 936, "Select", K::UnknownKey, "S", tgSelect, 1, P::None, true,
     chooseSelectMode<1>, nullptr, toolChecked<11>},
    {TCommandId::SelectMode2, "itmMoveAll", "Hint", 0, 960, "MoveAll", K::UnknownKey, "", tgSelect, 2, P::None, true,
     chooseSelectMode<2>, nullptr, toolChecked<27>},
    // Zoom: the button runs its Tag's item; the desktop's zoom keys reach
    // the steps and Ctrl+0 the actual size (Ctrl + wheel runs the steps at the pointer).
    {TCommandId::ZoomClick, "btnZoom", "Hint", 0, 941, "ZoomIn", K::UnknownKey, "", tgZoom, 0, P::None, true,
     zoomClick, nullptr, nullptr},
    {TCommandId::Zoom1, "itmZoomIn", "Hint", 0, 955, "ZoomIn", K::ZoomIn, "Ctrl++", tgZoom, 1, P::None, true, zoom<1>,
     nullptr, nullptr},
    {TCommandId::Zoom2, "itmZoomOut", "Hint", 0, 956, "ZoomOut", K::ZoomOut, "Ctrl+-", tgZoom, 2, P::None, true,
     zoom<2>, nullptr, nullptr},
    {TCommandId::Zoom3, "itmZoomRect", "Hint", 0, 952, "ZoomRect", K::UnknownKey, "", tgZoom, 3, P::None, true,
     zoom<3>, nullptr, toolChecked<tcZoomRect>},
    {TCommandId::Zoom4, "itmZoom100", "Hint", 0, 942, "Zoom100", K::UnknownKey, "Ctrl+0", tgZoom, 4, P::None, true,
     zoom<4>, nullptr, nullptr},
    {TCommandId::Zoom5, "itmZoom200", "Hint", 0, 943, "Zoom200", K::UnknownKey, "", tgZoom, 5, P::None, true,
     zoom<5>, nullptr, nullptr},
    {TCommandId::Zoom6, "itmZoom300", "Hint", 0, 944, "Zoom300", K::UnknownKey, "", tgZoom, 6, P::None, true,
     zoom<6>, nullptr, nullptr},
    {TCommandId::Zoom7, "itmZoom400", "Hint", 0, 945, "Zoom400", K::UnknownKey, "", tgZoom, 7, P::None, true,
     zoom<7>, nullptr, nullptr},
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
    {TCommandId::NoteList, "btnPaperList", "Hint", 0, 937, "PaperList", K::UnknownKey, "", 0, 0, P::None, false,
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
