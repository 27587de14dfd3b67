// The tool bar at start-up: rendering every picture the two docked panels
// show from the SVG glyphs (at ratio 1 and 2), and building the board form
// with both panels, its sub-toolbar and its width slider.
#include "forms/board/uBoardWindow.h"
#include "forms/toolbars/uButtonArt.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"

#include <QApplication>

namespace {

using namespace inkora;

// What the panels ask for when they are first shown: each base in its four states.
QStringList startupNames() {
  QStringList names;
  for (const QString& base : ButtonPictureBases())
    for (const char* s : {"", "_OVER", "_DOWN", "_SELECT"}) names << base + s;
  return names;
}

void BM_RenderArtwork(benchmark::State& state) {
  const QStringList names = startupNames();
  const qreal dpr = state.range(0);
  for (auto _ : state) {
    ClearButtonPictures();
    for (const QString& n : names) benchmark::DoNotOptimize(ButtonPicture(n, dpr).cacheKey());
  }
  state.counters["pictures"] = double(names.size());
}
BENCHMARK(BM_RenderArtwork)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BuildBoardWithBars(benchmark::State& state) {
  for (auto _ : state) {
    ClearButtonPictures();
    TSettings settings;
    TBoardWindow window(settings);
    TfrmCanvas& form = window.Form();
    benchmark::DoNotOptimize(form.Bar(false));
  }
}
BENCHMARK(BM_BuildBoardWithBars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
