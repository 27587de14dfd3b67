// Full recomposite of a 1920 x 1080 note holding N free-pen strokes of 100
// samples each (width 3): the cost of every edit that redraws the note.
// BM_RecompositeNote composites without a cache of smoothed paths (as an
// export does); BM_RecompositeNoteCached as the board does, cold and warm.
#include "render/uNoteCompose.h"
#include "render/uStrokePathCache.h"
#include "model/uDocument.h"
#include "model/uSettings.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace inkora;

constexpr QSize kBoard(1920, 1080);
constexpr int kSamplesPerStroke = 100;

// Smooth random strokes: a wandering direction, 2..6 px per sample, kept on the board.
void fillNote(TDocument& model, int strokes) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const TColor colors[] = {0x000000, 0x0000FF, 0xFF0000, 0x008000};
  for (int s = 0; s < strokes; ++s) {
    TDrawObj o;
    o.Kind = okFreePen;
    o.DrawClass = dcStroke;
    o.NoteNo = 1;
    o.BoardWidth = kBoard.width();
    o.BoardHeight = kBoard.height();
    o.Width = 3;
    o.Color = colors[s % 4];
    o.ObjId = model.AppendObject(o);
    double x = 100 + unit(rng) * 1700, y = 100 + unit(rng) * 880, dir = unit(rng) * 6.283;
    for (int i = 0; i < kSamplesPerStroke; ++i) {
      dir += (unit(rng) - 0.5) * 0.6;
      const double step = 2 + unit(rng) * 4;
      x = std::clamp(x + std::cos(dir) * step, 0.0, 1919.0);
      y = std::clamp(y + std::sin(dir) * step, 0.0, 1079.0);
      TPoints p;
      p.ObjId = o.ObjId;
      p.PtKind = i == 0 ? pkFirst : (i == kSamplesPerStroke - 1 ? pkLast : pkMiddle);
      p.Pt = p.OrgPt = p.SparePt = QPoint(int(x), int(y));
      model.AppendSample(o.ObjId, p);
    }
  }
}

void BM_RecompositeNote(benchmark::State& state) {
  TDocument model;
  fillNote(model, int(state.range(0)));
  TSettings settings;
  TComposeContext ctx{settings, QString(), 1.0f};
  ctx.Bands = int(state.range(1));  // 0: one band per core; 1: the calling thread alone
  QImage target(kBoard, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    target.fill(Qt::white);
    CompositeNote(target, model, 1, ctx);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["strokes"] = double(state.range(0));
}
BENCHMARK(BM_RecompositeNote)
    ->ArgNames({"strokes", "bands"})
    ->ArgsProduct({{1000, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same with the board's cache of smoothed stroke paths. warm:1 is a
// redraw after the note was drawn once at this size (every stroke taken from
// the cache); warm:0 empties the cache before each recomposite, as a change
// of note or size or a project just read does, so every stroke is replayed
// and stored.
void BM_RecompositeNoteCached(benchmark::State& state) {
  TDocument model;
  fillNote(model, int(state.range(0)));
  TSettings settings;
  TStrokePathCache cache;
  TComposeContext ctx{settings, QString(), 1.0f};
  ctx.Bands = int(state.range(1));
  ctx.PathCache = &cache;
  const bool warm = state.range(2) != 0;
  QImage target(kBoard, QImage::Format_ARGB32_Premultiplied);
  if (warm) CompositeNote(target, model, 1, ctx);
  for (auto _ : state) {
    if (!warm) cache.Clear();
    target.fill(Qt::white);
    CompositeNote(target, model, 1, ctx);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["strokes"] = double(state.range(0));
  state.counters["held_points"] = double(cache.PointCount());
}
BENCHMARK(BM_RecompositeNoteCached)
    ->ArgNames({"strokes", "bands", "warm"})
    ->ArgsProduct({{1000, 4000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
