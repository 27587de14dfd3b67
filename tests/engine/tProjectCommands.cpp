/*
 * Tests the New, Open, Save and Save as commands and the startup paths, driven through a recording
 * host. The host hands out queued answers and file choices, and records each question, dialog,
 * error and progress step. The fixture sets a 320 by 240 board, a documents folder and work
 * folders under a temporary directory, then resets the project. ps and items refer to the board's
 * live project state and save items, and are read after each step. The cases check when the user
 * is asked about unsaved changes and what Cancel, No and Yes then do. They also check which
 * changes mark a presentation modified and enable the save items, and what progress is shown while
 * saving and opening.
 */
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "engine/uBoard.h"
#include "formats/uProject.h"
#include "fakes.h"
#include "../support/markedLanguage.h"
#include "../support/testFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace inkora {
namespace {

using R = TModalResult;

class ProjectCommandsTest : public ::testing::Test {
 protected:
  // The documents folder is the one the file dialogs offer.
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath("docs"));
    settings.DocFolder = dir.filePath("docs");
    board.SetBoardSize({320, 240});
    Parts(board).Canvas.SetFormSize({320, 240});
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    // base must exist before ResetProject, which puts the work folder under it, as the first test
    // checks.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    ASSERT_TRUE(Parts(board).Project.ResetProject());
  }

  // Draws with whatever tool is current. After ResetProject that is the free pen of width 1, so
  // each call adds one object that Strokes counts.
  void Stroke() {
    board.pbMouseDown(TMouseButton::Left, ssLeft, 40, 40);
    board.pbMouseMove(ssLeft, 80, 60);
    board.pbMouseUp(TMouseButton::Left, 0, 120, 80);
  }

  // A saved project with one stroke; the board then holds a fresh presentation.
  QString SavedProject(const QString& name) {
    Stroke();
    const QString file = dir.filePath("docs/" + name);
    EXPECT_TRUE(Parts(board).Project.WriteProject(file).Ok);
    EXPECT_TRUE(Parts(board).Project.ResetProject());
    return file;
  }

  // Counts only free-pen objects, so notes and objects of other kinds do not change the number.
  int Strokes() const {
    int n = 0;
    for (const TDrawObj& o : board.Doc().ObjList()) n += o.Kind == okFreePen;
    return n;
  }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  TSettings& settings = rig.settings;
  test::TRecordingHost& host = rig.host;
  const TProjectState& ps = board.Doc().ProjectState();
  const TSaveItems& items = board.Project().SaveItems();
};

// Tool, pen width, transparency mode and recording clock are changed first, so each expectation
// shows a value being reset rather than left at its default.
TEST_F(ProjectCommandsTest, ResetGivesAFreshPresentationAndToolState) {
  Stroke();
  Parts(board).Tools.SetTool(tcLine);
  Parts(board).Tools.SetPenWidth(9);
  Parts(board).Tools.SetTransMode(1);
  Parts(board).Clock.SetRecClock(12.5);
  ASSERT_TRUE(Parts(board).Project.ResetProject());
  EXPECT_EQ(board.Notes().Count(), 1);
  EXPECT_EQ(Strokes(), 0);
  EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
  EXPECT_EQ(board.Tools().PenWidth(), 1);
  EXPECT_EQ(board.Tools().TransMode(), 0);
  EXPECT_EQ(board.Clock().RecClock(), 0.0);
  EXPECT_FALSE(ps.HasFile);
  EXPECT_FALSE(ps.Modified);
  EXPECT_EQ(board.Doc().ProjectInfo().NoteCount(), 1);
  EXPECT_TRUE(QDir(board.Doc().WorkFolder()).exists());
  EXPECT_TRUE(board.Doc().WorkFolder().startsWith(dir.filePath("base")));
}

