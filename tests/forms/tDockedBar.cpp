// The docked tool bar: its buttons show the tool state, a group button's
// short click runs its item and holding it pops out the group, whose items
// run in the order of the dock side; the pen-width slider; the positions.
#include "base/uLang.h"
#include "../support/boardProbe.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/tools/uToolChoice.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "forms/board/uBoardWindow.h"
#include "forms/toolbars/uDockedBar.h"
#include "forms/toolbars/uPenWidth.h"
#include "forms/toolbars/uSubToolbar.h"

#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../support/menuItems.h"

#include <algorithm>
#include <functional>
#include <string>

namespace inkora {
namespace {

// A screen whose pixels can be read: the automatic colour is offered.
struct TWhiteScreen final : IScreenPixels {
  QRect DisplayRect() const override { return {0, 0, 64, 64}; }
  QImage Grab(const QRect& r) override {
    QImage img(r.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
  }
};

class DockedBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetToolbarPos(1);
  }
  TImageButton* button(const char* name, bool vertical = false) {
    return form.Bar(vertical)->Button(QString::fromLatin1(name) + (vertical ? "LR" : ""));
  }
  void Press(TImageButton* b) { QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center()); }
  void Release(TImageButton* b) { QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center()); }
  TSettings settings;
  TWhiteScreen screen;
  TBoardWindow window{settings, {&screen}};
  TfrmCanvas& form = window.Form();
};

TEST_F(DockedBarTest, AShortClickRunsTheGroupAndHoldingItOpensItsSubToolbarOnly) {
  TImageButton* color = button("btnColor");
  ASSERT_NE(color, nullptr);
  Press(color);
  Release(color);
  QTest::qWait(kHoldMs + 100);  // past the hold time: nothing may open late
  EXPECT_FALSE(form.SubToolbar()->isVisible());  // the colour button's click does nothing

  // Held: the palette opens, and the release does not also click.
  Parts(form.Board()).Tools.SetTool(tcSelect);
  TImageButton* figure = button("btnFigure");
  Press(figure);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.SubToolbar()->isVisible(); }, 5000));
  EXPECT_EQ(form.SubToolbar()->SubToolbarKind, int(tgFigures));
  EXPECT_EQ(form.SubToolbar()->ItemCount, 9);
  Release(figure);
  EXPECT_EQ(form.Board().Tools().CurTool(), tcSelect);
  form.SubToolbar()->close();

  // A short click on the figure button returns to its figure.
  Press(figure);
  Release(figure);
  EXPECT_EQ(form.Board().Tools().CurTool(), tcFreePen);
}

TEST_F(DockedBarTest, ItemsRunFromTheBarsEdgeOutwards) {
  struct Case {
    int Pos;
    bool FirstNextToBar;  // the first item the lowest (bottom) or the highest (top)
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    form.SetToolbarPos(c.Pos);
    form.Bar(false)->OpenSubToolbar(tgColors, button("btnColorUp"));
    TfrmMenu* menu = form.SubToolbar();
    ASSERT_EQ(menu->ItemCount, 17);
    EXPECT_EQ(menu->height(), 17 * 36 + 8);
    const TImageButton* first = menu->ItemButtons.front();
    const TImageButton* last = menu->ItemButtons.back();
    EXPECT_EQ(first->y() > last->y(), c.FirstNextToBar) << c.Pos;
    // Bottom: the column stands on the bar; top: it hangs below it.
    const QRect bar(form.Bar(false)->mapToGlobal(QPoint(0, 0)), form.Bar(false)->size());
    if (c.Pos == 1)
      EXPECT_EQ(menu->geometry().bottom() + 1, bar.top());
    else
      EXPECT_EQ(menu->geometry().top(), bar.bottom() + 1);
    // The red item sets red and goes back to the pen.
    Parts(form.Board()).Tools.SetTool(tcObjectEraser);
    menu->ItemButtons[9]->click();
    EXPECT_EQ(form.Board().Tools().ColorIndex(), 9);
    EXPECT_EQ(form.Board().Tools().CurTool(), tcFreePen);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(button("btnColor")->Pictures().Normal, "RED");
  }
}

TEST(DockedBar, WithoutReadableScreenPixelsThePaletteHasSixteenColours) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  form.Bar(false)->OpenSubToolbar(tgColors, form.Bar(false)->Button("btnColorUp"));
  EXPECT_EQ(form.SubToolbar()->ItemCount, 16);
  EXPECT_EQ(form.SubToolbar()->height(), 16 * 36 + 8);
  form.SubToolbar()->close();
}

