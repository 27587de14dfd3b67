// The lecture player's engine on a generated one-hour lecture (200 note
// changes, 40,000 strokes of 100 samples, 2,000 moves, an hour of WMA sound
// at 1920x1080; made once and cached, see support/lectureGenerator.h).
//
// BM_OpenUntilFirstFrame: a contents file opened into a fresh work folder
// until the frame at the lecture's start is made; the rest of the open goes
// on in the background (counter prepared_s: until everything is indexed).
// BM_OpenWhole: the synchronous Open, everything read and indexed, for
// comparison.
// BM_Seek: 50 seeks to random times through the renderer, as the player
// makes them; counters median_ms and worst_ms (wall time), cpu_ms (the
// process's CPU time per seek, all threads: what a seek costs on an idle
// machine at most, whatever else runs on this one).
// BM_ReplayAt1x: a minute of the lecture played at 30 frames a second
// through the renderer, as the player follows the media clock; counter
// core_share: the process's CPU time over the minute (1.0: one whole core).
#include "support/lectureGenerator.h"
#include "uBenchMain.h"

#include "engine/replay/uLectureReplay.h"
#include "engine/replay/uReplayRenderer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace inkora;

QString lecturePath(benchmark::State& state) {
  static QString path, error;
  if (path.isEmpty() && error.isEmpty()) {
    path = GeneratedLecture(HourLecture(), &error);
    if (path.isEmpty() && error.isEmpty()) error = QStringLiteral("no lecture");
  }
  if (path.isEmpty()) state.SkipWithError(qPrintable(error));
  return path;
}

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The lecture opened once for the seeks and the replay, fully prepared.
struct TOpened {
  QTemporaryDir Dir;
  TLectureReplay Replay;
  QString Error;
};
TOpened& opened(benchmark::State& state) {
  static std::unique_ptr<TOpened> o;
  if (!o) {
    o = std::make_unique<TOpened>();
    const QString path = lecturePath(state);
    if (path.isEmpty()) return *o;
    if (!o->Replay.Open(path, o->Dir.filePath("work") + "/", &o->Error)) state.SkipWithError(qPrintable(o->Error));
  }
  if (!o->Error.isEmpty()) state.SkipWithError(qPrintable(o->Error));
  return *o;
}

void BM_OpenUntilFirstFrame(benchmark::State& state) {
  const QString path = lecturePath(state);
  if (path.isEmpty()) return;
  double prepared = 0, cpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto replay = std::make_unique<TLectureReplay>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    QString error;
    if (!replay->OpenAsync(path, dir.filePath("work") + "/", &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    TReplayRenderer renderer(*replay);
    benchmark::DoNotOptimize(renderer.FrameAt(0.0).constBits());
    state.PauseTiming();
    cpuMs = std::max(cpuMs, 1000 * (processCpuSeconds() - cpu));
    if (!replay->WaitPrepared()) {
      state.SkipWithError(qPrintable(replay->PreparationError()));
      break;
    }
    prepared = std::max(prepared, seconds(start));
    replay.reset();
    state.ResumeTiming();
  }
  state.counters["prepared_s"] = prepared;
  state.counters["cpu_ms"] = cpuMs;
}
BENCHMARK(BM_OpenUntilFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_OpenWhole(benchmark::State& state) {
  const QString path = lecturePath(state);
  if (path.isEmpty()) return;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto replay = std::make_unique<TLectureReplay>();
    state.ResumeTiming();
    QString error;
    if (!replay->Open(path, dir.filePath("work") + "/", &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    benchmark::DoNotOptimize(replay->FrameAt(0.0).constBits());
    state.PauseTiming();
    replay.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

void BM_Seek(benchmark::State& state) {
  TOpened& o = opened(state);
  if (!o.Error.isEmpty() || o.Replay.FormSize().isEmpty()) return;
  const double length = std::max(1.0, o.Replay.Info().MediaDuration / 1e7);
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> at(0.0, length);
  std::vector<double> times;
  double cpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TReplayRenderer renderer(o.Replay);
    benchmark::DoNotOptimize(renderer.FrameAt(at(rng)).constBits());
    times.clear();
    state.ResumeTiming();
    const double cpu = processCpuSeconds();
    for (int i = 0; i < 50; ++i) {
      const double t = at(rng);
      const auto start = std::chrono::steady_clock::now();
      QRect changed;
      benchmark::DoNotOptimize(renderer.FrameAt(t, &changed).constBits());
      times.push_back(seconds(start));
    }
    cpuMs = 1000 * (processCpuSeconds() - cpu) / 50;
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = 1000 * (times[24] + times[25]) / 2;
    state.counters["worst_ms"] = 1000 * times.back();
    state.counters["cpu_ms"] = cpuMs;
  }
}
BENCHMARK(BM_Seek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_ReplayAt1x(benchmark::State& state) {
  TOpened& o = opened(state);
  if (!o.Error.isEmpty() || o.Replay.FormSize().isEmpty()) return;
  constexpr double kFrom = 1800.0, kLength = 60.0, kStep = 1.0 / 30;
  double share = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TReplayRenderer renderer(o.Replay);
    benchmark::DoNotOptimize(renderer.FrameAt(kFrom).constBits());
    state.ResumeTiming();
    const double cpu = processCpuSeconds();
    for (int i = 1; i <= int(kLength / kStep); ++i) {
      QRect changed;
      benchmark::DoNotOptimize(renderer.FrameAt(kFrom + i * kStep, &changed).constBits());
    }
    share = std::max(share, (processCpuSeconds() - cpu) / kLength);
  }
  state.counters["core_share"] = share;
}
BENCHMARK(BM_ReplayAt1x)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
