// Choosing tools, colours, widths and the highlighter as the tool bars and
// keys do: the rules of the brush pen, the return to the pen or figure, erase
// all with and without its question, move all only on an extended note.
#include "engine/notes/uNoteCollection.h"
#include "../support/boardProbe.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/tools/uToolChoice.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "../support/boardFixtures.h"
#include "engine/zoom/uZoom.h"
#include "selectRig.h"
#include "strokedNotes.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddStroke;

// choice() is the board's tool chooser and tool() the current tool id; every test below drives one
// and reads the other.
class ToolChoiceTest : public test::SelectRig {
 protected:
  TToolChoice& choice() { return Parts(board).Choice; }
  uint8_t tool() { return board.Tools().CurTool(); }
};

TEST_F(ToolChoiceTest, TheBrushPenTurnsTheHighlighterOffAndTakesItsButtonAway) {
  // Each ChooseFigure call passes the tool's id minus one, which picks that tool.
  choice().ChooseFigure(tcFreePen - 1);
  // The highlighter is switched on over the free pen, so TransMode becomes 1.
  choice().ToggleTransMode();
  ASSERT_EQ(board.Tools().TransMode(), 1);
  // The brush pen forces TransMode to 0 and disables both the highlighter and its command.
  choice().ChooseFigure(tcBrushPen - 1);
  EXPECT_EQ(tool(), tcBrushPen);
  EXPECT_EQ(board.Tools().TransMode(), 0);
  EXPECT_FALSE(Parts(board).Tools.TransEnabled());
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::ToggleHighlighter)));
  choice().ToggleTransMode();  // the greyed button does nothing
  EXPECT_EQ(board.Tools().TransMode(), 0);
  // Another pen offers it again without switching it back on.
  choice().ChooseFigure(tcLine - 1);
  EXPECT_TRUE(Parts(board).Tools.TransEnabled());
  EXPECT_EQ(board.Tools().TransMode(), 0);
  // A new presentation starts with the pen and the highlighter button offered.
  choice().ChooseFigure(tcBrushPen - 1);
  // ResetProject here runs on temporary work folders; it brings back the free pen with the
  // highlighter enabled.
  QTemporaryDir dir;
  Parts(board).Project.Folders = TWorkFolders(dir.path() + "/");
  ASSERT_TRUE(Parts(board).Project.ResetProject());
  EXPECT_EQ(tool(), tcFreePen);
  EXPECT_TRUE(Parts(board).Tools.TransEnabled());
}