TEST_F(DockedBarTest, TheSliderSetsTheWidthWithTheThickestPenAtItsTop) {
  form.Bar(false)->OpenPenWidth(button("btnWidth"));
  QSlider* slider = form.PenWidthForm()->janTracker1;
  ASSERT_TRUE(form.PenWidthForm()->isVisible());
  EXPECT_EQ(slider->value(), 11 - form.Board().Tools().PenWidth());
  slider->setValue(1);
  EXPECT_EQ(form.Board().Tools().PenWidth(), 10);
  EXPECT_EQ(button("btnWidth")->Pictures().Normal, "P10");
  slider->setValue(4);
  EXPECT_EQ(form.Board().Tools().PenWidth(), 7);
}

// Moving the slider chooses the width as every width is chosen: back to the
// pen at once, with the selection let go.
TEST_F(DockedBarTest, MovingTheSliderReturnsToThePen) {
  TBoard& board = form.Board();
  Parts(board).Choice.ChooseSelectMode(1);
  ASSERT_EQ(board.Tools().CurTool(), tcSelect);
  form.Bar(false)->OpenPenWidth(button("btnWidth"));
  form.PenWidthForm()->janTracker1->setValue(3);
  EXPECT_EQ(board.Tools().PenWidth(), 8);
  EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
}

// At start every group button of either bar shows an item, its hint names
// that item, and a short click runs just that.
TEST_F(DockedBarTest, AtStartEveryGroupButtonRunsWhatItShowsAndItsHintSays) {
  settings.ConfirmEraser = false;
  TBoard& board = form.Board();
  // The new note's pictures go to a folder of the test's own.
  QTemporaryDir work;
  Parts(board).Doc.SetFolders(work.path() + "/", work.path() + "/");
  Parts(board).Doc.SetCurrentNote(1);
  struct Case {
    const char* Button;
    const char* Picture;
    TTextKey Hint;
    std::function<void()> Before;
    std::function<bool()> Ran;
  };
  int notes = 0, objects = 0;
  const Case cases[] = {
      {"btnPaper", "AddNote", kHintNewNote, [&] { notes = board.Doc().NoteCount(); },
       [&] { return board.Doc().NoteCount() == notes + 1; }},
      {"btnFigure", "FREEPEN", kHintPen, [&] { Parts(board).Choice.SelectTool(tcSelect); },
       [&] { return board.Tools().CurTool() == tcFreePen; }},
      // Erase all appends its event to the presentation.
      {"btnEraser", "ERASERALL", kHintEraseAll, [&] { objects = board.Doc().ObjCount(); },
       [&] { return board.Doc().ObjCount() == objects + 1 && board.Doc().ObjList().back().Kind == okEraseAll; }},
      {"btnSelect", "SELECT", kHintSelectObject, [] {}, [&] { return board.Tools().CurTool() == tcSelect; }},
      {"btnZoom", "ZOOMIN", kHintZoomIn, [] {}, [&] { return board.Zoom().Factor() == 1.2f; }},
  };
  for (const bool vertical : {false, true}) {
    form.SetToolbarPos(vertical ? 3 : 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Button) + (vertical ? "LR" : ""));
      TImageButton* b = button(c.Button, vertical);
      ASSERT_NE(b, nullptr);
      Parts(board).Choice.SelectTool(tcLine);
      c.Before();
      EXPECT_EQ(b->Pictures().Normal.toUpper(), QString::fromLatin1(c.Picture).toUpper());
      EXPECT_TRUE(b->toolTip().startsWith(Str(c.Hint))) << b->toolTip().toStdString();
      Press(b);
      Release(b);
      EXPECT_TRUE(c.Ran());
    }
    RunCommand(board, TCommandId::Zoom4);
  }
}

// A click in the slider's groove steps the width toward it and, as a drag
// of the handle does, closes the slider and returns to the pen.
TEST_F(DockedBarTest, AClickInTheSlidersGrooveAlsoReturnsToThePen) {
  TBoard& board = form.Board();
  Parts(board).Choice.ChooseSelectMode(1);
  ASSERT_EQ(board.Tools().CurTool(), tcSelect);
  form.Bar(false)->OpenPenWidth(button("btnWidth"));
  QSlider* slider = form.PenWidthForm()->janTracker1;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.PenWidthForm()));
  ASSERT_EQ(board.Tools().PenWidth(), 1);  // the handle at the bottom
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 4));
  EXPECT_EQ(board.Tools().PenWidth(), 2);
  EXPECT_FALSE(form.PenWidthForm()->isVisible());
  EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
}

