// Writing the contents file of a one-hour lecture: a presentation recorded
// with timeline (200 new notes, each a note change, with 200 free-pen
// strokes of 100 samples on each: 40,000 strokes; 2,000 moves of a stroke;
// logged by the board's own recorder as they are made) and a media file of
// an hour of sound at 128 kbit/s; then the contents file is written by the
// recorder's WriteContents.
//
// BM_SampleAppend: what logging adds to a pen sample, without the drawing:
// one sample appended to a stroke through the document, with a recording
// with timeline running (1) or none (0). (inkora_bench_pen counts the
// allocations of a whole pen sample.)
//
// Counters: timeline_MB (the timeline's own size: its three lists' records),
// peak_rss_increase_MB (the process's peak resident size during the write
// above its resident size before: the kernel's peak, and the resident size
// sampled every millisecond, whichever is larger), peak_over_timeline (the two divided),
// contents_MB (the file written), headers, details, points.
#include "uBenchPresentation.h"
#include "../tests/support/boardProbe.h"

#include "engine/recording/uTimelineRecorder.h"

#include <benchmark/benchmark.h>


#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include <unistd.h>

namespace {

using namespace inkora;

constexpr int kStrokes = 40'000;
constexpr int kSamples = 100;
constexpr int kMoves = 2'000;
constexpr int kNoteChanges = 200;
constexpr qint64 kMediaBytes = qint64(3600) * 128'000 / 8;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
qint64 StatusKb(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').front().toLongLong();
  return -1;
}

// The resident size in kB from /proc/self/statm (cheaper to read often).
qint64 StatmRssKb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long long size = 0, resident = 0;
  const int n = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The largest resident size seen while it runs: sampled every millisecond,
// besides the kernel's peak, which may miss a short-lived mapping.
class TRssSampler {
 public:
  TRssSampler() : FThread([this] {
      while (!FStop.load()) {
        FMax.store(std::max(FMax.load(), StatmRssKb()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }) {}
  ~TRssSampler() { Stop(); }
  qint64 Stop() {
    FStop.store(true);
    if (FThread.joinable()) FThread.join();
    return FMax.load();
  }

 private:
  std::atomic<bool> FStop{false};
  std::atomic<qint64> FMax{0};
  std::thread FThread;
};

// Starts the peak resident size afresh from the current one; false when
// the system does not let it.
bool ResetPeakRss() {
  QFile f("/proc/self/clear_refs");
  return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double TimelineBytes(const TTimeline& t) {
  return double(t.RecHeaderList.size() * sizeof(TRecHeaderObj) + t.RecDetailList.size() * sizeof(TRecDetailObj) +
                t.RecPtList.size() * sizeof(TRecPoints));
}

// The lecture, recorded once.
std::unique_ptr<TBenchBoard> gLecture;

bool RecordLecture(QString* error) {
  gLecture = std::make_unique<TBenchBoard>();
  if (!gLecture->Error().isEmpty()) {
    *error = gLecture->Error();
    return false;
  }
  if (!gLecture->Fill({1, 0, kSamples, 12345}, error)) return false;
  TBoard& board = gLecture->Board();
  TBoardProbe parts = Parts(board);
  parts.Recorder.BeginTimeline(mkAudio);
  parts.Recorder.AppendStartObjects();
  parts.Clock.SetRecState(rsRecording);

  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> shift(-40, 40);
  const int strokesPerTurn = kStrokes / kNoteChanges;
  const int movesPerTurn = kMoves / kNoteChanges;
  double clock = 0;
  for (int turn = 0; turn < kNoteChanges; ++turn) {
    parts.Clock.SetRecClock(clock += 18.0);
    // A new note (its page and note change logged), then strokes on it.
    if (!parts.Notes.NewNote(pkPlainNote)) {
      *error = QStringLiteral("cannot make note %1").arg(turn + 2);
      return false;
    }
    AppendBenchStrokes(board, strokesPerTurn, kSamples, rng);
    // Moves of strokes just drawn, as the select tool applies them.
    for (int m = 0; m < movesPerTurn; ++m) {
      const int32_t id = board.Doc().ObjCount() - 1 - 2 * m;
      const QPoint d(shift(rng), shift(rng));
      MoveBenchStroke(board, id, d);
    }
  }
  parts.Clock.SetRecState(rsStopped);

  QFile media(board.Doc().WorkFolder() + TTimelineRecorder::MediaFileName(mkAudio));
  if (!media.open(QIODevice::WriteOnly)) {
    *error = media.errorString();
    return false;
  }
  const QByteArray block(1 << 20, '\x5a');
  for (qint64 left = kMediaBytes; left > 0; left -= block.size()) media.write(block.left(qsizetype(std::min<qint64>(left, block.size()))));
  media.close();
  return true;
}

void BM_WriteContentsOfAnHourLecture(benchmark::State& state) {
  if (!gLecture) {
    QString error;
    if (!RecordLecture(&error)) {
      gLecture.reset();
      state.SkipWithError(qPrintable(error));
      return;
    }
  }
  TBoard& board = gLecture->Board();
  const QString target = board.Doc().WorkFolder() + "../lecture.ikt";
  double peakIncrease = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    if (!ResetPeakRss()) {
      state.SkipWithError("the peak resident size cannot be reset");
      break;
    }
    const qint64 before = StatusKb("VmHWM:");
    TRssSampler sampler;
    state.ResumeTiming();
    const TArchiveResult written = Parts(board).Recorder.WriteContents(target);
    state.PauseTiming();
    const qint64 sampled = sampler.Stop();
    if (!written.Ok) {
      state.SkipWithError(qPrintable(written.Message));
      break;
    }
    const qint64 peak = std::max(StatusKb("VmHWM:"), sampled);
    peakIncrease = std::max(peakIncrease, double(peak - before) * 1024.0);
    state.ResumeTiming();
  }
  const TTimeline& t = board.Timeline();
  const double own = TimelineBytes(t);
  state.counters["timeline_MB"] = own / 1e6;
  state.counters["peak_rss_increase_MB"] = peakIncrease / 1e6;
  state.counters["peak_over_timeline"] = own > 0 ? peakIncrease / own : 0;
  state.counters["contents_MB"] = double(QFileInfo(target).size()) / 1e6;
  state.counters["headers"] = double(t.RecHeaderList.size());
  state.counters["details"] = double(t.RecDetailList.size());
  state.counters["points"] = double(t.RecPtList.size());
}
BENCHMARK(BM_WriteContentsOfAnHourLecture)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

void BM_SampleAppend(benchmark::State& state) {
  TBenchBoard bench;
  QString error;
  if (!bench.Fill({1, 0, 2, 12345}, &error)) {
    state.SkipWithError(qPrintable(error));
    return;
  }
  TBoard& board = bench.Board();
  TBoardProbe parts = Parts(board);
  if (state.range(0) != 0) {
    parts.Recorder.BeginTimeline(mkAudio);
    parts.Recorder.AppendStartObjects();
    parts.Clock.SetRecState(rsRecording);
  }
  TDrawObj o = NoteEvent(board.Doc(), okFreePen, 0);
  o.DrawClass = dcStroke;
  o.BoardWidth = board.Canvas().Width();
  o.BoardHeight = board.Canvas().Height();
  int32_t id = parts.Doc.AppendObject(o, {}, TLiveDraw::Drawing);
  TPoints pt;
  pt.PtKind = pkMiddle;
  int n = 0;
  for (auto _ : state) {
    pt.Pt = pt.OrgPt = pt.SparePt = QPoint(n % 1900, n % 1000);
    pt.Time = n * 0.004;
    parts.Doc.AppendSample(id, pt, QRect(pt.Pt, QSize(1, 1)));
    if (++n % 200 == 0) {
      // A stroke ends and the next begins, outside the time.
      state.PauseTiming();
      parts.Doc.ReplaceObject(id, *board.Doc().Obj(id), {}, TLiveDraw::Drawn);
      id = parts.Doc.AppendObject(o, {}, TLiveDraw::Drawing);
      state.ResumeTiming();
    }
  }
  state.counters["timeline_samples"] = double(board.Timeline().RecPtList.size());
}
// Within the room both lists have from the start, so none regrows.
BENCHMARK(BM_SampleAppend)->Arg(0)->Arg(1)->ArgName("timeline")->Iterations(60000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The lecture's board goes while the application is still there.
  gLecture.reset();
  return 0;
}