// On an unmodified presentation New asks nothing. After a change, Cancel keeps both strokes and
// the file. No discards them without writing, as reopening the file with one stroke shows.
TEST_F(ProjectCommandsTest, NewAsksOnlyWhenModifiedAndCancelKeepsEverything) {
  Parts(board).Project.New();
  EXPECT_TRUE(host.Questions.empty());

  const QString file = SavedProject("lesson.ikp");
  ASSERT_TRUE(Parts(board).Project.OpenProjectFile(file));
  Stroke();
  ASSERT_TRUE(ps.Modified);

  host.Answers = {R::Cancel};
  Parts(board).Project.New();
  EXPECT_EQ(host.Questions.back(), "Do you want to save current presentation?");
  EXPECT_EQ(host.QuestionButtons.back(), uint32_t(mbYes | mbNo | mbCancel));
  EXPECT_EQ(Strokes(), 2);
  EXPECT_TRUE(ps.HasFile);

  host.Answers = {R::No};
  Parts(board).Project.New();
  EXPECT_EQ(Strokes(), 0);
  EXPECT_FALSE(ps.HasFile);
  EXPECT_FALSE(ps.Modified);
  // Nothing was written: the file still holds one stroke.
  ASSERT_TRUE(Parts(board).Project.OpenProjectFile(file));
  EXPECT_EQ(Strokes(), 1);
}

// Yes on a presentation that has a file writes to that file with no save dialog and then starts
// afresh. Reopening shows both strokes.
TEST_F(ProjectCommandsTest, YesOnAModifiedFileWritesItWithoutADialog) {
  const QString file = SavedProject("lesson.ikp");
  ASSERT_TRUE(Parts(board).Project.OpenProjectFile(file));
  Stroke();
  host.Answers = {R::Yes};
  Parts(board).Project.New();
  EXPECT_TRUE(host.SaveDialogs.empty());
  EXPECT_EQ(Strokes(), 0);
  ASSERT_TRUE(Parts(board).Project.OpenProjectFile(file));
  EXPECT_EQ(Strokes(), 2);
}

// With no file, Save opens the dialog titled Save, and Save as opens it too. No file choice is
// queued, so both are cancelled and Modified stays. Each offers a 17-digit name in the documents
// folder.
TEST_F(ProjectCommandsTest, TheSaveDialogOffersAStampNameInTheProjectFolder) {
  Stroke();
  Parts(board).Project.Save();  // no file yet: the dialog, cancelled
  Parts(board).Project.SaveAs();
  ASSERT_EQ(host.SaveDialogs.size(), 2u);
  EXPECT_EQ(host.SaveDialogs[0].Title, "Save");
  EXPECT_EQ(host.SaveDialogs[1].Title, "Save as");
  for (const TFileDialogRequest& d : host.SaveDialogs) {
    EXPECT_EQ(d.Folder, settings.DocFolder);
    EXPECT_EQ(d.Filter, "Inkora Project File|*.ikp");
    EXPECT_TRUE(QRegularExpression("^\\d{17}\\.ikp$").match(d.FileName).hasMatch()) << d.FileName.toStdString();
  }
  // The host is lowered and raised once around each of the two dialogs.
  EXPECT_EQ(host.Lowered, 2);
  EXPECT_EQ(host.Raised, 2);
  EXPECT_TRUE(ps.Modified);
}

// The chosen file already exists. No on the overwrite question makes SaveAsDialog return false and
// leaves the file's bytes as they were.
TEST_F(ProjectCommandsTest, OverwriteIsAskedAndNoWritesNothing) {
  const QString file = dir.filePath("docs/taken.ikp");
  ASSERT_TRUE(test::WriteAll(file, "keep me"));
  Stroke();

  host.FileChoices = {file};
  host.Answers = {R::No};
  EXPECT_FALSE(Parts(board).Project.SaveAsDialog("Save as"));
  EXPECT_EQ(host.Questions.back(), "Exisitng File name, Overwrite?");
  EXPECT_EQ(host.QuestionButtons.back(), uint32_t(mbYes | mbNo));
  EXPECT_EQ(test::ReadAll(file), "keep me");
  EXPECT_TRUE(ps.Modified);

  // Yes overwrites, clears Modified and records the file. A later Save writes there without a
  // third dialog, and reopening shows both strokes.
  host.FileChoices = {file};
  host.Answers = {R::Yes};
  EXPECT_TRUE(Parts(board).Project.SaveAsDialog("Save as"));
  EXPECT_FALSE(ps.Modified);
  // Later saves go to the chosen file without a dialog.
  EXPECT_TRUE(ps.HasFile);
  EXPECT_EQ(ps.ProjectPath, file);
  Stroke();
  Parts(board).Project.Save();
  EXPECT_EQ(host.SaveDialogs.size(), 2u);
  EXPECT_FALSE(ps.Modified);
  ASSERT_TRUE(Parts(board).Project.OpenProjectFile(file));
  EXPECT_EQ(Strokes(), 2);
}

