// The program's command line, run as a real process without a display.
#include "../engine/fakes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/editing/uImagePlacing.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "../support/testFiles.h"
#include "../support/pdfTools.h"
#include "../support/pictureNotes.h"
#include "base/uLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// Code stays -1 when the program did not finish in time or did not exit normally; Out and Err hold
// what it wrote, read as UTF-8.
struct TRun {
  int Code = -1;
  QString Out, Err;
};

// The program run under the given locale (English unless said otherwise).
TRun RunProgram(const QStringList& args, const QString& locale = "C.UTF-8") {
  // Runs the program and blocks until it ends, for at most 120 seconds.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removing the display variables leaves the program no display to open, so it must work
  // headless; removing the other language variables leaves LC_ALL as the only one that picks the
  // language.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE", "LC_MESSAGES"})
    env.remove(name);
  env.insert("LC_ALL", locale);
  p.setProcessEnvironment(env);
  p.start(INKORA_PROGRAM, args);
  // On timeout the default TRun comes back: Code -1 and empty output, which every test's exit-code
  // check then reports.
  if (!p.waitForFinished(120000)) return {};
  // A crash gives -1 rather than whatever exit code QProcess reports for it.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Each test gets a fresh two-note project, written to lesson.ikp inside its own temporary folder,
// plus a board that still holds the same document for comparison.
class CommandLineTest : public ::testing::Test {
 protected:
  // The steps run in order: the base folder has to exist before it becomes the project's work
  // folders, and the logo settings have to be in place before ResetProject, because the written
  // project is expected to carry that logo.
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    board.SetBoardSize({320, 240});
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    rig.settings.LogoFile = dir.filePath("logo.png");
    rig.settings.LogoPos = 9;
    // Starts an empty project on the 320 x 240 board before any strokes are drawn.
    ASSERT_TRUE(Parts(board).Project.ResetProject());
    // Note 1: a stroke and a deleted stroke; note 2: one stroke lower down.
    Stroke(20, 1);
    Stroke(60, 1);
    // The newest object is the stroke just drawn at y 60. Marking it deleted leaves note 1 with
    // one live stroke and one deleted one.
    const int32_t last[] = {board.Doc().ObjCount() - 1};
    Parts(board).Doc.MarkDeleted(last);
    ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
    Stroke(150, 2);
    project = dir.filePath("lesson.ikp");
    ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);
  }

  // Draws a horizontal stroke 5 pixels wide from x 40 to x 160 at height y, so the tests probe it
  // at x 100. The second argument is ignored.
  void Stroke(int y, int) {
    Parts(board).Tools.SetPenWidth(5);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 40, y);
    board.pbMouseMove(ssLeft, 100, y);
    board.pbMouseUp(TMouseButton::Left, 0, 160, y);
  }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  QString project;
};

// The output folder does not exist beforehand. The pictures are named by the base name plus a
// three-digit note number, and each is the board's size.
TEST_F(CommandLineTest, ExportWritesEveryNoteWithItsObjectsAndLogo) {
  const QString out = dir.filePath("pictures/new");  // made by the export
  const TRun r = RunProgram({"--export-notes", project, "--format", "png", "--out", out, "--base", "lesson"});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"lesson001.png", "lesson002.png"}));
  const QImage one(out + "/lesson001.png"), two(out + "/lesson002.png");
  ASSERT_EQ(one.size(), QSize(320, 240));
  EXPECT_TRUE(test::IsDark(one.pixel(100, 20)));
  // The deleted stroke must leave white behind it. Note 2's stroke must not show on note 1.
  EXPECT_EQ(one.pixel(100, 60), qRgb(255, 255, 255));  // deleted
  EXPECT_EQ(one.pixel(100, 150), qRgb(255, 255, 255));
  EXPECT_TRUE(test::IsDark(two.pixel(100, 150)));
  EXPECT_EQ(two.pixel(100, 20), qRgb(255, 255, 255));
  // Near the bottom-right corner the red logo covers the pixel.
  EXPECT_EQ(one.pixel(300, 220), qRgb(255, 0, 0));  // the project's logo, bottom right

  // Without --base the file names start with "noname". Only note 2's picture is checked in these
  // formats.
  for (const char* format : {"jpg", "bmp"}) {
    const TRun r2 = RunProgram({"--export-notes", project, "--format", format, "--out", dir.filePath(format)});
    ASSERT_EQ(r2.Code, 0) << r2.Err.toStdString();
    const QImage pic(dir.filePath(format) + "/noname002." + format);
    ASSERT_EQ(pic.size(), QSize(320, 240)) << format;
    EXPECT_TRUE(test::IsDark(pic.pixel(100, 150))) << format;
  }
}

