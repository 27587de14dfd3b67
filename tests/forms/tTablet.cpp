// A stylus on the paint box: the pressure of each stylus event travels with
// the mouse event Qt makes from it into the board, and only there.
#include "engine/tools/uBrushPenTool.h"
#include "forms/board/uBoardWindow.h"
#include "forms/board/uPaintBox.h"
#include "../support/boardProbe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace inkora {
namespace {

// A function-local static keeps one device alive until the program ends, so every event can point
// to it. It reports position and pressure, with 1 touch point and 3 buttons.
const QPointingDevice& stylus() {
  static const QPointingDevice device("test stylus", 42, QInputDevice::DeviceType::Stylus,
                                      QPointingDevice::PointerType::Pen,
                                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  return device;
}

// The button is left for press and release and none for moves, while buttons carries what is held.
// Tilt, rotation and z are 0.
QTabletEvent tabletEvent(QEvent::Type type, qreal pressure, Qt::MouseButtons buttons, QPoint at = {10, 10}) {
  const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
  return QTabletEvent(type, &stylus(), QPointF(at), QPointF(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                      buttons);
}

// Pressure is scaled to 1024 and clamped: 0.5 gives 512, 1.7 gives 1024 and -0.2 gives 0. With no
// button held, whether hovering or on release, the result is kNoPressure.
TEST(TabletPen, APenInContactBringsItsPressureScaledTo1024) {
  const struct {
    QEvent::Type Type;
    qreal Pressure;
    Qt::MouseButtons Buttons;
    int Expected;
  } rows[] = {
      {QEvent::TabletPress, 0.5, Qt::LeftButton, 512},
      {QEvent::TabletMove, 1.0, Qt::LeftButton, 1024},
      {QEvent::TabletMove, 0.0, Qt::LeftButton, 0},
      {QEvent::TabletMove, 1.7, Qt::LeftButton, 1024},  // out of range: held at full
      {QEvent::TabletMove, -0.2, Qt::LeftButton, 0},
      {QEvent::TabletMove, 0.4, Qt::NoButton, kNoPressure},  // hovering
      {QEvent::TabletRelease, 0.0, Qt::NoButton, kNoPressure},
  };
  for (const auto& r : rows) {
    const QTabletEvent event = tabletEvent(r.Type, r.Pressure, r.Buttons);
    // The type and pressure are printed so a failure names its row.
    EXPECT_EQ(StylusPressure(event), r.Expected) << r.Type << " " << r.Pressure;
  }
}

// A shown board with the brush pen at width 10.
class TabletBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Parts(board).Tools.SetTool(tcBrushPen);
    Parts(board).Tools.SetPenWidth(10);
  }
  // A stylus event at p, then the mouse event Qt makes from it.
  void Stylus(QEvent::Type type, QPoint p, qreal pressure) {
    // No button is held after a release; press and moves are made with the pen touching.
    const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent tablet = tabletEvent(type, pressure, held, p);
    QApplication::sendEvent(pb, &tablet);
    // The tablet event goes first, then the matching press, release or move as a mouse event.
    const QEvent::Type mouseType = type == QEvent::TabletPress     ? QEvent::MouseButtonPress
                                   : type == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                   : QEvent::MouseMove;
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    // This mouse event names the stylus as its device; the Mouse helper below gives no device.
    QMouseEvent mouse(mouseType, QPointF(p), pb->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier, &stylus());
    QApplication::sendEvent(pb, &mouse);
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent mouse(type, QPointF(p), pb->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(pb, &mouse);
  }
  // The brush-pen slot is taken to hold a TBrushPenTool.
  const TBrushPenTool& Brush() const { return static_cast<const TBrushPenTool&>(board.Tool(tcBrushPen)); }
  // Gathers the samples of the newest object in the document, in the order ForEachSample yields
  // them.
  std::vector<TPoints> LastSamples() const {
    std::vector<TPoints> out;
    board.Doc().ForEachSample(board.Doc().ObjList().back().ObjId, [&](const TPoints& p) { out.push_back(p); });
    return out;
  }

  TSettings settings;
  TBoardWindow window{settings};
  TfrmCanvas& form = window.Form();
  TBoard& board = window.Board();
  QWidget* pb = &window.PaintBox();
};

TEST_F(TabletBoard, TheStylusDrawsAPressureStrokeWithThePressureOfEachEvent) {
  // The press at pressure 0.5 starts a pressure stroke, and the release below ends it.
  Stylus(QEvent::TabletPress, {100, 100}, 0.5);
  EXPECT_TRUE(Brush().PressureStroke());
  Stylus(QEvent::TabletMove, {150, 100}, 0.5);
  Stylus(QEvent::TabletMove, {200, 100}, 1.0);
  // The mouse moving meanwhile brings no pressure: no sample.
  Mouse(QEvent::MouseMove, {210, 100}, Qt::NoButton, Qt::LeftButton);
  Stylus(QEvent::TabletRelease, {250, 100}, 0.0);
  EXPECT_FALSE(Brush().PressureStroke());

  // A Pressure of 1 marks the stored object as a pressure stroke.
  ASSERT_EQ(board.Doc().ObjList().back().Pressure, 1);
  const auto s = LastSamples();
  // Four samples come from the press, the two stylus moves and the release; the plain mouse move
  // adds none.
  ASSERT_EQ(s.size(), 4u);
  // Full width is the pen width times 2.1 as a float widened to double, so 0.5 gives half of it
  // and 1.0 all of it.
  const double full = 10 * double(2.1f);
  EXPECT_DOUBLE_EQ(s[1].PressWidth, full / 2);
  EXPECT_DOUBLE_EQ(s[2].PressWidth, full);
  EXPECT_EQ(s[3].PtKind, pkLast);
}

TEST_F(TabletBoard, AMousePressStartsNoPressureStrokeWhateverTheStylusLeft) {
  // A stylus event whose mouse event went elsewhere, then the mouse.
  QTabletEvent touch = tabletEvent(QEvent::TabletPress, 0.8, Qt::LeftButton, {100, 100});
  // The stylus press reaches the paint box but its mouse event does not; the plain mouse press
  // that follows must not take its 0.8.
  QApplication::sendEvent(pb, &touch);
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(Brush().PressureStroke());
  Mouse(QEvent::MouseMove, {200, 100}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {200, 100}, Qt::LeftButton, Qt::NoButton);
  // A Pressure of 0 shows the stroke was stored as an ordinary one.
  EXPECT_EQ(board.Doc().ObjList().back().Pressure, 0);

  // A stylus hovering brings no pressure to the press that follows.
  QTabletEvent hover = tabletEvent(QEvent::TabletMove, 0.3, Qt::NoButton, {100, 200});
  // The hover holds no button, so it carries kNoPressure even though the following press names the
  // stylus device.
  QApplication::sendEvent(pb, &hover);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 200), pb->mapToGlobal(QPointF(100, 200)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier, &stylus());
  QApplication::sendEvent(pb, &press);
  EXPECT_FALSE(Brush().PressureStroke());
  // The release ends the stroke the press began.
  Mouse(QEvent::MouseButtonRelease, {100, 200}, Qt::LeftButton, Qt::NoButton);
}

}  // namespace
}  // namespace inkora
