// A lecture recorded through the board's engine with the real capture graph
// against a sound server of the test's own, as sound alone and as the video
// of a live test-pattern camera with sound: record, a stroke, stop; the
// contents file then holds the lesson, the timeline, the information record
// and the media, whose kind, frame size and length the record states, and a
// video's preview window showed the camera while it recorded and is gone
// after. When the sound server dies during a lecture, what was recorded up
// to then is kept the same way.
#include "engine/recording/uRecordingSession.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "formats/uArchive.h"
#include "formats/uTimelineStorage.h"
#include "platform/media/uCaptureDevices.h"
#include "platform/media/uVideoCap.h"

#include "../engine/fakes.h"
#include "../support/mediaFacts.h"
#include "../support/privatePulse.h"
#include "../support/recordingFakes.h"

#include "base/uLang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// GStreamer's plug-ins and GLib are built without frame pointers: only the
// slow unwinder gives leak reports stacks deep enough to tell their
// allocations (suppressed by library) from ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora {
namespace {

using test::inspect;
using test::TFileFacts;
using test::TPrivatePulse;

constexpr int kWaitMs = 20000;
constexpr double kSecond = 1e7;  // 100-ns units

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double doubleAt(const QByteArray& b, int offset) {
  double d = 0;
  std::memcpy(&d, b.constData() + offset, sizeof d);  // little-endian on the machines we build for
  return d;
}

// What a lecture records and what its contents file then holds.
struct TLectureKind {
  const char* Name;
  TContentsType ContentsType;
  const char* Media;  // the media member
  TMediaKind MediaKind;
  QSize VideoSize;    // stated in the information record; the profile's frame size
  bool Video;         // a video stream besides the sound
};

const TLectureKind kSound{"Sound", ctAudio, "$Audio.wma", mkAudio, QSize(0, 0), false};
const TLectureKind kVideo{"Video", ctVideo, "$Video.wmv", mkVideo, QSize(1280, 720), true};

class RecordedLecture : public ::testing::Test {
 protected:
  void SetUp() override {
    pulse = std::make_unique<TPrivatePulse>();
    ASSERT_TRUE(pulse->error().isEmpty()) << pulse->error().toStdString();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    cap = std::make_unique<TVideoCap>(devices);
    board = std::make_unique<TBoard>(settings, TBoardPorts{host, host, nullptr, nullptr, cap.get()},
                                     TBoardSetup{.Folders = TWorkFolders(dir.filePath("base") + "/"),
                                                 .ProfileFolder = QStringLiteral(INKORA_PROFILE_DIR)});
    board->SetBoardSize(QSize(640, 480));
    ASSERT_TRUE(board->ResetProject());
    board->FillRecordDevices();
    settings.RecFolder = dir.filePath("lectures");
    settings.Nameing = false;
    settings.ConfirmRecord = false;
    settings.ContentsType = ctAudio;
    settings.AudioDevice = int(board->RecordDevices().AudioDevices().indexOf("Virtual_Microphone"));
    ASSERT_GE(settings.AudioDevice, 0);
    settings.AudioProfile = "Speech 32 Kbps.prx";
    settings.VideoDevice = int(board->RecordDevices().VideoDevices().indexOf(TTestPatternDevices::kCameraName));
    ASSERT_GE(settings.VideoDevice, 0);
    settings.VideoProfile = "Camera 1280x720 30 fps.prx";
    board->SetRecordingView(&view);
  }
  void TearDown() override {
    board.reset();
    cap.reset();
  }
  // Lets the clock run until RecClock passes seconds.
  bool RunUntil(double seconds) {
    return QTest::qWaitFor([&] { return board->Clock().RecClock() >= seconds; }, kWaitMs);
  }
  // The contents file unpacked into a folder of its own.
  QString Unpacked(const QString& ikt) {
    const QString out = dir.filePath("unpacked");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    const TArchiveResult r = UnzipToFolder(ikt, out);
    EXPECT_TRUE(r.Ok) << r.Message.toStdString();
    return out;
  }
  void ExpectContents(const QString& ikt, const TLectureKind& kind, int minHeaders) {
    ASSERT_TRUE(QFileInfo::exists(ikt)) << ikt.toStdString();
    const QDir out(Unpacked(ikt));
    for (const char* member : {"MainEvt.evt", "Pts.evt", "IKP.dat", "Notes.inx", "RecHeader.evt", "RecDetail.evt",
                               "RecPts.evt", "IKT.dat", kind.Media})
      EXPECT_TRUE(out.exists(member)) << member;
    const QByteArray ikt480 = readAll(out.filePath("IKT.dat"));
    ASSERT_EQ(ikt480.size(), 480);
    EXPECT_EQ(uint8_t(ikt480[0]), kind.MediaKind);
    const TContentsInfo info = DecodeContentsInfo(ikt480);
    EXPECT_EQ(QSize(info.VideoWidth, info.VideoHeight), kind.VideoSize);
    const TFileFacts media = inspect(out.filePath(kind.Media));
    ASSERT_TRUE(media.Read) << kind.Media;
    EXPECT_EQ(media.Audio, QStringList({"audio/x-wma"}));
    EXPECT_EQ(media.Video, kind.Video ? QStringList({"video/x-wmv"}) : QStringList());
    if (kind.Video) {
      EXPECT_EQ(QSize(media.Width, media.Height), kind.VideoSize);
    }
    ASSERT_GT(media.Duration, 0);
    EXPECT_NEAR(doubleAt(ikt480, 152), double(media.Duration), 0.3 * kSecond);
    const QByteArray headers = readAll(out.filePath("RecHeader.evt"));
    EXPECT_EQ(headers.size() % 17, 0);
    EXPECT_GE(headers.size() / 17, minHeaders);
  }

