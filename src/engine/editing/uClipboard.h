// The board's own clipboard: Cut, Copy and Paste of selected objects, and
// Delete. Copies live in memory while the program runs (nothing goes to the
// system clipboard) and can be pasted onto any note of the presentation;
// each further paste of one copy lands 10 pixels further right and down.
#pragma once

#include "engine/editing/uEditContext.h"

#include <cstdint>
#include <vector>

namespace inkora {

// Each paste lands this much further right and down than the one before.
inline constexpr int kPasteStep = 10;

class TClipboard {
 public:
  bool Empty() const { return Clipboard.empty(); }
  void Clear();

  std::vector<TDrawObj> Clipboard;  // copies in selection order; ObjId the source's
  std::vector<TPoints> ClipPoints;  // the copied strokes' samples, ObjId the source stroke's
  int32_t PasteCount = 0;           // pastes since the last copy or cut
};

// Copies the selected objects (with their samples) into the clipboard; cut
// also erases them from the note and lets go of the selection.
void CopySelection(TEditContext& e, TClipboard& clip, bool cut);
// Adds the clipboard's objects to the current note, shifted by 10 pixels
// times the pastes so far, with the select tool current and them selected.
void PasteClipboard(TEditContext& e, TClipboard& clip);
// Removes the selected objects, images included, and lets go of the selection.
void DeleteSelection(TEditContext& e);

}  // namespace inkora
