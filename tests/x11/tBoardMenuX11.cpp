// Runs the real program on the X display named by $DISPLAY, draws a stroke
// and works the right-click menu with XTest: Select all, Cut (the stroke
// goes), Paste (it comes back 10 pixels further right and down).
#include "x11Board.h"

#include <X11/keysym.h>

namespace inkora::x11test {
namespace {

constexpr int kAX = 300, kAY = 300, kBX = 700, kBY = 420;
// Right-clicked on an empty place of the note.
constexpr int kMenuX = 1200, kMenuY = 700;

// Opens the popup menu with a right click and waits until it shows beside
// the pointer; then picks the first enabled item below the ones skipped.
bool menuShown(TBoardSession& s) {
  if (!grabRoot(s.D(), s.Shot)) return false;
  for (int y = kMenuY; y < kMenuY + 200; ++y)
    for (int x = kMenuX; x < kMenuX + 200; ++x)
      if (s.Shot.Dark(x, y)) return true;
  return false;
}

void pickFromMenu(TBoardSession& s, int enabledItemsToSkip) {
  Display* d = s.D();
  XTestFakeMotionEvent(d, -1, kMenuX, kMenuY, CurrentTime);
  XTestFakeButtonEvent(d, 3, True, CurrentTime);
  XTestFakeButtonEvent(d, 3, False, CurrentTime);
  XSync(d, False);
  // The menu's items are written below and right of the pointer.
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return menuShown(s); })) << "the popup menu did not open";
  for (int i = 0; i <= enabledItemsToSkip; ++i) s.Key(XK_Down);
  s.Key(XK_Return);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return !menuShown(s); })) << "the popup menu did not close";
}

TEST(BoardX11, TheRightClickMenuSelectsCutsAndPastes) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(s.Start());
  TShot& shot = s.Shot;
  auto coverage = [&](int dx, int dy) { return lineCoverage(shot, kAX + dx, kAY + dy, kBX + dx, kBY + dy); };

  s.Drag(kAX, kAY, kBX, kBY);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(s.D(), shot) && coverage(0, 0).Fraction() >= kMinCoverage; }))
      << "the stroke did not appear";

  // Nothing selected: the first enabled item is Select all.
  ASSERT_NO_FATAL_FAILURE(pickFromMenu(s, 0));
  // Selected: the first enabled item is Cut. The stroke goes.
  ASSERT_NO_FATAL_FAILURE(pickFromMenu(s, 0));
  EXPECT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(s.D(), shot) && coverage(0, 0).Inked == 0; }))
      << "the stroke is still shown after Cut: " << coverage(0, 0).Inked << " positions";
  // Nothing selected, something cut: the first enabled item is Paste.
  ASSERT_NO_FATAL_FAILURE(pickFromMenu(s, 0));
  EXPECT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return grabRoot(s.D(), shot) && coverage(10, 10).Fraction() >= kMinCoverage;
  })) << "the pasted stroke is not 10 px right and down: ink near " << coverage(10, 10).Inked << " of "
      << coverage(10, 10).Sampled << " positions";
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited, code " << s.P().exitCode();
  s.Stop();
}

}  // namespace
}  // namespace inkora::x11test
