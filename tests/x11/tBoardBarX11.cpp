// Runs the real program on the X display named by $DISPLAY and works its
// docked tool bar with XTest: holds the colour button and picks red from the
// palette, sets width 7 on the slider, draws (a red stroke about 7 pixels
// wide), then docks the bar at each edge through the board menu and keeps a
// screenshot of each (in $INKORA_SCREENSHOTS when set).
#include "x11Board.h"

#include <QDir>
#include <QImage>

#include <X11/keysym.h>

#include <thread>

namespace inkora::x11test {
namespace {

// The bottom bar on a 1920 x 1080 screen: 45 high, its buttons 36 high.
constexpr int kBarTop = 1080 - 45, kButtonY = kBarTop + 22;
constexpr int kColorX = 178, kWidthX = 233, kLogoX = 30;
// The palette's item k (1-based) stands k - 1 rows above the first, next to the bar.
constexpr int paletteItemY(int k) { return kBarTop - 4 - (k - 1) * 36 - 18; }
constexpr int kRed = 10;
// The stroke.
constexpr int kAX = 600, kAY = 400, kBX = 1050, kBY = 550;

bool isRed(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60; }

// The bar's panel (silver, not the board's white) covers this spot.
bool panelAt(const TShot& s, int x, int y) {
  const uint32_t c = s.At(x, y);
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return !s.White(x, y) && r > 170 && g > 170 && b > 170;
}

TEST(BoardX11, TheBarChoosesRedAndWidthSevenAndDocksAtEveryEdge) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  ASSERT_NO_FATAL_FAILURE(s.Start());
  Display* d = s.D();
  TShot& shot = s.Shot;
  // boardShown() looked at the middle of the screen; the bar sits at the bottom.
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && panelAt(shot, 960, kBarTop + 40); }))
      << "no tool bar at the bottom";

  // Hold the colour button until the palette opens, then pick red.
  XTestFakeMotionEvent(d, -1, kColorX, kButtonY, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // holding the button is the input itself
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && isRed(shot.At(kColorX, paletteItemY(kRed))); }))
      << "the palette did not open above the colour button";
  click(d, kColorX, paletteItemY(kRed));
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && shot.White(kColorX, paletteItemY(kRed)); }))
      << "the palette did not close";

  // The width slider: from width 1 at its bottom up to width 7.
  click(d, kWidthX, kButtonY);
  // The slider's handle sits at its bottom end (width 1); its top end is width 10.
  const int sliderX = kWidthX - 20 + 24, bottom = kBarTop - 14, top = kBarTop - 161 + 14;
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && !shot.White(sliderX, (top + bottom) / 2); }))
      << "the width slider did not open";
  saveShot(shot, "bar-slider.png");
  s.Drag(sliderX, bottom, sliderX, top + (bottom - top) * 3 / 9, 4);
  // Letting go of the slider closes it.
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && shot.White(sliderX, (top + bottom) / 2); }))
      << "the width slider did not close";

  s.Drag(kAX, kAY, kBX, kBY);
  // In the middle of the stroke, a column of red pixels about 7 (7 / cos of the slope) high.
  const int midX = (kAX + kBX) / 2, midY = (kAY + kBY) / 2;
  int redRun = 0;
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    if (!grabRoot(d, shot)) return false;
    redRun = 0;
    for (int y = midY - 15; y <= midY + 15; ++y) redRun += isRed(shot.At(midX, y));
    return redRun > 0;
  })) << "no red stroke";
  EXPECT_GE(redRun, 5);
  EXPECT_LE(redRun, 10);
  saveShot(shot, "bar-bottom.png");

  // The board menu from the logo: Toolbar position (above Close, the last
  // item), then the first enabled position and the ones after it.
  struct Dock {
    int Downs;  // within the position menu, after the first enabled item
    const char* Name;
    int LogoX, LogoY;  // where the logo is now
    std::pair<int, int> Panel, Away;  // a spot on the panel, and one across the board
  };
  const Dock docks[] = {
      {0, "top", kLogoX, kButtonY, {960, 20}, {960, 1060}},      // from bottom: Top is the first enabled
      {1, "left", kLogoX, 22, {25, 800}, {1900, 540}},           // from top: Bottom, Left (below the buttons)
      {2, "right", 25, 30, {1895, 800}, {20, 540}},              // from left: Bottom, Top, Right
      {0, "bottom", 1895, 30, {960, 1060}, {960, 20}},           // from right: Bottom
  };
  for (const Dock& dock : docks) {
    SCOPED_TRACE(dock.Name);
    click(d, dock.LogoX, dock.LogoY);
    ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu takes the keyboard as it opens
    s.Key(XK_Up);
    s.Key(XK_Up);
    s.Key(XK_Right);
    for (int i = 0; i < dock.Downs; ++i) s.Key(XK_Down);
    s.Key(XK_Return);
    EXPECT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
      return grabRoot(d, shot) && panelAt(shot, dock.Panel.first, dock.Panel.second) &&
             shot.White(dock.Away.first, dock.Away.second);
    })) << "the bar is not docked " << dock.Name;
    saveShot(shot, QStringLiteral("bar-%1.png").arg(dock.Name));
  }
  ASSERT_EQ(s.P().state(), QProcess::Running) << "the program exited, code " << s.P().exitCode();
  s.Stop();
}

}  // namespace
}  // namespace inkora::x11test
