// The note list: every note as a thumbnail, to jump to a note, delete notes
// or change their order. ShowNoteList runs the whole visit: it brings the
// current note's cache picture up to date, has the dialog shown through the
// user prompts, and shows the note that is current afterwards. The dialog
// itself only forwards clicks, double-clicks, Delete and drops to a
// TNoteListSession, which asks the questions and changes the presentation
// through the document.
#pragma once

#include "engine/ports/uUserPrompts.h"
#include "engine/uNoteCanvas.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSettings.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <vector>

namespace inkora {

class TNoteCollection;
class TProjectCommands;

inline constexpr QSize kNoteThumbSize(320, 240);

// "Note3" as the list first names the third note, "Note 3" after a deletion.
QString NoteListCaption(int index, bool afterDeletion);

// The thumbnail of note n (1-based): the picture in cacheFile stretched to
// 320 x 240 (aspect ratio not kept) in a 1-pixel black frame. When that
// picture is missing or cannot be read the note is composed from its
// background and objects, and stored as cacheFile (when one is named) so the
// note shows at once when it is next visited. Reads only the document and
// the files, so it may run on several threads while the document does not
// change.
QImage NoteThumbnail(const TDocument& doc, int n, const QString& cacheFile, const TSettings& settings,
                     QSize noteSize);

// Thumbnails made on worker threads. Each arrives with Ready on the thread
// that owns this object; Stop (and the destructor) drops what has not
// started, waits for what runs and discards what was not yet delivered.
// Every change of the document stops them before it is made, so no worker
// reads a document that changes under it.
class TNoteThumbnails final : public QObject {
  Q_OBJECT
 public:
  TNoteThumbnails(const TDocument& doc, const TSettings& settings, QSize noteSize, QObject* parent = nullptr);
  ~TNoteThumbnails() override;

  // Thumbnails of these notes (0-based), in this order.
  void Request(const QList<int>& indexes);
  void Stop();
  // Thumbnails requested and not yet delivered.
  int Pending() const { return FPending; }

 Q_SIGNALS:
  void Ready(int index, const QImage& thumbnail);

 private:
  const TDocument& FDoc;
  const TSettings& FSettings;
  QSize FNoteSize;
  QThreadPool FPool;
  int FGeneration = 0;
  int FPending = 0;
};

// What the note list works on: the presentation whose notes it deletes and
// reorders, the clock (a recording with timeline logs the note shown and
// forbids edits), the settings and note size the thumbnails are drawn with,
// and the prompts.
struct TNoteListContext {
  TDocument& Doc;
  const TRecClock& Clock;
  const TSettings& Settings;
  const TNoteCanvas& Canvas;
  IUserPrompts& Prompts;
};

// One visit of the note list: what the dialog's handlers do.
class TNoteListSession {
 public:
  TNoteListSession(const TNoteListContext& parts, TNoteCollection& notes, TProjectCommands& project);

  int Count() const;
  // While a recording with timeline runs notes cannot be deleted or moved;
  // jumping still works.
  bool CanEdit() const;
  TNoteThumbnails& Thumbnails() { return FThumbs; }

  // An item was clicked (index -1: none selected).
  void Click(int index);
  // Jumps to the note of this item; true when the dialog closes.
  bool DoubleClick(int index);

  enum class TDeleteResult { Nothing, Deleted, DeletedAll };
  // Delete with these items selected (0-based): a message when there are
  // none, a new presentation when all are chosen and confirmed, otherwise
  // the chosen notes go once confirmed. DeletedAll: the dialog closes;
  // Deleted: the remaining items are the notes now.
  TDeleteResult Delete(std::vector<int> selected);

  // A drag of item `selected` may drop on item `target`.
  bool CanDrop(int selected, int target) const;
  // Drops item `selected` onto item `target`: once confirmed the note moves
  // there and the notes between close up. True when the order changed.
  bool Drop(int selected, int target);

  // The dialog closes: after deletions the note to show becomes current.
  void Close();

  int LastClicked() const { return FLastClicked; }
  bool Jumped() const { return FJumped; }
  bool NotesChanged() const { return FNotesChanged; }

 private:
  TNoteListContext P;
  TNoteCollection& Notes;
  TProjectCommands& Project;
  TNoteThumbnails FThumbs;
  int FLastClicked = -1;
  bool FJumped = false;
  int FJumpedTo = 0;
  bool FNotesChanged = false;
};

// The note-list button: the dialog over the board, then the current note
// shown. Nothing opens while there is no note.
void ShowNoteList(const TNoteListContext& parts, TNoteCollection& notes, TProjectCommands& project);

}  // namespace inkora
