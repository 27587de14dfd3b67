// Runs the real program on the X display named by $DISPLAY, draws a straight
// free-pen stroke with XTest on a connection of its own and reads the result
// back from the root window.
#include "x11Board.h"

namespace inkora::x11test {
namespace {

// The drag, in root-window pixels: one motion every 3 px right and 1 px down.
constexpr int kStartX = 300, kStartY = 300;
constexpr int kEndX = 900, kEndY = 500;

TEST(BoardX11, FreePenDragDrawsAlongPointerAndSigtermExitsCleanly) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(s.Start());
  ASSERT_GE(s.Shot.Width, kEndX + 50);
  ASSERT_GE(s.Shot.Height, kEndY + 50);

  // The note as shown before the drag (the board also shows its note counter):
  // what the drag adds is compared against it.
  const TShot before = s.Shot;
  ASSERT_EQ(lineCoverage(before, kStartX, kStartY, kEndX, kEndY).Inked, 0)
      << "the board shows ink along the drag before it";

  s.Drag(kStartX, kStartY, kEndX, kEndY);

  // The line the stroke must follow.
  const double ax = kStartX, ay = kStartY, bx = kEndX, by = kEndY;

  // The stroke ends exactly at the release point; wait until that end and
  // enough of the line are on screen.
  TCoverage cov;
  TShot& shot = s.Shot;
  pollUntil(s.P(), kDrawTimeout, [&] {
    if (!grabRoot(s.D(), shot)) return false;
    cov = lineCoverage(shot, ax, ay, bx, by);
    return cov.Fraction() >= kMinCoverage && inkNear(shot, bx, by, kNearLine);
  });
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited during the drag, code " << s.P().exitCode();

  EXPECT_GE(cov.Fraction(), kMinCoverage)
      << "ink found near only " << cov.Inked << " of " << cov.Sampled << " positions along the drag";
  EXPECT_TRUE(inkNear(shot, ax, ay, kNearLine)) << "no ink at the press point";
  EXPECT_TRUE(inkNear(shot, bx, by, kNearLine)) << "no ink at the release point";

  int stray = 0;
  int firstX = -1, firstY = -1;
  double worst = 0;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) {
      if (!shot.Dark(x, y) || before.Dark(x, y)) continue;
      const double dist = distanceToSegment(x, y, ax, ay, bx, by);
      if (dist <= kFarFromLine) continue;
      if (stray++ == 0) firstX = x, firstY = y;
      worst = std::max(worst, dist);
    }
  EXPECT_EQ(stray, 0) << stray << " new dark pixels lie off the drag, the first at (" << firstX << ", " << firstY
                      << "), the farthest " << worst << " px away";

  s.Stop();
}

}  // namespace
}  // namespace inkora::x11test
