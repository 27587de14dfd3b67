/*
 * Writes note pictures to files: one picture in the format its file's extension names, or every
 * note of a presentation as numbered files. planExport first makes the folder and every file name,
 * the work fills per-note warning slots, and finishExport turns the plan into the result. The
 * document overload runs one worker per usable thread, each composing and saving the notes it
 * takes from a shared counter. The projection overload builds each note's own document on the
 * calling thread and hands each picture through a one-slot buffer to a single encoder thread. In
 * both, a failure stops further notes and names one failing note.
 */
#include "engine/exchange/uNoteImages.h"

#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"
#include "formats/uPngWriter.h"
#include "render/uNoteCompose.h"
#include "render/uPictureCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace inkora {

bool SaveNoteImage(const QImage& picture, const QString& path, QString* error) {
  const QString ext = QFileInfo(path).suffix().toUpper();
  // The extension is compared upper-cased, so "Note.Png" gives PNG; only BMP, JPG and PNG map to a
  // format, and ".jpeg" or ".gif" leave format null.
  const char* format = ext == "BMP" ? "BMP" : ext == "JPG" ? "JPEG" : ext == "PNG" ? "PNG" : nullptr;
  auto fail = [&](const QString& why) {
    if (error) *error = Str(kInkoraCannotSave).arg(QDir::toNativeSeparators(path), why);
    return false;
  };
  // Both checks come before the file is opened, so a bad name or a null picture writes nothing at
  // all.
  if (!format) return fail(Str(kInkoraFormatNotBmpJpgPng));
  if (picture.isNull()) return fail(Str(kInkoraNoPicture));
  // Written beside the target and renamed over it when whole: a failed
  // write leaves neither a broken file nor a damaged older one.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  QString why;
  bool written = false;
  if (ext == "PNG") {
    written = WritePng(picture, file, &why, TPngDeflater::Fast);
  } else {
    QImageWriter writer(&file, format);
    // Notes are opaque: JPEG has no alpha, and BMP needs none.
    written = writer.write(picture.convertToFormat(QImage::Format_RGB32));
    if (!written) why = writer.errorString();
  }
  if (!written) {
    file.cancelWriting();
    return fail(why.isEmpty() ? file.errorString() : why);
  }
  if (file.commit()) return true;
  return fail(file.errorString());
}

QString NumberedNoteName(const QString& base, int n, const QString& extension) {
  // Field width 3 padded with '0' is a minimum: n = 7 gives "007", n = 1234 gives "1234".
  return base + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + extension;
}

namespace {

// The files of an export, made ready before any note is composed.
struct TExportPlan {
  bool Ok = false;
  QString Message;
  std::vector<QString> Files;
  std::vector<QString> Warnings;
};

TExportPlan planExport(int count, const QString& folder, const QString& base, const QString& extension) {
  TExportPlan plan;
  // mkpath also makes missing parent folders and succeeds when the folder already exists, so only
  // a folder that cannot be made stops the export before any note is composed.
  if (!QDir().mkpath(folder)) {
    plan.Message = Str(kInkoraCannotCreateFolder).arg(QDir::toNativeSeparators(folder));
    return plan;
  }
  const QDir out(folder);
  plan.Files.resize(size_t(count));
  plan.Warnings.resize(size_t(count));
  // Both vectors have one slot per note at index n - 1, so threads finishing out of order still
  // write to fixed places and warnings come out in note order; count 3 and base "a" give a001,
  // a002, a003 plus extension.
  for (int n = 1; n <= count; ++n) plan.Files[size_t(n - 1)] = out.filePath(NumberedNoteName(base, n, extension));
  plan.Ok = true;
  return plan;
}

TNoteExport finishExport(TExportPlan& plan, bool failed, int errorNote, const QString& firstError) {
  TNoteExport result;
  if (failed) {
    result.Message = Str(kInkoraNoteReason).arg(errorNote).arg(firstError);
    return result;
  }
  result.Ok = true;
  result.Files = QStringList(plan.Files.begin(), plan.Files.end());
  for (const QString& w : plan.Warnings)
    if (!w.isEmpty()) result.Warnings << w;
  return result;
}

}  // namespace