TEST_F(ToolChoiceTest, AColourOrWidthChosenWhileSelectingReturnsToTheFigureOfTheFigureButton) {
  struct Case {
    const char* Name;
    std::function<void(TToolChoice&)> Choose;
  };
  // Each choice is made in turn while on select, object eraser and area eraser, and each time the
  // tool returns to the rectangle set through the figure button.
  const std::vector<Case> cases = {
      {"lime", [](TToolChoice& c) { c.SetPenColor(PaletteColors[10]); }},
      {"width 7", [](TToolChoice& c) { c.SetPenWidth(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    choice().ChooseFigure(tcRectangle - 1);  // the figure button names the rectangle
    for (uint8_t current : {uint8_t(tcSelect), uint8_t(tcObjectEraser), uint8_t(tcAreaEraser)}) {
      choice().SelectTool(current);
      c.Choose(choice());
      EXPECT_EQ(tool(), tcRectangle) << int(current);
    }
  }
  // After both cases, the colour index stays 10 and the width stays 7.
  EXPECT_EQ(board.Tools().ColorIndex(), 10);
  EXPECT_EQ(board.Tools().ResolveColor(), 0x00FF01);
  // Lime draws $00FF01, one step from the overlay's see-through pure lime.
  choice().ChooseFigure(tcFilledRectangle - 1);
  // The pixel (100,85) lies inside the filled rectangle from (50,50) to (150,120); the colour
  // group's tag is 11 while the index is 10.
  Drag({50, 50}, {150, 120});
  EXPECT_EQ(board.BackBuffer().pixel(100, 85), qRgb(1, 255, 0));
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgColors, false), 11);
  EXPECT_EQ(board.Tools().PenWidth(), 7);
  // A colour outside the palette is the automatic entry; widths stay within 1..10.
  choice().SetPenColor(0x123456);
  EXPECT_EQ(board.Tools().ColorIndex(), kAutoColorIndex);
  choice().SetPenWidth(40);
  // A width of 40 is clamped to 10.
  EXPECT_EQ(board.Tools().PenWidth(), 10);
}

// The width slider's way in: the board's width is kept within 1..10 and,
// as every width chosen, returns from selecting to the pen.
TEST_F(ToolChoiceTest, TheBoardsWidthIsClampedAndReturnsToThePen) {
  // Below the range is clamped to 1 (0 and -3), above it to 10 (11), and 4 is kept.
  const struct {
    int32_t Asked, Set;
  } cases[] = {{0, 1}, {-3, 1}, {4, 4}, {11, 10}};
  for (const auto& c : cases) {
    // Selecting first means each case also checks the return to the free pen.
    choice().SelectTool(tcSelect);
    board.SetPenWidth(c.Asked);
    EXPECT_EQ(board.Tools().PenWidth(), c.Set) << c.Asked;
    EXPECT_EQ(tool(), tcFreePen) << c.Asked;
  }
}

// ChooseEraser(1) is erase all. Each row sets whether a question is asked, the queued answer, the
// starting tool, whether the stroke is erased and the tool afterwards.
TEST_F(ToolChoiceTest, EraseAllAsksWhenTheSettingsSayAndReturnsToAPen) {
  struct Case {
    const char* Name;
    bool Confirm;
    std::optional<TModalResult> Answer;
    uint8_t From;
    bool Erased;
    uint8_t After;
  };
  const std::vector<Case> cases = {
      {"no question", false, std::nullopt, tcLine, true, tcLine},
      {"asked, yes", true, TModalResult::Yes, tcEllipse, true, tcEllipse},
      {"asked, no", true, TModalResult::No, tcEllipse, false, tcEllipse},
      {"from the select tool", false, std::nullopt, tcSelect, true, tcFreePen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh document on note 1 with one stroke and one image; the image is never erased.
    doc().Clear();
    doc().SetCurrentNote(1);
    const int stroke = AddStroke(doc(), {{10, 10}, {50, 50}}, test::kSelectBoard);
    const int image = AddFigure(doc(), okImage, {100, 100, 50, 50}, test::kSelectBoard);
    rig.settings.ConfirmEraser = c.Confirm;
    rig.host.Questions.clear();
    // Queues the answer the host returns to its question; rows without a question queue none.
    if (c.Answer) rig.host.Answers.push_back(*c.Answer);
    choice().SelectTool(c.From);
    const int before = doc().ObjCount();
    choice().ChooseEraser(1);
    EXPECT_EQ(rig.host.Questions.size(), c.Confirm ? 1u : 0u);
    if (c.Confirm) {
      EXPECT_EQ(rig.host.Questions[0], "Do you want to delete all?");
    }
    EXPECT_EQ(obj(stroke).Deleted != 0, c.Erased);
    EXPECT_FALSE(obj(image).Deleted);
    // An erase adds exactly one object; a refused one adds none.
    EXPECT_EQ(doc().ObjCount(), before + (c.Erased ? 1 : 0));
    // A figure tool is kept, while the select tool gives way to the free pen.
    EXPECT_EQ(tool(), c.After);
  }
}

TEST_F(ToolChoiceTest, MoveAllOnlyOnANoteThatCanBeExtended) {
  QTemporaryDir dir;
  // Work and cache folders are created under the temporary folder before the empty presentation
  // starts.
  ASSERT_TRUE(QDir(dir.path()).mkpath("work") && QDir(dir.path()).mkpath("cache"));
  Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
  Parts(board).Notes.StartEmptyPresentation();  // a plain note: its key begins with "d"
  // Select mode 2 is move all, and it is taken on the plain note.
  choice().ChooseSelectMode(2);
  EXPECT_EQ(tool(), tcMoveAll);
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgSelect, true), 2);
  // A note whose background came from a picture cannot be extended.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(dir.filePath("bg.png")));
  // A picture background makes CanMoveAll false. Select mode 2 then falls back to tcSelect, and
  // the select group's tag stays 1.
  Parts(board).Notes.SetNoteBackground(dir.filePath("bg.png"));
  ASSERT_FALSE(board.Notes().CanMoveAll());
  // Showing it switched the select buttons back to plain selection.
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgSelect, false), 1);
  choice().ChooseSelectMode(2);
  EXPECT_EQ(tool(), tcSelect);
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgSelect, false), 1);
}

// A fresh board's group buttons, on either bar, run what they show: select,
// erase all (back to the pen from the select tool), zoom in.
TEST(GroupButtons, AtStartEachRunsItsFirstItemOnEitherBar) {
  // Toolbar positions 1 and 3, each on a fresh rig, with erase all asking no question.
  for (const int pos : {1, 3}) {
    SCOPED_TRACE(pos);
    test::TBoardRig rig;
    TBoard& board = rig.board;
    rig.settings.ToolbarPos = pos;
    rig.settings.ConfirmEraser = false;
    board.SetBoardSize(test::kSelectBoard);
    Parts(board).Doc.SetCurrentNote(1);
    const int stroke = AddStroke(Parts(board).Doc, {{10, 10}, {50, 50}}, test::kSelectBoard);
    // Starting from the line tool, so the select click has something to switch from.
    Parts(board).Choice.SelectTool(tcLine);

    EXPECT_TRUE(RunCommand(board, TCommandId::SelectClick));
    EXPECT_EQ(board.Tools().CurTool(), tcSelect);
    // From the select tool, the eraser button erases the stroke and returns to the free pen.
    EXPECT_TRUE(RunCommand(board, TCommandId::EraserClick));
    EXPECT_TRUE(board.Doc().Obj(stroke)->Deleted);
    EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
    EXPECT_TRUE(RunCommand(board, TCommandId::ZoomClick));
    // The first zoom click gives factor 1.2.
    EXPECT_FLOAT_EQ(board.Zoom().Factor(), 1.2f);
  }
}

