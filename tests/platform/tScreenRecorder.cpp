// Note recording through the recorder library as the board loads it, on the
// X server of the test run (Xvfb) with a sound server of the test's own: the
// file plays to its end with the picture of the whole screen and the
// microphone's sound; without a sound server the screen is recorded alone;
// a file that cannot be written fails the start cleanly; ending without a
// start does nothing.
#include "platform/screen/uScreenRecorder.h"

#include "../support/mediaFacts.h"
#include "../support/privatePulse.h"

#include "base/uLang.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <optional>

// GStreamer's plug-ins and GLib are built without frame pointers: only the
// slow unwinder gives leak reports stacks deep enough to tell their
// allocations (suppressed by library) from ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora {
namespace {

using test::inspect;
using test::TFileFacts;
using test::TPrivatePulse;

constexpr int kWaitMs = 30000;
constexpr int64_t kSecond = 10000000;  // 100-ns units

// Skips without an X display unless INKORA_REQUIRE_X11=1 asks for one.
bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}
#define REQUIRE_DISPLAY()                                                        \
  do {                                                                           \
    if (!haveDisplay()) {                                                        \
      const char* require = std::getenv("INKORA_REQUIRE_X11");                   \
      if (require && std::string(require) == "1") FAIL() << "DISPLAY is not set"; \
      GTEST_SKIP() << "no X display";                                            \
    }                                                                            \
  } while (false)

QSize displaySize() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return {};
  const QSize size(DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
  XCloseDisplay(dpy);
  return size;
}

class ScreenRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    gst_init(nullptr, nullptr);
    ASSERT_TRUE(dir_.isValid());
    recorder_ = std::make_unique<TScreenRecorder>(settings_, QStringList{INKORA_RECSCREEN_DIR});
    recorder_->Load();
    ASSERT_TRUE(recorder_->Loaded()) << INKORA_RECSCREEN_DIR;
    frames_ = reinterpret_cast<long long (*)()>(QLibrary(recorder_->LibraryFile()).resolve("RecScreenFramesEncoded"));
    ASSERT_TRUE(frames_);
  }

  // Records until `frames` video frames are written; the wall time from the
  // start to the end of the recording, in 100-ns units (0: it did not start).
  int64_t record(const QString& file, int frames) {
    QElapsedTimer wall;
    wall.start();
    if (!recorder_->StartEnc(file)) {
      ADD_FAILURE() << recorder_->LastError().toStdString();
      return 0;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames_() >= frames; }, kWaitMs)) << frames_();
    recorder_->EndEnc();
    return wall.nsecsElapsed() / 100;
  }

  TSettings settings_;
  QTemporaryDir dir_;
  std::unique_ptr<TScreenRecorder> recorder_;
  long long (*frames_)() = nullptr;
};

// Three seconds of the screen at ten frames a second. With a sound server
// its default input is in the file; without one the screen alone.
TEST_F(ScreenRecorder, TheWholeScreenIsRecordedIntoAWindowsMediaVideoThatPlaysToItsEnd) {
  for (const bool withServer : {true, false}) {
    SCOPED_TRACE(withServer ? "with a sound server" : "without a sound server");
    // The test run's own sound server, else one that is not there.
    std::optional<TPrivatePulse> pulse;
    if (withServer) {
      pulse.emplace();
      ASSERT_TRUE(pulse->error().isEmpty()) << pulse->error().toStdString();
    }
    ASSERT_TRUE(recorder_->EncoderInstalled());
    // Any name the teacher types, in the file system's encoding.
    const QString file = dir_.filePath(withServer ? "lesson.wmv" : QStringLiteral("le\u00E7on \u6388\u696D.wmv"));
    const int64_t recorded = record(file, 30);
    ASSERT_GT(recorded, 0);
    ASSERT_TRUE(QFileInfo::exists(file));

    const TFileFacts f = inspect(file);
    ASSERT_TRUE(f.Read);
    EXPECT_EQ(f.Container, "video/x-ms-asf");
    EXPECT_EQ(f.Video, QStringList({"video/x-wmv"}));
    EXPECT_EQ(f.Audio, withServer ? QStringList({"audio/x-wma"}) : QStringList());
    const QSize screen = displaySize();
    EXPECT_EQ(f.Width, screen.width() & ~1);
    EXPECT_EQ(f.Height, screen.height() & ~1);
    // The file lasts as long as the recording ran, less its start-up.
    EXPECT_GE(f.Duration, 3 * kSecond - kSecond / 2);
    EXPECT_LE(f.Duration, recorded + kSecond / 2);
    EXPECT_TRUE(f.DecodesToEnd);
  }
}