// PDF output is one file named after the base, and its path is printed on standard output.
TEST_F(CommandLineTest, PdfExportPutsEveryNoteOnALandscapePageOfOneFile) {
  const QString out = dir.filePath("pdf/new");  // made by the export
  const TRun r = RunProgram({"--export-notes", project, "--format", "pdf", "--out", out, "--base", "lesson"});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"lesson.pdf"});
  EXPECT_EQ(r.Out.trimmed(), out + "/lesson.pdf");
  const test::TPdfInfo info = test::PdfInfo(out + "/lesson.pdf");
  EXPECT_EQ(info.Pages, 2);
  EXPECT_GT(info.PageSize.width(), info.PageSize.height());
  // Note 2's stroke (y 150 of 240) on page 2 and not on page 1: the 320 x 240
  // note fills the page's height inside 10 mm margins.
  const double margin = 10 / 25.4 * 72, scale = (info.PageSize.height() - 2 * margin) / 240;
  const QPoint stroke(int((info.PageSize.width() - 320 * scale) / 2 + 100 * scale), int(margin + 150 * scale));
  // Rendering at 72 dpi makes one pixel per point, so the page coordinates above can be used as
  // pixel positions.
  EXPECT_TRUE(test::IsDark(test::PdfPage(out + "/lesson.pdf", 2, 72).pixel(stroke)));
  EXPECT_FALSE(test::IsDark(test::PdfPage(out + "/lesson.pdf", 1, 72).pixel(stroke)));
}

