// Selecting and transforming on a 1920 x 1080 note of 1,000 free-pen strokes
// of 100 samples (the real board, its plain-note background in the work
// folder):
//  - HitTest for a point of the topmost stroke and for one of the bottom
//    stroke that no other stroke covers (a walk of the whole stack);
//  - one apply (move, resize or turn of one selected stroke) until the
//    screen shows it: the apply, the document's change, the recomposite of
//    where the stroke was and is, and the copy of that area to a screen
//    image, as the board window's paint does;
//  - an area erase whose band touches about 50 strokes, and a paste of 100
//    strokes, each until the screen shows it;
//  - a full recomposite of the note, for comparison.
#include "engine/editing/uClipboard.h"
#include "../tests/support/boardProbe.h"
#include "engine/editing/uErasing.h"
#include "engine/editing/uHitTest.h"
#include "engine/editing/uSelecting.h"
#include "engine/editing/uTransforms.h"
#include "uBenchPresentation.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace inkora;

// The board, filled once for every benchmark of this program, with the select tool.
TBenchBoard& benchBoard() {
  static TBenchBoard& board = [] () -> TBenchBoard& {
    TBenchBoard& b = OneNoteBenchBoard();
    Parts(b.Board()).Tools.SetTool(tcSelect);
    return b;
  }();
  return board;
}

// The strokes in list order (note 1 also holds its page and note events).
std::vector<int32_t> strokeIds(const TDocument& doc) {
  std::vector<int32_t> ids;
  for (const TDrawObj& o : doc.ObjList())
    if (o.Kind == okFreePen && !o.Deleted) ids.push_back(o.ObjId);
  return ids;
}

// A sample of stroke id where HitTest finds that stroke.
QPoint pointOf(const TDocument& doc, int32_t id, QSize board) {
  QPoint found(-1, -1);
  doc.ForEachSample(id, [&](const TPoints& p) {
    if (found.x() < 0 && HitTest(doc, doc.CurNote(), board, p.Pt) == id) found = p.Pt;
  });
  return found;
}

void BM_HitTest(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  const TDocument& doc = board.Doc();
  const std::vector<int32_t> ids = strokeIds(doc);
  // The top stroke, or the lowest stroke with a point no other covers.
  int32_t target = -1;
  QPoint at(-1, -1);
  if (state.range(0) == 0) {
    target = ids.back();
    at = pointOf(doc, target, board.Canvas().Size());
  } else {
    for (int32_t id : ids) {
      at = pointOf(doc, id, board.Canvas().Size());
      if (at.x() >= 0) {
        target = id;
        break;
      }
    }
  }
  if (at.x() < 0) {
    state.SkipWithError("no point found");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(HitTest(doc, doc.CurNote(), board.Canvas().Size(), at));
  state.counters["objects_walked"] = double(doc.ObjCount() - target);
}
BENCHMARK(BM_HitTest)->ArgName("from_bottom")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

enum TEdit { kMove, kResize, kRotate };

void BM_ApplyToScreen(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  TEditContext e = Parts(board).Edit;
  const std::vector<int32_t> ids = strokeIds(board.Doc());
  const int32_t id = ids[ids.size() / 2];
  ClearSelection(e);
  AddToSelection(e, id);
  const TDrawObj& obj = *board.Doc().Obj(id);
  bool there = false;
  QRect shown;
  for (auto _ : state) {
    // Each edit and the next one undo each other, so the note stays as it is.
    there = !there;
    const QPoint centre(int(obj.Bounds.X + obj.Bounds.Width / 2), int(obj.Bounds.Y + obj.Bounds.Height / 2));
    switch (TEdit(state.range(0))) {
      case kMove: {
        TFrameDrag drag = BeginFrameDrag(e, centre);
        const QPoint to = centre + (there ? QPoint(40, 25) : QPoint(-40, -25));
        DragMove(e, drag, to);
        ApplyMove(e, drag, to);
        break;
      }
      case kResize: {
        TFrameDrag drag = BeginFrameDrag(e, centre, kHandleBottomRight);
        const QPoint corner(int(obj.Bounds.X + obj.Bounds.Width), int(obj.Bounds.Y + obj.Bounds.Height));
        const QPoint to = corner + (there ? QPoint(30, 20) : QPoint(-30, -20));
        DragResize(e, drag, to);
        ApplyResize(e, drag);
        break;
      }
      case kRotate: {
        TFrameDrag drag = BeginFrameDrag(e, centre);
        DragRotate(e, drag, there ? centre + QPoint(100, -60) : centre - QPoint(0, 100));
        ApplyRotate(e, drag);
        break;
      }
    }
  }
  benchmark::DoNotOptimize(benchBoard().Screen().constBits());
}
BENCHMARK(BM_ApplyToScreen)
    ->ArgName("edit")
    ->Arg(kMove)
    ->Arg(kResize)
    ->Arg(kRotate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AreaEraseToScreen(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  TEditContext e = Parts(board).Edit;
  ClearSelection(e);
  // A band dragged out from the middle of the note, grown until it touches
  // about 50 strokes.
  QPoint from(960, 540), to(960, 540);
  while (ObjectsInBand(board.Doc(), board.Doc().CurNote(), board.Canvas().Size(), from, to).size() < 50 &&
         to.x() < 1900)
    to += QPoint(3, 2);
  int erased = 0;
  for (auto _ : state) {
    erased = EraseInBand(e, from, to);
    state.PauseTiming();
    // The erased strokes come back for the next round.
    std::vector<TObjectEdit> back;
    for (const TDrawObj& o : board.Doc().ObjList())
      if (o.Deleted && o.Kind == okFreePen) {
        back.push_back({o.ObjId, o, {}});
        back.back().Changed.Deleted = 0;
      }
    Parts(board).Doc.TransformObjects(back, TTransformKind::None, {});
    state.ResumeTiming();
  }
  state.counters["erased"] = erased;
  state.counters["band_width"] = to.x() - from.x();
  state.counters["band_height"] = to.y() - from.y();
}
BENCHMARK(BM_AreaEraseToScreen)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteToScreen(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  TEditContext e = Parts(board).Edit;
  ClearSelection(e);
  const std::vector<int32_t> ids = strokeIds(board.Doc());
  for (size_t i = 0; i < 100; ++i) AddToSelection(e, ids[i * ids.size() / 100]);
  TClipboard& clipboard = Parts(board).Clipboard;
  CopySelection(e, clipboard, false);
  for (auto _ : state) {
    PasteClipboard(e, clipboard);
    state.PauseTiming();
    DeleteSelection(e);
    state.ResumeTiming();
  }
  state.counters["pasted"] = double(board.Clipboard().Clipboard.size());
}
BENCHMARK(BM_PasteToScreen)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRecompositeToScreen(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  for (auto _ : state) board.Redraw(true, true);
  benchmark::DoNotOptimize(benchBoard().Screen().constBits());
}
BENCHMARK(BM_FullRecompositeToScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
