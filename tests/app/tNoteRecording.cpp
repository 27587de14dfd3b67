// A note recording through the board's engine with the real screen recorder
// library on the test run's X server (Xvfb) and a sound server of the
// test's own: record, the elapsed time counts up, stop; the board is back
// at rest, asks whether to play (answered No: nothing opens), and the video
// named by the time stamp in the recording folder plays to its end for as
// long as the recording ran.
#include "engine/notes/uNoteCollection.h"
#include "engine/recording/uRecordingSession.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "platform/media/uCaptureDevices.h"
#include "platform/media/uVideoCap.h"
#include "platform/screen/uScreenRecorder.h"

#include "../engine/fakes.h"
#include "../support/mediaFacts.h"
#include "../support/privatePulse.h"
#include "../support/recordingFakes.h"

#include "base/uLang.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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

class NoteRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      const char* require = std::getenv("INKORA_REQUIRE_X11");
      if (require && std::string(require) == "1") FAIL() << "DISPLAY is not set";
      GTEST_SKIP() << "no X display";
    }
    pulse = std::make_unique<TPrivatePulse>();
    ASSERT_TRUE(pulse->error().isEmpty()) << pulse->error().toStdString();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    cap = std::make_unique<TVideoCap>(devices);
    screen = std::make_unique<TScreenRecorder>(settings, QStringList{INKORA_RECSCREEN_DIR});
    screen->Load();
    ASSERT_TRUE(screen->Loaded()) << INKORA_RECSCREEN_DIR;
    board = std::make_unique<TBoard>(
        settings, TBoardPorts{host, host, nullptr, nullptr, cap.get(), screen.get()},
        TBoardSetup{.Folders = TWorkFolders(dir.filePath("base") + "/")});
    board->SetBoardSize(QSize(640, 480));
    ASSERT_TRUE(board->ResetProject());
    board->FillRecordDevices();
    board->SetRecordingView(&view);
    settings.RecFolder = dir.filePath("notes");
    settings.Nameing = false;
    settings.ConfirmRecord = false;
    settings.ContentsType = ctNote;
  }
  void TearDown() override {
    board.reset();
    screen.reset();
    cap.reset();
  }

  QTemporaryDir dir;
  std::unique_ptr<TPrivatePulse> pulse;
  TSystemCaptureDevices devices;
  std::unique_ptr<TVideoCap> cap;
  TSettings settings;
  std::unique_ptr<TScreenRecorder> screen;
  test::TRecordingHost host;
  test::TFakeView view;
  std::unique_ptr<TBoard> board;
};

TEST_F(NoteRecording, RecordAndStopLeaveAStampedVideoOfTheScreenThatPlaysToItsEnd) {
  host.Answers = {TModalResult::No};
  const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
  QElapsedTimer wall;
  wall.start();
  ASSERT_TRUE(RunCommand(*board, TCommandId::Record));
  ASSERT_EQ(board->Clock().RecState(), rsScreenRecording)
      << (host.Questions.empty() ? "" : host.Questions[0].toStdString());
  // The elapsed time is shown once a second, counting up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.Times.size() >= 3; }, kWaitMs)) << view.Times.size();
  for (qsizetype i = 1; i < view.Times.size(); ++i)
    EXPECT_LT(view.Times[i - 1], view.Times[i]) << view.Times.join(' ').toStdString();
  ASSERT_TRUE(RunCommand(*board, TCommandId::Stop));
  const int64_t recorded = wall.nsecsElapsed() / 100;
  const QDateTime after = QDateTime::currentDateTime();

  EXPECT_EQ(board->Clock().RecState(), rsStopped);
  EXPECT_GE(view.Hidden, 1);
  EXPECT_EQ(host.Questions, std::vector<QString>({Str(kMsgWantToPlay)}));
  EXPECT_TRUE(view.Opened.isEmpty());  // answered No
  EXPECT_TRUE(view.Played.isEmpty());

  // One video in the recording folder, named by the time it started.
  const QStringList videos = QDir(settings.RecFolder).entryList({"*.wmv"}, QDir::Files);
  ASSERT_EQ(videos, QStringList({QFileInfo(board->Recording().RecPath()).fileName()}));
  const QString stamp = QFileInfo(videos[0]).completeBaseName();
  ASSERT_TRUE(QRegularExpression("^\\d{17}$").match(stamp).hasMatch()) << stamp.toStdString();
  const QDateTime named = QDateTime::fromString(stamp, "yyyyMMddHHmmsszzz");
  EXPECT_TRUE(named >= before && named <= after) << stamp.toStdString();

  const TFileFacts f = inspect(QDir(settings.RecFolder).filePath(videos[0]));
  ASSERT_TRUE(f.Read);
  EXPECT_EQ(f.Container, "video/x-ms-asf");
  EXPECT_EQ(f.Video, QStringList({"video/x-wmv"}));
  EXPECT_EQ(f.Audio, QStringList({"audio/x-wma"}));
  EXPECT_TRUE(f.DecodesToEnd);
  // As long as the recording ran, less the recorder's start-up (most of a
  // second with the sanitizers on a busy machine).
  EXPECT_GE(f.Duration, recorded - 3 * kSecond / 2);
  EXPECT_LE(f.Duration, recorded + kSecond / 2);
}

}  // namespace
}  // namespace inkora