TNoteExport ExportNotePictures(const TDocument& doc, const TSettings& settings, QSize fallbackSize,
                               const QString& folder, const QString& base, const QString& extension) {
  const int count = doc.NoteCount();
  TExportPlan plan = planExport(count, folder, base, extension);
  if (!plan.Ok) return {false, plan.Message, {}, {}};
  std::vector<QString>& files = plan.Files;
  std::vector<QString>& warnings = plan.Warnings;

  // Each worker takes the next note, composes it on its own thread and writes it.
  std::atomic<int> next{1};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  QString firstError;
  int errorNote = count + 1;
  auto work = [&] {
    // next++ on the atomic hands out each note number exactly once across all workers; a worker
    // stops when numbers run past count or any worker has set failed.
    for (int n = next++; n <= count && !failed; n = next++) {
      QString error;
      QString unreadable;
      const QImage picture = ComposeNotePicture(doc, n, settings, fallbackSize, 1, &unreadable);
      if (!unreadable.isEmpty()) {
        const std::lock_guard<std::mutex> lock(errorLock);
        warnings[size_t(n - 1)] = Str(kInkoraNoteReason).arg(n).arg(unreadable);
      }
      if (SaveNoteImage(picture, files[size_t(n - 1)], &error)) continue;
      const std::lock_guard<std::mutex> lock(errorLock);
      // Workers finish in any order, so the lowest-numbered failure is kept: failures at notes 7
      // then 4 leave note 4 and its error.
      if (n < errorNote) {
        errorNote = n;
        firstError = error;
      }
      failed = true;
    }
  };
  // 8 ideal threads and 3 notes give 3 workers; 0 notes give 1, which finds nothing to do. The
  // calling thread is itself one worker, so only workers - 1 threads start, and all are joined
  // before results are read.
  const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, count));
  std::vector<std::thread> threads;
  for (int i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return finishExport(plan, failed, errorNote, firstError);
}

TNoteExport ExportNotePictures(const TProjectedPresentation& presentation, const QString& workFolder,
                               const TSettings& settings, QSize fallbackSize, const QString& folder,
                               const QString& base, const QString& extension) {
  const int count = int(presentation.NoteIndex.size());
  TExportPlan plan = planExport(count, folder, base, extension);
  if (!plan.Ok) return {false, plan.Message, {}, {}};

  // The encoder writes one note while the next is composed: two notes'
  // pictures are alive at a time.
  std::mutex lock;
  std::condition_variable changed;
  QImage waiting;
  int waitingNote = 0;  // handed over, not written yet
  bool finished = false, failed = false;
  int errorNote = 0;
  QString firstError;
  // The encoder takes a handed-over picture out of the slot under the lock, saves it outside the
  // lock so the next note is composed meanwhile, then empties the slot and wakes the composing
  // loop.
  std::thread encoder([&] {
    for (;;) {
      int n = 0;
      QImage picture;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return waitingNote != 0 || finished; });
        // Woken with an empty slot means finished and nothing left; a note still in the slot is
        // written even after finished is set.
        if (waitingNote == 0) return;
        n = waitingNote;
        picture = std::move(waiting);
      }
      QString error;
      const bool written = SaveNoteImage(picture, plan.Files[size_t(n - 1)], &error);
      picture = QImage();
      {
        const std::lock_guard<std::mutex> hold(lock);
        waitingNote = 0;
        if (!written) {
          failed = true;
          // This single thread writes notes in order, so the first failure is also the
          // lowest-numbered one.
          errorNote = n;
          firstError = error;
        }
      }
      changed.notify_all();
      if (!written) return;
    }
  });

  const std::vector<TDrawObj>& objects = presentation.Objects;
  // newIds maps each object's index in the whole presentation to its number in the note's
  // document, -1 for deleted objects or other notes: notes [1, 2, 1] for note 1 give [0, -1, 1].
  std::vector<int32_t> newIds(objects.size());
  for (int n = 1; n <= count; ++n) {
    QImage picture;
    {
      // The note's own document: its objects, numbered anew, and their samples.
      TLoadedPresentation loaded{{}, {}, presentation.Info, presentation.NoteIndex};
      for (size_t i = 0; i < objects.size(); ++i) {
        const TDrawObj& o = objects[i];
        newIds[i] = -1;
        if (o.NoteNo != n || o.Deleted) continue;
        newIds[i] = int32_t(loaded.Objects.size());
        loaded.Objects.push_back(o);
        loaded.Objects.back().ObjId = newIds[i];
      }
      loaded.Points = presentation.Samples->Samples(newIds);
      // As the board opens it: what earlier versions let be drawn on the
      // picture alone goes onto the picture where the note shows it.
      ReframeLoadedPictureNotes(loaded.Objects, loaded.Points, loaded.NoteIndex, workFolder);
      TDocument note;
      note.SetFolders(workFolder, {});
      note.Load(std::move(loaded), false);
      QString unreadable;
      picture = ComposeNotePicture(note, n, settings, fallbackSize, 0, &unreadable);
      if (!unreadable.isEmpty()) plan.Warnings[size_t(n - 1)] = Str(kInkoraNoteReason).arg(n).arg(unreadable);
      // Each background is drawn once here.
      if (IsBareFileName(presentation.NoteIndex[n - 1])) ForgetPicture(workFolder + presentation.NoteIndex[n - 1]);
    }
    std::unique_lock<std::mutex> hold(lock);
    // The next note was composed while the encoder wrote; it is handed over only once the slot is
    // empty, and a failure ends the loop.
    changed.wait(hold, [&] { return waitingNote == 0 || failed; });
    if (failed) break;
    waiting = std::move(picture);
    waitingNote = n;
    hold.unlock();
    changed.notify_all();
  }
  {
    const std::lock_guard<std::mutex> hold(lock);
    finished = true;
  }
  changed.notify_all();
  // Joining first makes failed, errorNote and firstError final before they are read without the
  // lock.
  encoder.join();
  return finishExport(plan, failed, errorNote, firstError);
}

}  // namespace inkora
