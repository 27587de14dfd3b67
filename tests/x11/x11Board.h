// Driving the real program on the X display named by $DISPLAY: starting it
// on a private home, faking input with XTest on a connection of our own and
// reading the screen back from the root window.
#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Xlib defines macros (None, Bool, Status, ...) that clash with Qt and
// GoogleTest names, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace inkora::x11test {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kDrawTimeout = std::chrono::seconds(10);
constexpr int kExitTimeoutMs = 10000;
constexpr int kPollMs = 50;

// A pixel counts as ink when any channel is below this.
constexpr int kDarkBelow = 160;
// Ink must lie within this distance of the drawn segment (pixel centres).
constexpr double kNearLine = 2.0;
constexpr double kFarFromLine = 3.0;
// Fraction of the positions sampled along the drag that must show ink.
constexpr double kMinCoverage = 0.9;
constexpr double kSampleSpacing = 10.0;

// The root window as 0xRRGGBB values.
struct TShot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Rgb;

  uint32_t At(int x, int y) const { return Rgb[size_t(y) * size_t(Width) + size_t(x)]; }
  bool Dark(int x, int y) const {
    const uint32_t c = At(x, y);
    return int((c >> 16) & 0xFF) < kDarkBelow || int((c >> 8) & 0xFF) < kDarkBelow ||
           int(c & 0xFF) < kDarkBelow;
  }
  bool White(int x, int y) const { return (At(x, y) & 0xFFFFFF) == 0xFFFFFF; }
};

inline int maskShift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

inline uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long v = (pixel & mask) >> maskShift(mask);
  const unsigned long max = mask >> maskShift(mask);
  return uint32_t(v * 255 / max);
}

inline bool grabRoot(Display* dpy, TShot& shot) {
  const Window root = DefaultRootWindow(dpy);
  const int w = DisplayWidth(dpy, DefaultScreen(dpy));
  const int h = DisplayHeight(dpy, DefaultScreen(dpy));
  XImage* img = XGetImage(dpy, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img) return false;
  shot.Width = w;
  shot.Height = h;
  shot.Rgb.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      shot.Rgb[size_t(y) * size_t(w) + size_t(x)] = (channel(p, img->red_mask) << 16) |
                                                    (channel(p, img->green_mask) << 8) |
                                                    channel(p, img->blue_mask);
    }
  XDestroyImage(img);
  return true;
}

// The board is on screen once a grid of points spread over the whole root
// window is white.
inline bool boardShown(const TShot& s) {
  constexpr int kCols = 16, kRows = 9;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (!s.White((2 * c + 1) * s.Width / (2 * kCols), (2 * r + 1) * s.Height / (2 * kRows)))
        return false;
  return true;
}

// Distance of a pixel's centre to the segment a-b.
inline double distanceToSegment(int px, int py, double ax, double ay, double bx, double by) {
  const double x = px + 0.5, y = py + 0.5;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

inline bool inkNear(const TShot& s, double cx, double cy, double radius) {
  const int r = int(std::ceil(radius)) + 1;
  for (int y = int(cy) - r; y <= int(cy) + r; ++y)
    for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
      if (x < 0 || y < 0 || x >= s.Width || y >= s.Height) continue;
      if (s.Dark(x, y) && std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) return true;
    }
  return false;
}

// A click of button at (x, y).
inline void click(Display* d, int x, int y, unsigned button = 1) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
}

// Keeps a screenshot as name in $INKORA_SCREENSHOTS (the temp folder when unset).
inline void saveShot(const TShot& s, const QString& name) {
  const QString folder = qEnvironmentVariable("INKORA_SCREENSHOTS", QDir::tempPath());
  QImage img(s.Width, s.Height, QImage::Format_RGB32);
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) img.setPixel(x, y, 0xFF000000u | s.At(x, y));
  img.save(QDir(folder).filePath(name));
}

struct TCoverage {
  int Sampled = 0;
  int Inked = 0;
  double Fraction() const { return Sampled ? double(Inked) / Sampled : 0; }
};

// Positions every kSampleSpacing px along the segment, end point included.
inline TCoverage lineCoverage(const TShot& s, double ax, double ay, double bx, double by) {
  TCoverage c;
  const double len = std::hypot(bx - ax, by - ay);
  const int n = int(std::floor(len / kSampleSpacing));
  for (int i = 0; i <= n + 1; ++i) {
    const double t = i <= n ? i * kSampleSpacing / len : 1.0;
    ++c.Sampled;
    if (inkNear(s, ax + t * (bx - ax), ay + t * (by - ay), kNearLine)) ++c.Inked;
  }
  return c;
}

// Kills the program if the test leaves early; a clean run has already reaped it.
struct TChildGuard {
  QProcess Process;
  ~TChildGuard() {
    if (Process.state() != QProcess::NotRunning) {
      Process.kill();
      Process.waitForFinished(5000);
    }
  }
};