// Three picture notes are exported in every format, and the mark on each must land on the picture.
TEST(CommandLinePictureNotes, StrokesStayOnThePictureInEveryFormat) {
  // A 4:3 picture smaller than the board, a large 4:3 photo, and a stroke
  // an earlier version stored on the photo at its own size, on a 16:9 board.
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
  test::TBoardRig rig;
  rig.board.SetBoardSize(test::kPictureBoard);
  Parts(rig.board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
  ASSERT_TRUE(Parts(rig.board).Project.ResetProject());
  const QString project = dir.filePath("lesson.ikp");
  test::MakePictureLesson(rig.board, dir.path(), project);
  // A failed ASSERT inside the helper only returns from the helper, so the test stops here itself.
  if (::testing::Test::HasFatalFailure()) return;

  for (const char* format : {"png", "bmp"}) {
    const QString out = dir.filePath(format);
    const TRun r = RunProgram({"--export-notes", project, "--format", format, "--out", out});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    for (int n = 1; n <= 3; ++n) {
      // arg(n, 3, 10, '0') pads the number, so note 1 becomes noname001.
      const QImage picture(out + QString("/noname%1.").arg(n, 3, 10, QChar('0')) + format);
      EXPECT_EQ(picture.size(), test::kPictureBoard) << format << " note " << n;
      test::ExpectOnMark(picture, std::string(format) + " note " + std::to_string(n));
    }
  }
  const TRun r = RunProgram({"--export-notes", project, "--format", "pdf", "--out", dir.filePath("pdf")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  for (int n = 1; n <= 3; ++n)
    test::ExpectOnMark(test::PdfPage(dir.filePath("pdf/noname.pdf"), n, 72), "pdf page " + std::to_string(n));
}

// --info prints one JSON object on standard output.
TEST_F(CommandLineTest, InfoSummarisesTheProject) {
  const TRun r = RunProgram({"--info", project});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QJsonParseError error;
  const QJsonObject o = QJsonDocument::fromJson(r.Out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << r.Out.toStdString();
  EXPECT_EQ(o["noteCount"].toInt(), 2);
  EXPECT_EQ(o["deletedObjects"].toInt(), 1);
  // The kind counts include deleted objects: three FreePen objects in total, two of them in note
  // 1.
  EXPECT_EQ(o["objectsByKind"].toObject()["FreePen"].toInt(), 3);
  EXPECT_EQ(o["objects"].toInt(), board.Doc().ObjCount());
  // samples is a 64-bit number, so it is read with toInteger.
  EXPECT_EQ(o["samples"].toInteger(), qint64(board.Doc().PtList().size()));
  const QJsonArray notes = o["notes"].toArray();
  ASSERT_EQ(notes.size(), 2);
  EXPECT_EQ(notes[0].toObject()["key"].toString(), board.Doc().NoteIndex()[0]);
  EXPECT_EQ(notes[0].toObject()["width"].toInt(), 320);
  EXPECT_EQ(notes[0].toObject()["kinds"].toObject()["FreePen"].toInt(), 2);
  EXPECT_EQ(notes[1].toObject()["deleted"].toInt(), 0);
  EXPECT_EQ(o["info"].toObject()["logoFile"].toString(), "logo.png");
  EXPECT_EQ(o["info"].toObject()["noteCount"].toInt(), 2);
}

// An unreadable or missing file exits with 1, and bad or conflicting arguments exit with 2. In
// each case the message on standard error must name the problem.
TEST_F(CommandLineTest, BadFilesAndArgumentsGiveAMessageAndAnExitCode) {
  ASSERT_TRUE(test::WriteAll(dir.filePath("junk.ikp"), "not an archive"));
  struct Case {
    QStringList args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"--info", dir.filePath("missing.ikp")}, 1, "no such file"},
      {{"--info", dir.filePath("junk.ikp")}, 1, "junk.ikp cannot be opened"},
      {{"--export-notes", dir.filePath("junk.ikp"), "--out", dir.filePath("o")}, 1, "junk.ikp cannot be opened"},
      {{"--export-notes", project, "--format", "gif", "--out", dir.filePath("o")}, 2, "png, jpg, bmp or pdf"},
      {{"--export-notes", project}, 2, "--out"},
      {{"--export-notes", project, "--out", dir.filePath("o"), "--base", "../up"}, 2, "base name"},
      {{"--info", project, "--export-notes", project}, 2, "either"},
      {{"--bogus", "--info", project}, 2, "bogus"},
  };
  for (const Case& c : cases) {
    const TRun r = RunProgram(c.args);
    EXPECT_EQ(r.Code, c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.Err.contains(c.says)) << r.Err.toStdString();
  }
  // None of the failing runs may have written a picture into the output folder.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("o/noname001.png")));

  const TRun help = RunProgram({"--help"});
  EXPECT_EQ(help.Code, 0);
  for (const char* option : {"--export-notes", "--format", "--out", "--base", "--info"})
    EXPECT_TRUE(help.Out.contains(option)) << option;
}

// The command line speaks the user's language, as the board does: its own
// messages, the reasons a project cannot be read, and Qt's words of the help.
TEST_F(CommandLineTest, MessagesFollowTheUsersLanguage) {
  ASSERT_TRUE(test::WriteAll(dir.filePath("junk.ikp"), "not an archive"));
  // Each locale is paired with the language id whose texts that run is expected to print.
  const std::pair<const char*, TLangId> locales[] = {
      {"fr_FR.UTF-8", 1036}, {"ja_JP.UTF-8", 1041}, {"zh_CN.UTF-8", 2052}, {"C.UTF-8", 1033}};
  for (const auto& [locale, id] : locales) {
    SCOPED_TRACE(locale);
    // The texts of that language, from the files beside the program.
    TLang lang;
    // The language files sit beside the program, so the expected texts are loaded from the same
    // place the program reads them.
    lang.SetProgramFile(INKORA_PROGRAM);
    ASSERT_EQ(lang.SelectLanguage(id), id);
    const auto text = [&](int key) { return lang.Text("Inkora", key); };

    // Qt may warn first (about the runtime folder); the message ends the output.
    const QString missing = dir.filePath("missing.ikp");
    TRun r = RunProgram({"--info", missing}, locale);
    EXPECT_EQ(r.Code, 1);
    // endsWith is used rather than equality because Qt may print a warning before the program's
    // own message.
    EXPECT_TRUE(r.Err.endsWith("inkora: " + text(118).arg(missing) + "\n")) << r.Err.toStdString();

    const QString junk = dir.filePath("junk.ikp");
    r = RunProgram({"--export-notes", junk, "--out", dir.filePath("o")}, locale);
    EXPECT_EQ(r.Code, 1);
    // The message nests three texts: text 1 takes the file name and a reason, and the reason is
    // text 4 filled with the full path and text 119.
    EXPECT_TRUE(r.Err.endsWith("inkora: " + text(1).arg("junk.ikp", text(4).arg(junk, text(119))) + "\n"))
        << r.Err.toStdString();

    r = RunProgram({"--export-notes", project, "--format", "gif", "--out", dir.filePath("o")}, locale);
    EXPECT_EQ(r.Code, 2);
    EXPECT_TRUE(r.Err.endsWith("inkora: " + text(114).arg("gif") + "\n" + text(112) + "\n")) << r.Err.toStdString();

    // The help wraps its lines: compared without white space.
    const auto bare = [](QString s) { return s.remove(QRegularExpression("\\s")); };
    r = RunProgram({"--help"}, locale);
    EXPECT_EQ(r.Code, 0);
    for (const int key : {105, 106, 107, 108, 109, 110, 111, 120})
      EXPECT_TRUE(bare(r.Out).contains(bare(text(key)))) << key << "\n" << r.Out.toStdString();
    EXPECT_TRUE(bare(r.Out).contains(
        bare(QCoreApplication::translate("QCommandLineParser", "Displays version information."))))
        << r.Out.toStdString();
    EXPECT_TRUE(lang.InFile("Inkora", 118));  // the texts are the file's
  }
}

// An export that writes every note but cannot draw some of their pictures
// names them and tells a script so by its exit code, which --help explains.
TEST_F(CommandLineTest, PicturesThatCannotBeDrawnGiveTheirOwnExitCode) {
  // The picture is placed from a good file. Its copy in the work folder is then overwritten with
  // junk, so the saved project holds a picture that cannot be drawn.
  const QString clip = dir.filePath("clip.png");
  ASSERT_TRUE(test::WriteAll(clip, test::EncodedPicture(Qt::green, {40, 20}, "PNG")));
  TEditContext e = Parts(board).Edit;
  ASSERT_GE(PlaceImage(e, {10, 10}, clip), 0);
  ASSERT_TRUE(test::WriteAll(board.Doc().WorkFolder() + "clip.png", "not a picture"));
  // A drawing Qt SVG finds odd: drawn, and its complaint kept off the terminal.
  const QString odd = dir.filePath("odd.svg");
  ASSERT_TRUE(test::WriteAll(odd, "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                  "width='40' height='20'><rect width='40' height='20' fill='green'>"
                                  "<rect width='1' height='1'/></rect><use xlink:href='#nothing'/></svg>"));
  ASSERT_GE(PlaceImage(e, {100, 10}, odd), 0);
  const QString broken = dir.filePath("broken.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(broken).Ok);

  // In both formats the run still writes its files but exits with 3. Only the broken picture is
  // named, and Qt SVG's warnings about the odd drawing must not reach standard error.
  for (const char* format : {"png", "pdf"}) {
    const TRun r = RunProgram({"--export-notes", broken, "--format", format, "--out", dir.filePath(format)});
    EXPECT_EQ(r.Code, 3) << format << ": " << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("clip.png")) << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains("odd.svg")) << r.Err.toStdString();
    EXPECT_FALSE(r.Err.contains("Could not add child") || r.Err.contains("#nothing")) << r.Err.toStdString();
    EXPECT_FALSE(r.Out.isEmpty());  // the files were written
  }
  // The intact project still exports with 0, so exit code 3 comes only from the undrawable
  // picture.
  EXPECT_EQ(RunProgram({"--export-notes", project, "--out", dir.filePath("fine")}).Code, 0);
  const TRun help = RunProgram({"--help"});
  // Each exit code must begin its own indented line in the help.
  for (const char* code : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) EXPECT_TRUE(help.Out.contains(code)) << code;
}

}  // namespace
}  // namespace inkora
