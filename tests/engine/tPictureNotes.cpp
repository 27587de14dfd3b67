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
#include "../support/pictureNotes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

using test::ExpectOnMark;
constexpr QSize kBoard = test::kPictureBoard;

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

class PictureNotes : public test::TProjectTest {
 protected:
  PictureNotes() : TProjectTest(kBoard) {}
};

TEST_F(PictureNotes, WhatIsDrawnOnThePictureStaysOnItEverywhere) {
  const QString project = dir.filePath("lesson.ikp");
  test::MakePictureLesson(board, dir.path(), project);
  if (HasFatalFailure()) return;

  // Opened again: each note has the board's size, the stroke on the mark.
  const TArchiveResult opened = Parts(board).Project.ReadProject(project);
  ASSERT_TRUE(opened.Ok) << opened.Message.toStdString();
  for (int n = 1; n <= 3; ++n) {
    const QImage shown = Shown(n);
    EXPECT_EQ(shown.size(), kBoard) << "note " << n;
    ExpectOnMark(shown, "opened, note " + std::to_string(n));
  }
  // Saved once more and opened again: nothing moves.
  ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);
  ASSERT_TRUE(Parts(board).Project.ReadProject(project).Ok);
  for (int n = 1; n <= 3; ++n) ExpectOnMark(Shown(n), "opened twice, note " + std::to_string(n));

  const TDocument& doc = board.Doc();
  for (int n = 1; n <= 3; ++n) {
    const std::string note = ", note " + std::to_string(n);
    ExpectOnMark(NoteThumbnail(doc, n, {}, rig.settings, board.Canvas().NoteSize()), "note list" + note);
    ExpectOnMark(Parts(board).Notes.NotePicture(n), "note picture" + note);
  }

  const TNoteExport saved = ExportNotePictures(doc, rig.settings, kBoard, dir.filePath("saved"), "n", ".png");
  ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
  for (int n = 1; n <= 3; ++n) ExpectOnMark(QImage(saved.Files[n - 1]), "saved picture " + std::to_string(n));

  const QString pdf = dir.filePath("lesson.pdf");
  const TNoteExport printed = WriteNotesPdf(doc, rig.settings, kBoard, pdf, 1, 3);
  ASSERT_TRUE(printed.Ok) << printed.Message.toStdString();
  for (int n = 1; n <= 3; ++n) ExpectOnMark(test::PdfPage(pdf, n, 72), "PDF page " + std::to_string(n));

  TKeepingPrinter printer;
  Parts(board).Printing.SetPrinter(&printer);
  ASSERT_TRUE(Parts(board).Printing.PrintRange("Hall", 1, 3).isEmpty());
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
