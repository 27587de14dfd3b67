// The board form on its own: what it renders from the command table, and
// what it paints over the note.
#include "../support/pictureChecks.h"
#include "../support/boardProbe.h"
#include "../support/boardFixtures.h"
#include "forms/board/uBoardWindow.h"
#include "forms/board/uPaintBox.h"
#include "engine/notes/uProjectCommands.h"
#include "model/uSelection.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "../support/menuItems.h"

namespace inkora {
namespace {

using test::AddRect;

TRectS Area(int x, int y) { return {float(x - 5), float(y - 5), 10, 10}; }

TEST(CanvasForm, EveryCommandIsAnActionWithItsKeysAndThePopupHoldsTheEditingItems) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  const struct {
    TCommandId Id;
    const char* Name;
    QKeySequence Key;
  } rows[] = {
      {TCommandId::New, "mnuNew", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {TCommandId::Open, "mnuOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {TCommandId::Save, "mnuSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {TCommandId::SaveAs, "mnuSaveas", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {TCommandId::Close, "mnuClose", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {TCommandId::PrevNote, "btnPrev", QKeySequence(Qt::Key_PageUp)},
      {TCommandId::NextNote, "btnNext", QKeySequence(Qt::Key_PageDown)},
      {TCommandId::SelectAll, "mnuSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {TCommandId::Cut, "mnuCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {TCommandId::Copy, "mnuCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {TCommandId::Paste, "mnuPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {TCommandId::Delete, "mnuDelete", QKeySequence(Qt::Key_Delete)},
      {TCommandId::LoadImages, "btnLoadImage", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {TCommandId::Deselect, "keyDeselect", QKeySequence(Qt::Key_Escape)},
      {TCommandId::MoveLeft, "keyMoveLeft", QKeySequence(Qt::Key_Left)},
      {TCommandId::MoveUpFar, "keyMoveUpFar", QKeySequence(Qt::SHIFT | Qt::Key_Up)},
  };
  for (const auto& r : rows) {
    QAction* a = form.CommandAction(r.Id);
    ASSERT_NE(a, nullptr) << r.Name;
    EXPECT_EQ(a->objectName(), r.Name);
    EXPECT_TRUE(a->shortcuts().contains(r.Key)) << r.Name << " " << a->shortcut().toString().toStdString();
  }
  // Keys that act on the board's selection are the board window's alone, and
  // stay live so a key works whatever the menu last showed.
  EXPECT_EQ(form.CommandAction(TCommandId::MoveLeft)->shortcutContext(), Qt::WindowShortcut);
  EXPECT_EQ(form.CommandAction(TCommandId::Save)->shortcutContext(), Qt::ApplicationShortcut);
  EXPECT_TRUE(form.CommandAction(TCommandId::MoveLeft)->isEnabled());
  EXPECT_EQ(form.CommandAction(TCommandId::Save)->text(), "Save");
  EXPECT_EQ(form.CommandAction(TCommandId::NextNote)->toolTip(), "Next note");

  const QMenu* popup = form.findChild<QMenu*>("mnuPopup");
  ASSERT_NE(popup, nullptr);
  // The editing items in their order; the file items are the board menu's.
  EXPECT_EQ(test::MenuItems(popup), (QStringList{"mnuCut", "mnuCopy", "mnuPaste", "|", "mnuDelete", "|", "mnuSelectAll", "[|]",
                                "[mnuBtF]", "[mnuStB]", "[mnuBF]", "[mnuSB]", "|", "mnuReset"}));

  // The Save item follows the project's Save item of the menu in use.
  TSaveItems& items = Parts(form.Board()).Project.SaveItems();
  settings.ToolbarPos = 1;
  items.SetInUse(1, false);
  EXPECT_FALSE(form.CommandAction(TCommandId::Save)->isEnabled());
  items.EnableBoth();
  EXPECT_TRUE(form.CommandAction(TCommandId::Save)->isEnabled());
}

TEST(CanvasForm, HandlesShowSizingArrowsAndTheTurningCursorOfOurOwn) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  QWidget* pb = form.PaintBox();
  form.PaintBox()->SetPaintCursor(TBoardCursor::SizeNWSE);
  EXPECT_EQ(pb->cursor().shape(), Qt::SizeFDiagCursor);
  form.PaintBox()->SetPaintCursor(TBoardCursor::SizeNESW);
  EXPECT_EQ(pb->cursor().shape(), Qt::SizeBDiagCursor);
  form.PaintBox()->SetPaintCursor(TBoardCursor::Rotate);
  EXPECT_EQ(pb->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(pb->cursor().hotSpot(), QPoint(16, 16));
  // A dark dot at the hot spot on a transparent ground.
  const QImage picture = pb->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  EXPECT_GT(qAlpha(picture.pixel(16, 16)), 128);
  EXPECT_LT(qGray(picture.pixel(16, 16)), 64);
}

TEST(CanvasForm, ThePaintBoxTakesTheSizeOfTheNoteItShows) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QSize screen = form.Board().Canvas().FormSize();
  auto* scroll = form.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(form.PaintBox()->size(), screen);
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());

  // A note made on a larger screen: all of it can be reached.
  QImage tall(screen.width() + 200, screen.height() * 2, QImage::Format_RGB32);
  tall.fill(Qt::green);
  form.Board().ReplaceBackBuffer(tall);
  QApplication::processEvents();
  EXPECT_EQ(form.PaintBox()->size(), tall.size());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_GE(scroll->verticalScrollBar()->maximum(), screen.height());
  EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);

  // A smaller one: the paint box shrinks with it, so nothing of the larger
  // note stays on screen and no ink lands outside the note.
  QImage small(screen / 2, QImage::Format_RGB32);
  small.fill(Qt::yellow);
  form.Board().ReplaceBackBuffer(small);
  QApplication::processEvents();
  EXPECT_EQ(form.PaintBox()->size(), small.size());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());  // the height is not the board's
  const QImage shown = form.PaintBox()->grab().toImage();
  EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 255, 0));
  form.close();
}

TEST(CanvasForm, ShowsTheSelectionExceptWhileMovingTheNote) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TBoard& board = form.Board();
  const QSize buffer = board.BackBuffer().size();
  const int id = AddRect(Parts(board).Doc, {100, 100, 200, 100}, buffer);
  // Selecting shows the frame without anyone asking.
  Parts(board).Selection.AddToSelection(board.Doc(), id);
  QApplication::processEvents();

  // The grab is in device pixels, which are BackBuffer pixels.
  const QPoint rotate(200, 75);  // 20 above the frame's top edge at 95
  EXPECT_EQ(form.PaintBox()->grab().toImage().pixel(rotate), qRgb(0, 255, 0));
  EXPECT_EQ(SelectionHandleRects(board.Selection(), board.Doc(), buffer)[kHandleRotate], Area(200, 75));

  Parts(board).Tools.SetTool(tcMoveAll);
  EXPECT_EQ(form.PaintBox()->grab().toImage().pixel(rotate), qRgb(255, 255, 255));
  form.close();
}

}  // namespace
}  // namespace inkora
