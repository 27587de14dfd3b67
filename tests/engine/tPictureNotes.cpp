// Notes whose background is a picture of other proportions than the board:
// what is drawn on a marked spot of the picture stays on that spot on the
// board, after saving and opening, in the note list, in saved pictures, in
// the PDF, on the printer and in the command line's export.
#include "engine/exchange/uNoteImages.h"
#include "engine/exchange/uNotePdf.h"
#include "engine/exchange/uNotePrinting.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "fakes.h"
#include "../support/pdfTools.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

constexpr QSize kBoard(640, 360);  // 16:9
const QRgb kMark = qRgb(0, 200, 0);

bool isMark(QRgb c) { return qGreen(c) > 120 && qRed(c) < 100 && qBlue(c) < 100; }
bool isInk(QRgb c) { return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110; }

QRect boxOf(const QImage& img, bool (*match)(QRgb)) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (match(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// The red stroke lies on the green mark: its ink is inside the mark (give or
// take the edge of its pen) and centred on it.
void ExpectOnMark(const QImage& img, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_FALSE(img.isNull());
  const QRect mark = boxOf(img, isMark), ink = boxOf(img, isInk);
  ASSERT_FALSE(mark.isEmpty()) << "no mark";
  ASSERT_FALSE(ink.isEmpty()) << "no ink";
  const int slack = 2 + mark.width() / 10;
  EXPECT_TRUE(mark.adjusted(-slack, -slack, slack, slack).contains(ink))
      << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " off the mark "
      << mark.x() << "," << mark.y() << " " << mark.width() << "x" << mark.height();
  EXPECT_LE(std::abs(ink.center().x() - mark.center().x()), mark.width() / 4);
  EXPECT_LE(std::abs(ink.center().y() - mark.center().y()), mark.height() / 4);
}

// A grey 4:3 picture with a green square around (3/4, 1/4) of it.
QString MarkedPicture(const QString& path, QSize size, int markSide) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(qRgb(190, 190, 210));
  QPainter g(&picture);
  const QPoint centre(size.width() * 3 / 4, size.height() / 4);
  g.fillRect(QRect(centre - QPoint(markSide / 2, markSide / 2), QSize(markSide, markSide)), QColor(kMark));
  g.end();
  EXPECT_TRUE(picture.save(path));
  return path;
}

// A printer that keeps the pictures of the job it sends.
struct TKeepingPrinter final : INotePrinter {
  std::vector<QImage> Pages;
  QStringList Printers() override { return {"Hall"}; }
  QString DefaultPrinter() override { return "Hall"; }
  bool BeginJob(const QString&, const QString&, QString*) override { return true; }
  QSize PageSize() const override { return {1169, 826}; }
  void DrawPicture(const QImage& picture, const QRect&) override { Pages.push_back(picture); }
  bool NewPage(QString*) override { return true; }
  bool EndJob(QString*) override { return true; }
  void AbortJob() override {}
};

class PictureNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    board.SetBoardSize(kBoard);
    board.Project().Folders = TWorkFolders(dir.filePath("base") + "/");
    ASSERT_TRUE(board.Project().ResetProject());
    board.Tools().SetColorIndex(9);  // red
    board.Tools().SetPenWidth(3);
  }

  // A short stroke across the middle of the mark as the board shows it now.
  void DrawOnMark() {
    const QRect mark = boxOf(board.BackBuffer(), isMark);
    ASSERT_FALSE(mark.isEmpty());
    const QPoint c = mark.center();
    board.pbMouseDown(TMouseButton::Left, ssLeft, c.x() - 5, c.y());
    board.pbMouseMove(ssLeft, c.x(), c.y());
    board.pbMouseUp(TMouseButton::Left, 0, c.x() + 5, c.y());
  }

  QImage Shown(int n) {
    while (board.Doc().CurNote() < n) board.Notes().NextNote();
    while (board.Doc().CurNote() > n) board.Notes().PrevNote();
    return board.BackBuffer();
  }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
};

