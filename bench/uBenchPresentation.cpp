/*
 * Builds the synthetic presentations the benchmarks run on, by driving a real board rather than
 * writing files by hand. CheckBenchPresentationSize keeps a size within what a project can hold;
 * TBenchBoard gives a board a temporary work folder and the benchmark host, and Fill adds notes
 * whose strokes come from AppendBenchStrokes. Strokes are added the way the pen adds them:
 * appended while drawing, sampled, then replaced with their ends and box. WriteBenchPresentation
 * saves a filled board as a project, and OneNoteBenchBoard keeps one shared, drawn board for the
 * zoom benchmarks.
 */
#include "uBenchPresentation.h"
#include "../tests/support/boardProbe.h"

#include "formats/uDrawStorage.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "formats/uProject.h"
#include "formats/uPtsStorage.h"
#include "base/uWorkFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cmath>
#include <numbers>
#include <vector>

namespace inkora {

namespace {

// Each note holds a background and a note change event besides its strokes.
constexpr qint64 kEventsPerNote = 2;

}  // namespace

// Returns an empty string when the size is usable, or the first reason it is not.
QString CheckBenchPresentationSize(const TBenchPresentationSize& size) {
  if (size.Notes < 1) return QStringLiteral("the number of notes must be at least 1");
  if (size.Strokes < 0) return QStringLiteral("the number of strokes must not be negative");
  if (size.Samples < 2) return QStringLiteral("a stroke needs at least 2 samples");
  // Each factor is below 2^31, so neither product overflows.
  const qint64 objects = qint64(size.Notes) * (qint64(size.Strokes) + kEventsPerNote);
  // For example, 200 notes of 200 strokes count 200 × 202 = 40,400 object records, the two extra
  // per note being its background and note change.
  if (objects > kMaxObjectRecords)
    return QStringLiteral("%1 objects are more than a project holds (%2)")
        .arg(objects)
        .arg(kMaxObjectRecords);
  const qint64 strokes = qint64(size.Notes) * size.Strokes;
  // Dividing instead of multiplying keeps the sample check from overflowing; the check is skipped
  // when there are no strokes.
  if (strokes > 0 && size.Samples > kMaxPointRecords / strokes)
    return QStringLiteral("more than %1 samples are more than a project holds")
        .arg(kMaxPointRecords);
  const TUnzipLimits limits;
  // Both streams must also fit the unzip limits, or a written project could not be read back.
  if (uint64_t(objects) * kObjectRecordSize > limits.MaxMemberBytes ||
      uint64_t(strokes * size.Samples) * kPointRecordSize > limits.MaxMemberBytes)
    return QStringLiteral("the object or sample stream would be larger than %1 bytes")
        .arg(limits.MaxMemberBytes);
  return {};
}

TBenchBoard::TBenchBoard(ICaptureGraph* capture)
    : FBoard(FSettings, TBoardPorts{.View = FHost, .Prompts = FHost, .Capture = capture}) {
  // Construction does not throw: a failure is kept in FError and Fill reports it.
  if (!FDir.isValid()) {
    FError = QStringLiteral("Cannot make a temporary folder: %1").arg(FDir.errorString());
    return;
  }
  const TWorkFolders folders(FDir.path());
  try {
    PrepareWorkFolders(folders);
  } catch (const EWorkAreaError& e) {
    FError = QStringLiteral("%1 %2").arg(QString::fromUtf8(e.what()), e.Detail());
    return;
  }
  Parts(FBoard).Doc.SetFolders(folders.WorkFolder, folders.CacheFolder);
  Parts(FBoard).Canvas.SetFormSize(kBenchBoardSize);
  FBoard.SetBoardSize(kBenchBoardSize);
}

TBenchBoard::~TBenchBoard() = default;

bool TBenchBoard::Fill(const TBenchPresentationSize& size, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!FError.isEmpty()) return fail(FError);
  if (const QString why = CheckBenchPresentationSize(size); !why.isEmpty()) return fail(why);
  FHost.LastError.clear();
  // A new presentation starts with one note, so note 1 is that note and only the later ones are
  // made with NewNote.
  Parts(FBoard).Notes.StartEmptyPresentation();
  if (FBoard.Notes().Count() != 1) return fail(FHost.LastError);
  // One generator for all notes, so the seed alone fixes every stroke.
  std::mt19937 rng(size.Seed);
  for (int n = 1; n <= size.Notes; ++n) {
    if (n > 1 && !Parts(FBoard).Notes.NewNote(pkPlainNote)) return fail(FHost.LastError);
    AppendBenchStrokes(FBoard, size.Strokes, size.Samples, rng);
  }
  Parts(FBoard).Doc.SetModified(true);
  return true;
}

void MoveBenchStroke(TBoard& board, int32_t id, QPoint d) {
  const TDrawObj* obj = board.Doc().Obj(id);
  if (!obj) return;
  // An unknown id is ignored; the edit shifts each sample's point and spare point by d.
  TObjectEdit edit{id, *obj, [d](TPoints& p) {
                     p.Pt += d;
                     p.SparePt += d;
                   }};
  edit.Changed.Bounds.X += float(d.x());
  edit.Changed.Bounds.Y += float(d.y());
  edit.Changed.P1 += d;
  edit.Changed.P2 += d;
  // The repainted area covers both the old and the moved box, so the stroke's old place is
  // cleared.
  const QRect area = ObjectBoundsRect(*obj) | ObjectBoundsRect(edit.Changed);
  Parts(board).Doc.TransformObjects(std::span(&edit, 1), TTransformKind::Move, area);
}