TEST_F(DockedBarTest, EachPositionShowsItsPanelAlongItsEdgeAndTheSameOneChangesNothing) {
  const QRect r = form.rect();
  struct Case {
    int Pos;
    bool Vertical;
    QRect Place;
    const char* Arrow;
  };
  const std::vector<Case> cases = {
      {2, false, QRect(0, 0, r.width(), kBarHeight), "t"},
      {3, true, QRect(0, 0, kBarWidth, r.height()), "r"},
      {4, true, QRect(r.width() - kBarWidth, 0, kBarWidth, r.height()), "l"},
      {1, false, QRect(0, r.height() - kBarHeight, r.width(), kBarHeight), "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    EXPECT_TRUE(form.SetToolbarPos(c.Pos));
    EXPECT_TRUE(form.Bar(c.Vertical)->isVisible());
    EXPECT_FALSE(form.Bar(!c.Vertical)->isVisible());
    EXPECT_EQ(form.Bar(c.Vertical)->geometry(), c.Place);
    EXPECT_EQ(button("btnFigureUp", c.Vertical)->Pictures().Normal, c.Arrow);
    EXPECT_EQ(settings.ToolbarPos, c.Pos);
  }
  const int loads = button("btnColor")->PictureLoads();
  EXPECT_FALSE(form.SetToolbarPos(1));
  EXPECT_EQ(button("btnColor")->PictureLoads(), loads);
}

TEST_F(DockedBarTest, ButtonsShowTheToolStateAndTheirKeys) {
  TToolChoice& choice = Parts(form.Board()).Choice;
  choice.ChooseFigure(tcBrushPen - 1);
  EXPECT_EQ(button("btnFigure")->Pictures().Normal, "BRUSHPEN_SELECT");
  EXPECT_FALSE(button("btnPenTrans")->isEnabled());
  choice.ChooseEraser(3);
  EXPECT_EQ(button("btnEraser")->Pictures().Normal, "ERASERSEL_SELECT");
  EXPECT_EQ(button("btnFigure")->Pictures().Normal, "BRUSHPEN");
  EXPECT_TRUE(button("btnPenTrans")->isEnabled());
  EXPECT_TRUE(button("btnFigure")->toolTip().contains("(B)"));
}

// The board menu is made of its list; its position items offer every
// position but the one in use and dock the bar there.
TEST_F(DockedBarTest, TheBoardMenuOffersEveryPositionButTheOneInUse) {
  EXPECT_EQ(test::MenuItems(form.BoardMenu()), (QStringList{"mnuNew", "mnuOpen", "mnuSave", "mnuSaveas", "mnuSaveNote",
                                                            "mnuPrintNote", "|", "mnuPosition", "|", "mnuClose"}));
  QMenu* position = form.BoardMenu()->findChild<QMenu*>("mnuPosition");
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->title(), Str(kMenuToolbarPosition));
  ASSERT_EQ(test::MenuItems(position), (QStringList{"mnuBottom", "mnuTop", "mnuLeft", "mnuRight"}));
  for (const auto& [pos, inUse] : {std::pair{3, "mnuLeft"}, std::pair{5, "mnuBottom"}, std::pair{1, "mnuBottom"}}) {
    SCOPED_TRACE(pos);
    form.SetToolbarPos(pos);
    for (const QAction* item : position->actions()) EXPECT_EQ(item->isEnabled(), item->objectName() != inUse);
  }
  position->actions().at(1)->trigger();
  EXPECT_EQ(settings.ToolbarPos, 2);
  EXPECT_EQ(form.Bar(false)->geometry().top(), 0);
  EXPECT_FALSE(position->actions().at(1)->isEnabled());
}

// A board with two notes, showing the first.
class TwoNotesBarTest : public DockedBarTest {
 protected:
  void SetUp() override {
    DockedBarTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(work.filePath("base")));
    Parts(board).Project.Folders = TWorkFolders(work.filePath("base") + "/");
    ASSERT_TRUE(Parts(board).Project.ResetProject());
    ASSERT_TRUE(RunCommand(board, TCommandId::Note1));
    ASSERT_TRUE(RunCommand(board, TCommandId::PrevNote));
    ASSERT_EQ(board.Doc().CurNote(), 1);
    ASSERT_EQ(board.Doc().NoteCount(), 2);
  }
  TBoard& board = form.Board();
  QTemporaryDir work;
};

