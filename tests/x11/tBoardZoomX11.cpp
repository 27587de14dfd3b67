// Runs the real program on the X display named by $DISPLAY: draws two
// strokes, zooms to 200 % from the bar's zoom items, checks that the note is
// shown twice as large with the navigator in the corner above the bar, then
// drags the navigator's frame into the thumbnail's bottom-right corner and,
// while the button is still held, sees the board show the note's bottom-right
// corner. Screenshots go to $INKORA_SCREENSHOTS when set.
#include "x11Board.h"

#include <QDir>
#include <QImage>

namespace inkora::x11test {
namespace {

// The bottom bar on a 1920 x 1080 screen: its buttons 36 high, the zoom
// arrow after the select group and the note-list button; the zoom items
// rise from the bar.
constexpr int kBarTop = 1080 - 45, kButtonY = kBarTop + 22;
constexpr int kZoomArrowX = 654, kItemX = 669;
constexpr int itemY(int k) { return kBarTop - 4 - (k - 1) * 36 - 18; }
constexpr int kItem200 = 5;
// The navigator above the bar at the right, its 160 x 90 thumbnail centred in it.
constexpr int kNaviLeft = 1920 - 211 - 18, kNaviTop = 1080 - 139 - 45;
constexpr int kThumbLeft = kNaviLeft + 25, kThumbTop = kNaviTop + 24;
// The strokes, in note pixels at 100 %.
constexpr int kA[4] = {300, 300, 700, 500};
constexpr int kB[4] = {1200, 700, 1600, 900};

bool naviGrey(const TShot& s, int x, int y) { return (s.At(x, y) & 0xFFFFFF) == 0x575757; }

// Where the visible part of the zoomed note ends: the first column (across
// the middle row) or row (down a column left of the navigator) of the
// scroll bar beside the white note.
int visibleEnd(const TShot& s, bool width) {
  int at = width ? s.Width - 1 : kBarTop - 1;
  while (at > 0 && !(width ? s.White(at, 500) : s.White(500, at))) --at;
  return at + 1;
}

TEST(BoardX11, ZoomsTo200FromTheBarAndTheNavigatorScrollsTheBoard) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(s.Start());
  Display* d = s.D();
  TShot& shot = s.Shot;

  s.Drag(kA[0], kA[1], kA[2], kA[3]);
  s.Drag(kB[0], kB[1], kB[2], kB[3]);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return grabRoot(d, shot) && lineCoverage(shot, kB[0], kB[1], kB[2], kB[3]).Fraction() >= kMinCoverage;
  })) << "the strokes were not drawn";

  // The zoom arrow opens the zoom items; 200 % is the fifth.
  click(d, kZoomArrowX, kButtonY);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && !shot.White(kItemX, itemY(kItem200)); }))
      << "the zoom items did not open above the arrow";
  saveShot(shot, "zoom-items.png");
  click(d, kItemX, itemY(kItem200));

  // Twice as large from the top left, the navigator in its corner.
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return grabRoot(d, shot) && naviGrey(shot, kNaviLeft + 3, kNaviTop + 3) &&
           lineCoverage(shot, 2 * kA[0], 2 * kA[1], 2 * kA[2] - 100, 2 * kA[3] - 50).Fraction() >= kMinCoverage;
  })) << "the note was not shown at 200 % with the navigator";
  EXPECT_LT(lineCoverage(shot, kA[0], kA[1], kA[0] + 150, kA[1] + 75).Fraction(), 0.5)
      << "the stroke is still drawn at 100 %";
  saveShot(shot, "zoom-200.png");

  // The frame sits over the thumbnail's top-left quarter: grab it at its
  // centre and drag it into the thumbnail's bottom-right corner, holding the button.
  const int fromX = kThumbLeft + 40, fromY = kThumbTop + 22, toX = kThumbLeft + 159, toY = kThumbTop + 89;
  s.HoldDrag(fromX, fromY, toX, toY, 6);
  // The board shows the note's bottom-right corner: the 3840 x 2160 note at
  // 200 % ends where the visible part does, at the scroll bars' inner edges.
  const bool scrolled = pollUntil(s.P(), kDrawTimeout, [&] {
    if (!grabRoot(d, shot)) return false;
    const int viewW = visibleEnd(shot, true), viewH = visibleEnd(shot, false);
    const int h = 3840 - viewW, v = 2160 - viewH;
    return lineCoverage(shot, 2 * kB[0] - h, 2 * kB[1] - v, 2 * kB[2] - h, 2 * kB[3] - v).Fraction() >= kMinCoverage;
  });
  saveShot(shot, "zoom-navigated.png");
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(scrolled) << "dragging the navigator's frame did not scroll the board";
  EXPECT_LT(lineCoverage(shot, 2 * kA[0], 2 * kA[1], 2 * kA[2] - 100, 2 * kA[3] - 50).Fraction(), 0.5)
      << "the top left of the note is still shown";

  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited, code " << s.P().exitCode();
  s.Stop();
}

}  // namespace
}  // namespace inkora::x11test
