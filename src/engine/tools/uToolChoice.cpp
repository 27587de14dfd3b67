/*
 * Turns tool-bar and key choices into tool-state changes: the current tool, the palette colour
 * index, the pen width, the highlighter and each button group's remembered item. The group tags
 * set here are read back by the later button clicks for the bar in use, and width or colour
 * changes return to the tool the figure tag names.
 */
#include "engine/tools/uToolChoice.h"

#include "base/uLang.h"
#include "engine/editing/uErasing.h"
#include "engine/editing/uSelecting.h"
#include "engine/notes/uNoteCollection.h"

#include <algorithm>

namespace inkora {

namespace {

// Codes from free pen to single arrow: the tools erase-all may hand back.
bool isPenOrFigure(uint8_t code) { return code >= tcFreePen && code <= tcSingleArrow; }

}  // namespace

void TToolChoice::LetGoOfSelection() {
  TEditContext e = P;
  ClearSelection(e);
}

void TToolChoice::SelectTool(uint8_t code) {
  P.Tools.SetTool(code);
  if (code == tcSelect || code == tcMoveAll || code == tcObjectEraser || code == tcAreaEraser) LetGoOfSelection();
}

void TToolChoice::SetPenColor(TColor color) {
  const auto it = std::find(PaletteColors.begin(), PaletteColors.end(), color);
  // Any colour outside the palette is the automatic entry.
  P.Tools.SetColorIndex(it == PaletteColors.end() ? kAutoColorIndex : int32_t(it - PaletteColors.begin()));
  // The colours tag is the index plus one: palette index 0 gives tag 1.
  P.Tools.SetGroupTag(tgColors, P.Tools.ColorIndex() + 1);
  FigureButtonClick();
}

void TToolChoice::SetTransMode(uint8_t on) { P.Tools.SetTransMode(on); }

void TToolChoice::ToggleTransMode() {
  if (P.Tools.CurTool() == tcBrushPen) return;
  SetTransMode(P.Tools.TransMode() == 1 ? 0 : 1);
}

void TToolChoice::SetPenWidth(int32_t width) {
  P.Tools.SetPenWidth(std::clamp(width, 1, 10));
  FigureButtonClick();
}

void TToolChoice::FigureButtonClick() {
  const int32_t tag = P.Tools.GroupTag(tgFigures, VerticalBar());
  // Tags map to codes one higher, e.g. tag 3 selects code 4; other tags only clear the selection.
  if (tag >= 1 && tag <= kFigureItems) SelectTool(uint8_t(tag + 1));
  LetGoOfSelection();
}

void TToolChoice::ChooseFigure(int item) {
  if (item < 1 || item > kFigureItems) return;
  P.Tools.SetGroupTag(tgFigures, item);
  SelectTool(uint8_t(item + 1));
  LetGoOfSelection();
}

void TToolChoice::ChooseEraser(int item) {
  if (item < 1 || item > 3) return;
  P.Tools.SetGroupTag(tgErasers, item);
  if (item == 1) {
    if (P.Settings.ConfirmEraser &&
        P.Prompts.BoardMessageDlg(Str(kMsgDeleteAll), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
      return;
    // Taken before switching to erase all, then restored afterwards, or the free pen when it was
    // no pen or figure.
    const uint8_t remembered = P.Tools.CurTool();
    LetGoOfSelection();
    SelectTool(tcEraseAll);
    TEditContext e = P;
    EraseAll(e);
    SelectTool(isPenOrFigure(remembered) ? remembered : uint8_t(tcFreePen));
    return;
  }
  LetGoOfSelection();
  SelectTool(item == 2 ? tcObjectEraser : tcAreaEraser);
}

void TToolChoice::ChooseSelectMode(int item) {
  if (item < 1 || item > 2) return;
  // Falls back to select and records tag 1 so the button shows select.
  if (item == 2 && !FNotes.CanMoveAll()) {
    SelectTool(tcSelect);
    P.Tools.SetGroupTag(tgSelect, 1);
    return;
  }
  SelectTool(item == 2 ? tcMoveAll : tcSelect);
  P.Tools.SetGroupTag(tgSelect, item);
}

void TToolChoice::EraserButtonClick() { ChooseEraser(P.Tools.GroupTag(tgErasers, VerticalBar())); }

void TToolChoice::SelectButtonClick() { ChooseSelectMode(P.Tools.GroupTag(tgSelect, VerticalBar())); }

}  // namespace inkora
