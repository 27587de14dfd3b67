// One lecture as the player's window shows it: the contents file unpacked
// into a private folder of its own, its replay, the frames of its board, the
// media member that gives the clock, and its notes in the order they first
// show. The window reaches the replay only through this class, so the way a
// lecture is opened can change in one place.
#pragma once

#include "engine/replay/uLectureReplay.h"
#include "engine/replay/uReplayRenderer.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace inkora {

// A note and the media time (seconds) at which it first shows.
struct TNoteAppearance {
  int32_t Note = 0;
  double Time = 0;
  bool operator==(const TNoteAppearance&) const = default;
};

// The notes in the order they first show: the start note at 0 (when no note
// change comes at the very start), then each note at its first change to it.
// changes: (time, note) in time order.
std::vector<TNoteAppearance> NotesInOrderOfAppearance(int32_t startNote,
                                                      const std::vector<std::pair<double, int32_t>>& changes);

class TPlayerLecture {
 public:
  TPlayerLecture();
  ~TPlayerLecture();
  TPlayerLecture(const TPlayerLecture&) = delete;
  TPlayerLecture& operator=(const TPlayerLecture&) = delete;

  // Unpacks and indexes the contents file at path. False with the reason
  // in error, and nothing open, when it cannot be read.
  bool Open(const QString& path, QString* error);
  void Close();
  bool IsOpen() const { return FRenderer != nullptr; }
  const QString& Path() const { return FPath; }

  const TLectureReplay& Replay() const { return *FReplay; }
  // The board at media time t (seconds), and the part that changed since
  // the frame before (see TReplayRenderer).
  const QImage& FrameAt(double t, QRect* changed = nullptr);
  // The next frame is made whole.
  void Invalidate();

  // The unpacked media member ("" when the file holds none).
  QString MediaPath() const;
  // How long the board alone plays when there is no media to follow: up to
  // one second after its last event, in 100-ns units.
  int64_t BoardDuration() const;
  // The notes in the order they first show (read once, then kept).
  const std::vector<TNoteAppearance>& Notes();
  // The note shown at media time t (seconds).
  int32_t NoteAt(double t);

 private:
  QString FPath;
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<TLectureReplay> FReplay;
  std::unique_ptr<TReplayRenderer> FRenderer;
  void ReadNotes();

  std::vector<TNoteAppearance> FNotes;
  // Every note change (time, note) in time order, the start first.
  std::vector<std::pair<double, int32_t>> FChanges;
  bool FNotesRead = false;
};

}  // namespace inkora