// Yes to the save question is followed by a choice in a folder that does not exist. The failed
// write reports an error, and New keeps the stroke and the modified mark.
TEST_F(ProjectCommandsTest, AFailedSaveIsNoSuccess) {
  Stroke();
  host.FileChoices = {dir.filePath("missing/folder/x.ikp")};
  host.Answers = {R::Yes};  // "save current presentation?"
  Parts(board).Project.New();
  EXPECT_FALSE(host.Errors.empty());
  EXPECT_EQ(Strokes(), 1);  // the presentation was not thrown away
  EXPECT_TRUE(ps.Modified);
}

// The project dialogs name the file type in the user's language.
TEST_F(ProjectCommandsTest, TheDialogsNameTheProjectFileInTheUsersLanguage) {
  // Under the marked language, both filters carry the string table's entry number <203>.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  Parts(board).Project.Open();  // both dialogs cancelled
  Parts(board).Project.SaveAs();
  ASSERT_EQ(host.OpenDialogs.size(), 1u);
  ASSERT_EQ(host.SaveDialogs.size(), 1u);
  EXPECT_EQ(host.OpenDialogs[0].Filter, "<203>Inkora Project File|*.ikp");
  EXPECT_EQ(host.SaveDialogs[0].Filter, "<203>Inkora Project File|*.ikp");
}

// An unmodified presentation is opened with no question, through a dialog on the documents folder.
TEST_F(ProjectCommandsTest, OpenAsksAboutChangesFirst) {
  const QString file = SavedProject("lesson.ikp");

  // Unmodified: opened without a question.
  host.FileChoices = {file};
  Parts(board).Project.Open();
  EXPECT_TRUE(host.Questions.empty());
  EXPECT_EQ(Strokes(), 1);
  EXPECT_EQ(host.OpenDialogs.back().Folder, settings.DocFolder);
  EXPECT_EQ(host.OpenDialogs.back().Filter, "Inkora Project File|*.ikp");

  struct Case {
    R answer;
    QString saveChoice;
    bool opens;
  };
  // Cancel keeps the two strokes. Yes with no save choice cancels the save dialog and stops the
  // open. Yes with mine.ikp saves there and then opens. No opens without saving. An opened
  // presentation shows the file's one stroke.
  const Case cases[] = {
      {R::Cancel, "", false},
      {R::Yes, "", false},  // save dialog cancelled
      {R::Yes, dir.filePath("docs/mine.ikp"), true},
      {R::No, "", true},
  };
  for (const Case& c : cases) {
    Parts(board).Project.ResetProject();
    Stroke();
    Stroke();
    host.FileChoices = {file};
    if (!c.saveChoice.isEmpty()) host.FileChoices.push_back(c.saveChoice);
    host.Answers = {c.answer};
    Parts(board).Project.Open();
    EXPECT_EQ(Strokes(), c.opens ? 1 : 2) << int(c.answer);
    EXPECT_EQ(ps.HasFile, c.opens);
  }
  EXPECT_TRUE(QFileInfo(dir.filePath("docs/mine.ikp")).isFile());
  // Every time the host is lowered, it is raised again.
  EXPECT_EQ(host.Lowered, host.Raised);
}

// A file with the upper-case name Lesson.IKP is copied under a contents extension and under a text
// extension.
TEST_F(ProjectCommandsTest, StartupAndSecondStartFiles) {
  const QString file = SavedProject("Lesson.IKP");
  const QString contents = dir.filePath("docs/lecture.ikt");
  ASSERT_TRUE(QFile::copy(file, contents));
  const QString text = dir.filePath("docs/notes.txt");
  ASSERT_TRUE(QFile::copy(file, text));

  struct Case {
    const char* what;
    std::function<void()> run;
    bool opens;
  };
  // At startup, only a project as the first argument opens, and the extra argument is not an
  // error. A contents file opens only on a second start, with scOpenFile. Other files, a missing
  // file and other codes open nothing, and no case reports an error.
  const Case cases[] = {
      {"start with a project", [&] { Parts(board).Project.OpenStartupFile({file, "x"}); }, true},
      {"start with contents", [&] { Parts(board).Project.OpenStartupFile({contents}); }, false},
      {"start without arguments", [&] { Parts(board).Project.OpenStartupFile({}); }, false},
      {"second start, contents", [&] { Parts(board).Project.OnFileFromSecondStart(scOpenFile, contents); }, true},
      {"second start, project", [&] { Parts(board).Project.OnFileFromSecondStart(scOpenFile, file); }, true},
      {"second start, other file", [&] { Parts(board).Project.OnFileFromSecondStart(scOpenFile, text); }, false},
      {"second start, missing", [&] { Parts(board).Project.OnFileFromSecondStart(scOpenFile, file + "x"); }, false},
      {"second start, other code", [&] { Parts(board).Project.OnFileFromSecondStart(scPrintedDocument, file); }, false},
  };
  for (const Case& c : cases) {
    Parts(board).Project.ResetProject();
    c.run();
    EXPECT_EQ(Strokes(), c.opens ? 1 : 0) << c.what;
    EXPECT_TRUE(host.Errors.empty()) << c.what;
  }

  // A modified presentation is asked about; Cancel keeps it.
  Parts(board).Project.ResetProject();
  Stroke();
  Stroke();
  // A modified presentation is asked about before a second start's file, and Cancel keeps both
  // strokes.
  host.Answers = {R::Cancel};
  Parts(board).Project.OnFileFromSecondStart(scOpenFile, contents);
  EXPECT_EQ(Strokes(), 2);
}