// A bar is made of its list alone: those buttons, in that order, each with
// its command's picture and hint, its click running its command, the arrow
// and the button without a command opening their panels.
TEST_F(TwoNotesBarTest, ABarIsMadeFromItsListAndRunsItsCommands) {
  static constexpr TBarItem kItems[] = {
      {.Id = TCommandId::NextNote},
      {.Id = TCommandId::PrevNote},
      {.Id = TCommandId::ToggleHighlighter},
      {.Id = TCommandId::EraserClick, .Flags = bfArrow},
      {.Id = TCommandId::PenWidth},
  };
  TDockedBar bar(board, false, *form.SubToolbar(), *form.PenWidthForm(), &form, kItems);
  bar.setGeometry(0, 0, 800, kBarHeight);
  bar.show();
  QList<TImageButton*> buttons = bar.findChildren<TImageButton*>();
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  QStringList names;
  for (const TImageButton* b : buttons) names << b->objectName();
  EXPECT_EQ(names, (QStringList{"btnNext", "btnPrev", "btnPenTrans", "btnEraser", "btnEraserUp", "btnWidth"}));

  TImageButton* next = bar.Button("btnNext");
  TImageButton* prev = bar.Button("btnPrev");
  EXPECT_EQ(next->Pictures().Normal, "BTNNEXT");
  EXPECT_EQ(next->toolTip(),
            Str(kHintNextNote) + " (" + QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText) + ")");
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(prev->isEnabled());
  next->click();
  EXPECT_EQ(board.Doc().CurNote(), 2);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(prev->isEnabled());
  prev->click();
  EXPECT_EQ(board.Doc().CurNote(), 1);

  bar.Button("btnPenTrans")->click();
  EXPECT_EQ(board.Tools().TransMode(), 1);
  EXPECT_EQ(bar.Button("btnPenTrans")->Pictures().Normal, "TRANS_SELECT");

  bar.Button("btnEraserUp")->click();
  EXPECT_TRUE(form.SubToolbar()->isVisible());
  EXPECT_EQ(form.SubToolbar()->SubToolbarKind, int(tgErasers));
  form.SubToolbar()->close();
  bar.Button("btnWidth")->click();
  EXPECT_TRUE(form.PenWidthForm()->isVisible());
  form.PenWidthForm()->close();
}

// An item that cannot do what it says is shown greyed with the hint that
// says why, and choosing it runs what its command can: move all, on a note
// that cannot be extended, selects.
TEST_F(TwoNotesBarTest, MoveAllIsGreyedWhereTheNoteCannotBeExtendedAndThenSelects) {
  TfrmMenu* menu = form.SubToolbar();
  ASSERT_TRUE(board.Notes().CanMoveAll());
  form.Bar(false)->OpenSubToolbar(tgSelect, button("btnSelUp"));
  ASSERT_EQ(menu->ItemCount, 2);
  EXPECT_EQ(menu->ItemButtons[1]->Pictures().Normal, "MoveAll");
  EXPECT_EQ(menu->ItemButtons[1]->toolTip(), Str(kHintExtendedNote));
  menu->close();

  // A note whose background came from a picture cannot be extended.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  ASSERT_TRUE(picture.save(work.filePath("bg.png")));
  Parts(board).Notes.SetNoteBackground(work.filePath("bg.png"));
  ASSERT_FALSE(board.Notes().CanMoveAll());
  form.Bar(false)->OpenSubToolbar(tgSelect, button("btnSelUp"));
  EXPECT_EQ(menu->ItemButtons[0]->Pictures().Normal, "Select");
  TImageButton* moveAll = menu->ItemButtons[1];
  EXPECT_EQ(moveAll->Pictures(), (TButtonPictures{"MoveAll_dis", "MoveAll_dis", "MoveAll_dis", "MoveAll_dis", "MoveAll_dis"}));
  EXPECT_EQ(moveAll->toolTip(), Str(kHintCannotExpandNote));
  moveAll->click();
  EXPECT_EQ(board.Tools().CurTool(), tcSelect);
}

// A drag in progress leaves every button as its command's rule says; a
// click meanwhile is refused by the command itself.
TEST_F(TwoNotesBarTest, ADragInProgressDoesNotGreyTheBar) {
  board.pbMouseDown(TMouseButton::Left, ssLeft, 100, 100);
  ASSERT_TRUE(board.Drawing());
  form.Bar(false)->Refresh();
  EXPECT_TRUE(button("btnNext")->isEnabled());
  EXPECT_TRUE(button("btnPenTrans")->isEnabled());
  button("btnNext")->click();
  EXPECT_EQ(board.Doc().CurNote(), 1);
  board.pbMouseUp(TMouseButton::Left, 0, 100, 100);
  button("btnNext")->click();
  EXPECT_EQ(board.Doc().CurNote(), 2);
}

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

TEST(DockedBar, ARecordingWithTimelineHoldsTheFileItemsAndThePosition) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  QMenu* position = form.BoardMenu()->findChild<QMenu*>("mnuPosition");
  ASSERT_NE(position, nullptr);
  Parts(form.Board()).Clock.SetRecState(rsRecording);
  EXPECT_FALSE(position->isEnabled());
  for (TCommandId id : {TCommandId::New, TCommandId::Open, TCommandId::Save, TCommandId::SaveAs, TCommandId::SaveNote})
    EXPECT_FALSE(form.CommandAction(id)->isEnabled()) << CommandOf(id).Name;
  Parts(form.Board()).Clock.SetRecState(rsStopped);
  EXPECT_TRUE(position->isEnabled());
  EXPECT_TRUE(form.CommandAction(TCommandId::Open)->isEnabled());
}

}  // namespace
}  // namespace inkora