// Places the file cannot be made (the test may run as root, for whom a
// read-only folder is writable): the start fails with the file's name in
// the message, leaves nothing behind, and the next start works.
TEST_F(ScreenRecorder, AFileThatCannotBeWrittenFailsTheStartCleanly) {
  TPrivatePulse pulse;
  ASSERT_TRUE(pulse.error().isEmpty()) << pulse.error().toStdString();
  QFile plain(dir_.filePath("plain.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  ASSERT_TRUE(QDir(dir_.path()).mkdir("taken.wmv"));
  const struct Row {
    const char* Name;
    QString Path;
  } rows[] = {
      {"a missing folder", dir_.filePath("missing/lesson.wmv")},
      {"a folder of that name", dir_.filePath("taken.wmv")},
      {"below a plain file", dir_.filePath("plain.txt/lesson.wmv")},
      // The folder looks writable, but no file can be made there: the file
      // writer itself fails.
      {"a folder of the kernel", QStringLiteral("/proc/lesson.wmv")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_FALSE(recorder_->StartEnc(r.Path));
    EXPECT_TRUE(recorder_->LastError().startsWith(Str(kInkoraScreenVideoNotWritable).section("%1", 0, 0)))
        << recorder_->LastError().toStdString();
    EXPECT_TRUE(recorder_->LastError().contains(QDir::toNativeSeparators(r.Path)));
    EXPECT_EQ(QFileInfo(r.Path).isFile(), false);
  }
  EXPECT_GT(record(dir_.filePath("after.wmv"), 5), 0);
  EXPECT_TRUE(inspect(dir_.filePath("after.wmv")).DecodesToEnd);
}

// Ending without a start, or twice, does nothing; a start after that works.
TEST_F(ScreenRecorder, EndingWithoutAStartIsHarmless) {
  recorder_->EndEnc();
  recorder_->EndEnc();
  EXPECT_TRUE(recorder_->Loaded());
  const QString file = dir_.filePath("lesson.wmv");
  EXPECT_GT(record(file, 5), 0);
  recorder_->EndEnc();
  EXPECT_TRUE(inspect(file).DecodesToEnd);
}

// A second start while one runs is refused and leaves the running one
// alone; a recording still running when the recorder goes (the program
// ends) is finished, so the lesson so far plays.
TEST_F(ScreenRecorder, ARunningRecordingIsKeptAndFinishedWhenTheRecorderGoes) {
  const QString file = dir_.filePath("lesson.wmv");
  ASSERT_TRUE(recorder_->StartEnc(file)) << recorder_->LastError().toStdString();
  EXPECT_FALSE(recorder_->StartEnc(dir_.filePath("second.wmv")));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("second.wmv")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames_() >= 10; }, kWaitMs)) << frames_();
  recorder_.reset();

  const TFileFacts f = inspect(file);
  ASSERT_TRUE(f.Read);
  EXPECT_EQ(f.Video, QStringList({"video/x-wmv"}));
  EXPECT_GE(f.Duration, kSecond / 2);
  EXPECT_TRUE(f.DecodesToEnd);
}

}  // namespace
}  // namespace inkora
