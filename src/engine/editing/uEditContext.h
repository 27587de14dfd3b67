// What the editing operations work on: the document they change, the
// selection, the note canvas whose size maps object geometry to the board,
// the view that shows the result and the tool state (Select all makes the
// select tool current).
#pragma once

#include "engine/ports/uBoardView.h"
#include "engine/uNoteCanvas.h"
#include "model/uDocument.h"
#include "model/uSelection.h"
#include "model/uToolState.h"

#include <QSize>

namespace inkora {

struct TEditContext {
  TDocument& Doc;
  TSelection& Selection;
  TNoteCanvas& Canvas;
  IBoardView& View;
  TToolState& Tools;

  QSize Board() const { return Canvas.Size(); }
};

}  // namespace inkora