  QTemporaryDir dir;
  std::unique_ptr<TPrivatePulse> pulse;
  // The server's microphones and a test-pattern camera.
  TSystemCaptureDevices sound;
  TTestPatternDevices devices{&sound};
  std::unique_ptr<TVideoCap> cap;
  TSettings settings;
  test::TRecordingHost host;
  test::TFakeView view;
  std::unique_ptr<TBoard> board;
};

class RecordedLectureOfKind : public RecordedLecture, public ::testing::WithParamInterface<TLectureKind> {};

TEST_P(RecordedLectureOfKind, AStrokeWhileTheMediaRecordsEndsUpInTheContentsFile) {
  const TLectureKind& kind = GetParam();
  settings.ContentsType = kind.ContentsType;
  ASSERT_TRUE(RunCommand(*board, TCommandId::Record));
  ASSERT_EQ(board->Clock().RecState(), rsRecording) << (host.Questions.empty() ? "" : host.Questions[0].toStdString());
  ASSERT_TRUE(RunUntil(0.5));
  // A stroke of a few samples, each at a later media time.
  board->pbMouseDown(TMouseButton::Left, ssLeft, 100, 100);
  for (int i = 1; i <= 5; ++i) {
    const double t = board->Clock().RecClock();
    ASSERT_TRUE(RunUntil(t + 0.05));
    board->pbMouseMove(ssLeft, 100 + 20 * i, 100 + 10 * i);
  }
  board->pbMouseUp(TMouseButton::Left, ssLeft, 200, 150);
  ASSERT_TRUE(RunUntil(2.0));
  // A video's preview window shows the camera while it records.
  if (kind.Video) {
    EXPECT_TRUE(view.Preview && view.Visible);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.PreviewFrames >= 10; }, kWaitMs)) << view.PreviewFrames;
  }
  ASSERT_TRUE(RunCommand(*board, TCommandId::Stop));
  EXPECT_EQ(board->Clock().RecState(), rsStopped);
  EXPECT_TRUE(host.Questions.empty()) << host.Questions[0].toStdString();  // no player: nothing asked
  EXPECT_FALSE(view.Preview.has_value());
  EXPECT_EQ(view.Closed, kind.Video ? 1 : 0);
  if (!kind.Video) {
    EXPECT_EQ(view.PreviewFrames, 0);
  }
  // The two start headers and the stroke's.
  ExpectContents(board->Recording().RecPath(), kind, 3);
  EXPECT_EQ(QFileInfo(board->Recording().RecPath()).absolutePath(), settings.RecFolder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordedLectureOfKind, ::testing::Values(kSound, kVideo),
                         [](const ::testing::TestParamInfo<TLectureKind>& info) { return info.param.Name; });

TEST_F(RecordedLecture, ASoundServerThatDiesStopsTheLectureAndKeepsIt) {
  ASSERT_TRUE(RunCommand(*board, TCommandId::Record));
  ASSERT_EQ(board->Clock().RecState(), rsRecording);
  ASSERT_TRUE(RunUntil(1.5));
  pulse->crash();
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->Clock().RecState() == rsStopped; }, kWaitMs))
      << "the recording went on without its sound server";
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_TRUE(host.Questions[0].startsWith(Str(kInkoraRecordingBroke).section("%1", 0, 0)))
      << host.Questions[0].toStdString();
  EXPECT_TRUE(host.Questions[0].contains(QDir::toNativeSeparators(board->Recording().RecPath())));
  ExpectContents(board->Recording().RecPath(), kSound, 2);
}

}  // namespace
}  // namespace inkora
