// "Save note": the dialog's OK checks, the notes written as pictures from
// their cache pictures, and every note in one PDF read back by poppler.
#include "../support/pdfTools.h"
#include "base/uLang.h"
#include "engine/exchange/uNotePdf.h"
#include "engine/exchange/uSaveNotes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/uBoard.h"
#include "fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// A presentation of `notes` plain notes of 400 x 300; note n carries a
// horizontal stroke at y = 50 n.
class SaveNotesTest : public ::testing::Test {
 protected:
  void Make(int notes) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
    board.SetBoardSize({400, 300});
    Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
    Parts(board).Notes.StartEmptyPresentation();
    for (int n = 1; n <= notes; ++n) {
      if (n > 1) ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
      Parts(board).Tools.SetPenWidth(7);
      board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 50 * n);
      board.pbMouseMove(ssLeft, 200, 50 * n);
      board.pbMouseUp(TMouseButton::Left, 0, 350, 50 * n);
    }
  }
  // The user sets these fields and presses OK.
  void Confirm(const QString& folder, const QString& name = "noname",
               std::optional<TNoteFileFormat> format = std::nullopt, bool all = false) {
    host.SaveNoteEdits.push_back([=](TSaveNoteChoice& c) {
      c.Folder = folder;
      c.FileName = name;
      if (format) c.Format = *format;
      c.AllNotes = all;
    });
  }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::TRecordingHost& host = rig.host;
};

TEST_F(SaveNotesTest, OkChecksFieldsFolderAndSeparator) {
  for (const auto& [typed, kept] : std::initializer_list<std::pair<QString, QString>>{
           {"/a/b/", "/a/b"}, {"/a/b", "/a/b"}, {"/a//", "/a/"}, {"/", "/"}})
    EXPECT_EQ(WithoutTrailingSeparator(typed), kept) << typed.toStdString();

  // Empty fields: the message, and the focus where the text is missing.
  TSaveNoteChoice empty{dir.path(), "", TNoteFileFormat::Jpg, false};
  EXPECT_EQ(CheckSaveNoteChoice(empty, 1, host), TSaveNoteCheck::FocusFileName);
  empty = {"", "x", TNoteFileFormat::Jpg, false};
  EXPECT_EQ(CheckSaveNoteChoice(empty, 1, host), TSaveNoteCheck::FocusFolder);
  EXPECT_EQ(host.Questions, (std::vector<QString>{Str(kMsgNameAndFolderMissing), Str(kMsgNameAndFolderMissing)}));

  // A trailing separator is dropped from what is kept and used.
  TSaveNoteChoice slash{dir.path() + "/", "x", TNoteFileFormat::Png, false};
  EXPECT_EQ(CheckSaveNoteChoice(slash, 1, host), TSaveNoteCheck::Accept);
  EXPECT_EQ(slash.Folder, dir.path());
  EXPECT_EQ(SaveNoteFiles(slash, 1), QStringList{dir.path() + "/x.png"});

  // A missing folder: No leaves it missing, Yes makes it; one that cannot be made says so.
  host.Questions.clear();
  const QString missing = dir.filePath("new/notes");
  TSaveNoteChoice create{missing, "x", TNoteFileFormat::Jpg, false};
  host.Answers = {TModalResult::No};
  EXPECT_EQ(CheckSaveNoteChoice(create, 1, host), TSaveNoteCheck::Stay);
  EXPECT_FALSE(QFileInfo::exists(missing));
  host.Answers = {TModalResult::Yes};
  EXPECT_EQ(CheckSaveNoteChoice(create, 1, host), TSaveNoteCheck::Accept);
  EXPECT_TRUE(QFileInfo(missing).isDir());
  ASSERT_TRUE(QFile(dir.filePath("plain")).open(QIODevice::WriteOnly));
  TSaveNoteChoice underFile{dir.filePath("plain/sub"), "x", TNoteFileFormat::Jpg, false};
  host.Answers = {TModalResult::Yes};
  EXPECT_EQ(CheckSaveNoteChoice(underFile, 1, host), TSaveNoteCheck::Stay);
  EXPECT_EQ(host.Questions, (std::vector<QString>{Str(kMsgCreateMissingFolder), Str(kMsgCreateMissingFolder),
                                                  Str(kMsgCreateMissingFolder), Str(kMsgCannotCreateFolder)}));
}

