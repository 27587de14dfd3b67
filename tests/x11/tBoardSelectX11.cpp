// Runs the real program on the X display named by $DISPLAY, draws a stroke,
// selects it with Ctrl+A and drags it with XTest to a new place, where the
// screen must show it, and nowhere else.
#include "x11Board.h"

#include <X11/keysym.h>

namespace inkora::x11test {
namespace {

// The stroke, and the drag that moves it (pressed on the stroke's middle).
constexpr int kAX = 300, kAY = 300, kBX = 600, kBY = 400;
constexpr int kMoveX = 350, kMoveY = 250;

TEST(BoardX11, ASelectedStrokeDraggedWithTheMouseIsShownAtItsNewPlace) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(s.Start());
  TShot& shot = s.Shot;

  s.Drag(kAX, kAY, kBX, kBY);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return grabRoot(s.D(), shot) && lineCoverage(shot, kAX, kAY, kBX, kBY).Fraction() >= kMinCoverage;
  })) << "the stroke did not appear";

  // Select all makes the select tool current with the stroke selected; a
  // drag from inside its frame moves it.
  s.Key(XK_a, true);
  const int midX = (kAX + kBX) / 2, midY = (kAY + kBY) / 2;
  s.Drag(midX, midY, midX + kMoveX, midY + kMoveY, 5);

  const double ax = kAX + kMoveX, ay = kAY + kMoveY, bx = kBX + kMoveX, by = kBY + kMoveY;
  TCoverage moved, left;
  pollUntil(s.P(), kDrawTimeout, [&] {
    if (!grabRoot(s.D(), shot)) return false;
    moved = lineCoverage(shot, ax, ay, bx, by);
    left = lineCoverage(shot, kAX, kAY, kBX, kBY);
    return moved.Fraction() >= kMinCoverage && left.Inked == 0;
  });
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited during the drag, code " << s.P().exitCode();
  EXPECT_GE(moved.Fraction(), kMinCoverage)
      << "ink near only " << moved.Inked << " of " << moved.Sampled << " positions of the moved stroke";
  EXPECT_EQ(left.Inked, 0) << "ink is still shown at " << left.Inked << " positions of the old place";
  EXPECT_TRUE(inkNear(shot, ax, ay, kNearLine) && inkNear(shot, bx, by, kNearLine))
      << "the moved stroke's ends are not where the drag took them";

  s.Stop();
}

}  // namespace
}  // namespace inkora::x11test
