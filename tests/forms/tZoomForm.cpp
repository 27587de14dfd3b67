// Zoom on the board form: the bar's zoom button and its items, the scroll
// bars, the navigator (its place, thumbnails, frame and dragging), and the
// wheel.
#include "base/uLang.h"
#include "../support/boardProbe.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "forms/board/uBoardWindow.h"
#include "forms/board/uPaintBox.h"
#include "forms/overlay/uNavigator.h"
#include "forms/toolbars/uDockedBar.h"
#include "forms/toolbars/uSubToolbar.h"
#include "../support/boardFixtures.h"

#include <QAction>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace inkora {
namespace {

class ZoomFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Parts(board()).Doc.SetCurrentNote(1);
  }
  TBoard& board() { return form.Board(); }
  TZoom& zoom() { return Parts(form.Board()).Zoom; }
  QScrollBar* hbar() { return form.ScrollBox()->horizontalScrollBar(); }
  QScrollBar* vbar() { return form.ScrollBox()->verticalScrollBar(); }
  QSize noteSize() { return board().Canvas().Size(); }
  // A note whose background is red on the left half and blue on the right.
  void PaintNote() {
    QImage note(board().Canvas().FormSize(), QImage::Format_RGB32);
    note.fill(Qt::blue);
    QPainter(&note).fillRect(0, 0, note.width() / 2, note.height(), Qt::red);
    ASSERT_TRUE(note.save(dir.filePath("d_halves.bmp"), "PNG"));
    TDocument& doc = Parts(board()).Doc;
    doc.SetFolders(dir.path() + "/", dir.path() + "/");
    doc.InsertNote(0, "d_halves.bmp");
    doc.SetCurrentNote(1);
    board().Redraw(true, true);
  }
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(at, form.PaintBox()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.PaintBox(), &e);
  }

  QTemporaryDir dir;
  TSettings settings;
  TBoardWindow window{settings};
  TfrmCanvas& form = window.Form();
};

