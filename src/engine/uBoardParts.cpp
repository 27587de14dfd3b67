/*
 * Repaints the board view from the current note's back buffer, first recompositing that note into
 * it when asked.
 */
#include "engine/uBoardParts.h"

#include "render/uNoteCompose.h"

namespace inkora {

void TBoardParts::Redraw(bool recomposite, bool updateNow) const {
  if (recomposite) {
    Canvas.EndPainting();
    CompositeNote(Canvas.BackBuffer(), Doc, Doc.CurNote(), {Settings, Doc.WorkFolder(), Canvas.ZoomFactor()});
  }
  View.ShowRect(Canvas.BackBuffer().rect());
  if (updateNow) View.UpdateNow();
}

}  // namespace inkora
