// The export driver against a video writer that only records what it is
// given: the frames' times and order, the media chosen, the progress, and
// what a cancel or a failing writer leaves.
#include "engine/replay/uLectureExport.h"

#include "../support/boardProbe.h"
#include "../support/recordingFakes.h"
#include "fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace inkora {
namespace {

// 10,000,000 units of 100 ns make one second.
constexpr int64_t kSecond = 10000000;  // 100-ns units

// Stands in for the video writer. It reports Media for any probed path and records the setup, each
// frame's time and the last frame's size. It refuses a frame once FailAt frames have been taken,
// and counts calls to Finish and Abort.
class TRecordingEncoder final : public IVideoEncoder {
 public:
  TVideoMediaFacts ProbeMedia(const QString& path) override {
    Probed = path;
    return Media;
  }
  bool Open(const TVideoEncoderSetup& setup) override {
    Setup = setup;
    return true;
  }
  bool PushFrame(const QImage& frame, int64_t time) override {
    // With FailAt at 10, the eleventh frame is refused, leaving ten times recorded.
    if (int(Times.size()) == FailAt) return false;
    Times.push_back(time);
    Size = frame.size();
    return true;
  }
  QImage CameraFrameAt(int64_t) override { return {}; }
  // The comma operator counts the call and then returns true.
  bool Finish() override { return ++Finished, true; }
  void Abort() override { ++Aborted; }
  QString Error() const override { return QStringLiteral("the disk is full"); }
  QString MediaWarning() const override { return {}; }

  TVideoMediaFacts Media;
  int FailAt = -1;
  QString Probed;
  TVideoEncoderSetup Setup;
  std::vector<int64_t> Times;
  QSize Size;
  int Finished = 0, Aborted = 0;
};

class LectureExportDriver : public ::testing::Test {
 protected:
  // A sound lecture with one stroke at 1 s, its media member a placeholder.
  void SetUp() override {
    TSettings settings;
    test::TRecordingHost host;
    test::TNullCaptureGraph graph;
    // The board and host are locals, so only the lecture file written at the end outlives SetUp.
    TBoard board(settings, TBoardPorts{.View = host, .Prompts = host, .Capture = &graph});
    TBoardProbe parts(board);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    board.SetBoardSize(QSize(400, 300));
    parts.Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    ASSERT_TRUE(parts.Project.ResetProject());
    parts.Clock.SetRecClock(0);
    parts.Recorder.BeginTimeline(mkAudio);
    parts.Recorder.AppendStartObjects();
    parts.Clock.SetRecState(rsRecording);
    parts.Tools.SetTool(tcFreePen);
    // The stroke runs from 1.0 s to 1.2 s of recording time.
    parts.Clock.SetRecClock(1.0);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 50);
    parts.Clock.SetRecClock(1.2);
    board.pbMouseUp(TMouseButton::Left, 0, 150, 80);
    parts.Clock.SetRecState(rsStopped);
    // The media file holds placeholder bytes. The duration and sound the exporter sees come from
    // encoder.Media.
    QFile media(parts.Doc.WorkFolder() + TTimelineRecorder::MediaFileName(mkAudio));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    media.write("sound");
    media.close();
    ASSERT_TRUE(parts.Recorder.WriteContents(lecture).Ok);
    // The two-second duration sets how many frames are written.
    encoder.Media = {.Playable = true, .Duration = 2 * kSecond, .HasAudio = true};
  }

  // Opens the lecture into an unpacked folder, then writes out.webm with default options,
  // collecting every progress value reported.
  TExportResult Run(const std::function<bool()>& cancelled = nullptr) {
    QString error;
    EXPECT_TRUE(exporter.Open(lecture, dir.filePath("unpacked") + "/", &error))
        << error.toStdString();
    return exporter.Write(
        dir.filePath("out.webm"), {}, [&](int p) { progress.push_back(p); }, cancelled, &error);
  }

  QTemporaryDir dir;
  const QString lecture = dir.filePath("lecture.ikt");
  TRecordingEncoder encoder;
  TLectureExport exporter{encoder};
  std::vector<int> progress;
};

TEST_F(LectureExportDriver, FramesGoInOrderAtTheFrameRateUntilTheMediaEnds) {
  ASSERT_EQ(Run(), TExportResult::Done);
  EXPECT_TRUE(encoder.Probed.endsWith("$Audio.wma"));
  EXPECT_EQ(encoder.Setup.MediaPath, encoder.Probed);
  EXPECT_TRUE(encoder.Setup.Sound);
  EXPECT_TRUE(encoder.Setup.CameraSize.isEmpty());
  // Frames come out at 1280x720 although the board was 400x300.
  EXPECT_EQ(encoder.Setup.FrameSize, QSize(1280, 720));
  EXPECT_EQ(encoder.Size, QSize(1280, 720));
  // Two seconds at 25 frames a second: 0, 0.04, ... 1.96 s.
  ASSERT_EQ(encoder.Times.size(), 50u);
  for (size_t i = 0; i < encoder.Times.size(); ++i)
    EXPECT_EQ(encoder.Times[i], int64_t(i) * kSecond / 25);
  EXPECT_EQ(encoder.Finished, 1);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Progress never goes down and reaches 100 just once.
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 1);
}

TEST_F(LectureExportDriver, ACancelOrAFailingWriterStopsAtOnceWithoutFinishing) {
  struct TCase {
    const char* Name;
    int FailAt;    // the writer refuses this frame; -1: it takes them all
    int CancelAt;  // cancelled before this frame; -1: never
    TExportResult Result;
  } cases[] = {{"cancel", -1, 10, TExportResult::Cancelled},
               {"failing writer", 10, -1, TExportResult::Failed}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    encoder.Times.clear();
    // The encoder and progress list are shared between cases, so both are reset first.
    encoder.Finished = encoder.Aborted = 0;
    encoder.FailAt = c.FailAt;
    progress.clear();
    // The cancel check becomes true once ten frames have been pushed, which matches the failing
    // writer's count of ten.
    EXPECT_EQ(Run([&] { return int(encoder.Times.size()) == c.CancelAt; }), c.Result);
    EXPECT_EQ(encoder.Times.size(), 10u);
    EXPECT_EQ(encoder.Finished, 0);
    EXPECT_EQ(encoder.Aborted, 1);
    EXPECT_LT(progress.back(), 100);
  }
}

}  // namespace
}  // namespace inkora
