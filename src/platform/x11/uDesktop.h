// Questions about the running desktop that the display answers.
#pragma once

#include "base/uSysHelpers.h"

namespace inkora {

// The automatic pen colour is offered only where the program can read
// screen pixels: on the X11 (xcb) platform.
bool AutoColorOffered();

// The panel of the primary screen; teNone when nothing is reserved or there
// is no screen.
TTaskbarPos GetTaskbarPos();

}  // namespace inkora
