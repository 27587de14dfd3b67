// The parts of the board that its operations (notes, project commands) work
// on, handed to them instead of the board itself.
#pragma once

#include "engine/editing/uEditContext.h"
#include "engine/ports/uBoardView.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/uNoteCanvas.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSelection.h"
#include "model/uSettings.h"
#include "model/uToolState.h"

namespace inkora {

struct TBoardParts {
  TDocument& Doc;
  TToolState& Tools;
  TRecClock& Clock;
  TSettings& Settings;
  TNoteCanvas& Canvas;
  TSelection& Selection;
  IBoardView& View;
  IUserPrompts& Prompts;

  // What the editing operations work on.
  TEditContext Edit() const { return {Doc, Selection, Canvas, View, Tools, Clock, Settings, Prompts}; }
};

}  // namespace inkora
