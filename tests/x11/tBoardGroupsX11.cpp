// Runs the real program on the X display named by $DISPLAY and clicks its
// bottom bar with XTest: the select, eraser and zoom buttons run at once what
// they show; a right click in the middle of a stroke opens the menu and ends
// the press, so the bar works as soon as the menu is gone; a click in the
// width slider's groove closes it and returns to the pen.
#include "x11Board.h"

#include <QDir>
#include <QFile>

#include <X11/keysym.h>

namespace inkora::x11test {
namespace {

// The bottom bar on a 1920 x 1080 screen: 45 high, its buttons 36 high.
constexpr int kBarTop = 1080 - 45, kButtonY = kBarTop + 22;
constexpr int kWidthX = 233, kEraserX = 387, kSelectX = 530, kZoomX = 629;
// The navigator above the bar at the right.
constexpr int kNaviLeft = 1920 - 211 - 18, kNaviTop = 1080 - 139 - 45;
// The stroke, and the drag that moves it (pressed on the stroke's middle).
constexpr int kAX = 300, kAY = 300, kBX = 600, kBY = 400;
constexpr int kMoveX = 350, kMoveY = 250;

bool panelAt(const TShot& s, int x, int y) {
  const uint32_t c = s.At(x, y);
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return !s.White(x, y) && r > 170 && g > 170 && b > 170;
}

// Started with the bar at the bottom; erase all asks nothing when noAsk is set.
void startWithBar(TBoardSession& s, bool noAsk = false) {
  if (noAsk) {
    const QString folder = QDir(s.Home.path()).filePath("Documents/Inkora 4");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile ini(folder + "/Config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Option]\nEraser=0\n");
  }
  ASSERT_NO_FATAL_FAILURE(s.Start());
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(s.D(), s.Shot) && panelAt(s.Shot, 960, kBarTop + 40); }))
      << "no tool bar at the bottom";
}

bool strokeShown(TBoardSession& s, double ax, double ay, double bx, double by) {
  return grabRoot(s.D(), s.Shot) && lineCoverage(s.Shot, ax, ay, bx, by).Fraction() >= kMinCoverage;
}

// With the select tool current, a drag from the stroke's middle moves it:
// it is shown at its new place and nowhere at the old.
void expectDragMovesTheStroke(TBoardSession& s) {
  const int midX = (kAX + kBX) / 2, midY = (kAY + kBY) / 2;
  s.Drag(midX, midY, midX + kMoveX, midY + kMoveY, 5);
  TCoverage moved, left;
  pollUntil(s.P(), kDrawTimeout, [&] {
    if (!grabRoot(s.D(), s.Shot)) return false;
    moved = lineCoverage(s.Shot, kAX + kMoveX, kAY + kMoveY, kBX + kMoveX, kBY + kMoveY);
    left = lineCoverage(s.Shot, kAX, kAY, kBX, kBY);
    return moved.Fraction() >= kMinCoverage && left.Inked == 0;
  });
  EXPECT_GE(moved.Fraction(), kMinCoverage) << "the stroke was not moved: ink at " << moved.Inked << " of "
                                            << moved.Sampled << " positions of its new place";
  EXPECT_EQ(left.Inked, 0) << "ink is still at " << left.Inked << " positions of the old place";
}

TEST(BoardX11, AtStartTheSelectEraserAndZoomButtonsRunWhatTheyShow) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(startWithBar(s, true));
  Display* d = s.D();

  s.Drag(kAX, kAY, kBX, kBY);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return strokeShown(s, kAX, kAY, kBX, kBY); }))
      << "the stroke did not appear";

  // Select: a press on the stroke selects it and the drag moves it.
  click(d, kSelectX, kButtonY);
  ASSERT_NO_FATAL_FAILURE(expectDragMovesTheStroke(s));

  // Erase all: the moved stroke goes.
  click(d, kEraserX, kButtonY);
  EXPECT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return grabRoot(d, s.Shot) && lineCoverage(s.Shot, kAX + kMoveX, kAY + kMoveY, kBX + kMoveX, kBY + kMoveY).Inked == 0;
  })) << "erase all left the stroke";

  // Zoom in (x 1.2 from the top left): a new stroke is shown larger and the navigator opens.
  s.Drag(kAX, kAY, kBX, kBY);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return strokeShown(s, kAX, kAY, kBX, kBY); }))
      << "the second stroke did not appear";
  click(d, kZoomX, kButtonY);
  EXPECT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return strokeShown(s, kAX * 1.2, kAY * 1.2, kBX * 1.2, kBY * 1.2) &&
           (s.Shot.At(kNaviLeft + 5, kNaviTop + 5) & 0xFFFFFF) == 0x575757;
  })) << "the zoom button did not zoom in";
  saveShot(s.Shot, "groups-zoomed.png");
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited, code " << s.P().exitCode();
  s.Stop();
}

// Ink (dark pixels) below and right of the pointer, where the menu opens.
bool menuBeside(TBoardSession& s, int x, int y) {
  if (!grabRoot(s.D(), s.Shot)) return false;
  for (int yy = y + 10; yy < y + 200; ++yy)
    for (int xx = x + 10; xx < x + 200; ++xx)
      if (s.Shot.Dark(xx, yy)) return true;
  return false;
}

TEST(BoardX11, ARightClickDuringAStrokeEndsThePressAndTheBarWorksAtOnce) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(startWithBar(s));
  Display* d = s.D();

  // The left button held from A to B, then the right one pressed: the menu opens.
  s.HoldDrag(kAX, kAY, kBX, kBY, 5);
  XTestFakeButtonEvent(d, 3, True, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return menuBeside(s, kBX, kBY); })) << "the popup menu did not open";
  // Both buttons come up over the menu, which closes with Escape.
  XTestFakeButtonEvent(d, 3, False, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  s.Key(XK_Escape);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return !menuBeside(s, kBX, kBY); })) << "the popup menu did not close";

  // The stroke drawn so far stays, and the bar's select button works at once.
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return strokeShown(s, kAX, kAY, kBX, kBY); }))
      << "the stroke drawn before the menu is gone";
  click(d, kSelectX, kButtonY);
  ASSERT_NO_FATAL_FAILURE(expectDragMovesTheStroke(s));
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited, code " << s.P().exitCode();
  s.Stop();
}

TEST(BoardX11, AClickInTheWidthSlidersGrooveClosesItAndReturnsToThePen) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(startWithBar(s));
  Display* d = s.D();
  TShot& shot = s.Shot;

  click(d, kSelectX, kButtonY);
  click(d, kWidthX, kButtonY);
  // The slider column above the width button; its handle sits at the bottom (width 1).
  const int sliderX = kWidthX - 20 + 24, grooveY = kBarTop - 90;
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && !shot.White(sliderX, grooveY); }))
      << "the width slider did not open";
  // A click in the groove above the handle: one step thicker, and the slider closes.
  click(d, sliderX, grooveY);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && shot.White(sliderX, grooveY); }))
      << "the width slider stayed open after a click in its groove";

  // The pen is current again: a drag draws.
  constexpr int kX0 = 600, kY0 = 400, kX1 = 1050, kY1 = 550;
  s.Drag(kX0, kY0, kX1, kY1);
  EXPECT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return strokeShown(s, kX0, kY0, kX1, kY1); }))
      << "no stroke: the pen is not current";
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited, code " << s.P().exitCode();
  s.Stop();
}

}  // namespace
}  // namespace inkora::x11test
