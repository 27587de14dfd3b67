// The load-picture command, which places several pictures on the note or
// makes each the background of a new note.
#pragma once

#include "engine/editing/uEditContext.h"

namespace inkora {

class TNoteCollection;

// Asks for pictures and then whether each becomes the background of a new
// note (Yes), is placed centred on this note (No, the first one selected),
// or nothing happens (Cancel).
void LoadImages(TEditContext& e, TNoteCollection& notes);

}  // namespace inkora
