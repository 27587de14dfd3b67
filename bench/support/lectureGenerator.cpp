#include "support/lectureGenerator.h"

#include "uBenchPresentation.h"
#include "../tests/support/boardProbe.h"
#include "../tests/support/gstPipeline.h"
#include "../tests/support/recordingFakes.h"

#include "engine/recording/uTimelineRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gst/gst.h>

#include <limits>

#include <algorithm>
#include <random>

namespace inkora {

namespace {

// Bumped whenever what the generator makes changes, so that a cached lecture
// of an older make is not used.
constexpr int kGeneratorVersion = 1;

QString cacheFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/inkora-bench/");
}


// A WMA of `seconds` of stereo silence at 128 kbit/s, made once per length.
QString silence(int seconds, QString* error) {
  const QString path = cacheFolder() + QStringLiteral("silence-%1s.wma").arg(seconds);
  if (QFileInfo(path).size() > 0) return path;
  const QString partial = path + QStringLiteral(".part");
  QFile::remove(partial);
  // One buffer a second; stereo, as a microphone gives it (the encoder
  // refuses mono planar samples).
  const QString why = test::runPipeline(
      QStringLiteral("audiotestsrc wave=silence num-buffers=%1 samplesperbuffer=44100 ! "
                     "audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_wmav2 bitrate=128000 ! "
                     "avmux_asf ! filesink location=\"%2\"")
          .arg(seconds)
          .arg(partial),
      std::numeric_limits<int>::max());  // an hour of sound takes as long as it takes
  if (!why.isEmpty() || !QFile::rename(partial, path)) {
    QFile::remove(partial);
    if (error) *error = QStringLiteral("cannot make the lecture's sound: %1").arg(why.isEmpty() ? "rename" : why);
    return {};
  }
  return path;
}

// The recorder measures the sound it writes into the contents file: the
// generated one lasts what it was made to.
class TKnownLengthGraph final : public test::TNullCaptureGraph {
 public:
  explicit TKnownLengthGraph(int seconds) : FDuration(int64_t(seconds) * 10'000'000) {}
  bool OpenFile(const QString& path) override { return FOpened = QFileInfo(path).isFile(); }
  int64_t Duration() const override { return FOpened ? FDuration : 0; }

 private:
  int64_t FDuration;
  bool FOpened = false;
};

QString fileName(const TLectureSize& s) {
  return QStringLiteral("lecture-v%1-n%2-s%3-p%4-m%5-t%6-r%7.ikt")
      .arg(kGeneratorVersion)
      .arg(s.Notes)
      .arg(s.StrokesPerNote)
      .arg(s.Samples)
      .arg(s.MovesPerNote)
      .arg(s.Seconds)
      .arg(s.Seed);
}

// Records the lecture on a board of its own and writes its contents file.
bool record(const TLectureSize& size, const QString& sound, const QString& target, QString* error) {
  TKnownLengthGraph graph(size.Seconds);
  TBenchBoard bench(&graph);
  if (!bench.Fill({1, 0, size.Samples, size.Seed}, error)) return false;
  TBoard& board = bench.Board();
  TBoardProbe parts = Parts(board);
  parts.Clock.SetRecClock(0);
  parts.Recorder.BeginTimeline(mkAudio);
  parts.Recorder.AppendStartObjects();
  parts.Clock.SetRecState(rsRecording);

  std::mt19937 rng(size.Seed);
  std::uniform_int_distribution<int> shift(-40, 40);
  // Each note has its even share of the time: the note change at its
  // start, the strokes back to back over most of it (each drawn in three
  // quarters of its slot), then the moves a tenth of a second apart.
  const double turnLength = double(size.Seconds) / size.Notes;
  const double movesLength = 0.1 * size.MovesPerNote;
  const double strokesLength = std::max(0.0, turnLength - movesLength - 0.5);
  const double slot = size.StrokesPerNote > 0 ? strokesLength / size.StrokesPerNote : 0;
  const double sampleStep = size.Samples > 1 ? 0.75 * slot / (size.Samples - 1) : 0;
  for (int turn = 0; turn < size.Notes; ++turn) {
    const double start = turn * turnLength;
    parts.Clock.SetRecClock(start);
    if (!parts.Notes.NewNote(pkPlainNote)) {
      if (error) *error = QStringLiteral("cannot make note %1").arg(turn + 2);
      return false;
    }
    for (int s = 0; s < size.StrokesPerNote; ++s) {
      parts.Clock.SetRecClock(start + 0.25 + s * slot);
      AppendBenchStrokes(board, 1, size.Samples, rng, sampleStep);
    }
    // Moves of strokes just drawn, as the select tool applies them.
    for (int m = 0; m < size.MovesPerNote && m < size.StrokesPerNote; ++m) {
      parts.Clock.SetRecClock(start + 0.25 + strokesLength + 0.1 * m);
      const int32_t id = board.Doc().ObjCount() - 1 - 2 * m;
      const QPoint d(shift(rng), shift(rng));
      MoveBenchStroke(board, id, d);
    }
  }
  parts.Clock.SetRecClock(size.Seconds);
  parts.Clock.SetRecState(rsStopped);

  const QString media = board.Doc().WorkFolder() + TTimelineRecorder::MediaFileName(mkAudio);
  QFile::remove(media);
  if (!QFile::copy(sound, media)) {
    if (error) *error = QStringLiteral("cannot copy the sound into the work folder");
    return false;
  }
  const TArchiveResult written = parts.Recorder.WriteContents(target);
  if (!written.Ok && error) *error = written.Message;
  return written.Ok;
}

}  // namespace

TLectureSize HourLecture() { return {}; }

TLectureSize MinutesLecture(int minutes) {
  TLectureSize s;
  s.Seconds = std::max(1, minutes) * 60;
  s.Notes = std::max(1, s.Notes * s.Seconds / 3600);
  return s;
}

TLectureCounts CountsOf(const TLectureSize& s) {
  TLectureCounts c;
  c.NoteChanges = s.Notes;
  c.Strokes = int64_t(s.Notes) * s.StrokesPerNote;
  c.Samples = c.Strokes * s.Samples;
  c.Moves = int64_t(s.Notes) * std::min(s.MovesPerNote, s.StrokesPerNote);
  return c;
}

QString GeneratedLecture(const TLectureSize& size, QString* error) {
  if (size.Notes < 1 || size.StrokesPerNote < 0 || size.Samples < 2 || size.MovesPerNote < 0 || size.Seconds < 1) {
    if (error) *error = QStringLiteral("not a lecture size");
    return {};
  }
  const QString target = cacheFolder() + fileName(size);
  if (QFileInfo(target).size() > 0) return target;
  if (!QDir().mkpath(cacheFolder())) {
    if (error) *error = QStringLiteral("cannot make %1").arg(cacheFolder());
    return {};
  }
  const QString sound = silence(size.Seconds, error);
  if (sound.isEmpty()) return {};
  // WriteContents puts the file in place whole or not at all.
  return record(size, sound, target, error) ? target : QString();
}

}  // namespace inkora