TEST_F(ToolChoiceTest, GroupButtonsRunTheItemLastChosenOnBothBars) {
  rig.settings.ConfirmEraser = false;
  // Erase all asks nothing here. Choosing eraser 3 sets the eraser group's tag to 3 on both bars.
  choice().ChooseEraser(3);
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgErasers, false), 3);
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgErasers, true), 3);
  for (const int pos : {1, 3}) {
    rig.settings.ToolbarPos = pos;
    // From the free pen, the eraser button on either bar runs eraser 3, the area eraser.
    choice().SelectTool(tcFreePen);
    choice().EraserButtonClick();
    EXPECT_EQ(tool(), tcAreaEraser) << pos;
  }
}

TEST_F(ToolChoiceTest, SingleKeysChooseTheToolsATeacherReachesForMost) {
  struct Case {
    TCommandId Key;
    uint8_t Tool;
  };
  // The last key, Figure1, leaves the free pen on, so the highlighter toggle that follows turns
  // TransMode to 1.
  for (const Case& c : std::vector<Case>{{TCommandId::Figure2, tcBrushPen},
                                         {TCommandId::Eraser2, tcObjectEraser},
                                         {TCommandId::SelectMode1, tcSelect},
                                         {TCommandId::Figure1, tcFreePen}}) {
    EXPECT_TRUE(RunCommand(board, c.Key)) << CommandOf(c.Key).Name;
    EXPECT_EQ(tool(), c.Tool) << CommandOf(c.Key).Name;
  }
  EXPECT_TRUE(RunCommand(board, TCommandId::ToggleHighlighter));
  EXPECT_EQ(board.Tools().TransMode(), 1);
  EXPECT_TRUE(CommandOf(TCommandId::ToggleHighlighter).Checked(board));
  // The first key bound to each command must be this single key.
  for (const auto& [id, key] : std::vector<std::pair<TCommandId, int>>{{TCommandId::Figure1, Qt::Key_P},
                                                                       {TCommandId::Figure2, Qt::Key_B},
                                                                       {TCommandId::ToggleHighlighter, Qt::Key_H},
                                                                       {TCommandId::Eraser2, Qt::Key_E},
                                                                       {TCommandId::SelectMode1, Qt::Key_S},
                                                                       {TCommandId::Note1, Qt::Key_N}})
    EXPECT_EQ(CommandKeys(CommandOf(id)).value(0), QKeySequence(key)) << CommandOf(id).Name;
}

// However the tool changes after the brush pen (not only through the bar),
// the highlighter is offered again and H works.
TEST(ToolRoutes, EveryRouteAwayFromTheBrushPenOffersTheHighlighterAgain) {
  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  // Two stroked notes are prepared, a red picture is saved for the image case, and everything is
  // copied so that Paste has content.
  ASSERT_NO_FATAL_FAILURE(test::MakeStrokedNotes(board, dir.filePath("base"), 2));
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString picture = dir.filePath("red.png");
  ASSERT_TRUE(red.save(picture));
  Parts(board).Tools.SetTool(tcSelect);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  ASSERT_TRUE(RunCommand(board, TCommandId::Copy));

  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"note turned", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::PrevNote)); }},
      {"note turned back", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::NextNote)); }},
      {"new note", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::Note1)); }},
      {"note list closed", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::NoteList)); }},
      {"zoom rectangle finished",
       [&] {
         Parts(board).Zoom.ZoomCommand(zsRect);
         // Mouse down, move and up draw the zoom rectangle from (20,20) to (180,140).
         board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 20);
         board.pbMouseMove(ssLeft, 100, 80);
         board.pbMouseUp(TMouseButton::Left, 0, 180, 140);
         EXPECT_TRUE(board.Zoom().Zoomed());
       }},
      {"paste", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::Paste)); }},
      {"select all", [&] { ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll)); }},
      {"image placed",
       [&] {
         // The file dialog returns the picture, and the one queued answer, No, is given to the
         // question the load asks.
         rig.host.FilesChoices = {{picture}};
         rig.host.Answers = {TModalResult::No};
         ASSERT_TRUE(RunCommand(board, TCommandId::LoadImages));
       }},
  };
  for (const Case& c : cases) {
    // Each route starts from the brush pen, with the highlighter disabled.
    ASSERT_TRUE(RunCommand(board, TCommandId::Figure2)) << c.what;
    ASSERT_FALSE(Parts(board).Tools.TransEnabled()) << c.what;
    c.run();
    EXPECT_NE(board.Tools().CurTool(), tcBrushPen) << c.what;
    EXPECT_TRUE(Parts(board).Tools.TransEnabled()) << c.what;
    EXPECT_TRUE(RunCommand(board, TCommandId::ToggleHighlighter)) << c.what;
    EXPECT_EQ(board.Tools().TransMode(), 1) << c.what;
    // Zooming back to 100 % means a zoom left by one route does not carry into the next.
    Parts(board).Zoom.ZoomTo100();
  }
}

}  // namespace
}  // namespace inkora
