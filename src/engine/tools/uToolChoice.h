// Choosing the tool, the colour, the width and the highlighter: the
// operations every tool bar and key calls. They change the tool state (whose
// signals the bars follow) and never draw a button themselves.
#pragma once

#include "engine/editing/uEditContext.h"

#include <cstdint>

namespace inkora {

class TNoteCollection;

// Figure items (the figure group's Tag) are tool codes minus one: 1 free pen .. 9 single arrow.
inline constexpr int kFigureItems = 9;

class TToolChoice {
 public:
  TToolChoice(const TEditContext& parts, TNoteCollection& notes) : P(parts), FNotes(notes) {}

  // Makes code current. The brush pen turns the highlighter off and takes
  // its button away; every other tool offers it again. Choosing the select,
  // move-all or an eraser tool lets go of the selection.
  void SelectTool(uint8_t code);
  // The palette entry of this colour becomes current (a colour outside the
  // palette is the automatic entry); then back to the pen or figure.
  void SetPenColor(TColor color);
  // Highlighter on (1) or off (0).
  void SetTransMode(uint8_t on);
  // The highlighter button: toggles it, but not with the brush pen.
  void ToggleTransMode();
  // A width 1..10 (clamped); then back to the pen or figure.
  void SetPenWidth(int32_t width);
  // The figure button: the pen or figure its Tag names (on the bar in use) becomes current.
  void FigureButtonClick();
  // The items of the figure, eraser and select groups (1-based).
  void ChooseFigure(int item);
  // 1 erase all (asked about first when the settings say so), 2 object
  // eraser, 3 area eraser.
  void ChooseEraser(int item);
  // 1 select, 2 move all (only on a note that can be extended; else select).
  void ChooseSelectMode(int item);
  // The click of a group button whose Tag is its current item; a Tag that
  // names no item of the group does nothing.
  void EraserButtonClick();
  void SelectButtonClick();

  // The bar in use is the vertical one (left or right).
  bool VerticalBar() const { return P.Settings.ToolbarPos == 3 || P.Settings.ToolbarPos == 4; }

 private:
  void LetGoOfSelection();

  TEditContext P;
  TNoteCollection& FNotes;
};

}  // namespace inkora