TEST_F(ZoomFormTest, TheBarsZoomItemsZoomAndTheScrollBarsAndNavigatorFollow) {
  TImageButton* arrow = form.Bar(false)->Button("btnZoomUp");
  ASSERT_NE(arrow, nullptr);
  QTest::mouseClick(arrow, Qt::LeftButton);
  ASSERT_TRUE(form.SubToolbar()->isVisible());
  EXPECT_EQ(form.SubToolbar()->ItemCount, 7);
  auto* item200 = form.SubToolbar()->findChild<TImageButton*>("itmZoom200");
  ASSERT_NE(item200, nullptr);
  QTest::mouseClick(item200, Qt::LeftButton);

  EXPECT_EQ(zoom().Factor(), 2.0f);
  EXPECT_EQ(form.PaintBox()->size(), form.size() * 2);
  EXPECT_EQ(form.ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The scroll positions reach the note's far edges.
  EXPECT_EQ(hbar()->maximum(), form.PaintBox()->width() - form.ScrollBox()->viewport()->width());
  ASSERT_NE(form.Navigator(), nullptr);
  EXPECT_TRUE(form.Navigator()->isVisible());
  // The navigator will not close while zoomed.
  EXPECT_FALSE(form.Navigator()->close());
  EXPECT_TRUE(form.Navigator()->isVisible());

  // The scroll bar moves the engine's view, and the engine's view moves the bar.
  hbar()->setValue(300);
  EXPECT_EQ(board().Canvas().HScroll(), 300);
  EXPECT_EQ(board().Canvas().Window().left(), 300);
  zoom().SetScroll(120, 80);
  EXPECT_EQ(hbar()->value(), 120);
  EXPECT_EQ(vbar()->value(), 80);

  // 100 % from 400 %: no navigator, no scroll bars.
  RunCommand(board(), TCommandId::Zoom7);
  EXPECT_EQ(form.PaintBox()->size(), form.size() * 4);
  RunCommand(board(), TCommandId::Zoom4);
  EXPECT_EQ(zoom().Factor(), 1.0f);
  EXPECT_EQ(form.Navigator(), nullptr);
  EXPECT_EQ(form.PaintBox()->size(), form.size());
  EXPECT_EQ(form.ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(hbar()->isVisible());
}

TEST_F(ZoomFormTest, Back100FromAnExtendedNoteKeepsTheVerticalBar) {
  QImage tall(board().Canvas().FormSize().width(), board().Canvas().FormSize().height() * 2, QImage::Format_RGB32);
  tall.fill(Qt::white);
  board().ReplaceBackBuffer(tall);
  RunCommand(board(), TCommandId::Zoom7);
  EXPECT_EQ(noteSize(), tall.size() * 4);
  RunCommand(board(), TCommandId::Zoom4);
  EXPECT_EQ(noteSize(), tall.size());
  EXPECT_EQ(form.ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(hbar()->isVisible());
}

TEST_F(ZoomFormTest, TheNavigatorSitsInTheCornerBesideTheBar) {
  const int W = form.width(), H = form.height(), nw = TfrmNavi::kWidth, nh = TfrmNavi::kHeight;
  const std::pair<int, QPoint> places[] = {{1, {W - nw - 18, H - nh - kBarHeight}},
                                           {5, {W - nw - 18, H - nh - kBarHeight}},
                                           {2, {W - nw - 18, H - nh - 18}},
                                           {3, {W - nw - 18, H - nh - 18}},
                                           {4, {W - nw - kBarWidth - 18, H - nh - 18}}};
  for (const auto& [pos, at] : places) {
    form.SetToolbarPos(pos);
    RunCommand(board(), TCommandId::Zoom5);
    ASSERT_NE(form.Navigator(), nullptr);
    EXPECT_EQ(form.Navigator()->pos(), form.mapToGlobal(at)) << pos;
    RunCommand(board(), TCommandId::Zoom4);
  }
}

TEST_F(ZoomFormTest, TheNavigatorShowsTheNoteGreyAndTheVisiblePartInColour) {
  PaintNote();
  RunCommand(board(), TCommandId::Zoom5);
  TfrmNavi* navi = form.Navigator();
  ASSERT_NE(navi, nullptr);
  // The box takes the note's shape: a note wider than high fills its width.
  const QSize base = Parts(board()).Canvas.BaseSize();
  EXPECT_EQ(navi->ColorThumbnail().size(), base.width() > base.height()
                                               ? QSize(160, RoundEven(base.height() * 160.0 / base.width()))
                                               : QSize(RoundEven(base.width() * 120.0 / base.height()), 120));
  EXPECT_NEAR(navi->Image()->geometry().center().x(), TfrmNavi::kWidth / 2, 1);
  // Darker grey: (R + 3G + B) / 8.
  const int right = navi->ColorThumbnail().width() - 10;
  EXPECT_EQ(navi->ColorThumbnail().pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(navi->ColorThumbnail().pixel(right, 10), qRgb(0, 0, 255));
  EXPECT_EQ(navi->GreyThumbnail().pixel(10, 10), qRgb(255 / 8, 255 / 8, 255 / 8));
  EXPECT_EQ(navi->GreyThumbnail().pixel(right, 10), qRgb(255 / 8, 255 / 8, 255 / 8));

  // At 200 % from the top left the frame covers about a quarter of the thumbnail.
  navi->RefreshView();
  const QRect view = navi->ViewRect();
  EXPECT_EQ(view.topLeft(), QPoint(0, 0));
  EXPECT_NEAR(view.width(), navi->ColorThumbnail().width() / 2, 2);
  const QImage shown = navi->Image()->pixmap().toImage();
  EXPECT_EQ(shown.pixel(view.center()), navi->ColorThumbnail().pixel(view.center()));
  EXPECT_EQ(shown.pixel(view.right() + 5, view.center().y()), navi->GreyThumbnail().pixel(view.right() + 5, view.center().y()));
  EXPECT_EQ(shown.pixel(view.left(), view.center().y()), qRgb(0, 0, 0));  // the frame
}

// Every change of the note while zoomed reaches the navigator's thumbnail,
// not only a stroke that a pointer release ends: a move by the keys, a
// delete and a paste too.
TEST_F(ZoomFormTest, ChangesMadeWithoutThePointerReachTheNavigator) {
  PaintNote();
  const QSize base = board().Canvas().BaseSize();
  const int id = test::AddFigure(Parts(board()).Doc, okFilledRectangle,
                                 {base.width() * 0.1f, base.height() * 0.2f, base.width() * 0.2f, base.height() * 0.3f},
                                 base);
  TDrawObj black = *board().Doc().Obj(id);
  black.Color = 0x000000;
  Parts(board()).Doc.ReplaceObject(id, black);
  RunCommand(board(), TCommandId::Zoom5);
  TfrmNavi* navi = form.Navigator();
  ASSERT_NE(navi, nullptr);
  // The thumbnail of the note as it is now.
  const auto current = [&] {
    return zoom().Overview().scaled(navi->ColorThumbnail().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_EQ(navi->ColorThumbnail(), current());

  Parts(board()).Tools.SetTool(tcSelect);
  ASSERT_TRUE(RunCommand(board(), TCommandId::SelectAll));
  ASSERT_TRUE(RunCommand(board(), TCommandId::Copy));
  const std::pair<const char*, TCommandId> changes[] = {
      {"move by the keys", TCommandId::MoveRightFar}, {"delete", TCommandId::Delete}, {"paste", TCommandId::Paste}};
  for (const auto& [what, command] : changes) {
    SCOPED_TRACE(what);
    const QImage before = navi->ColorThumbnail();
    ASSERT_TRUE(RunCommand(board(), command));
    EXPECT_TRUE(QTest::qWaitFor([&] { return navi->ColorThumbnail() != before; }, 5000));
    EXPECT_EQ(navi->ColorThumbnail(), current());
  }
}

TEST_F(ZoomFormTest, APressInTheNavigatorMovesTheFrameAndADragScrollsTheBoard) {
  PaintNote();
  RunCommand(board(), TCommandId::Zoom6);
  TfrmNavi* navi = form.Navigator();
  ASSERT_NE(navi, nullptr);
  QLabel* image = navi->Image();
  const QPoint centre(100, 40);
  QTest::mousePress(image, Qt::LeftButton, {}, centre);
  EXPECT_EQ(navi->ViewRect().center().x(), centre.x() - (navi->ViewRect().width() % 2 ? 0 : 1));
  EXPECT_EQ(board().Canvas().HScroll(), 0);  // the press alone does not scroll
  EXPECT_EQ(board().Canvas().VScroll(), 0);

  QMouseEvent move(QEvent::MouseMove, QPointF(110, 45), image->mapToGlobal(QPointF(110, 45)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(image, &move);
  // The view is centred on the note point under the pointer, as far as the note reaches.
  const QSize note = noteSize(), box = zoom().ViewportSize();
  const int thumbW = navi->ColorThumbnail().width(), thumbH = navi->ColorThumbnail().height();
  const QPoint max = zoom().MaxScroll();
  EXPECT_EQ(board().Canvas().HScroll(), std::min(max.x(), RoundEven(110.0 * note.width() / thumbW - box.width() / 2.0)));
  EXPECT_EQ(board().Canvas().VScroll(), std::min(max.y(), RoundEven(45.0 * note.height() / thumbH - box.height() / 2.0)));
  EXPECT_GT(board().Canvas().HScroll(), 0);
  EXPECT_EQ(hbar()->value(), board().Canvas().HScroll());
  // The window shows the note where the frame is: the right half is blue.
  EXPECT_EQ(board().BackBuffer().pixel(board().BackBuffer().width() - 5, 5), qRgb(0, 0, 255));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(110, 45));

  // A press beside the thumbnail drags the navigator itself.
  const QPoint before = navi->pos();
  QTest::mousePress(navi, Qt::LeftButton, {}, QPoint(5, 5));
  QMouseEvent drag(QEvent::MouseMove, QPointF(25, 15), navi->mapToGlobal(QPointF(25, 15)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(navi, &drag);
  EXPECT_EQ(navi->pos(), before + QPoint(20, 10));
}

// Zoomed with the bar docked, the frame is the part of the note the board
// shows (the bar and the scroll bars take their share of the screen), and
// dragging it into a corner of the thumbnail brings the board to that corner
// of the note.
TEST_F(ZoomFormTest, TheNavigatorsFrameIsTheVisiblePartAndReachesEveryCorner) {
  PaintNote();
  RunCommand(board(), TCommandId::Zoom5);
  TfrmNavi* navi = form.Navigator();
  ASSERT_NE(navi, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return zoom().ViewportSize().height() < form.height() - kBarHeight; }, 5000))
      << "the zoomed view does not stop at the bar";
  navi->RefreshView();
  const QSize thumb = navi->ColorThumbnail().size(), note = noteSize(), box = zoom().ViewportSize();
  EXPECT_NEAR(navi->ViewRect().width(), double(box.width()) * thumb.width() / note.width(), 0.5);
  EXPECT_NEAR(navi->ViewRect().height(), double(box.height()) * thumb.height() / note.height(), 0.5);

  QLabel* image = navi->Image();
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(thumb.width() / 2, thumb.height() / 2));
  const struct {
    QPoint At;
    QPoint Scroll;
  } corners[] = {{{thumb.width() - 1, thumb.height() - 1}, zoom().MaxScroll()},
                 {{0, thumb.height() - 1}, {0, zoom().MaxScroll().y()}},
                 {{0, 0}, {0, 0}}};
  for (const auto& c : corners) {
    QMouseEvent move(QEvent::MouseMove, QPointF(c.At), image->mapToGlobal(QPointF(c.At)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(image, &move);
    EXPECT_EQ(QPoint(board().Canvas().HScroll(), board().Canvas().VScroll()), c.Scroll) << c.At.x() << "," << c.At.y();
    EXPECT_TRUE(navi->ViewRect().contains(c.At));
  }
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(0, 0));
}

TEST_F(ZoomFormTest, CtrlWheelZoomsAtThePointerAndTheWheelScrolls) {
  const QPoint at(300, 200);
  Wheel(at, 120, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(zoom().Factor(), 1.2f);
  // The note point under the pointer stays under it.
  const QPoint onScreen = form.PaintBox()->mapTo(&form, at * 1.2) ;
  EXPECT_NEAR(onScreen.x(), at.x(), 1);
  EXPECT_NEAR(onScreen.y(), at.y(), 1);
  Wheel(form.PaintBox()->mapFrom(&form, at), 120, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(zoom().Factor(), 1.44f);

  // The wheel alone scrolls the zoomed note.
  const int v = vbar()->value();
  Wheel(form.PaintBox()->mapFrom(&form, at), -120, Qt::NoModifier);
  EXPECT_GT(vbar()->value(), v);
  EXPECT_EQ(board().Canvas().VScroll(), vbar()->value());

  // Out to 100 % at the pointer: 1.44, 1.152, then 100 % without a message box.
  for (int i = 0; i < 3; ++i) Wheel(form.PaintBox()->mapFrom(&form, at), -120, Qt::ControlModifier);
  EXPECT_EQ(zoom().Factor(), 1.0f);
  RunCommand(board(), TCommandId::Zoom5);

  // Ctrl+0 is the 100 % item's key.
  QAction* actual = form.CommandAction(TCommandId::Zoom4);
  ASSERT_NE(actual, nullptr);
  EXPECT_TRUE(actual->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_0)));
  actual->trigger();
  EXPECT_EQ(zoom().Factor(), 1.0f);
}

TEST_F(ZoomFormTest, TheZoomButtonRunsItsTagsItemAndShowsTheRectangleToolSelected) {
  // Both bars' buttons start as zoom in, as their picture shows.
  TImageButton* h = form.Bar(false)->Button("btnZoom");
  ASSERT_NE(h, nullptr);
  QTest::mouseClick(h, Qt::LeftButton);
  EXPECT_FLOAT_EQ(zoom().Factor(), 1.2f);
  RunCommand(board(), TCommandId::Zoom4);
  form.SetToolbarPos(3);
  TImageButton* v = form.Bar(true)->Button("btnZoomLR");
  ASSERT_NE(v, nullptr);
  QTest::mouseClick(v, Qt::LeftButton);
  EXPECT_FLOAT_EQ(zoom().Factor(), 1.2f);
  EXPECT_EQ(v->toolTip().left(Str(kHintZoomIn).size()), Str(kHintZoomIn));
  RunCommand(board(), TCommandId::Zoom3);
  EXPECT_EQ(board().Tools().CurTool(), tcZoomRect);
  EXPECT_EQ(v->toolTip(), Str(kHintZoomRegion));
  QTest::mouseClick(v, Qt::LeftButton);  // Tag 3: the rectangle tool again
  EXPECT_EQ(board().Tools().CurTool(), tcZoomRect);
}

}  // namespace
}  // namespace inkora