// Starts with both menus enabled. The toolbar position picks which menu SetInUse turns on or off.
TEST(SaveItems, TheToolbarPositionChoosesTheItemAndEnablingBothIsAnnouncedOnce) {
  TSaveItems items;
  QSignalSpy changed(&items, &TSaveItems::Changed);
  EXPECT_TRUE(items.BoardMenu() && items.FloatMenu());
  // Toolbar positions 1 and 2 use the board menu, the others the floating one.
  items.SetInUse(1, false);
  items.SetInUse(5, false);
  EXPECT_FALSE(items.BoardMenu());
  EXPECT_FALSE(items.FloatMenu());
  items.SetInUse(2, true);
  EXPECT_TRUE(items.BoardMenu());
  EXPECT_FALSE(items.FloatMenu());
  for (int pos : {1, 2, 3, 4, 5}) EXPECT_EQ(items.InUse(pos), pos <= 2) << pos;
  items.SetInUse(2, true);  // no change: not announced

  items.EnableBoth();
  EXPECT_TRUE(items.BoardMenu() && items.FloatMenu());
  items.EnableBoth();  // already enabled: announced once
  // The four signals are: board menu off at position 1, floating menu off at 5, board menu on at
  // 2, and the floating menu turned on by the first EnableBoth. The repeated SetInUse and
  // EnableBoth change nothing and add none.
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(ProjectCommandsTest, SaveItemsFollowTheMenuInUse) {
  const QString file = SavedProject("lesson.ikp");
  for (int pos : {1, 2, 3, 5}) {
    settings.ToolbarPos = pos;
    Stroke();  // a change enables both
    EXPECT_TRUE(items.BoardMenu() && items.FloatMenu());
    ASSERT_TRUE(Parts(board).Project.OpenProjectFile(file));
    // After opening, the menu that is not in use for the position stays enabled. Positions 1 and 2
    // leave only the floating menu, and the others only the board menu. Reset enables both again.
    const bool docked = pos <= 2;
    EXPECT_EQ(items.BoardMenu(), !docked) << pos;
    EXPECT_EQ(items.FloatMenu(), docked) << pos;
    Parts(board).Project.ResetProject();
    EXPECT_TRUE(items.BoardMenu() && items.FloatMenu()) << pos;
  }
  // Drawing during a recording with timeline changes nothing to save.
  Parts(board).Project.OpenProjectFile(file);
  // While recording, a stroke does not mark the presentation.
  Parts(board).Clock.SetRecState(rsRecording);
  Stroke();
  EXPECT_FALSE(ps.Modified);
}

// After a save every change of the content marks the presentation and
// enables Save again, whichever route made it; turning notes, zooming and a
// click on nothing never do. New and Open then ask before the work goes.
TEST_F(ProjectCommandsTest, EveryChangeOfTheContentMarksThePresentationAndLookingAroundNever) {
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString picture = dir.filePath("red.png");
  ASSERT_TRUE(red.save(picture));
  const QString file = dir.filePath("docs/lesson.ikp");
  // Position 1 makes BoardMenu the item that shows whether Save is enabled. The setup stroke is
  // copied to the clipboard, and a second note is opened for the cases to work on.
  settings.ToolbarPos = 1;
  Stroke();
  Parts(board).Tools.SetTool(tcSelect);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  ASSERT_TRUE(RunCommand(board, TCommandId::Copy));
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));

  struct Case {
    const char* what;
    std::function<void()> run;
    bool marks;
  };
  // The same LoadImages command makes new notes from two pictures when answered Yes, and places
  // one picture when answered No. Both mark the presentation.
  const Case cases[] = {
      {"paste", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::Paste)); }, true},
      {"new notes from pictures",
       [&] {
         host.FilesChoices = {{picture, picture}};
         host.Answers = {R::Yes};
         ASSERT_TRUE(RunCommand(board, TCommandId::LoadImages));
       },
       true},
      {"background set", [&] { Parts(board).Notes.SetNoteBackground(picture); }, true},
      {"picture placed",
       [&] {
         host.FilesChoices = {{picture}};
         host.Answers = {R::No};
         ASSERT_TRUE(RunCommand(board, TCommandId::LoadImages));
       },
       true},
      {"nudged",
       [&] {
         Parts(board).Tools.SetTool(tcSelect);
         ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
         ASSERT_TRUE(RunCommand(board, TCommandId::MoveRight));
       },
       true},
      {"note turned",
       [&] {
         ASSERT_TRUE(RunCommand(board, TCommandId::PrevNote));
         ASSERT_TRUE(RunCommand(board, TCommandId::NextNote));
       },
       false},
      {"zoomed",
       [&] {
         Parts(board).Zoom.ZoomCommand(zsIn);
         Parts(board).Zoom.ZoomCommand(zs100);
       },
       false},
      {"click on nothing",
       [&] {
         Parts(board).Tools.SetTool(tcSelect);
         board.pbMouseDown(TMouseButton::Left, ssLeft, 300, 230);
         board.pbMouseUp(TMouseButton::Left, 0, 300, 230);
       },
       false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh save, so Modified and the board menu begin cleared.
    ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
    ASSERT_FALSE(ps.Modified);
    ASSERT_FALSE(items.BoardMenu());
    c.run();
    EXPECT_EQ(ps.Modified, c.marks) << c.what;
    EXPECT_EQ(items.BoardMenu(), c.marks) << c.what;
    // New and Open ask about a modified presentation only; Cancel keeps it.
    host.Questions.clear();
    host.Answers = {R::Cancel};
    Parts(board).Project.New();
    host.FileChoices = {file};
    host.Answers = {R::Cancel};
    Parts(board).Project.Open();
    EXPECT_EQ(host.Questions.size(), c.marks ? 2u : 0u) << c.what;
    Parts(board).Tools.SetTool(tcFreePen);
  }
}

