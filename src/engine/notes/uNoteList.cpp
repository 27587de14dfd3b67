#include "engine/notes/uNoteList.h"

#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "render/uNoteCompose.h"
#include "render/uPicture.h"

#include <QFile>
#include <QPainter>
#include <QRunnable>

#include <algorithm>
#include <numeric>

namespace inkora {

QString NoteListCaption(int index, bool afterDeletion) {
  return Str(afterDeletion ? kInkoraNoteCaptionAfterDeletion : kInkoraNoteCaption).arg(index + 1);
}

QImage NoteThumbnail(const TDocument& doc, int n, const QString& cacheFile, const TSettings& settings,
                     QSize noteSize) {
  QImage picture = cacheFile.isEmpty() ? QImage() : LoadPicture(cacheFile);
  if (picture.isNull()) {
    // One band: the list already composes several notes side by side.
    picture = ComposeNotePicture(doc, n, settings, noteSize, 1);
    if (!picture.isNull() && !cacheFile.isEmpty()) picture.save(cacheFile, "BMP");
  }
  QImage thumb(kNoteThumbSize, QImage::Format_RGB32);
  thumb.fill(Qt::white);
  QPainter g(&thumb);
  // Smooth scaling: a six-fold reduction by nearest pixels would drop thin strokes.
  if (!picture.isNull())
    g.drawImage(thumb.rect(), picture.scaled(kNoteThumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(Qt::NoBrush);
  g.drawRect(thumb.rect().adjusted(0, 0, -1, -1));
  return thumb;
}

// ---- TNoteThumbnails ----

TNoteThumbnails::TNoteThumbnails(const TDocument& doc, const TSettings& settings, QSize noteSize, QObject* parent)
    : QObject(parent), FDoc(doc), FSettings(settings), FNoteSize(noteSize) {
  // The workers read the document: before it changes they are stopped.
  FDoc.AddReader(this, [this] { Stop(); });
}

TNoteThumbnails::~TNoteThumbnails() {
  FDoc.RemoveReader(this);
  Stop();
}

void TNoteThumbnails::Request(const QList<int>& indexes) {
  const int generation = FGeneration;
  for (int index : indexes) {
    if (index < 0 || index >= FDoc.NoteCount()) continue;
    // The file name is taken here, on the document's thread.
    const QString cacheFile =
        index < FDoc.CacheIndex().size() ? FDoc.CacheFolder() + FDoc.CacheIndex()[index] : QString();
    ++FPending;
    FPool.start(QRunnable::create([this, generation, index, cacheFile] {
      const QImage thumb = NoteThumbnail(FDoc, index + 1, cacheFile, FSettings, FNoteSize);
      // Delivered on this object's thread; dropped when a Stop came between.
      QMetaObject::invokeMethod(
          this,
          [this, generation, index, thumb] {
            if (generation != FGeneration) return;
            --FPending;
            Q_EMIT Ready(index, thumb);
          },
          Qt::QueuedConnection);
    }));
  }
}

void TNoteThumbnails::Stop() {
  FPool.clear();
  FPool.waitForDone();
  ++FGeneration;
  FPending = 0;
}

// ---- TNoteListSession ----

TNoteListSession::TNoteListSession(const TNoteListContext& parts, TNoteCollection& notes, TProjectCommands& project)
    : P(parts), Notes(notes), Project(project), FThumbs(parts.Doc, parts.Settings, parts.Canvas.NoteSize()) {}

int TNoteListSession::Count() const { return P.Doc.NoteCount(); }

bool TNoteListSession::CanEdit() const { return !P.Clock.RecordingTimeline(); }

void TNoteListSession::Click(int index) {
  if (index >= 0 && index < Count()) FLastClicked = index;
}

bool TNoteListSession::DoubleClick(int index) {
  if (index < 0 || index >= Count()) return false;
  FJumped = true;
  FJumpedTo = index + 1;
  Notes.SetCurrentNote(FJumpedTo);
  return true;
}

TNoteListSession::TDeleteResult TNoteListSession::Delete(std::vector<int> selected) {
  if (!CanEdit()) return TDeleteResult::Nothing;
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::erase_if(selected, [this](int i) { return i < 0 || i >= Count(); });
  if (selected.empty()) {
    P.Prompts.BoardMessageDlg(Str(kMsgNoNoteSelected), TMsgDlgType::Information, mbOK);
    return TDeleteResult::Nothing;
  }
  if (int(selected.size()) == Count()) {
    if (P.Prompts.BoardMessageDlg(Str(kMsgDeleteAllNotes), TMsgDlgType::Confirmation, mbYes | mbNo) !=
        TModalResult::Yes)
      return TDeleteResult::Nothing;
    FThumbs.Stop();
    Project.ResetProject();
    return TDeleteResult::DeletedAll;
  }
  if (P.Prompts.BoardMessageDlg(Str(kMsgDeleteSelectedNote), TMsgDlgType::Confirmation, mbYes | mbNo) !=
      TModalResult::Yes)
    return TDeleteResult::Nothing;

  // No thumbnail is read or written while the notes and their files go.
  FThumbs.Stop();
  std::vector<int> notes;
  for (int k : selected) {
    QFile::remove(P.Doc.WorkFolder() + P.Doc.NoteIndex()[k]);
    if (k < P.Doc.CacheIndex().size()) QFile::remove(P.Doc.CacheFolder() + P.Doc.CacheIndex()[k]);
    notes.push_back(k + 1);
  }
  P.Doc.DeleteNotes(notes);
  FNotesChanged = true;
  return TDeleteResult::Deleted;
}

bool TNoteListSession::CanDrop(int selected, int target) const {
  return CanEdit() && selected >= 0 && target >= 0 && selected < Count() && target < Count() && selected != target;
}

bool TNoteListSession::Drop(int selected, int target) {
  if (!CanDrop(selected, target)) return false;
  if (P.Prompts.BoardMessageDlg(Str(kMsgReorderNotes), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
    return false;
  P.Prompts.BeginWait();
  FThumbs.Stop();
  std::vector<int> order(static_cast<size_t>(Count()));
  std::iota(order.begin(), order.end(), 1);
  order.erase(order.begin() + selected);
  order.insert(order.begin() + target, selected + 1);
  // The board keeps its place in the list: it shows whichever note now
  // stands where the current one stood.
  const int cur = P.Doc.CurNote();
  const bool moved = P.Doc.ReorderNotes(order);
  if (moved) Notes.SetCurrentNote(cur);
  P.Prompts.EndWait();
  return moved;
}

void TNoteListSession::Close() {
  FThumbs.Stop();
  if (!FNotesChanged || Count() == 0) return;
  const int n = FJumped ? FJumpedTo : (FLastClicked == -1 ? 1 : std::min(FLastClicked + 1, Count()));
  Notes.SetCurrentNote(std::clamp(n, 1, Count()));
}

void ShowNoteList(const TNoteListContext& parts, TNoteCollection& notes, TProjectCommands& project) {
  TDocument& doc = parts.Doc;
  if (doc.NoteCount() == 0) return;
  parts.Prompts.BeginWait();
  parts.Prompts.LowerToolWindows();
  // The thumbnail of the note shown is made from what it shows now.
  notes.StoreNoteCache(doc.CurNote());
  parts.Prompts.EndWait();
  // A file handed over while the list is open waits until the visit ends.
  project.BeginModalVisit();
  {
    TNoteListSession session(parts, notes, project);
    parts.Prompts.ShowNoteList(session);
    session.Close();
  }
  // The note that now stands at the current place (its key and move-all
  // availability follow), shown.
  notes.SetCurrentNote(std::clamp(int(doc.CurNote()), 1, doc.NoteCount()));
  notes.ShowNote();
  if (parts.Clock.RecordingTimeline()) {
    TDrawObj event = NoteEvent(doc, okNoteChange, parts.Clock.RecClock());
    event.BoardWidth = parts.Canvas.Width();
    event.BoardHeight = parts.Canvas.Height();
    doc.AppendObject(event);
  }
  parts.Prompts.RaiseToolWindows();
  project.EndModalVisit();
}

}  // namespace inkora
