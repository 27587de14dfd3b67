// Plays a recorded lecture in the real player program on the X display named
// by $DISPLAY, with its real media playback (the sound into a synchronised
// fake output, so no sound server is needed): the board is blank at the
// start, Space plays until the red stroke drawn at 1 s shows, Space pauses,
// Left goes back before the stroke and the board stays blank while paused,
// Shift+Right goes to the end where the stroke shows again. Closed, it asks
// a board running for the user to come back. Screenshots are kept (in
// $INKORA_SCREENSHOTS when set).
#include "../support/gstPipeline.h"
#include "../support/playerLecture.h"
#include "platform/ipc/uSingleInstance.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

// Xlib's macros clash with Qt's names: it comes last.
#include "x11Board.h"

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora::x11test {
namespace {

constexpr auto kPlayTimeout = std::chrono::seconds(15);
// Longer than the 1.4 s the stroke takes to show when playing at 1x.
constexpr auto kStaysPaused = std::chrono::milliseconds(2500);
// Pixels of the stroke on screen (8 px wide and 320 long on the board, shown
// larger): far more than any red a window could show by chance.
constexpr int kMinRed = 400;
constexpr int kMinWhite = 200000;

int countPixels(const TShot& s, bool (*kind)(uint32_t)) {
  int n = 0;
  for (uint32_t c : s.Rgb) n += kind(c) ? 1 : 0;
  return n;
}
bool red(uint32_t c) { return ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100; }
bool white(uint32_t c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// Makes an 8 s Windows Media sound file; the reason when it fails.
QString makeSound(const QString& path) { return test::makeTestWma(path, 80, 20000); }

void key(Display* d, KeySym keysym, bool shift = false) {
  const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L), k = XKeysymToKeycode(d, keysym);
  if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
  XTestFakeKeyEvent(d, k, True, CurrentTime);
  XTestFakeKeyEvent(d, k, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
  XSync(d, False);
}

TEST(PlayerX11, PlaysPausesAndSeeksARecordedLecture) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    const char* require = std::getenv("INKORA_REQUIRE_X11");
    if (require && std::string(require) == "1") FAIL() << "DISPLAY is not set but INKORA_REQUIRE_X11=1";
    GTEST_SKIP() << "DISPLAY is not set; run under xvfb-run to test on X11";
  }
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString sound = home.filePath("sound.wma"), lecture = home.filePath("lecture.ikt");
  const QString made = makeSound(sound);
  ASSERT_TRUE(made.isEmpty()) << "test sound: " << made.toStdString();
  QString error;
  ASSERT_TRUE(test::makePlayerLecture(lecture, sound, mkAudio, &error)) << error.toStdString();

  std::unique_ptr<Display, TDisplayCloser> dpy(XOpenDisplay(display));
  ASSERT_TRUE(dpy) << "cannot open X display " << display;
  Display* d = dpy.get();
  TShot shot;
  ASSERT_TRUE(grabRoot(d, shot));
  ASSERT_LT(countPixels(shot, white), kMinWhite) << "the screen is white before the player starts";

  TChildGuard child;
  QProcess& p = child.Process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("HOME", home.path());
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("INKORA_AUDIO_SINK", "fakesink sync=true");
  const QString asan = env.value("ASAN_OPTIONS");
  env.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "fast_unwind_on_malloc=0");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(QStringLiteral(INKORA_BINARY), {lecture});
  ASSERT_TRUE(p.waitForStarted(5000)) << "cannot start " << INKORA_BINARY;

  auto redShown = [&] { return grabRoot(d, shot) && countPixels(shot, red) >= kMinRed; };
  auto blank = [&] { return grabRoot(d, shot) && countPixels(shot, white) >= kMinWhite && countPixels(shot, red) == 0; };
  ASSERT_TRUE(pollUntil(p, kStartTimeout, blank)) << "the player did not show the blank board";
  saveShot(shot, "player-start.png");

  key(d, XK_space);
  ASSERT_TRUE(pollUntil(p, kPlayTimeout, redShown)) << "playing did not bring the stroke";
  saveShot(shot, "player-playing.png");
  key(d, XK_space);
  key(d, XK_Left);
  ASSERT_TRUE(pollUntil(p, kDrawTimeout, blank)) << "5 s back did not show the board before the stroke";
  // Paused: the stroke does not come back on its own.
  EXPECT_FALSE(pollUntil(p, kStaysPaused, redShown)) << "the lecture went on playing after Space paused it";
  ASSERT_EQ(p.state(), QProcess::Running);
  saveShot(shot, "player-paused.png");

  key(d, XK_Right, true);
  ASSERT_TRUE(pollUntil(p, kDrawTimeout, redShown)) << "30 s on (to the end) did not show the stroke";
  saveShot(shot, "player-end.png");

  // A board of the user runs: the player's end brings it back.
  TSingleInstance board(home.filePath("inkora"));
  ASSERT_TRUE(board.TryBecomePrimary()) << board.Error().toStdString();
  std::vector<TInstanceMessage> received;
  QObject::connect(&board, &TSingleInstance::MessageReceived,
                   [&](const TInstanceMessage& m) { received.push_back(m); });
  p.terminate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, kExitTimeoutMs)) << "the board was not told";
  EXPECT_EQ(received, (std::vector<TInstanceMessage>{TInstanceMessage{.Restore = true}}));
  ASSERT_TRUE(p.waitForFinished(kExitTimeoutMs)) << "the player did not exit on SIGTERM";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  // The position was remembered for the next time.
  QFile ini(home.filePath("config/Inkora/Player.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains(lecture.toUtf8()));
}

}  // namespace
}  // namespace inkora::x11test