TEST_F(SaveNotesTest, EveryNoteAsPngAsksOnlyForTheNamesThatExist) {
  Make(5);
  // Note 3 has no cache picture (never shown since the project was opened):
  // it is composed, not written blank.
  ASSERT_TRUE(QFile::remove(board.Doc().CacheFolder() + board.Doc().CacheIndex()[2]));
  const QString out = dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(out));
  for (const char* name : {"lesson002.png", "lesson004.png"}) {
    QFile old(out + "/" + name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  // No to the first existing name stops the checks; the dialog stays open
  // and the second OK is answered Yes, Yes.
  Confirm(out, "lesson", TNoteFileFormat::Png, true);
  Confirm(out, "lesson", TNoteFileFormat::Png, true);
  host.Answers = {TModalResult::No, TModalResult::Yes, TModalResult::Yes};
  SaveNotesAsImages(Parts(board).SaveNotes);

  EXPECT_EQ(host.Questions, std::vector<QString>(3, Str(kMsgOverwrite)));
  EXPECT_TRUE(host.Errors.empty()) << host.Errors.front().toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            (QStringList{"lesson001.png", "lesson002.png", "lesson003.png", "lesson004.png", "lesson005.png"}));
  for (int n = 1; n <= 5; ++n) {
    QImageReader reader(QString("%1/lesson%2.png").arg(out).arg(n, 3, 10, QChar('0')));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "png") << n;
    const QImage note = reader.read();
    ASSERT_EQ(note.size(), QSize(400, 300)) << n;
    EXPECT_TRUE(test::IsDark(note.pixel(200, 50 * n))) << "the stroke of note " << n;
    EXPECT_EQ(note.pixel(200, 50 * n + 25), qRgb(255, 255, 255)) << n;
  }
  EXPECT_EQ(rig.settings.SaveNote, out);
  EXPECT_EQ(host.Lowered, 1);
  EXPECT_EQ(host.Raised, 1);
  EXPECT_EQ(host.Waits, 1);
  EXPECT_EQ(host.WaitEnds, 1);
}

TEST_F(SaveNotesTest, TheCurrentNoteInTheFormatChosenJpegByDefault) {
  Make(2);
  rig.settings.SaveNote = dir.filePath("last");
  const std::tuple<std::optional<TNoteFileFormat>, const char*, QByteArray> cases[] = {
      {std::nullopt, "noname.jpg", "jpeg"},  // the dialog as it opens
      {TNoteFileFormat::Bmp, "noname.bmp", "bmp"},
      {TNoteFileFormat::Png, "noname.png", "png"},
  };
  for (const auto& [format, file, written] : cases) {
    const QString out = dir.filePath(written);
    ASSERT_TRUE(QDir().mkpath(out));
    host.SaveNoteOffered.clear();
    Confirm(out, "noname", format);
    SaveNotesAsImages(Parts(board).SaveNotes);
    ASSERT_EQ(host.SaveNoteOffered.size(), 1u);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{file});
    QImageReader reader(out + "/" + file);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), written);
    const QImage note = reader.read();
    ASSERT_EQ(note.size(), QSize(400, 300)) << file;
    EXPECT_TRUE(test::IsDark(note.pixel(200, 100))) << file;   // note 2, the current one
    EXPECT_FALSE(test::IsDark(note.pixel(200, 50))) << file;   // note 1's stroke is not on it
  }
  // The dialog opened on the folder last used, "noname", JPEG and the current note.
  const TSaveNoteChoice& first = host.SaveNoteOffered.front();
  EXPECT_EQ(first.FileName, "noname");
  EXPECT_EQ(first.Format, TNoteFileFormat::Jpg);
  EXPECT_FALSE(first.AllNotes);
  EXPECT_EQ(rig.settings.SaveNote, dir.filePath("png"));
  EXPECT_TRUE(host.Errors.empty());

  // Cancelled: nothing written, the tool windows back.
  const int raised = host.Raised;
  SaveNotesAsImages(Parts(board).SaveNotes);
  EXPECT_EQ(host.Raised, raised + 1);
  EXPECT_EQ(rig.settings.SaveNote, dir.filePath("png"));
}

TEST_F(SaveNotesTest, AFileThatCannotBeWrittenIsNamedAndStopsTheSave) {
  Make(3);
  // A folder nobody may write into, root included.
  Confirm("/proc", "noname", TNoteFileFormat::Jpg);
  SaveNotesAsImages(Parts(board).SaveNotes);
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_TRUE(host.Errors[0].contains("/proc/noname.jpg")) << host.Errors[0].toStdString();
  EXPECT_EQ(host.Raised, 1);
  EXPECT_EQ(host.WaitEnds, host.Waits);

  // Every note: the second name is taken by a folder; the first note is
  // written, the error names the second, and the save stops there.
  const QString out = dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(out + "/lesson002.bmp"));
  Confirm(out, "lesson", TNoteFileFormat::Bmp, true);
  host.Answers = {TModalResult::Yes};
  SaveNotesAsImages(Parts(board).SaveNotes);
  ASSERT_EQ(host.Errors.size(), 2u);
  EXPECT_TRUE(host.Errors[1].contains("lesson002.bmp")) << host.Errors[1].toStdString();
  EXPECT_TRUE(host.Errors[1].startsWith(Str(kInkoraNoteReason).arg(2).arg(""))) << host.Errors[1].toStdString();
  EXPECT_TRUE(QFileInfo(out + "/lesson001.bmp").isFile());
  EXPECT_FALSE(QFileInfo::exists(out + "/lesson003.bmp"));
  EXPECT_EQ(host.Raised, 2);
}