struct TDisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Polls cond every kPollMs until it holds or the time is up; fails early when
// the program exits meanwhile.
inline bool pollUntil(QProcess& p, Clock::duration timeout, const std::function<bool()>& cond) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    if (cond()) return true;
    if (Clock::now() >= deadline) return false;
    if (p.waitForFinished(kPollMs)) return false;
  }
}

// The program started on the display with a private home, its board shown
// white over the whole screen. Start() fails the test (fatally) when it
// cannot get there; Skipped() says the test should be skipped for want of a display.
struct TBoardSession {
  std::unique_ptr<Display, TDisplayCloser> Dpy;
  QTemporaryDir Home;
  TChildGuard Child;
  TShot Shot;  // the screen as last grabbed

  Display* D() const { return Dpy.get(); }
  QProcess& P() { return Child.Process; }

  // False when no display is set and none is required.
  bool HaveDisplay() const {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
  }

  void Start() {
    const char* display = std::getenv("DISPLAY");
    Dpy.reset(XOpenDisplay(display));
    ASSERT_TRUE(Dpy) << "cannot open X display " << display;
    int evBase = 0, errBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(D(), &evBase, &errBase, &major, &minor))
        << "the X server has no XTest extension";
    ASSERT_TRUE(grabRoot(D(), Shot));
    // A screen that is white already would make the wait for the board meaningless.
    ASSERT_FALSE(boardShown(Shot)) << "the screen is white before the program starts";

    ASSERT_TRUE(Home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromLocal8Bit(display));
    env.insert("HOME", Home.path());
    env.insert("XDG_RUNTIME_DIR", Home.path());  // QTemporaryDir is mode 0700
    env.insert("XDG_CONFIG_HOME", Home.filePath("config"));
    P().setProcessEnvironment(env);
    P().setProcessChannelMode(QProcess::ForwardedChannels);
    P().start(QStringLiteral(INKORA_BINARY), {});
    ASSERT_TRUE(P().waitForStarted(5000)) << "cannot start " << INKORA_BINARY;

    bool grabbed = true;
    const bool shown = pollUntil(P(), kStartTimeout, [&] {
      grabbed = grabRoot(D(), Shot);
      return grabbed && boardShown(Shot);
    });
    ASSERT_TRUE(grabbed) << "XGetImage on the root window failed";
    ASSERT_EQ(P().state(), QProcess::Running)
        << "the program exited before the board was shown, code " << P().exitCode();
    ASSERT_TRUE(shown) << "the board did not cover the screen in white within "
                       << std::chrono::duration_cast<std::chrono::seconds>(kStartTimeout).count() << " s";
  }

  // The left button pressed at (x0, y0) and moved, held, to (x1, y1), one
  // motion every step px along x (or y when the drag is steeper).
  void HoldDrag(int x0, int y0, int x1, int y1, int step = 3) {
    Display* d = D();
    XTestFakeMotionEvent(d, -1, x0, y0, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step;
    for (int i = 1; i <= n; ++i) {
      XTestFakeMotionEvent(d, -1, x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, CurrentTime);
      XSync(d, False);
    }
  }

  // A drag with the left button from (x0, y0) to (x1, y1), released there.
  void Drag(int x0, int y0, int x1, int y1, int step = 3) {
    HoldDrag(x0, y0, x1, y1, step);
    Display* d = D();
    XTestFakeMotionEvent(d, -1, x1, y1, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
  }

  // Presses and releases the key of keysym, with Control held when ctrl is set.
  void Key(KeySym keysym, bool ctrl = false) {
    Display* d = D();
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L), key = XKeysymToKeycode(d, keysym);
    if (ctrl) XTestFakeKeyEvent(d, control, True, CurrentTime);
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(d, control, False, CurrentTime);
    XSync(d, False);
  }

  // SIGTERM closes the board through the event loop; the program exits with 0.
  void Stop() {
    P().terminate();
    ASSERT_TRUE(P().waitForFinished(kExitTimeoutMs))
        << "the program did not exit within " << kExitTimeoutMs << " ms of SIGTERM";
    EXPECT_EQ(P().exitStatus(), QProcess::NormalExit) << "the program crashed on SIGTERM";
    EXPECT_EQ(P().exitCode(), 0);
  }
};

// Skips the test without a display unless INKORA_REQUIRE_X11=1 asks for one.
#define INKORA_NEED_DISPLAY(session)                                                        \
  do {                                                                                      \
    if (!(session).HaveDisplay()) {                                                         \
      const char* require = std::getenv("INKORA_REQUIRE_X11");                              \
      if (require && std::string(require) == "1")                                           \
        FAIL() << "DISPLAY is not set but INKORA_REQUIRE_X11=1; run under xvfb-run";        \
      GTEST_SKIP() << "DISPLAY is not set; run under xvfb-run to test on X11";              \
    }                                                                                       \
  } while (false)

}  // namespace inkora::x11test
