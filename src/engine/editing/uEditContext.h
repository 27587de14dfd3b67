// What the editing operations work on: the document they change, the
// selection, the note canvas whose size maps object geometry to the board,
// the view that shows the result, the tool state (Select all makes the
// select tool current), the recording clock that stamps new objects, the
// settings (the logo drawn over the note) and the prompts that report what
// went wrong. The zoom, the note collection and the tool choice work on the
// same parts of the note being edited, and tools on these and a few more.
#pragma once

#include "engine/ports/uBoardView.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/uNoteCanvas.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSelection.h"
#include "model/uSettings.h"
#include "model/uToolState.h"

#include <QSize>

namespace inkora {

struct TEditContext {
  TDocument& Doc;
  TSelection& Selection;
  TNoteCanvas& Canvas;
  IBoardView& View;
  TToolState& Tools;
  const TRecClock& Clock;
  const TSettings& Settings;
  IUserPrompts& Prompts;

  QSize Board() const { return Canvas.Size(); }
};

}  // namespace inkora