TEST_F(PictureNotes, WhatIsDrawnOnThePictureStaysOnItEverywhere) {
  // Note 1: a 4:3 picture smaller than the board, shown at its own size;
  // note 2: a large 4:3 photo, shrunk into the board. Both drawn on while
  // the lesson runs.
  const struct {
    QSize Picture;
    int Mark;
  } pictures[] = {{{400, 300}, 40}, {{1600, 1200}, 120}};
  for (size_t i = 0; i < std::size(pictures); ++i) {
    if (i > 0) {
      ASSERT_TRUE(board.Notes().NewNote(pkPlainNote));
    }
    board.Notes().SetNoteBackground(
        MarkedPicture(dir.filePath(QString("picture%1.png").arg(i)), pictures[i].Picture, pictures[i].Mark));
    ASSERT_EQ(board.BackBuffer().size(), kBoard);
    DrawOnMark();
    ExpectOnMark(board.BackBuffer(), "on the board, note " + std::to_string(i + 1));
  }
  // Note 3: the same photo with a stroke as earlier versions stored it when
  // it was drawn on the reopened note, which then had the photo's own size:
  // on the mark of the photo, in the photo's pixels.
  ASSERT_TRUE(board.Notes().NewNote(pkPlainNote));
  board.Notes().SetNoteBackground(MarkedPicture(dir.filePath("picture3.png"), {1600, 1200}, 120));
  {
    TDrawObj o;
    o.Kind = okFreePen;
    o.DrawClass = dcStroke;
    o.NoteNo = 3;
    o.BoardWidth = 1600;
    o.BoardHeight = 1200;
    o.Color = 0x0000FF;  // red
    o.Width = 3;
    o.Bounds = o.OrgBounds = {1180, 300, 40, 0};
    o.Corners = o.OrgCorners = RectCorners(o.Bounds);
    const int id = board.Doc().AppendObject(o);
    for (const QPoint p : {QPoint(1180, 300), QPoint(1200, 300), QPoint(1220, 300)}) {
      TPoints s;
      s.PtKind = p.x() == 1180 ? pkFirst : p.x() == 1220 ? pkLast : pkMiddle;
      s.Pt = s.OrgPt = s.SparePt = p;
      board.Doc().AppendSample(id, s);
    }
  }
  const QString project = dir.filePath("lesson.ikp");
  ASSERT_TRUE(board.Project().WriteProject(project).Ok);

  // Opened again: each note has the board's size, the stroke on the mark.
  const TArchiveResult opened = board.Project().ReadProject(project);
  ASSERT_TRUE(opened.Ok) << opened.Message.toStdString();
  for (int n = 1; n <= 3; ++n) {
    const QImage shown = Shown(n);
    EXPECT_EQ(shown.size(), kBoard) << "note " << n;
    ExpectOnMark(shown, "opened, note " + std::to_string(n));
  }
  // Saved once more and opened again: nothing moves.
  ASSERT_TRUE(board.Project().WriteProject(project).Ok);
  ASSERT_TRUE(board.Project().ReadProject(project).Ok);
  for (int n = 1; n <= 3; ++n) ExpectOnMark(Shown(n), "opened twice, note " + std::to_string(n));

  const TDocument& doc = board.Doc();
  for (int n = 1; n <= 3; ++n) {
    const std::string note = ", note " + std::to_string(n);
    ExpectOnMark(NoteThumbnail(doc, n, {}, rig.settings, board.Canvas().NoteSize()), "note list" + note);
    ExpectOnMark(board.Notes().NotePicture(n), "note picture" + note);
  }

  const TNoteExport saved = ExportNotePictures(doc, rig.settings, kBoard, dir.filePath("saved"), "n", ".png");
  ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
  for (int n = 1; n <= 3; ++n) ExpectOnMark(QImage(saved.Files[n - 1]), "saved picture " + std::to_string(n));

  const QString pdf = dir.filePath("lesson.pdf");
  const TNoteExport printed = WriteNotesPdf(doc, rig.settings, kBoard, pdf, 1, 3);
  ASSERT_TRUE(printed.Ok) << printed.Message.toStdString();
  for (int n = 1; n <= 3; ++n) ExpectOnMark(test::PdfPage(pdf, n, 72), "PDF page " + std::to_string(n));

  TKeepingPrinter printer;
  board.SetNotePrinter(&printer);
  ASSERT_TRUE(board.Printing().PrintRange("Hall", 1, 3).isEmpty());
  ASSERT_EQ(printer.Pages.size(), 3u);
  for (int n = 1; n <= 3; ++n) ExpectOnMark(printer.Pages[size_t(n - 1)], "printed page " + std::to_string(n));

  // The command line's export reads the file as a projection.
  const QString work = dir.filePath("projected/work/");
  ASSERT_TRUE(QDir().mkpath(work));
  TProjectedPresentation projected;
  ASSERT_TRUE(ReadProjectProjected(project, work, projected).Ok);
  const TNoteExport exported =
      ExportNotePictures(projected, work, rig.settings, kBoard, dir.filePath("exported"), "n", ".png");
  ASSERT_TRUE(exported.Ok) << exported.Message.toStdString();
  for (int n = 1; n <= 3; ++n) {
    const QImage picture(exported.Files[n - 1]);
    EXPECT_EQ(picture.size(), kBoard) << "note " << n;
    ExpectOnMark(picture, "command-line export " + std::to_string(n));
  }
}

}  // namespace
}  // namespace inkora
