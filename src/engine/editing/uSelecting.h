// Picking objects: the selection built by click, Shift-click, rubber band
// and Select all, and the handle under the pointer and its cursor. The
// selection's frame is shown by the redraw policy when the selection
// changes. Positions are BackBuffer pixels.
#pragma once

#include "engine/editing/uEditContext.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

namespace inkora {

// Handle number for "inside the selection", beside the handle numbers of the
// selection.
inline constexpr int kHandleInside = 10;

// Adds the object to the selection with its frame on the current board.
bool AddToSelection(TEditContext& e, int32_t objId);
// Empties the selection.
void ClearSelection(TEditContext& e);

// The handle under p: 1, 3, 5, 7 the corners of a single object, 9
// rotation, 11 the menu, 10 inside the selection, -1 none.
int HoverTest(TEditContext& e, QPoint p);
// The paint-box cursor for a hover handle while a selection exists.
TBoardCursor HandleCursor(int handle);

// Every live object of kinds 1..10 of the current note, first to last, with
// the select tool made current. Returns how many.
int SelectAll(TEditContext& e);
// Every live drawable object of the current note, topmost first, for
// moving the whole note (the board draws no frame for it).
void SelectAllForMove(TEditContext& e);
// The rubber band from p1 to p2 (any two corners): every object it touches
// joins the selection, topmost first.
void TakeInRect(TEditContext& e, QPoint p1, QPoint p2);

}  // namespace inkora
