// Zoom on a 1920 x 1080 note of 1,000 free-pen strokes of 100 samples (the
// real board, its plain-note background in the work folder):
//  - 100 % to 400 % until the screen shows it (the step, the composite of
//    the window the board shows, the copy to a screen image);
//  - one scroll step at 400 % until the screen shows it: a wheel notch
//    down or up (60 px), one sideways, and one navigator move (both);
//  - the process's memory at 400 % and at about 1,000 % (a zoom rectangle
//    a tenth of the board wide), against 100 %.
#include "engine/zoom/uZoom.h"
#include "../tests/support/boardProbe.h"
#include "uBenchPresentation.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace inkora;

TBenchBoard& benchBoard() { return OneNoteBenchBoard(); }

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMB(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
  return -1;
}

// Starts the peak resident size afresh (Linux 4.0 and later).
void resetPeak() {
  QFile f("/proc/self/clear_refs");
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void BM_Zoom100To400ToScreen(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  TZoom& zoom = Parts(board).Zoom;
  IBoardView& view = Parts(board).View;
  for (auto _ : state) {
    zoom.ZoomCommand(zs400);
    view.UpdateNow();
    state.PauseTiming();
    zoom.ZoomCommand(zs100);
    view.UpdateNow();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(benchBoard().Screen().constBits());
}
BENCHMARK(BM_Zoom100To400ToScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

enum TStep { kVertical, kHorizontal, kDiagonal };

void BM_ScrollStepAt400ToScreen(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  TZoom& zoom = Parts(board).Zoom;
  IBoardView& view = Parts(board).View;
  zoom.ZoomCommand(zs400);
  const QPoint start(3000, 1600);
  zoom.SetScroll(start.x(), start.y());
  view.UpdateNow();
  const QPoint step = TStep(state.range(0)) == kVertical     ? QPoint(0, 60)
                      : TStep(state.range(0)) == kHorizontal ? QPoint(60, 0)
                                                             : QPoint(60, 34);
  bool out = false;
  for (auto _ : state) {
    // There and back: each step brings a strip into view.
    out = !out;
    const QPoint at = out ? start + step : start;
    zoom.SetScroll(at.x(), at.y());
    view.UpdateNow();
  }
  benchmark::DoNotOptimize(benchBoard().Screen().constBits());
  zoom.ZoomCommand(zs100);
}
BENCHMARK(BM_ScrollStepAt400ToScreen)
    ->ArgName("step")
    ->Arg(kVertical)
    ->Arg(kHorizontal)
    ->Arg(kDiagonal)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The memory a zoom holds: resident size at the factor, and the peak
// while it was reached, against 100 %.
void BM_ZoomMemory(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  TZoom& zoom = Parts(board).Zoom;
  IBoardView& view = Parts(board).View;
  const double at100 = statusMB("VmRSS");
  double rss = 0, peak = 0;
  for (auto _ : state) {
    resetPeak();
    if (state.range(0) == 400) {
      zoom.ZoomCommand(zs400);
    } else {
      // A band a tenth of the board wide, plus a pixel: just inside the limit.
      zoom.ZoomCommand(zsRect);
      zoom.ZoomRectFinish({0, 0}, {193, 109});
    }
    view.UpdateNow();
    rss = statusMB("VmRSS");
    peak = statusMB("VmHWM");
    state.PauseTiming();
    zoom.ZoomCommand(zs100);
    state.ResumeTiming();
  }
  state.counters["factor_percent"] = state.range(0) == 400 ? 400 : 100.0 * 19101 / 1920;
  state.counters["rss_100_MB"] = at100;
  state.counters["rss_MB"] = rss;
  state.counters["peak_MB"] = peak;
  state.counters["window_MB"] = double(board.BackBuffer().sizeInBytes()) / (1024 * 1024);
}
BENCHMARK(BM_ZoomMemory)->ArgName("percent")->Arg(400)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