TEST_F(SaveNotesTest, PdfHasALandscapePagePerNoteWithTheStrokesAsPaths) {
  Make(3);
  const QString out = dir.filePath("pdf");
  Confirm(out, "lesson", TNoteFileFormat::Pdf, true);
  host.Answers = {TModalResult::Yes};  // make the folder
  SaveNotesAsImages(Parts(board).SaveNotes);
  ASSERT_TRUE(host.Errors.empty()) << host.Errors.front().toStdString();
  ASSERT_EQ(QDir(out).entryList(QDir::Files), QStringList{"lesson.pdf"});
  const QString pdf = out + "/lesson.pdf";
  const test::TPdfInfo info = test::PdfInfo(pdf);
  EXPECT_EQ(info.Pages, 3);
  EXPECT_NEAR(info.PageSize.width(), 841.9, 1);  // A4 landscape
  EXPECT_NEAR(info.PageSize.height(), 595.3, 1);

  // Where a note point lands at 72 dpi: the 400 x 300 note fitted into the
  // page inside 10 mm margins, centred.
  const double margin = 10 / 25.4 * 72;
  const double scale = std::min((info.PageSize.width() - 2 * margin) / 400, (info.PageSize.height() - 2 * margin) / 300);
  const double left = (info.PageSize.width() - 400 * scale) / 2, top = (info.PageSize.height() - 300 * scale) / 2;
  auto at = [&](int x, int y) { return QPoint(int(left + x * scale), int(top + y * scale)); };
  for (int page = 1; page <= 3; ++page) {
    const QImage shown = test::PdfPage(pdf, page, 72);
    ASSERT_FALSE(shown.isNull()) << page;
    for (int n = 1; n <= 3; ++n)
      EXPECT_EQ(test::IsDark(shown.pixel(at(200, 50 * n))), n == page) << "page " << page << " stroke " << n;
    EXPECT_EQ(shown.pixel(at(200, 275)), qRgb(255, 255, 255)) << page;
    EXPECT_EQ(shown.pixel(at(-8, 150)), qRgb(255, 255, 255)) << "beside the note " << page;
  }
  // The stroke is a stroked path; the one picture is the note's background.
  const QString svg = test::PdfPageSvg(pdf, 2);
  EXPECT_EQ(svg.count("<image"), 1) << svg.left(2000).toStdString();
  EXPECT_TRUE(svg.contains(QRegularExpression(R"(<path[^>]*stroke-width)"))) << svg.left(2000).toStdString();

  // The current note alone: one page, the same file name.
  Confirm(out, "lesson", TNoteFileFormat::Pdf, false);
  host.Answers = {TModalResult::Yes};  // replace it
  SaveNotesAsImages(Parts(board).SaveNotes);
  EXPECT_EQ(test::PdfInfo(pdf).Pages, 1);
  EXPECT_TRUE(test::IsDark(test::PdfPage(pdf, 1, 72).pixel(at(200, 150))));
  EXPECT_EQ(host.Questions.back(), Str(kMsgOverwrite));
}


// A PDF page puts the note's strokes where the note's picture has its pixel
// centres: the stroke 7 wide along y = 50 covers rows 47 to 53, so its
// middle is the middle of row 50, half a pixel below the row's top edge.
TEST_F(SaveNotesTest, PdfStrokesLieOnTheNotesPixelCentres) {
  Make(1);
  const QString pdf = dir.filePath("one.pdf");
  ASSERT_TRUE(WriteNotesPdf(board.Doc(), rig.settings, {400, 300}, pdf, 1, 1).Ok);
  const test::TPdfInfo info = test::PdfInfo(pdf);
  const double margin = 10 / 25.4 * 72;
  const double scale = std::min((info.PageSize.width() - 2 * margin) / 400, (info.PageSize.height() - 2 * margin) / 300);
  const double left = (info.PageSize.width() - 400 * scale) / 2, top = (info.PageSize.height() - 300 * scale) / 2;
  constexpr int kDpi = 288;
  constexpr double kPerPoint = kDpi / 72.0;
  const QImage page = test::PdfPage(pdf, 1, kDpi);
  ASSERT_FALSE(page.isNull());
  const int column = int((left + 200 * scale) * kPerPoint);
  int first = -1, last = -1;
  for (int y = 0; y < page.height(); ++y)
    if (test::IsDark(page.pixel(column, y))) {
      if (first < 0) first = y;
      last = y;
    }
  ASSERT_GE(first, 0);
  const double middle = (first + last + 1) / 2.0 / kPerPoint;  // in points
  EXPECT_NEAR(middle, top + 50.5 * scale, 0.2 * scale);
}

}  // namespace
}  // namespace inkora
