// The note list on the 20-note benchmark presentation (1,000 free-pen strokes
// of 100 samples per note, 1920 x 1080): from the button until the dialog
// shows, until the thumbnails it shows without scrolling are there, and
// until every thumbnail is there. Only the current note has a
// cache picture after Fill, so the other nineteen are composed on demand
// (arg 0); with every cache picture in place they are only read and scaled
// (arg 1).
#include "engine/notes/uNoteCollection.h"
#include "../tests/support/boardProbe.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "forms/notes/uNoteList.h"
#include "uBenchPresentation.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace inkora;

TBenchBoard& benchBoard() {
  static std::unique_ptr<TBenchBoard> board = [] {
    auto b = std::make_unique<TBenchBoard>();
    QString error = b->Error();
    if (error.isEmpty()) b->Fill({20, 1000, 100, 12345}, &error);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "cannot make the benchmark presentation: %s\n", qPrintable(error));
      std::exit(1);
    }
    return b;
  }();
  return *board;
}

void BM_NoteList(benchmark::State& state) {
  TBoard& board = benchBoard().Board();
  const bool cached = state.range(0) != 0;
  const TNoteListContext parts = Parts(board).NoteList;
  double openMs = 0, firstMs = 0, allMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Parts(board).Notes.StoreNoteCache(board.Doc().CurNote());
    const QStringList& caches = board.Doc().CacheIndex();
    for (int i = 0; i < caches.size(); ++i) {
      const QString file = board.Doc().CacheFolder() + caches[i];
      if (cached) {
        if (!QFile::exists(file)) Parts(board).Notes.NotePicture(i + 1);
      } else if (i + 1 != board.Doc().CurNote()) {
        QFile::remove(file);
      }
    }
    state.ResumeTiming();

    QElapsedTimer clock;
    clock.start();
    // What the button does before the dialog: the note shown is stored.
    Parts(board).Notes.StoreNoteCache(board.Doc().CurNote());
    TNoteListSession session(parts, Parts(board).Notes, Parts(board).Project);
    TfrmNoteList dialog(session);
    dialog.show();
    QCoreApplication::processEvents();
    const double open = double(clock.nsecsElapsed()) / 1e6;
    // The items the dialog shows without scrolling.
    QSet<int> visible;
    for (int i = 0; i < dialog.lv1->count(); ++i)
      if (dialog.lv1->visualItemRect(dialog.lv1->item(i)).intersects(dialog.lv1->viewport()->rect())) visible << i;
    double firstScreen = visible.isEmpty() ? open : 0;
    // Sleep until the last thumbnail arrives, leaving the cores to the workers.
    QEventLoop wait;
    QObject::connect(&session.Thumbnails(), &TNoteThumbnails::Ready, &wait, [&](int index) {
      if (visible.remove(index) && visible.isEmpty()) firstScreen = double(clock.nsecsElapsed()) / 1e6;
      if (dialog.ThumbnailsPending() == 0) wait.quit();
    });
    if (dialog.ThumbnailsPending() > 0) wait.exec();
    dialog.repaint();
    const double all = double(clock.nsecsElapsed()) / 1e6;
    openMs += open;
    firstMs += firstScreen;
    allMs += all;
    state.SetIterationTime(all / 1e3);
  }
  state.counters["open_ms"] = benchmark::Counter(openMs, benchmark::Counter::kAvgIterations);
  state.counters["first_screen_ms"] = benchmark::Counter(firstMs, benchmark::Counter::kAvgIterations);
  state.counters["all_thumbnails_ms"] = benchmark::Counter(allMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NoteList)->ArgName("cached")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
