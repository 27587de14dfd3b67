// Cost of one pointer sample of a freehand stroke: TBoard::pbMouseMove plus the
// copy of the changed rectangle from BackBuffer to the screen, as the board
// window's paint does it. One benchmark iteration is one sample.
//
// What is timed: only the pbMouseMove calls of each stroke (manual timing, one
// clock pair per stroke). The press and the release of every stroke run
// outside that time and are reported on their own as down_up_ns_per_stroke.
// allocs_per_sample counts malloc/calloc/realloc and operator new calls made
// during the timed pbMouseMove calls.
//
// The second argument runs the pen while a recording with timeline runs (1)
// or none (0): every sample is then also logged into the timeline by its
// recorder, as during a lecture recording. (The capture graph's own work runs
// on its threads; inkora_bench_recording measures it.)
#include "engine/uBoard.h"
#include "../tests/support/boardProbe.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"
#include "uBenchPen.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// ---- heap-allocation counting ----
//
// malloc, calloc and realloc are replaced in the executable, so calls from Qt
// and the C++ library land here too; they forward to glibc's allocator, which
// free() belongs to. operator new goes straight to glibc, so it counts once.
// To see where counted allocations come from, run under gdb with
//   break malloc if gCounting._M_base._M_i
// (likewise calloc, realloc, 'operator new(unsigned long)') and take a backtrace.

namespace {

std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocs{0};

void NoteAlloc() {
  if (gCounting.load(std::memory_order_relaxed)) gAllocs.fetch_add(1, std::memory_order_relaxed);
}

// Allocations made by f.
template <class F>
uint64_t CountAllocs(F&& f) {
  const uint64_t before = gAllocs.load(std::memory_order_relaxed);
  gCounting.store(true, std::memory_order_relaxed);
  f();
  gCounting.store(false, std::memory_order_relaxed);
  return gAllocs.load(std::memory_order_relaxed) - before;
}

}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);

void* malloc(size_t size) noexcept {
  NoteAlloc();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  NoteAlloc();
  return __libc_calloc(count, size);
}
void* realloc(void* ptr, size_t size) noexcept {
  NoteAlloc();
  return __libc_realloc(ptr, size);
}
}

namespace {
void* NewBlock(size_t size) {
  NoteAlloc();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* NewAlignedBlock(size_t size, std::align_val_t align) {
  NoteAlloc();
  const auto a = static_cast<size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return NewBlock(size); }
void* operator new[](size_t size) { return NewBlock(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  NoteAlloc();
  return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  NoteAlloc();
  return __libc_malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) { return NewAlignedBlock(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return NewAlignedBlock(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

// ---- the pens ----

namespace {

using namespace inkora;
using namespace inkora::bench;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void RunPen(benchmark::State& state, uint8_t tool) {
  TSettings settings;
  TScreenHost host;
  TBoard board(settings, TBoardPorts{host, host});  // no tablet: the brush pen takes the mouse width rule
  host.Attach(board);
  Parts(board).Tools.SetPenWidth(int32_t(state.range(0)));
  Parts(board).Tools.SetTool(tool);
  Parts(board).Tools.SetTransMode(0);
  board.SetBoardSize(kBoardSize);
  const bool recording = state.range(1) != 0;
  if (recording) {
    Parts(board).Recorder.BeginTimeline(mkAudio);
    Parts(board).Recorder.AppendStartObjects();
    Parts(board).Clock.SetRecState(rsRecording);
  }

  const std::vector<TStroke>& strokes = Strokes();
  size_t next = 0;
  // While recording the clock runs on as the recording clock's ticks move it.
  double clock = 0;
  auto draw = [&](const TStroke& s) {
    for (int i = 1; i <= kSamplesPerStroke; ++i) {
      if (recording) Parts(board).Clock.SetRecClock(clock += 0.004);
      board.pbMouseMove(ssLeft, s[i].x(), s[i].y());
    }
  };
  for (int i = 0; i < kWarmUpStrokes; ++i) {
    const TStroke& s = strokes[next++ % strokes.size()];
    board.pbMouseDown(TMouseButton::Left, ssLeft, s[0].x(), s[0].y());
    draw(s);
    board.pbMouseUp(TMouseButton::Left, ssLeft, s.back().x(), s.back().y());
  }

  uint64_t sampleAllocs = 0, downUpAllocs = 0;
  double downUpSeconds = 0;
  int64_t strokeCount = 0;
  while (state.KeepRunningBatch(kSamplesPerStroke)) {
    const TStroke& s = strokes[next++ % strokes.size()];
    // Emptying the presentation empties the timeline too (keeping its room).
    if (board.Doc().PtList().size() > kModelSampleLimit) Parts(board).Doc.Clear();

    const auto t0 = Clock::now();
    downUpAllocs += CountAllocs([&] { board.pbMouseDown(TMouseButton::Left, ssLeft, s[0].x(), s[0].y()); });
    const auto t1 = Clock::now();
    sampleAllocs += CountAllocs([&] { draw(s); });
    const auto t2 = Clock::now();
    downUpAllocs += CountAllocs([&] { board.pbMouseUp(TMouseButton::Left, ssLeft, s.back().x(), s.back().y()); });
    const auto t3 = Clock::now();

    state.SetIterationTime(Seconds(t2 - t1));
    downUpSeconds += Seconds(t1 - t0) + Seconds(t3 - t2);
    ++strokeCount;
  }

  using benchmark::Counter;
  state.counters["allocs_per_sample"] = Counter(double(sampleAllocs), Counter::kAvgIterations);
  if (recording) state.counters["timeline_samples"] = Counter(double(board.Timeline().RecPtList.size()));
  if (strokeCount > 0) {
    state.counters["down_up_ns_per_stroke"] = Counter(downUpSeconds * 1e9 / double(strokeCount));
    state.counters["down_up_allocs_per_stroke"] = Counter(double(downUpAllocs) / double(strokeCount));
  }
}

void BM_FreePenSample(benchmark::State& state) { RunPen(state, tcFreePen); }
void BM_BrushPenSample(benchmark::State& state) { RunPen(state, tcBrushPen); }

// Arguments: pen width, recording with timeline (0 no, 1 yes).
BENCHMARK(BM_FreePenSample)->ArgsProduct({{1, 10}, {0, 1}})->ArgNames({"width", "timeline"})->UseManualTime();
BENCHMARK(BM_BrushPenSample)->ArgsProduct({{1, 10}, {0, 1}})->ArgNames({"width", "timeline"})->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
