/*
 * Builds a constant table of board commands, one row per command id in id order, and the layouts
 * of the docked bar, the board menu and the popup menu. Each row pairs a name, caption or hint,
 * picture, keys and tool-bar group with a Run action and optional Enabled, Checked, Available and
 * Current rules, all evaluated against a TBoard. Run actions reach the board's command parts
 * through TCommandAccess and forward to editing, clipboard, note, project, recording, tool-choice
 * and zoom operations. A group button works out what it shows and runs from the group's Tag on the
 * bar in use, through tagItem and showing. The public functions look rows up by id or name, decide
 * enablement (nothing is enabled while the board is drawing), run commands, derive keys and hand
 * out the layouts.
 */
#include "engine/uCommands.h"

#include "engine/exchange/uSaveNotes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uLoadImages.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/recording/uRecordingSession.h"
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
  // Dereferences the board's FCommandParts, so it must point at a live object before any Run
  // action is called.
  static TCommandParts& Parts(TBoard& b) { return *b.FCommandParts; }
};

namespace {

// Short form so each action reads partsOf(b).Something.
TCommandParts& partsOf(TBoard& b) { return TCommandAccess::Parts(b); }

// The Save item of the menu in use is disabled after the presentation was
// opened or saved, and enabled again by any change or a new presentation.
bool notRecording(const TBoard& b);

// Needs no timeline recording running and the project's save items reporting InUse for the current
// tool-bar position; notRecording is declared above because its body follows.
bool saveEnabled(const TBoard& b) {
  return notRecording(b) && b.Project().SaveItems().InUse(b.Settings().ToolbarPos);
}

// While a recording with timeline runs, the presentation is not replaced or saved.
bool notRecording(const TBoard& b) { return b.Clock().RecState() != rsRecording; }

// Notes are counted from 1, so with note 3 of 3 current there is no next note and with note 1
// current there is no previous one.
bool hasNextNote(const TBoard& b) { return b.Doc().CurNote() < b.Doc().NoteCount(); }
bool hasPrevNote(const TBoard& b) { return b.Doc().CurNote() > 1; }

using K = QKeySequence;

// The selection is moved by the arrow keys while the select tool is current.
bool selectionToMove(const TBoard& b) { return b.Tools().CurTool() == tcSelect && !b.Selection().Empty(); }
// Unlike selectionToMove, this ignores the current tool, so cut, copy and delete work under any
// tool.
bool hasSelection(const TBoard& b) { return !b.Selection().Empty(); }

// Scans every object of the document and returns at the first one that is on the current note, not
// deleted, and whose Kind lies between okImage and okSingleArrow; deleted objects and other kinds
// leave Select all disabled.
bool noteHasObjects(const TBoard& b) {
  const int32_t note = b.Doc().CurNote();
  for (const TDrawObj& o : b.Doc().ObjList())
    if (o.NoteNo == note && !o.Deleted && o.Kind >= okImage && o.Kind <= okSingleArrow) return true;
  return false;
}

// The offset is a template argument, so each arrow-key row gets its own plain function for its Run
// field.
template <int Dx, int Dy>
void moveSelection(TBoard& b) {
  // e is a copy of the parts' Edit context, and the move works on that copy.
  TEditContext e = partsOf(b).Edit;
  MoveSelectionBy(e, QPoint(Dx, Dy));
}

// The arrow keys move the selection by one pixel, with Shift by ten.
constexpr int kNudge = 1, kNudgeFar = 10;

// Runs an editing operation of the board.
template <void (*Op)(TEditContext&)>
void onEdit(TBoard& b) {
  // Op receives the copied context by reference; onEdit gives any void(TEditContext&) operation
  // the TBoard signature the table needs.
  TEditContext e = partsOf(b).Edit;
  Op(e);
}

// The bool passed to CopySelection picks cutting (true) over copying (false).
void cut(TEditContext& e, TClipboard& clip) { CopySelection(e, clip, true); }
void copy(TEditContext& e, TClipboard& clip) { CopySelection(e, clip, false); }
// Like onEdit, but the operation also gets the board's clipboard from the same parts.
template <void (*Op)(TEditContext&, TClipboard&)>
void onClipboard(TBoard& b) {
  TEditContext e = partsOf(b).Edit;
  Op(e, partsOf(b).Clipboard);
}

// Adapter that gives SelectAll the exact signature onEdit's template parameter takes.
void selectAll(TEditContext& e) { SelectAll(e); }
// Run of the four stacking items, so running them does nothing.
void nothing(TBoard&) {}
bool hasClipboard(const TBoard& b) { return !b.Clipboard().Empty(); }

// Rows Note1..Note6 pass papers 1..6 to the note collection.
template <int Paper>
void newNote(TBoard& b) {
  partsOf(b).Notes.NewNote(Paper);
}
// Item is 1-based and PaletteColors is indexed from 0, so Color1 takes PaletteColors[0]; Item must
// not exceed the palette's size.
template <int Item>
void chooseColor(TBoard& b) {
  partsOf(b).Choice.SetPenColor(PaletteColors[Item - 1]);
}
// Compares against the same 0-based index, so Color3 is checked when ColorIndex is 2.
template <int Item>
bool colorChecked(const TBoard& b) {
  return b.Tools().ColorIndex() == Item - 1;
}
// This and the next two forward the row's item number unchanged to the tool choice.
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
// Inside this template, K is the int parameter, not the QKeySequence alias; rows Zoom1..Zoom7 pass
// 1..7.
template <int K>
void zoom(TBoard& b) {
  partsOf(b).Zoom.ZoomCommand(K);
}

// Figure rows pass tool codes one above their item number, so Figure1 is checked when CurTool is 2
// and Figure9 when it is 10.
template <int Code>
bool toolChecked(const TBoard& b) {
  return b.Tools().CurTool() == Code;
}

// Opens the note list with the note-list, notes and project parts it reads and changes.
void noteList(TBoard& b) {
  TCommandParts& p = partsOf(b);
  ShowNoteList(p.NoteList, p.Notes, p.Project);
}

// These four forward to the project commands, which carry out the file dialogs and prompts.
void newProject(TBoard& b) { partsOf(b).Project.New(); }
void openProject(TBoard& b) { partsOf(b).Project.Open(); }
void saveProject(TBoard& b) { partsOf(b).Project.Save(); }
void saveProjectAs(TBoard& b) { partsOf(b).Project.SaveAs(); }
void saveNotes(TBoard& b) { SaveNotesAsImages(partsOf(b).SaveNotes); }
void printNotes(TBoard& b) { partsOf(b).Printing.PrintNotes(); }
// A recording with timeline is finished and kept before anything else.
void closeBoard(TBoard& b) {
  // Aborting comes first, so the recording is handled while the board still exists; RequestClose
  // follows.
  partsOf(b).Recording.AbortMediaRecording();
  b.RequestClose();
}
void prevNote(TBoard& b) { partsOf(b).Notes.PrevNote(); }
void nextNote(TBoard& b) { partsOf(b).Notes.NextNote(); }
// Loading images needs both the edit context and the note collection, so the context is copied
// first as in onEdit.
void loadImages(TBoard& b) {
  TEditContext e = partsOf(b).Edit;
  LoadImages(e, partsOf(b).Notes);
}
void toggleHighlighter(TBoard& b) { partsOf(b).Choice.ToggleTransMode(); }
bool highlighterOffered(const TBoard& b) { return b.Tools().TransEnabled(); }
// The highlighter counts as on only when TransMode is exactly 1.
bool highlighterOn(const TBoard& b) { return b.Tools().TransMode() == 1; }
bool autoColorOffered(const TBoard& b) { return b.AutoColorOffered(); }
// Move all extends only a note that can be extended; elsewhere it selects.
bool moveAllAvailable(const TBoard& b) { return b.Notes().CanMoveAll(); }

// ---- recording ----

bool recording(const TBoard& b) {
  // Counts both the timeline and the screen recording, whereas notRecording checks only
  // rsRecording, so during a screen recording Record is disabled while New, Open and Save stay
  // available.
  const int32_t state = b.Clock().RecState();
  return state == rsRecording || state == rsScreenRecording;
}
// Record is offered whenever neither kind of recording runs.
bool canRecord(const TBoard& b) { return !recording(b); }
// Stop is enabled by recording itself; the video preview button needs an existing preview.
bool previewExists(const TBoard& b) { return b.Recording().PreviewExists(); }
void startRecording(TBoard& b) { partsOf(b).Recording.StartRecording(); }
void stopRecording(TBoard& b) { partsOf(b).Recording.StopRecording(); }
void toggleVideoPreview(TBoard& b) { partsOf(b).Recording.ToggleVideoPreview(); }

// ---- the tool bar's position ----

// The docked position in use: floating docks at the bottom until the round bar exists.
int dockedPos(const TBoard& b) {
  // Values 1..4 pass through; any other value, for example 0 or 5, is treated as 1, the bottom.
  const int pos = b.Settings().ToolbarPos;
  return pos >= 1 && pos <= 4 ? pos : 1;
}
template <int Pos>
void dockAt(TBoard& b) {
  // Pos is 1 bottom, 2 top, 3 left, 4 right, matching the Dock rows.
  b.SetToolbarPos(Pos);
}
// The position in use is not offered again.
template <int Pos>
bool dockOffered(const TBoard& b) {
  // With a value outside 1..4 stored, Bottom is the item disabled, because dockedPos reports 1.
  return dockedPos(b) != Pos;
}

// ---- what the group buttons stand for ----

// Item k (1-based) of the group whose first item is first.
TCommandId itemOf(TCommandId first, int k) { return TCommandId(int(first) + k - 1); }

// A group button's Tag on the bar in use (the left or right bar is the vertical one).
int groupTag(const TBoard& b, TToolGroup group) {
  // Positions 3 and 4 (left and right) ask the tool state for the vertical bar's Tag; 1 and 2 for
  // the horizontal one.
  const int pos = b.Settings().ToolbarPos;
  return b.Tools().GroupTag(group, pos == 3 || pos == 4);
}

// The item of the group whose tool is current (its Checked rule holds); null for none.
const TCommand* currentToolItem(const TBoard& b, TToolGroup group) {
  // Walks the whole table; rows without a positive Tag or without a Checked rule are skipped, and
  // the first row whose rule holds wins.
  for (const TCommand& c : Commands())
    if (c.Group == group && c.Tag > 0 && c.Checked && c.Checked(b)) return &c;
  return nullptr;
}

// A group button with the hint of item that runs runs: it shows picture's
// picture, or, selected, the group's item whose tool is current.
TCurrentItem showing(const TBoard& b, TToolGroup group, TCommandId picture, TCommandId item,
                     std::optional<TCommandId> runs) {
  // The TCurrentItem is picture, checked, hint item, item to run: a current tool's row lends its
  // picture and sets checked, otherwise picture's row lends its picture, unchecked.
  const TCommand* current = currentToolItem(b, group);
  return {(current ? *current : CommandOf(picture)).Picture, current != nullptr, item, runs};
}

// The group's item its Tag names, the first item for a Tag out of 1..count:
// shown, and run only when the Tag names it.
TCurrentItem tagItem(const TBoard& b, TToolGroup group, TCommandId first, int count) {
  // The Tag read for the bar in use decides the item; for example, a figure Tag of 4 gives Figure4
  // to show and run, while a Tag of 0 shows Figure1 and runs nothing.
  const int tag = groupTag(b, group);
  const bool named = tag >= 1 && tag <= count;
  const TCommandId item = itemOf(first, named ? tag : 1);
  return showing(b, group, item, item, named ? std::optional(item) : std::nullopt);
}

// The paper button stands for itself and makes a plain note.
TCurrentItem paperItem(const TBoard&) {
  // Never checked; the click runs Note1, the plain note.
  return {CommandOf(TCommandId::PaperClick).Picture, false, TCommandId::PaperClick, TCommandId::Note1};
}
// The colour button shows the current colour; its click does nothing (the palette opens by holding it).
TCurrentItem colorItem(const TBoard& b) {
  // ColorIndex is clamped to the palette before the 1-based item is formed, so an index of -1
  // shows Color1 and one past the end shows the last colour.
  const TCommandId item = itemOf(TCommandId::Color1, std::clamp(b.Tools().ColorIndex(), 0, int(PaletteColors.size()) - 1) + 1);
  return {CommandOf(item).Picture, false, item, std::nullopt};
}
// Figures have kFigureItems items, erasers three and select modes two.
TCurrentItem figureItem(const TBoard& b) { return tagItem(b, tgFigures, TCommandId::Figure1, kFigureItems); }
TCurrentItem eraserItem(const TBoard& b) { return tagItem(b, tgErasers, TCommandId::Eraser1, 3); }
TCurrentItem selectItem(const TBoard& b) { return tagItem(b, tgSelect, TCommandId::SelectMode1, 2); }
// The zoom button runs zoom in, zoom out or the rectangle as its Tag says;
// for any other Tag it shows zoom in with its own hint and runs nothing.
TCurrentItem zoomItem(const TBoard& b) {
  // A Tag from zsIn to zsRect goes through tagItem with zsRect as the count, so that Tag names the
  // item to show and run.
  const int tag = groupTag(b, tgZoom);
  if (tag >= zsIn && tag <= zsRect) return tagItem(b, tgZoom, TCommandId::Zoom1, zsRect);
  // Any other Tag, such as one of the fixed sizes, shows Zoom1's picture (or the checked
  // zoom-rectangle row's) with the button's own hint, and the click runs nothing.
  return showing(b, tgZoom, TCommandId::Zoom1, TCommandId::ZoomClick, std::nullopt);
}

// The width button shows the width (p1 .. p10); a click opens the slider.
constexpr const char* kWidthPictures[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"};
// PenWidth is clamped to 1..10 before indexing, so 0 shows "p1" and 15 shows "p10"; the button
// runs nothing, and its panel gives the slider.
TCurrentItem widthItem(const TBoard& b) {
  return {kWidthPictures[std::clamp(b.Tools().PenWidth(), 1, 10) - 1], false, TCommandId::PenWidth, std::nullopt};
}

// A group button's click runs the item it stands for.
template <TCommandId Group>
void runCurrentItem(TBoard& b) {
  // Every row using this sets Current; when the group's current item names an item, that item's
  // Run is called directly, without checking the item's own Enabled rule.
  if (const std::optional<TCommandId> item = CommandOf(Group).Current(b).Runs) CommandOf(*item).Run(b);
}

using T = TCommandId;
// Every group button opens the sub tool bar.
constexpr TPanel kGroupPanel = TPanel::SubToolbar;

// Row i is the command of id i. The tool bar's group buttons run the item
// their Tag names; single keys reach the tools a teacher uses most (the
// board window's alone, so they never take letters from other windows).
constexpr TCommand kCommands[] = {
    {.Id = T::Cut, .Name = "mnuCut", .Caption = kPopupCut, .Key = K::Cut, .FallbackKey = "Ctrl+X",
     .BoardKeys = true, .Run = onClipboard<cut>, .Enabled = hasSelection},
    {.Id = T::Copy, .Name = "mnuCopy", .Caption = kPopupCopy, .Key = K::Copy, .FallbackKey = "Ctrl+C",
     .BoardKeys = true, .Run = onClipboard<copy>, .Enabled = hasSelection},
    {.Id = T::Paste, .Name = "mnuPaste", .Caption = kPopupPaste, .Key = K::Paste,
     .FallbackKey = "Ctrl+V", .BoardKeys = true, .Run = onClipboard<PasteClipboard>, .Enabled = hasClipboard},
    {.Id = T::Delete, .Name = "mnuDelete", .Caption = kPopupDelete, .Key = K::Delete,
     .FallbackKey = "Del", .BoardKeys = true, .Run = onEdit<DeleteSelection>, .Enabled = hasSelection},
    // The stacking order is the order the objects were made: these four are never shown.
    {.Id = T::BringToFront, .Name = "mnuBtF", .Caption = kPopupBringToFront, .Run = nothing,
     .Enabled = hasSelection},
    {.Id = T::SendToBack, .Name = "mnuStB", .Caption = kPopupSendToBack, .Run = nothing,
     .Enabled = hasSelection},
    {.Id = T::BringForward, .Name = "mnuBF", .Caption = kPopupBringForward, .Run = nothing,
     .Enabled = hasSelection},
    {.Id = T::SendBackward, .Name = "mnuSB", .Caption = kPopupSendBackward, .Run = nothing,
     .Enabled = hasSelection},
    // The notes group's last item; Ctrl+I as well.
    {.Id = T::LoadImages, .Name = "btnLoadImage", .Hint = kHintImportImage, .Picture = "LoadImage",
     .FallbackKey = "Ctrl+I", .Group = tgNotes, .Tag = 9, .BoardKeys = true, .Run = loadImages},
    {.Id = T::PaperClick, .Name = "btnPaper", .Hint = kHintNewNote, .Picture = "AddNote",
     .Group = tgNotes, .BoardKeys = true, .Run = runCurrentItem<T::PaperClick>, .Opens = kGroupPanel,
     .Arrow = "btnNoteUp", .Current = paperItem},
    {.Id = T::FigureClick, .Name = "btnFigure", .Hint = kHintPen, .Picture = "FreePen",
     .Group = tgFigures, .BoardKeys = true, .Run = runCurrentItem<T::FigureClick>, .Opens = kGroupPanel,
     .Arrow = "btnFigureUp", .Current = figureItem},
    {.Id = T::EraserClick, .Name = "btnEraser", .Hint = kHintEraseAll, .Picture = "EraserAll",
     .Group = tgErasers, .BoardKeys = true, .Run = runCurrentItem<T::EraserClick>, .Opens = kGroupPanel,
     .Arrow = "btnEraserUp", .Current = eraserItem},
    {.Id = T::SelectClick, .Name = "btnSelect", .Hint = kHintSelectObject, .Picture = "Select",
     .Group = tgSelect, .BoardKeys = true, .Run = runCurrentItem<T::SelectClick>, .Opens = kGroupPanel,
     .Arrow = "btnSelUp", .Current = selectItem},
    {.Id = T::ToggleHighlighter, .Name = "btnPenTrans", .Hint = kHintTransparentMode, .Picture = "Trans",
     .FallbackKey = "H", .BoardKeys = true, .Run = toggleHighlighter, .Enabled = highlighterOffered,
     .Checked = highlighterOn},
    {.Id = T::Note1, .Name = "itmAddNote", .Hint = kHintNewNote, .Picture = "AddNote", .FallbackKey = "N",
     .Group = tgNotes, .Tag = 1, .BoardKeys = true, .Run = newNote<1>},
    {.Id = T::Note2, .Name = "itmBlackBoard", .Hint = kHintBlackboard, .Picture = "BlackBoard",
     .Group = tgNotes, .Tag = 2, .BoardKeys = true, .Run = newNote<2>},
    {.Id = T::Note3, .Name = "itmMusicNote", .Hint = kHintMusicNote, .Picture = "MusicNote",
     .Group = tgNotes, .Tag = 3, .BoardKeys = true, .Run = newNote<3>},
    {.Id = T::Note4, .Name = "itmEnglishNote", .Hint = kHintEnglishNote, .Picture = "EnglishNote",
     .Group = tgNotes, .Tag = 4, .BoardKeys = true, .Run = newNote<4>},
    {.Id = T::Note5, .Name = "itmManuScript", .Hint = kHintManuscriptNote, .Picture = "ManuScript",
     .Group = tgNotes, .Tag = 5, .BoardKeys = true, .Run = newNote<5>},
    {.Id = T::Note6, .Name = "itmGraphNote", .Hint = kHintGraphNote, .Picture = "GraphNote",
     .Group = tgNotes, .Tag = 6, .BoardKeys = true, .Run = newNote<6>},
    {.Id = T::Color1, .Name = "itmBlack", .Hint = kHintBlack, .Picture = "Black", .Group = tgColors,
     .Tag = 1, .BoardKeys = true, .Run = chooseColor<1>, .Checked = colorChecked<1>},
    {.Id = T::Color2, .Name = "itmMaroon", .Hint = kHintMaroon, .Picture = "Maroon", .Group = tgColors,
     .Tag = 2, .BoardKeys = true, .Run = chooseColor<2>, .Checked = colorChecked<2>},
    {.Id = T::Color3, .Name = "itmGreen", .Hint = kHintGreen, .Picture = "Green", .Group = tgColors,
     .Tag = 3, .BoardKeys = true, .Run = chooseColor<3>, .Checked = colorChecked<3>},
    {.Id = T::Color4, .Name = "itmOlive", .Hint = kHintOlive, .Picture = "Olive", .Group = tgColors,
     .Tag = 4, .BoardKeys = true, .Run = chooseColor<4>, .Checked = colorChecked<4>},
    {.Id = T::Color5, .Name = "itmNavy", .Hint = kHintNavy, .Picture = "Navy", .Group = tgColors,
     .Tag = 5, .BoardKeys = true, .Run = chooseColor<5>, .Checked = colorChecked<5>},
    {.Id = T::Color6, .Name = "itmPurple", .Hint = kHintPurple, .Picture = "Purple", .Group = tgColors,
     .Tag = 6, .BoardKeys = true, .Run = chooseColor<6>, .Checked = colorChecked<6>},
    {.Id = T::Color7, .Name = "itmTeal", .Hint = kHintTeal, .Picture = "Teal", .Group = tgColors,
     .Tag = 7, .BoardKeys = true, .Run = chooseColor<7>, .Checked = colorChecked<7>},
    {.Id = T::Color8, .Name = "itmGray", .Hint = kHintGray, .Picture = "Gray", .Group = tgColors,
     .Tag = 8, .BoardKeys = true, .Run = chooseColor<8>, .Checked = colorChecked<8>},
    {.Id = T::Color9, .Name = "itmSilver", .Hint = kHintSilver, .Picture = "Silver", .Group = tgColors,
     .Tag = 9, .BoardKeys = true, .Run = chooseColor<9>, .Checked = colorChecked<9>},
    {.Id = T::Color10, .Name = "itmRed", .Hint = kHintRed, .Picture = "Red", .Group = tgColors,
     .Tag = 10, .BoardKeys = true, .Run = chooseColor<10>, .Checked = colorChecked<10>},
    {.Id = T::Color11, .Name = "itmLime", .Hint = kHintLime, .Picture = "Lime", .Group = tgColors,
     .Tag = 11, .BoardKeys = true, .Run = chooseColor<11>, .Checked = colorChecked<11>},
    {.Id = T::Color12, .Name = "itmYellow", .Hint = kHintYellow, .Picture = "Yellow", .Group = tgColors,
     .Tag = 12, .BoardKeys = true, .Run = chooseColor<12>, .Checked = colorChecked<12>},
    {.Id = T::Color13, .Name = "itmBlue", .Hint = kHintBlue, .Picture = "Blue", .Group = tgColors,
     .Tag = 13, .BoardKeys = true, .Run = chooseColor<13>, .Checked = colorChecked<13>},
    {.Id = T::Color14, .Name = "itmFuchsia", .Hint = kHintFuchsia, .Picture = "Fuchsia", .Group = tgColors,
     .Tag = 14, .BoardKeys = true, .Run = chooseColor<14>, .Checked = colorChecked<14>},
    {.Id = T::Color15, .Name = "itmAqua", .Hint = kHintAqua, .Picture = "Aqua", .Group = tgColors,
     .Tag = 15, .BoardKeys = true, .Run = chooseColor<15>, .Checked = colorChecked<15>},
    {.Id = T::Color16, .Name = "itmWhite", .Hint = kHintWhite, .Picture = "White", .Group = tgColors,
     .Tag = 16, .BoardKeys = true, .Run = chooseColor<16>, .Checked = colorChecked<16>},
    {.Id = T::Color17, .Name = "itmAutoColor", .Hint = kHintAutoPenColor, .Picture = "AutoColor", .Group = tgColors,
     .Tag = 17, .BoardKeys = true, .Run = chooseColor<17>, .Enabled = autoColorOffered, .Checked = colorChecked<17>},
    {.Id = T::Figure1, .Name = "itmFreePen", .Hint = kHintPen, .Picture = "FreePen", .FallbackKey = "P",
     .Group = tgFigures, .Tag = 1, .BoardKeys = true, .Run = chooseFigure<1>, .Checked = toolChecked<2>},
    {.Id = T::Figure2, .Name = "itmBrushPen", .Hint = kHintBrushPen, .Picture = "BrushPen", .FallbackKey = "B",
     .Group = tgFigures, .Tag = 2, .BoardKeys = true, .Run = chooseFigure<2>, .Checked = toolChecked<3>},
    {.Id = T::Figure3, .Name = "itmLine", .Hint = kHintLine, .Picture = "Line",
     .Group = tgFigures, .Tag = 3, .BoardKeys = true, .Run = chooseFigure<3>, .Checked = toolChecked<4>},
    {.Id = T::Figure4, .Name = "itmRectangle", .Hint = kHintEmptyRectangle, .Picture = "Rectangle",
     .Group = tgFigures, .Tag = 4, .BoardKeys = true, .Run = chooseFigure<4>, .Checked = toolChecked<5>},
    {.Id = T::Figure5, .Name = "itmFillRectangle", .Hint = kHintFilledRectangle, .Picture = "FillRectangle",
     .Group = tgFigures, .Tag = 5, .BoardKeys = true, .Run = chooseFigure<5>, .Checked = toolChecked<6>},
    {.Id = T::Figure6, .Name = "itmEllipse", .Hint = kHintEmptyCircle, .Picture = "Ellipse",
     .Group = tgFigures, .Tag = 6, .BoardKeys = true, .Run = chooseFigure<6>, .Checked = toolChecked<7>},
    {.Id = T::Figure7, .Name = "itmFillEllipse", .Hint = kHintFilledCircle, .Picture = "FillEllipse",
     .Group = tgFigures, .Tag = 7, .BoardKeys = true, .Run = chooseFigure<7>, .Checked = toolChecked<8>},
    {.Id = T::Figure8, .Name = "itmBArrow", .Hint = kHintDoubleArrow, .Picture = "BArrow",
     .Group = tgFigures, .Tag = 8, .BoardKeys = true, .Run = chooseFigure<8>, .Checked = toolChecked<9>},
    {.Id = T::Figure9, .Name = "itmEArrow", .Hint = kHintSingleArrow, .Picture = "EArrow",
     .Group = tgFigures, .Tag = 9, .BoardKeys = true, .Run = chooseFigure<9>, .Checked = toolChecked<10>},
    {.Id = T::Eraser1, .Name = "itmEraserAll", .Hint = kHintEraseAll, .Picture = "EraserAll",
     .Group = tgErasers, .Tag = 1, .BoardKeys = true, .Run = chooseEraser<1>},
    {.Id = T::Eraser2, .Name = "itmEraserFreeSel", .Hint = kHintEraseObject, .Picture = "EraserFreeSel",
     .FallbackKey = "E", .Group = tgErasers, .Tag = 2, .BoardKeys = true, .Run = chooseEraser<2>,
     .Checked = toolChecked<tcObjectEraser>},
    {.Id = T::Eraser3, .Name = "itmEraserSel", .Hint = kHintEraseRegion, .Picture = "EraserSel",
     .Group = tgErasers, .Tag = 3, .BoardKeys = true, .Run = chooseEraser<3>, .Checked = toolChecked<tcAreaEraser>},
    {.Id = T::SelectMode1, .Name = "itmSelect", .Hint = kHintSelectObject, .Picture = "Select",
     .FallbackKey = "S", .Group = tgSelect, .Tag = 1, .BoardKeys = true, .Run = chooseSelectMode<1>,
     .Checked = toolChecked<11>},
    {.Id = T::SelectMode2, .Name = "itmMoveAll", .Hint = kHintExtendedNote, .Picture = "MoveAll",
     .Group = tgSelect, .Tag = 2, .BoardKeys = true, .Run = chooseSelectMode<2>, .Checked = toolChecked<27>,
     .Available = moveAllAvailable, .UnavailableHint = kHintCannotExpandNote},
    // Zoom: the desktop's zoom keys reach the steps and Ctrl+0 the actual
    // size (Ctrl + wheel runs the steps at the pointer).
    {.Id = T::ZoomClick, .Name = "btnZoom", .Hint = kHintMagnifier, .Picture = "ZoomIn", .Group = tgZoom,
     .BoardKeys = true, .Run = runCurrentItem<T::ZoomClick>, .Opens = kGroupPanel, .Arrow = "btnZoomUp",
     .Current = zoomItem},
    {.Id = T::Zoom1, .Name = "itmZoomIn", .Hint = kHintZoomIn, .Picture = "ZoomIn", .Key = K::ZoomIn,
     .FallbackKey = "Ctrl++", .Group = tgZoom, .Tag = 1, .BoardKeys = true, .Run = zoom<1>},
    {.Id = T::Zoom2, .Name = "itmZoomOut", .Hint = kHintZoomOut, .Picture = "ZoomOut", .Key = K::ZoomOut,
     .FallbackKey = "Ctrl+-", .Group = tgZoom, .Tag = 2, .BoardKeys = true, .Run = zoom<2>},
    {.Id = T::Zoom3, .Name = "itmZoomRect", .Hint = kHintZoomRegion, .Picture = "ZoomRect", .Group = tgZoom,
     .Tag = 3, .BoardKeys = true, .Run = zoom<3>, .Checked = toolChecked<tcZoomRect>},
    {.Id = T::Zoom4, .Name = "itmZoom100", .Hint = kHintZoom100, .Picture = "Zoom100",
     .FallbackKey = "Ctrl+0", .Group = tgZoom, .Tag = 4, .BoardKeys = true, .Run = zoom<4>},
    {.Id = T::Zoom5, .Name = "itmZoom200", .Hint = kHintZoom200, .Picture = "Zoom200", .Group = tgZoom,
     .Tag = 5, .BoardKeys = true, .Run = zoom<5>},
    {.Id = T::Zoom6, .Name = "itmZoom300", .Hint = kHintZoom300, .Picture = "Zoom300", .Group = tgZoom,
     .Tag = 6, .BoardKeys = true, .Run = zoom<6>},
    {.Id = T::Zoom7, .Name = "itmZoom400", .Hint = kHintZoom400, .Picture = "Zoom400", .Group = tgZoom,
     .Tag = 7, .BoardKeys = true, .Run = zoom<7>},
    {.Id = T::New, .Name = "mnuNew", .Caption = kMenuNew, .Key = K::New, .Run = newProject,
     .Enabled = notRecording},
    {.Id = T::Open, .Name = "mnuOpen", .Caption = kMenuOpen, .Key = K::Open, .Run = openProject,
     .Enabled = notRecording},
    {.Id = T::Save, .Name = "mnuSave", .Caption = kMenuSave, .Key = K::Save, .Run = saveProject,
     .Enabled = saveEnabled},
    // Some desktops give Save as no key; Ctrl+Shift+S is what users expect.
    {.Id = T::SaveAs, .Name = "mnuSaveas", .Caption = kMenuSaveAs, .Key = K::SaveAs,
     .FallbackKey = "Ctrl+Shift+S", .Run = saveProjectAs, .Enabled = notRecording},
    // Ctrl+E exports the notes as pictures or a PDF.
    {.Id = T::SaveNote, .Name = "mnuSaveNote", .Caption = kMenuSaveNote, .FallbackKey = "Ctrl+E",
     .Run = saveNotes, .Enabled = notRecording},
    // Ctrl+P prints, as in every desktop program.
    {.Id = T::PrintNote, .Name = "mnuPrintNote", .Caption = kMenuPrintNote, .Key = K::Print,
     .FallbackKey = "Ctrl+P", .Run = printNotes, .Enabled = notRecording},
    // Ctrl+Q closes the board, as every desktop program does.
    {.Id = T::Close, .Name = "mnuClose", .Caption = kMenuClose, .Key = K::Quit, .FallbackKey = "Ctrl+Q",
     .Run = closeBoard},
    // Page Up and Page Down turn the notes, as presenter remotes send them.
    {.Id = T::PrevNote, .Name = "btnPrev", .Hint = kHintPreviousNote, .Picture = "btnPrev",
     .FallbackKey = "PgUp", .Run = prevNote, .Enabled = hasPrevNote},
    {.Id = T::NextNote, .Name = "btnNext", .Hint = kHintNextNote, .Picture = "btnNext",
     .FallbackKey = "PgDown", .Run = nextNote, .Enabled = hasNextNote},
    {.Id = T::SelectAll, .Name = "mnuSelectAll", .Caption = kPopupSelectAll, .Key = K::SelectAll,
     .FallbackKey = "Ctrl+A", .BoardKeys = true, .Run = onEdit<selectAll>, .Enabled = noteHasObjects},
    {.Id = T::ResetShape, .Name = "mnuReset", .Caption = kPopupResetShape, .BoardKeys = true,
     .Run = onEdit<ResetShape>, .Enabled = hasSelection},
    // Escape lets go of the selection.
    {.Id = T::Deselect, .Name = "keyDeselect", .Caption = kInkoraDeselect, .Key = K::Cancel,
     .FallbackKey = "Escape", .BoardKeys = true, .Run = onEdit<ClearSelection>, .Enabled = selectionToMove},
    {.Id = T::MoveLeft, .Name = "keyMoveLeft", .Caption = kInkoraMoveLeft, .FallbackKey = "Left",
     .BoardKeys = true, .Run = moveSelection<-kNudge, 0>, .Enabled = selectionToMove},
    {.Id = T::MoveRight, .Name = "keyMoveRight", .Caption = kInkoraMoveRight, .FallbackKey = "Right",
     .BoardKeys = true, .Run = moveSelection<kNudge, 0>, .Enabled = selectionToMove},
    {.Id = T::MoveUp, .Name = "keyMoveUp", .Caption = kInkoraMoveUp, .FallbackKey = "Up",
     .BoardKeys = true, .Run = moveSelection<0, -kNudge>, .Enabled = selectionToMove},
    {.Id = T::MoveDown, .Name = "keyMoveDown", .Caption = kInkoraMoveDown, .FallbackKey = "Down",
     .BoardKeys = true, .Run = moveSelection<0, kNudge>, .Enabled = selectionToMove},
    {.Id = T::MoveLeftFar, .Name = "keyMoveLeftFar", .Caption = kInkoraMoveLeftFar,
     .FallbackKey = "Shift+Left", .BoardKeys = true, .Run = moveSelection<-kNudgeFar, 0>, .Enabled = selectionToMove},
    {.Id = T::MoveRightFar, .Name = "keyMoveRightFar", .Caption = kInkoraMoveRightFar,
     .FallbackKey = "Shift+Right", .BoardKeys = true, .Run = moveSelection<kNudgeFar, 0>, .Enabled = selectionToMove},
    {.Id = T::MoveUpFar, .Name = "keyMoveUpFar", .Caption = kInkoraMoveUpFar, .FallbackKey = "Shift+Up",
     .BoardKeys = true, .Run = moveSelection<0, -kNudgeFar>, .Enabled = selectionToMove},
    {.Id = T::MoveDownFar, .Name = "keyMoveDownFar", .Caption = kInkoraMoveDownFar, .FallbackKey = "Shift+Down",
     .BoardKeys = true, .Run = moveSelection<0, kNudgeFar>, .Enabled = selectionToMove},
    {.Id = T::NoteList, .Name = "btnPaperList", .Hint = kHintNoteList, .Picture = "PaperList",
     .Run = noteList},
    {.Id = T::ColorClick, .Name = "btnColor", .Hint = kHintPenColor, .Group = tgColors, .BoardKeys = true, .Run = runCurrentItem<T::ColorClick>, .Opens = kGroupPanel,
     .Arrow = "btnColorUp", .Current = colorItem},
    {.Id = T::PenWidth, .Name = "btnWidth", .Hint = kHintPenThickness, .Opens = TPanel::PenWidth, .Arrow = "btnPenWidthUp", .Current = widthItem},
    // The board menu's submenu of the tool bar's positions.
    {.Id = T::ToolbarPosition, .Name = "mnuPosition", .Caption = kMenuToolbarPosition, .Enabled = notRecording,
     .Opens = TPanel::Submenu},
    {.Id = T::DockBottom, .Name = "mnuBottom", .Caption = kMenuBottom, .Run = dockAt<1>,
     .Enabled = dockOffered<1>},
    {.Id = T::DockTop, .Name = "mnuTop", .Caption = kMenuTop, .Run = dockAt<2>,
     .Enabled = dockOffered<2>},
    {.Id = T::DockLeft, .Name = "mnuLeft", .Caption = kMenuLeft, .Run = dockAt<3>,
     .Enabled = dockOffered<3>},
    {.Id = T::DockRight, .Name = "mnuRight", .Caption = kMenuRight, .Run = dockAt<4>,
     .Enabled = dockOffered<4>},
    // Recording: record waits while a recording runs, stop while none does;
    // the camera picture is there to show only during a video recording.
    {.Id = T::Record, .Name = "btnRec", .Hint = kHintRecording, .Picture = "Rec", .Run = startRecording,
     .Enabled = canRecord},
    {.Id = T::Stop, .Name = "btnStop", .Hint = kHintStop, .Picture = "Stop", .Run = stopRecording,
     .Enabled = recording},
    {.Id = T::ViewVideo, .Name = "btnViewVideo", .Hint = kInkoraViewVideoHint, .Picture = "ViewVideo",
     .Run = toggleVideoPreview, .Enabled = previewExists},
};

// The table has exactly one row per command id, checked at compile time.
static_assert(std::size(kCommands) == kCommandCount, "every command id has exactly one row");

// Each row's Id must equal its index, which lets CommandOf index the table directly; moving a row
// breaks the build instead of misrouting commands.
constexpr bool rowsInIdOrder() {
  for (std::size_t i = 0; i < std::size(kCommands); ++i)
    if (std::size_t(kCommands[i].Id) != i) return false;
  return true;
}
static_assert(rowsInIdOrder(), "row i is the command of id i");

// ---- the bars' layouts ----

// Buttons of features still to come (window mode) are left out rather than
// shown dead.
constexpr TBarItem kDockedBar[] = {
    {.Id = T::PaperClick, .Flags = bfArrow},
    {.Id = T::ColorClick, .Flags = bfArrow},
    {.Id = T::PenWidth, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -40},
    {.Id = T::ToggleHighlighter},
    {.Id = T::FigureClick, .Flags = bfArrow, .PanelTop = 180},
    {.Id = T::EraserClick, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -40},
    {.Id = T::PrevNote},
    {.Id = T::NextNote},
    {.Id = T::SelectClick, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -40},
    {.Id = T::NoteList},
    {.Id = T::ZoomClick, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -110},
    {.Id = T::Record},
    {.Id = T::Stop},
    {.Id = T::ViewVideo, .Flags = bfOnlyEnabled},
};

// Submenu items hung under the ToolbarPosition row of the board menu.
constexpr TBarItem kPositionMenu[] = {{.Id = T::DockBottom}, {.Id = T::DockTop}, {.Id = T::DockLeft}, {.Id = T::DockRight}};

// The file items, the bar's position, closing.
constexpr TBarItem kBoardMenu[] = {
    {.Id = T::New},
    {.Id = T::Open},
    {.Id = T::Save},
    {.Id = T::SaveAs},
    {.Id = T::SaveNote},
    {.Id = T::PrintNote},
    {.Id = T::ToolbarPosition, .Flags = bfSeparator, .Items = kPositionMenu, .ItemCount = std::size(kPositionMenu)},
    {.Id = T::Close, .Flags = bfSeparator},
};

// The editing items; the stacking order is the order the objects were made,
// so its four items are never shown.
constexpr TBarItem kPopupMenu[] = {
    {.Id = T::Cut},
    {.Id = T::Copy},
    {.Id = T::Paste},
    {.Id = T::Delete, .Flags = bfSeparator},
    {.Id = T::SelectAll, .Flags = bfSeparator},
    {.Id = T::BringToFront, .Flags = bfSeparator | bfHidden},
    {.Id = T::SendToBack, .Flags = bfHidden},
    {.Id = T::BringForward, .Flags = bfHidden},
    {.Id = T::SendBackward, .Flags = bfHidden},
    {.Id = T::ResetShape, .Flags = bfSeparator},
};

// The three layouts together, for code that must visit every bar.
constexpr std::span<const TBarItem> kAllBars[] = {kDockedBar, kBoardMenu, kPopupMenu};

}  // namespace

// The whole table in id order.
std::span<const TCommand> Commands() { return kCommands; }

const TCommand& CommandOf(TCommandId id) {
  // Q_ASSERT checks the range only in debug builds.
  Q_ASSERT(std::size_t(id) < kCommandCount);
  return kCommands[std::size_t(id)];
}

// Linear search over the names, giving the first row whose Name matches, or nullptr when none
// does.
const TCommand* FindCommand(std::string_view name) {
  const auto it =
      std::find_if(std::begin(kCommands), std::end(kCommands), [name](const TCommand& c) { return c.Name == name; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// While the board is drawing, every command is disabled whatever its rule; otherwise a row without
// an Enabled rule is always enabled.
bool CommandEnabled(const TBoard& board, const TCommand& command) {
  if (board.Drawing()) return false;
  return !command.Enabled || command.Enabled(board);
}

// Returns false without running for rows with no Run (PenWidth, ToolbarPosition) or when disabled,
// true after the Run call.
bool RunCommand(TBoard& board, TCommandId id) {
  const TCommand& command = CommandOf(id);
  if (!command.Run || !CommandEnabled(board, command)) return false;
  command.Run(board);
  return true;
}

// Rows with a Current rule decide for themselves; any other row shows its own picture, is checked
// when its Checked rule holds, names itself as hint and runs itself only if it has a Run.
TCurrentItem CurrentItem(const TBoard& board, const TCommand& command) {
  if (command.Current) return command.Current(board);
  return {command.Picture, command.Checked && command.Checked(board), command.Id,
          command.Run ? std::optional(command.Id) : std::nullopt};
}

// The platform's bindings for the standard key come first; the fallback is parsed only when that
// list is empty, so Save As gets Ctrl+Shift+S only where the platform gives SaveAs no binding, and
// an empty FallbackKey adds nothing.
QList<QKeySequence> CommandKeys(const TCommand& command) {
  QList<QKeySequence> keys;
  if (command.Key != QKeySequence::UnknownKey) keys = QKeySequence::keyBindings(command.Key);
  if (keys.isEmpty() && *command.FallbackKey) keys << QKeySequence(QString::fromLatin1(command.FallbackKey));
  return keys;
}

// The layouts of the docked bar, the board menu and the popup menu, as views over their constant
// arrays.
std::span<const TBarItem> DockedBarItems() { return kDockedBar; }
std::span<const TBarItem> BoardMenuItems() { return kBoardMenu; }
std::span<const TBarItem> PopupMenuItems() { return kPopupMenu; }
std::span<const std::span<const TBarItem>> AllBars() { return kAllBars; }

}  // namespace inkora
