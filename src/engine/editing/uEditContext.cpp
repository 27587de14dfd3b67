/*
 * When asked, ends painting and recomposites the current note into the back buffer; then shows the
 * canvas window, updating at once if requested.
 */
#include "engine/editing/uEditContext.h"

#include "render/uNoteCompose.h"

namespace inkora {

void TEditContext::Redraw(bool recomposite, bool updateNow) const {
  if (recomposite) {
    Canvas.EndPainting();
    CompositeNote(Canvas.BackBuffer(), Doc, Doc.CurNote(), Canvas.Context(Settings, Doc.WorkFolder()));
  }
  View.ShowRect(Canvas.Window());
  if (updateNow) View.UpdateNow();
}

}  // namespace inkora
