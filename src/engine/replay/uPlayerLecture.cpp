/*
 * Opens a contents file into its own temporary folder and holds the replay and renderer made from
 * it. It also builds, on first demand, the list of note changes that Notes() and NoteAt() read.
 * Open() first closes whatever was open. The work folder, replay and renderer are kept only when
 * the replay opens, so a failed Open leaves nothing open.
 */
#include "engine/replay/uPlayerLecture.h"

#include "base/uLang.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <set>

namespace inkora {

namespace {
constexpr int64_t kSecond = 10000000;  // 100-ns units
}

std::vector<TNoteAppearance> NotesInOrderOfAppearance(int32_t startNote,
                                                      const std::vector<std::pair<double, int32_t>>& changes) {
  std::vector<TNoteAppearance> notes;
  std::set<int32_t> seen;
  auto add = [&](int32_t note, double t) {
    // Notes below 1 and notes already listed are skipped, and negative times become 0. Start 2
    // with changes (3,5), (7.5,2), (9,6) gives 2 at 0, 5 at 3 and 6 at 9.
    if (note >= 1 && seen.insert(note).second) notes.push_back({note, std::max(0.0, t)});
  };
  // A change at time 0 replaces the start note, so the start note is added only when no change
  // comes at 0.
  if (changes.empty() || changes.front().first > 0) add(startNote, 0);
  for (const auto& [t, note] : changes) add(note, t);
  return notes;
}

TPlayerLecture::TPlayerLecture() = default;
TPlayerLecture::~TPlayerLecture() = default;

bool TPlayerLecture::Open(const QString& path, QString* error) {
  Close();
  QString why;
  auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/inkora-player-XXXXXX");
  if (!folder->isValid()) {
    why = Str(kInkoraCannotCreateWorkArea).arg(QDir::tempPath());
  } else if (!QFileInfo(path).isFile()) {
    why = Str(kInkoraNoSuchFile).arg(path);
  } else {
    auto replay = std::make_unique<TLectureReplay>();
    // The first frame shows while the samples are read on a worker; a
    // frame that needs them waits for them.
    if (replay->OpenAsync(path, folder->path() + "/work/", &why)) {
      FPath = QFileInfo(path).absoluteFilePath();
      // The folder is kept as long as the replay, because the replay works in its "work"
      // subfolder.
      FFolder = std::move(folder);
      FReplay = std::move(replay);
      FRenderer = std::make_unique<TReplayRenderer>(*FReplay);
      return true;
    }
  }
  if (error) *error = why;
  return false;
}

void TPlayerLecture::Close() {
  // The renderer holds a reference to the replay, so it goes first, and the replay goes before the
  // folder it works in.
  FRenderer.reset();
  FReplay.reset();
  FFolder.reset();
  FPath.clear();
  FNotes.clear();
  FChanges.clear();
  FNotesRead = false;
}

const QImage& TPlayerLecture::FrameAt(double t, QRect* changed) { return FRenderer->FrameAt(t, changed); }

void TPlayerLecture::Invalidate() {
  if (FRenderer) FRenderer->Invalidate();
}

QString TPlayerLecture::MediaPath() const { return FReplay ? FReplay->MediaPath() : QString(); }

int64_t TPlayerLecture::BoardDuration() const {
  if (!FReplay) return 0;
  const double last = FReplay->LastEventTime();
  // A last event at 12.5 s gives 125,000,000 + 10,000,000 = 135,000,000. A missing, negative or
  // non-finite time gives one second.
  return int64_t(std::llround((std::isfinite(last) && last > 0 ? last : 0) * double(kSecond))) + kSecond;
}

void TPlayerLecture::ReadNotes() {
  if (FNotesRead || !FReplay) return;
  // The view at a time needs no samples: the list is ready before they are.
  const int32_t start = FReplay->ViewAt(0).CurNote;
  FChanges.clear();
  for (double t : FReplay->NoteChangeTimes()) FChanges.emplace_back(t, FReplay->ViewAt(t).CurNote);
  FNotes = NotesInOrderOfAppearance(start, FChanges);
  // With the start at 0 in front, NoteAt finds an entry for any t from 0 onwards.
  if (FChanges.empty() || FChanges.front().first > 0) FChanges.insert(FChanges.begin(), {0.0, start});
  FNotesRead = true;
}

const std::vector<TNoteAppearance>& TPlayerLecture::Notes() {
  ReadNotes();
  return FNotes;
}

int32_t TPlayerLecture::NoteAt(double t) {
  ReadNotes();
  const auto after = std::upper_bound(FChanges.begin(), FChanges.end(), t,
                                      [](double v, const std::pair<double, int32_t>& c) { return v < c.first; });
  // The last change at or before t decides. With (0,2) and (3,5), t = 2.9 gives 2 and t = 3 gives
  // 5. A t before every change takes the first entry.
  return after == FChanges.begin() ? (FChanges.empty() ? 0 : FChanges.front().second) : (after - 1)->second;
}

}  // namespace inkora
