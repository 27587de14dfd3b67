// A 640x480 camera recording with sound, as the board makes one, and the
// free pen while it runs.
//
// The camera is the test-pattern camera and the microphone the test-tone
// microphone of the capture device port (these machines have neither), so
// the figures are those of the graph itself: scaling, colour conversion,
// encoding and writing the file, and the preview handed to the interface
// thread and painted there. A real camera adds its driver's work.
//
// BM_Recording640x480: one 60-second recording (INKORA_BENCH_REC_SECONDS
// changes the length). Counters: cpu_share_one_core (process CPU time over
// wall time; 1.0 = one core busy), cpu_share_machine (the same over all
// cores), frames_expected (30 per second of the file's position),
// frames_encoded, frames_dropped (expected minus encoded, never below 0),
// rate_dropped (frames the rate keeper left out), preview_frames (frames
// painted by the interface thread).
//
// BM_FreePenSampleWhileRecording: the free pen's cost per pointer sample (as
// in inkora_bench_pen: pbMouseMove plus the copy to the screen) while such a
// recording runs in the same process.
#include "engine/uBoard.h"
#include "../tests/support/boardProbe.h"
#include "platform/media/uVideoCap.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"
#include "uBenchPen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace inkora;
using namespace inkora::bench;

const QString kProfile = QStringLiteral(INKORA_PROFILE_DIR "/Video Profiles/Camera 640x480 30 fps.prx");

// The preview corner of the board: frames painted scaled into a 320x240 image.
class TPreviewPane final : public IPreviewOwner {
 public:
  TPreviewPane() : FPane(320, 240, QImage::Format_ARGB32_Premultiplied) { FPane.fill(Qt::black); }
  QSize OwnerSize() const override { return FPane.size(); }
  void ShowPreviewFrame(const QImage& frame, const QRect& target) override {
    QPainter p(&FPane);
    p.drawImage(target, frame);
    ++Frames;
  }
  int64_t Frames = 0;

 private:
  QImage FPane;
};

double processSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One recording of the test devices into a temporary folder.
struct TRecording {
  TTestPatternDevices Devices{nullptr};
  TVideoCap Cap{Devices};
  TPreviewPane Pane;
  QTemporaryDir Dir;
  QString Error;

  bool Start() {
    if (!Cap.SelectAudioDevice(0) || !Cap.SelectVideoDevice(0)) {
      Error = QStringLiteral("test devices missing");
      return false;
    }
    Cap.SetMode(cmVideoWithSound);
    Cap.SetProfilePath(kProfile);
    Cap.SetKeepAspect(true);
    Cap.SetPreviewOwner(&Pane);
    Cap.SetOutputFile(Dir.path() + "/$Video.wmv");
    return Cap.Start(&Error);
  }
};

int recordingSeconds() {
  bool ok = false;
  const int s = qEnvironmentVariableIntValue("INKORA_BENCH_REC_SECONDS", &ok);
  return ok && s > 0 ? s : 60;
}

void BM_Recording640x480(benchmark::State& state) {
  const int seconds = recordingSeconds();
  for (auto _ : state) {
    TRecording rec;
    const double cpu0 = processSeconds();
    QElapsedTimer wall;
    wall.start();
    if (!rec.Start()) {
      state.SkipWithError(rec.Error.toStdString().c_str());
      return;
    }
    // The interface thread as during a lecture: the clock read every 10 ms,
    // preview frames painted as they come.
    QString clock;
    const QDeadlineTimer end(std::chrono::seconds{seconds});
    while (!end.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      clock = rec.Cap.PositionText();
      QThread::msleep(10);
      if (!rec.Cap.RunError().isEmpty()) {
        state.SkipWithError(rec.Cap.RunError().toStdString().c_str());
        return;
      }
    }
    const int64_t position = rec.Cap.CurrentPosition();
    rec.Cap.Stop();
    const double cpu = processSeconds() - cpu0;
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const TVideoCap::TFrameStats stats = rec.Cap.FrameStats();
    const double expected = double(position) / 1e7 * 30.0;
    state.SetIterationTime(elapsed);
    state.counters["cpu_share_one_core"] = cpu / elapsed;
    state.counters["cpu_share_machine"] = cpu / elapsed / QThread::idealThreadCount();
    state.counters["frames_expected"] = expected;
    state.counters["frames_encoded"] = double(stats.Encoded);
    state.counters["frames_dropped"] = std::max(0.0, expected - double(stats.Encoded));
    state.counters["rate_dropped"] = double(stats.Dropped);
    state.counters["preview_frames"] = double(rec.Pane.Frames);
  }
}
BENCHMARK(BM_Recording640x480)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_FreePenSampleWhileRecording(benchmark::State& state) {
  TRecording rec;
  if (!rec.Start()) {
    state.SkipWithError(rec.Error.toStdString().c_str());
    return;
  }
  TSettings settings;
  TScreenHost host;
  TBoard board(settings, TBoardPorts{host, host});
  host.Attach(board);
  Parts(board).Tools.SetPenWidth(int32_t(state.range(0)));
  Parts(board).Tools.SetTool(tcFreePen);
  Parts(board).Tools.SetTransMode(0);
  board.SetBoardSize(kBoardSize);

  const std::vector<TStroke>& strokes = Strokes();
  size_t next = 0;
  auto stroke = [&](const TStroke& s, bool timed) {
    board.pbMouseDown(TMouseButton::Left, ssLeft, s[0].x(), s[0].y());
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= kSamplesPerStroke; ++i) board.pbMouseMove(ssLeft, s[i].x(), s[i].y());
    const auto t1 = std::chrono::steady_clock::now();
    board.pbMouseUp(TMouseButton::Left, ssLeft, s.back().x(), s.back().y());
    if (timed) state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  };
  for (int i = 0; i < kWarmUpStrokes; ++i) stroke(strokes[next++ % strokes.size()], false);
  while (state.KeepRunningBatch(kSamplesPerStroke)) {
    if (board.Doc().PtList().size() > kModelSampleLimit) Parts(board).Doc.Clear();
    stroke(strokes[next++ % strokes.size()], true);
    // The interface thread also paints the preview between pointer events.
    QCoreApplication::processEvents();
  }
  const int64_t position = rec.Cap.CurrentPosition();
  rec.Cap.Stop();
  const TVideoCap::TFrameStats stats = rec.Cap.FrameStats();
  state.counters["rec_seconds"] = double(position) / 1e7;
  state.counters["rec_frames_dropped"] = std::max(0.0, double(position) / 1e7 * 30.0 - double(stats.Encoded));
  if (!rec.Cap.RunError().isEmpty()) state.SkipWithError(rec.Cap.RunError().toStdString().c_str());
}
BENCHMARK(BM_FreePenSampleWhileRecording)->Arg(1)->Arg(10)->UseManualTime()->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
