// The docked tool bar: its buttons show the tool state, a group button's
// short click runs its item and holding it pops out the group, whose items
// run in the order of the dock side; the pen-width slider; the positions.
#include "base/uLang.h"
#include "engine/tools/uToolChoice.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "forms/board/uCanvas.h"
#include "forms/toolbars/uDockedBar.h"
#include "forms/toolbars/uPenWidth.h"
#include "forms/toolbars/uSubToolbar.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
  TfrmCanvas form{settings, &screen};
};

TEST_F(DockedBarTest, AShortClickRunsTheGroupAndHoldingItOpensItsSubToolbarOnly) {
  TImageButton* color = button("btnColor");
  ASSERT_NE(color, nullptr);
  Press(color);
  Release(color);
  QTest::qWait(kHoldMs + 100);  // past the hold time: nothing may open late
  EXPECT_FALSE(form.SubToolbar()->isVisible());  // the colour button's click does nothing

  // Held: the palette opens, and the release does not also click.
  form.Board().Tools().SetTool(tcSelect);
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
    form.Board().Tools().SetTool(tcObjectEraser);
    menu->ItemButtons[9]->click();
    EXPECT_EQ(form.Board().Tools().ColorIndex(), 9);
    EXPECT_EQ(form.Board().Tools().CurTool(), tcFreePen);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(button("btnColor")->Pictures().Normal, "RED");
  }
}

TEST(DockedBar, WithoutReadableScreenPixelsThePaletteHasSixteenColours) {
  TSettings settings;
  TfrmCanvas form(settings);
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
  EXPECT_EQ(button("btnWidth")->Pictures().Normal, "p10");
  slider->setValue(4);
  EXPECT_EQ(form.Board().Tools().PenWidth(), 7);
}

// At start every group button of either bar shows an item, its hint names
// that item, and a short click runs just that.
TEST_F(DockedBarTest, AtStartEveryGroupButtonRunsWhatItShowsAndItsHintSays) {
  settings.ConfirmEraser = false;
  TBoard& board = form.Board();
  // The new note's pictures go to a folder of the test's own.
  QTemporaryDir work;
  board.Doc().SetFolders(work.path() + "/", work.path() + "/");
  board.Doc().SetCurrentNote(1);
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
      {"btnFigure", "FREEPEN", kHintPen, [&] { board.Choice().SelectTool(tcSelect); },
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
      board.Choice().SelectTool(tcLine);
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
  board.Choice().ChooseSelectMode(1);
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
  TToolChoice& choice = form.Board().Choice();
  choice.ChooseFigure(tcBrushPen - 1);
  EXPECT_EQ(button("btnFigure")->Pictures().Normal, "BRUSHPEN_SELECT");
  EXPECT_FALSE(button("btnPenTrans")->isEnabled());
  choice.ChooseEraser(3);
  EXPECT_EQ(button("btnEraser")->Pictures().Normal, "ERASERSEL_SELECT");
  EXPECT_EQ(button("btnFigure")->Pictures().Normal, "BRUSHPEN");
  EXPECT_TRUE(button("btnPenTrans")->isEnabled());
  EXPECT_TRUE(button("btnFigure")->toolTip().contains("(B)"));
}

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

TEST(DockedBar, ARecordingWithTimelineHoldsTheFileItemsAndThePosition) {
  TSettings settings;
  TfrmCanvas form(settings);
  QMenu* position = form.BoardMenu()->findChild<QMenu*>("mnuPosition");
  ASSERT_NE(position, nullptr);
  form.Board().Clock().SetRecState(rsRecording);
  EXPECT_FALSE(position->isEnabled());
  for (TCommandId id : {TCommandId::New, TCommandId::Open, TCommandId::Save, TCommandId::SaveAs, TCommandId::SaveNote})
    EXPECT_FALSE(form.CommandAction(id)->isEnabled()) << CommandOf(id).Name;
  form.Board().Clock().SetRecState(rsStopped);
  EXPECT_TRUE(position->isEnabled());
  EXPECT_TRUE(form.CommandAction(TCommandId::Open)->isEnabled());
}

}  // namespace
}  // namespace inkora
