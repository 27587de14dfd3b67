// Exporting a recorded lecture as a WebM video at 1280x720, as
// `inkora-player --export-video` does: a three-minute lecture (a free-pen
// stroke of 100 samples drawn over 1.5 s every 2 s, a new note every 30 s,
// logged by the board's own recorder) with three minutes of Windows Media
// sound, or of a 320x240 camera with sound, made with GStreamer; exported
// through the export driver and the GStreamer writer.
//
// Counter: media_s_per_wall_s, the lecture's seconds written per second of
// wall time (above 1: faster than real time); cpu_s_per_media_s, the process's
// CPU time (all threads) per media second. Arguments: the codec (0 VP8, 1 VP9)
// and the media (0 sound, 1 camera with sound).
//
// The lecture is made here by RecordLecture; a shared generator of benchmark
// lectures can take its place there.
#include "../tests/support/boardProbe.h"
#include "../tests/support/gstPipeline.h"
#include "uBenchMain.h"
#include "uBenchPresentation.h"

#include "engine/replay/uLectureExport.h"
#include "platform/media/uWebmWriter.h"

#include <QDir>
#include <QFile>

#include <gst/gst.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>
#include <random>

namespace {

using namespace inkora;

constexpr int kLectureSeconds = 180;
constexpr double kStrokeEvery = 2.0;  // seconds
constexpr double kNoteEvery = 30.0;   // seconds
constexpr int kSamples = 100;
constexpr double kSampleStep = 0.015;  // seconds between samples

std::unique_ptr<TBenchBoard> gBoards[2];
QString gLectures[2];

// Three minutes of stereo sound as the board records it, with a camera's
// picture when camera is set.
QString MakeMedia(const QString& path, bool camera) {
  constexpr int kWaitMs = 120000;
  const int tenths = kLectureSeconds * 10;
  if (!camera) return test::makeTestWma(path, tenths, kWaitMs);
  return test::makeTestWmv(path,
                           QStringLiteral("videotestsrc num-buffers=%1 pattern=ball ! "
                                          "video/x-raw,format=I420,width=320,height=240,framerate=25/1 ! avenc_wmv2")
                               .arg(kLectureSeconds * 25),
                           tenths, kWaitMs);
}

bool RecordLecture(bool camera, QString* error) {
  gst_init(nullptr, nullptr);
  std::unique_ptr<TBenchBoard>& lecture = gBoards[camera];
  lecture = std::make_unique<TBenchBoard>();
  if (!lecture->Error().isEmpty()) {
    *error = lecture->Error();
    return false;
  }
  if (!lecture->Fill({1, 0, 2, 12345}, error)) return false;
  TBoard& board = lecture->Board();
  TBoardProbe parts = Parts(board);
  const TMediaKind kind = camera ? mkVideo : mkAudio;
  parts.Clock.SetRecClock(0);
  parts.Recorder.BeginTimeline(kind);
  parts.Recorder.AppendStartObjects();
  parts.Clock.SetRecState(rsRecording);
  parts.Tools.SetTool(tcFreePen);

  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const QSize size = board.BackBuffer().size();
  double nextNote = kNoteEvery;
  for (double t = 1.0; t + kSamples * kSampleStep < kLectureSeconds; t += kStrokeEvery) {
    if (t >= nextNote) {
      parts.Clock.SetRecClock(t);
      if (!parts.Notes.NewNote(pkPlainNote)) {
        *error = QStringLiteral("cannot make a new note");
        return false;
      }
      nextNote += kNoteEvery;
    }
    parts.Tools.SetPenWidth(1 + int(unit(rng) * 8));
    double x = 100 + unit(rng) * (size.width() - 200), y = 100 + unit(rng) * (size.height() - 200);
    double dir = unit(rng) * 2 * std::numbers::pi;
    parts.Clock.SetRecClock(t);
    board.pbMouseDown(TMouseButton::Left, ssLeft, int(x), int(y));
    for (int i = 1; i < kSamples; ++i) {
      dir += (unit(rng) - 0.5) * 0.6;
      x = std::clamp(x + std::cos(dir) * 5, 0.0, size.width() - 1.0);
      y = std::clamp(y + std::sin(dir) * 5, 0.0, size.height() - 1.0);
      parts.Clock.SetRecClock(t + i * kSampleStep);
      if (i + 1 < kSamples)
        board.pbMouseMove(ssLeft, int(x), int(y));
      else
        board.pbMouseUp(TMouseButton::Left, 0, int(x), int(y));
    }
  }
  parts.Clock.SetRecState(rsStopped);
  const QString made =
      MakeMedia(board.Doc().WorkFolder() + TTimelineRecorder::MediaFileName(kind), camera);
  if (!made.isEmpty()) {
    *error = made;
    return false;
  }
  gLectures[camera] = board.Doc().WorkFolder() + "../lecture.ikt";
  const TArchiveResult written = parts.Recorder.WriteContents(gLectures[camera]);
  if (!written.Ok) *error = written.Message;
  return written.Ok;
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_ExportLecture1280x720(benchmark::State& state) {
  const bool camera = state.range(1) == 1;
  if (!gBoards[camera]) {
    QString error;
    if (!RecordLecture(camera, &error)) {
      gBoards[camera].reset();
      state.SkipWithError(qPrintable(error));
      return;
    }
  }
  TWebmWriterOptions options;
  options.Codec = state.range(0) == 1 ? TVideoCodec::VP9 : TVideoCodec::VP8;
  double media = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    TWebmWriter writer(options);
    TLectureExport exporter(writer);
    QString error;
    if (!exporter.Open(gLectures[camera], dir.filePath("work") + "/", &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    if (exporter.MediaPath().isEmpty()) {
      state.SkipWithError("the lecture's media does not play");
      break;
    }
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    const TExportResult result =
        exporter.Write(dir.filePath("lecture.webm"), {}, nullptr, nullptr, &error);
    state.PauseTiming();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += CpuSeconds() - cpuBefore;
    media += exporter.Duration();
    if (result != TExportResult::Done) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    state.ResumeTiming();
  }
  state.counters["media_s_per_wall_s"] = wall > 0 ? media / wall : 0;
  state.counters["cpu_s_per_media_s"] = media > 0 ? cpu / media : 0;
}
BENCHMARK(BM_ExportLecture1280x720)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"vp9", "camera"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
