// Erasing whole objects, never pixels: the object under a click, the
// objects a dragged band touches, or every stroke and figure of the note.
// An erased object stays in the list marked deleted; each object erased
// singly leaves an erase event after it. Images are never erased here
// (Delete and Cut remove them). Positions are BackBuffer pixels.
#pragma once

#include "engine/editing/uEditContext.h"

#include <QPoint>

#include <cstdint>

namespace inkora {

// Erases the topmost object under p unless it is an image; false when nothing was erased.
bool EraseObjectAt(TEditContext& e, QPoint p);

// Erases every object the band from p1 to p2 touches (as the rubber band
// selects them), but images, and outline rectangles and ellipses that the
// band lies wholly inside of. Returns how many were erased.
int EraseInBand(TEditContext& e, QPoint p1, QPoint p2);

// Marks every stroke and figure of the current note deleted (images, the
// page and events stay), without erase events; returns how many.
int EraseAllOnNote(TEditContext& e);
// Erase all as the eraser's command does it: EraseAllOnNote, then one
// erase-all event for the note.
void EraseAll(TEditContext& e);

}  // namespace inkora