void AppendBenchStrokes(TBoard& board, int strokes, int samples, std::mt19937& rng, double sampleStep) {
  const QSize boardSize = board.BackBuffer().size();
  const double maxX = boardSize.width() - 1, maxY = boardSize.height() - 1;
  // Strokes start away from the edges, as handwriting does.
  const double marginX = std::min(100.0, maxX / 4), marginY = std::min(100.0, maxY / 4);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> width(1, 10);

  // The palette without the note colour and the automatic colour.
  std::vector<TColor> colors;
  for (int i = 0; i < kAutoColorIndex; ++i)
    if (i != board.Settings().NoteColor) colors.push_back(PaletteColors[size_t(i)]);
  std::uniform_int_distribution<size_t> color(0, colors.size() - 1);

  for (int s = 0; s < strokes; ++s) {
    TDrawObj o;
    InitDrawObj(o);
    o.Kind = okFreePen;
    o.DrawClass = dcStroke;
    o.Time = board.Clock().RecClock();
    o.NoteNo = board.Doc().CurNote();
    o.BoardWidth = boardSize.width();
    o.BoardHeight = boardSize.height();
    o.HScroll = board.Canvas().HScroll();
    o.VScroll = board.Canvas().VScroll();
    o.NoteKey = board.Doc().CurNoteKey();
    o.Width = width(rng);
    o.Color = colors[color(rng)];
    o.Transparent = 0;
    o.Angle = 0;

    double x = marginX + unit(rng) * (maxX - 2 * marginX);
    double y = marginY + unit(rng) * (maxY - 2 * marginY);
    double dir = unit(rng) * 2 * std::numbers::pi;
    int minX = int(x), maxXs = int(x), minY = int(y), maxYs = int(y);
    QPoint first, last;
    TDocument& doc = Parts(board).Doc;
    // Made as the pen makes a stroke: drawn live, so nothing redraws it.
    const int id = doc.AppendObject(o, {}, TLiveDraw::Drawing);
    for (int i = 0; i < samples; ++i) {
      if (i > 0) {
        // A positive sampleStep advances the recording clock per sample, giving each sample its
        // own time; with 0 all samples share the stroke's time.
        if (sampleStep > 0) Parts(board).Clock.SetRecClock(board.Clock().RecClock() + sampleStep);
        // A random walk: the direction turns by at most 0.3 radians and each step is 2 to 6 px,
        // clamped to the board.
        dir += (unit(rng) - 0.5) * 0.6;
        const double step = 2 + unit(rng) * 4;
        x = std::clamp(x + std::cos(dir) * step, 0.0, maxX);
        y = std::clamp(y + std::sin(dir) * step, 0.0, maxY);
      }
      TPoints p;
      p.ObjId = id;
      p.Time = board.Clock().RecClock();
      p.PtKind = i == 0 ? pkFirst : (i == samples - 1 ? pkLast : pkMiddle);
      p.Pt = p.OrgPt = p.SparePt = QPoint(int(x), int(y));
      doc.AppendSample(id, p);
      minX = std::min(minX, p.Pt.x());
      maxXs = std::max(maxXs, p.Pt.x());
      minY = std::min(minY, p.Pt.y());
      maxYs = std::max(maxYs, p.Pt.y());
      if (i == 0) first = p.Pt;
      last = p.Pt;
    }
    // What the pen sets when the stroke ends: its ends and its box.
    TDrawObj done = *doc.Obj(id);
    done.OrgP1 = done.P1 = first;
    done.OrgP2 = done.P2 = last;
    done.OrgBounds = done.Bounds =
        TRectS{float(minX), float(minY), float(maxXs - minX), float(maxYs - minY)};
    done.OrgCorners = done.Corners = RectCorners(done.Bounds);
    // Replacing with the finished object marks the stroke drawn, as when the pen is lifted.
    doc.ReplaceObject(id, done, {}, TLiveDraw::Drawn);
  }
}

TArchiveResult WriteBenchPresentation(const TBenchPresentationSize& size, const QString& path) {
  TBenchBoard bench;
  QString error;
  // A fill failure comes back as a failed result with its reason.
  if (!bench.Fill(size, &error)) return {false, error, {}};
  return Parts(bench.Board()).Project.WriteProject(path);
}

TBenchBoard& OneNoteBenchBoard() {
  // Made once on first use; the process exits if it cannot be filled, since no zoom benchmark can
  // run without it.
  static std::unique_ptr<TBenchBoard> board = [] {
    auto b = std::make_unique<TBenchBoard>();
    QString error;
    if (!b->Fill({1, 1000, 100, 12345}, &error)) {
      std::fprintf(stderr, "cannot fill the benchmark board: %s\n", qPrintable(error));
      std::exit(1);
    }
    // Drawn and shown once here so each benchmark starts from a screen that already shows the
    // whole note.
    b->Board().Redraw(true, false);
    b->ShowOnScreen();
    return b;
  }();
  return *board;
}

}  // namespace inkora