// One save and one open each show a titled progress, close it and wait once. The steps start at
// (1, maximum) and reach the maximum at least once.
TEST_F(ProjectCommandsTest, SavingAndOpeningShowTheirProgress) {
  Stroke();
  const QString file = dir.filePath("docs/shown.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
  ASSERT_TRUE(Parts(board).Project.ReadProject(file).Ok);
  EXPECT_EQ(host.ProgressTexts, (std::vector<QString>{"Save File - shown.ikp", "Open File - shown.ikp"}));
  EXPECT_EQ(host.ProgressClosed, 2);
  EXPECT_EQ(host.Waits, 2);
  EXPECT_EQ(host.WaitEnds, 2);
  EXPECT_FALSE(Parts(board).Project.Opening());
  ASSERT_FALSE(host.ProgressSteps.empty());
  EXPECT_EQ(host.ProgressSteps.front(), std::make_pair(1, kZipProgressMaximum));
  EXPECT_TRUE(std::count(host.ProgressSteps.begin(), host.ProgressSteps.end(),
                         std::make_pair(kZipProgressMaximum, kZipProgressMaximum)) >= 1);
}

// The values fit one plus the fraction times 10000 with the part after the point dropped. For
// example, 0.5 gives 5001, and 0.99999 gives 10000 where rounding would give 10001. NaN counts as
// finished.
TEST(ZipProgressPosition, RunsFromOneTo10001) {
  EXPECT_EQ(ZipProgressPosition(0.0), 1);
  EXPECT_EQ(ZipProgressPosition(0.5), 5001);
  EXPECT_EQ(ZipProgressPosition(0.99999), 10000);
  EXPECT_EQ(ZipProgressPosition(1.0), 10001);
  EXPECT_EQ(ZipProgressPosition(std::nan("")), 10001);
}

}  // namespace
}  // namespace inkora
