// The redraw policy: the one place that decides what of the note bitmap is
// drawn again and shown after a change. It observes the document's changes,
// the selection's changes and the replacement of the note bitmap; the
// operations that make the changes draw nothing themselves.
//
//   change                                   decision
//   object added, drawn live by its tool     nothing: the tool drew it
//   object added (a paste, a placed image)   drawn on top of the note, shown at once
//   sample added                             nothing: the stroke tool draws it
//   objects deleted                          recomposited where they reached, shown at once
//   objects transformed or replaced          recomposited where they were and are
//                                            (the whole note when unknown), shown at once
//   note bitmap replaced (a note shown,      the whole note shown once, by the board
//   a new note or background, a zoom step)   showing the new bitmap; nothing recomposited
//   notes inserted, deleted, reordered,      nothing: the note shown afterwards
//   a background, emptied, loaded            replaces the bitmap
//   samples moved alone                      nothing: the program moves samples only
//                                            within a transform
//   selection changed                        the old and the new frame areas shown,
//                                            once the operation is over
//
// Changes of other notes than the current one and events that draw nothing
// redraw nothing. Whenever the content of the current note changed and no
// stroke is still being drawn, NoteChanged tells whoever shows the note
// elsewhere (the navigator).
#pragma once

#include "engine/ports/uBoardView.h"
#include "engine/uNoteCanvas.h"
#include "model/uDocument.h"
#include "model/uSelection.h"
#include "model/uSettings.h"

#include <QObject>
#include <QRect>

namespace inkora {

class TRedrawPolicy final : public QObject {
  Q_OBJECT
 public:
  // Observes doc and selection from here on; whoever replaces the canvas's
  // bitmap calls CanvasReplaced.
  TRedrawPolicy(const TDocument& doc, const TSelection& selection, TNoteCanvas& canvas, const TSettings& settings,
                IBoardView& view, QObject* parent = nullptr);

  void DocumentChanged(const TDocChange& change);
  void SelectionChanged();
  // The note bitmap was replaced; whoever shows the board shows it whole.
  void CanvasReplaced();

  // Composites the current note into BackBuffer when recomposite is set, then
  // shows the whole of it; updateNow paints at once.
  void Redraw(bool recomposite, bool updateNow);

 Q_SIGNALS:
  // The current note's content changed as the board shows it.
  void NoteChanged();

 private:
  bool OnCurrentNote(const TDrawObj* o) const;
  void DrawOnTop(const TDocChange& change);
  void Recomposite(const QRect& area);
  // The objects' reach on the current note, the whole window for an object
  // that names none; empty when none is on it.
  QRect ReachOf(std::span<const int32_t> ids) const;
  // area (empty: nothing) and wherever the selection's frame moved are shown
  // at once.
  void ShowNow(const QRect& area);
  // Where the selection's frame was shown and is now, when it moved; the
  // frame is then remembered where it is now.
  QRect FrameMoved();
  // Shows where the selection's frame moved since it was last shown.
  void ShowFrame();

  const TDocument& FDoc;
  const TSelection& FSelection;
  TNoteCanvas& FCanvas;
  const TSettings& FSettings;
  IBoardView& FView;
  QRect FFrameShown;  // the selection's frame as last shown
  bool FFramePending = false;  // a selection change waits to be shown
};

}  // namespace inkora
