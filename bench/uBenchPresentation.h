// Benchmark presentations: a board filled with many notes of smooth random
// free-pen strokes, built the way the board builds a presentation, and
// written as a project file by the real WriteProject.
#pragma once

#include "engine/uBoard.h"
#include "engine/ports/uBoardView.h"
#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uUserPrompts.h"
#include "formats/uArchive.h"
#include "model/uSettings.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <random>

namespace inkora {

inline constexpr QSize kBenchBoardSize(1920, 1080);

struct TBenchPresentationSize {
  int Notes = 20;
  int Strokes = 1000;  // per note
  int Samples = 100;   // per stroke
  uint32_t Seed = 12345;
};

// Why a size cannot be made into a project that opens again; empty when it
// can. Notes >= 1, Strokes >= 0, Samples >= 2, and the object and sample
// counts within what the project streams hold.
QString CheckBenchPresentationSize(const TBenchPresentationSize& size);

// A board nobody looks at: a silent host, default settings, the note size
// kBenchBoardSize, and work and cache folders of its own in a private
// temporary folder that goes with it. Ready for Fill or ReadProject.
class TBenchBoard {
 public:
  // capture: what measures a recorded media file (a contents file records
  // its duration); none: it lasts 0.
  explicit TBenchBoard(ICaptureGraph* capture = nullptr);
  ~TBenchBoard();
  TBenchBoard(const TBenchBoard&) = delete;
  TBenchBoard& operator=(const TBenchBoard&) = delete;

  // Empty when the folders were made; else why not (the board is unusable).
  const QString& Error() const { return FError; }

  // Starts an empty presentation and fills it: note 1, then each further
  // note made as the board makes one, each followed by its strokes; the
  // presentation is then modified. Only the current note's picture shows its
  // strokes: the cache pictures of the others are not rebuilt (WriteProject
  // does not use them). False with *error when a note picture could not be
  // written.
  bool Fill(const TBenchPresentationSize& size, QString* error = nullptr);

  TBoard& Board() { return FBoard; }

  // From now on the board is shown on a screen of its own: each UpdateNow
  // copies what was shown since from BackBuffer to it, as the board window's
  // paint does.
  void ShowOnScreen() {
    FHost.Source = &FBoard.Canvas();
    FHost.Screen = QImage(FBoard.BackBuffer().size(), QImage::Format_ARGB32_Premultiplied);
  }
  const QImage& Screen() const { return FHost.Screen; }

 private:
  struct TSilentHost final : IBoardView, IUserPrompts {
    QString LastError;
    const TNoteCanvas* Source = nullptr;
    QImage Screen;
    QRect Pending;  // note pixels
    void ShowRect(const QRect& r) override {
      if (Source) Pending |= r;
    }
    // The screen shows the canvas's window (all of a note at 100 %).
    void UpdateNow() override {
      if (!Source || Pending.isEmpty()) return;
      const QRect r = Pending.translated(-Source->Origin()) & Screen.rect() & Source->BackBuffer().rect();
      Pending = QRect();
      if (r.isEmpty()) return;
      QPainter g(&Screen);
      g.setCompositionMode(QPainter::CompositionMode_Source);
      g.drawImage(r, Source->BackBuffer(), r);
    }
    void ShowPopupMenu() override {}
    void SetPaintCursor(TBoardCursor) override {}
    void ShowError(const QString& message) override { LastError = message; }
  };

  QTemporaryDir FDir;
  TSettings FSettings;
  TSilentHost FHost;
  TBoard FBoard;
  QString FError;
};

// The benchmark programs' board: one note of 1,000 free-pen strokes of 100
// samples, composited and shown on a screen of its own; made on first use
// (the program exits with a message when it cannot be).
TBenchBoard& OneNoteBenchBoard();

// Appends `strokes` free-pen strokes of `samples` samples each to the current
// note of board, at the board's size: a wandering direction, 2..6 px per
// sample, kept on the board; palette colours other than the note colour, and
// widths 1..10. samples >= 2. sampleStep: the board's recording clock
// advances by this many seconds before each sample after a stroke's first
// (0: a stroke's samples all carry the time it began).
void AppendBenchStrokes(TBoard& board, int strokes, int samples, std::mt19937& rng, double sampleStep = 0);

// Moves stroke id of board by d as the select tool applies a move: its
// samples, bounds and end points, in one transform change.
void MoveBenchStroke(TBoard& board, int32_t id, QPoint d);

// Makes the presentation on a board of its own and writes it to path with
// WriteProject.
TArchiveResult WriteBenchPresentation(const TBenchPresentationSize& size, const QString& path);

}  // namespace inkora
