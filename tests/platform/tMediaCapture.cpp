// Recording through the capture graph against a sound server of the test's
// own (a null input as the microphone) and a test-pattern camera given
// through the device port; a device failing during a recording; the volumes
// of that server; what happens without a sound server.
#include "engine/recording/uVolumeSliders.h"
#include "platform/media/uSystemVolumes.h"
#include "platform/media/uVideoCap.h"

#include "../support/mediaFacts.h"
#include "../support/privatePulse.h"

#include "base/uLang.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <gtest/gtest.h>

#include <memory>

// GStreamer's plug-ins and GLib are built without frame pointers: only the
// slow unwinder gives leak reports stacks deep enough to tell their
// allocations (suppressed by library) from ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora {
namespace {

using test::TFileFacts;
using test::TPrivatePulse;
using test::inspect;

const QString kProfiles = QStringLiteral(INKORA_PROFILE_DIR);
constexpr int kWaitMs = 20000;
constexpr int64_t kSecond = 10000000;  // 100-ns units

// A preview owner that keeps what it was given.
class TOwner final : public IPreviewOwner {
 public:
  explicit TOwner(QSize size) : Size(size) {}
  QSize OwnerSize() const override { return Size; }
  void ShowPreviewFrame(const QImage& frame, const QRect& target) override {
    ++Frames;
    LastFrame = frame;
    LastTarget = target;
  }
  void ClearPreview() override { Cleared = true; }
  QSize Size;
  int Frames = 0;
  QImage LastFrame;
  QRect LastTarget;
  bool Cleared = false;
};

// Records until the position passes `seconds`, checking the positions never
// go backwards; false when it did not get there in time.
bool recordFor(TVideoCap& cap, double seconds, QString* why) {
  int64_t last = 0;
  bool backwards = false;
  const bool reached = QTest::qWaitFor(
      [&] {
        const int64_t p = cap.CurrentPosition();
        if (p < last) backwards = true;
        last = p;
        return p >= int64_t(seconds * kSecond) || !cap.RunError().isEmpty();
      },
      kWaitMs);
  if (!reached) *why = QStringLiteral("position stuck at %1").arg(last);
  if (!cap.RunError().isEmpty()) *why = cap.RunError();
  if (backwards) *why = QStringLiteral("the position went backwards");
  return reached && !backwards && cap.RunError().isEmpty();
}

int indexOf(const QStringList& list, const QString& name) { return int(list.indexOf(name)); }

class MediaCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    pulse_ = std::make_unique<TPrivatePulse>();
    ASSERT_TRUE(pulse_->error().isEmpty()) << pulse_->error().toStdString();
    ASSERT_TRUE(dir_.isValid());
  }
  std::unique_ptr<TPrivatePulse> pulse_;
  QTemporaryDir dir_;
};

TEST_F(MediaCapture, MicrophonesInTheServersOrderAndChoosingOne) {
  TSystemCaptureDevices devices;
  TVideoCap cap(devices);
  const QStringList mics = cap.ListDevices(TCaptureCategory::Audio);
  // The server's own order: the null output's monitor first, then the null input.
  QString sources;
  pulse_->pactl({"list", "sources"}, &sources);
  ASSERT_EQ(mics.size(), 2) << sources.toStdString();
  EXPECT_EQ(mics[1], "Virtual_Microphone");
  EXPECT_LT(sources.indexOf(mics[0]), sources.indexOf("Virtual_Microphone"));

  EXPECT_TRUE(cap.SelectAudioDevice(1));
  EXPECT_EQ(cap.AudioIndex(), 1);
  EXPECT_EQ(cap.AudioName(), "Virtual_Microphone");
  // No such device: the former choice stays.
  EXPECT_FALSE(cap.SelectAudioDevice(2));
  EXPECT_FALSE(cap.SelectAudioDevice(-1));
  EXPECT_EQ(cap.AudioIndex(), 1);
  EXPECT_TRUE(cap.HasMediaEncoder());
}

TEST_F(MediaCapture, TwoSecondsOfSoundMakeAWindowsMediaAudioFile) {
  TSystemCaptureDevices devices;
  TVideoCap cap(devices);
  ASSERT_TRUE(cap.SelectAudioDevice(indexOf(cap.ListDevices(TCaptureCategory::Audio), "Virtual_Microphone")));
  const QString file = dir_.path() + "/$Audio.wma";
  cap.SetMode(cmAudioOnly);
  cap.SetProfilePath(kProfiles + "/Audio Profiles/Speech 32 Kbps.prx");
  cap.SetOutputFile(file);
  EXPECT_EQ(cap.CurrentPosition(), 0);
  QString error;
  ASSERT_TRUE(cap.Start(&error)) << error.toStdString();
  EXPECT_EQ(cap.GraphState(), gsRunning);
  QString why;
  EXPECT_TRUE(recordFor(cap, 2.0, &why)) << why.toStdString();
  cap.Stop();
  EXPECT_EQ(cap.GraphState(), gsStopped);
  EXPECT_EQ(cap.CurrentPosition(), 0);

  const TFileFacts f = inspect(file);
  ASSERT_TRUE(f.Read);
  EXPECT_EQ(f.Container, "video/x-ms-asf");
  EXPECT_EQ(f.Audio, QStringList({"audio/x-wma"}));
  EXPECT_TRUE(f.Video.isEmpty());
  EXPECT_NEAR(double(f.Duration) / kSecond, 2.0, 0.3);
  EXPECT_TRUE(f.DecodesToEnd);

  // The second, short-lived controller measures the file.
  TVideoCap measure(devices);
  EXPECT_TRUE(measure.OpenFile(file));
  EXPECT_EQ(measure.GraphState(), gsOpened);
  EXPECT_NEAR(double(measure.Duration()) / kSecond, 2.0, 0.3);
}

TEST_F(MediaCapture, CameraAndSoundMakeAWindowsMediaVideoFileWithAPreview) {
  struct Row {
    const char* Profile;
    bool KeepAspect;
    int Width, Height;  // of the file
    QRect Target;       // of a 640x480 frame in an 800x400 owner
  };
  const Row rows[] = {
      {"Camera 640x480 30 fps.prx", true, 640, 480, QRect(133, 0, 533, 400)},
      {"Camera 1280x720 30 fps.prx", false, 1280, 720, QRect(0, 0, 800, 400)},
  };
  TSystemCaptureDevices sound;
  TTestPatternDevices devices(&sound);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Profile);
    TVideoCap cap(devices);
    ASSERT_TRUE(cap.SelectAudioDevice(indexOf(cap.ListDevices(TCaptureCategory::Audio), "Virtual_Microphone")));
    ASSERT_EQ(cap.ListDevices(TCaptureCategory::Video), QStringList({TTestPatternDevices::kCameraName}));
    ASSERT_TRUE(cap.SelectVideoDevice(0));
    EXPECT_FALSE(cap.IsDV());
    EXPECT_FALSE(cap.HasCrossbar());  // one input: nothing to route
    EXPECT_TRUE(cap.InputNames().isEmpty());

    TOwner owner(QSize(800, 400));
    const QString file = dir_.path() + "/$Video.wmv";
    QFile::remove(file);
    cap.SetMode(cmVideoWithSound);
    cap.SetProfilePath(kProfiles + "/Video Profiles/" + r.Profile);
    cap.SetKeepAspect(r.KeepAspect);
    cap.SetPreviewOwner(&owner);
    cap.SetOutputFile(file);
    QString error;
    ASSERT_TRUE(cap.Start(&error)) << error.toStdString();
    QString why;
    EXPECT_TRUE(recordFor(cap, 2.0, &why)) << why.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.Frames >= 10; }, kWaitMs)) << owner.Frames;
    cap.Stop();
    EXPECT_EQ(owner.LastFrame.size(), QSize(640, 480));
    EXPECT_EQ(cap.NativeSize(), QSize(640, 480));
    EXPECT_EQ(owner.LastTarget, r.Target);
    EXPECT_TRUE(owner.Cleared);
    const TVideoCap::TFrameStats stats = cap.FrameStats();
    EXPECT_GE(stats.Encoded, 45);  // 2 s at 30 frames per second, give or take the start

    const TFileFacts f = inspect(file);
    ASSERT_TRUE(f.Read);
    EXPECT_EQ(f.Container, "video/x-ms-asf");
    EXPECT_EQ(f.Audio, QStringList({"audio/x-wma"}));
    EXPECT_EQ(f.Video, QStringList({"video/x-wmv"}));
    EXPECT_EQ(f.Width, r.Width);
    EXPECT_EQ(f.Height, r.Height);
    EXPECT_NEAR(double(f.Duration) / kSecond, 2.0, 0.3);
    EXPECT_TRUE(f.DecodesToEnd);
  }
}

// A live microphone that never delivers a sample.
class TSilentDevices final : public ICaptureDevices {
 public:
  QList<TCaptureDevice> Devices(TCaptureCategory) override { return {TCaptureDevice{"Silent", {}, false}}; }
  GstElement* CreateSource(TCaptureCategory, int index) override {
    if (index != 0) return nullptr;
    return gst_parse_bin_from_description(
        "appsrc is-live=true format=time caps=\"audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved\"",
        TRUE, nullptr);
  }
};

TEST_F(MediaCapture, StopBeforeAnySoundLeavesNoFile) {
  TSilentDevices devices;
  TVideoCap cap(devices);
  ASSERT_TRUE(cap.SelectAudioDevice(0));
  const QString file = dir_.path() + "/$Audio.wma";
  cap.SetMode(cmAudioOnly);
  cap.SetOutputFile(file);
  QString error;
  ASSERT_TRUE(cap.Start(&error)) << error.toStdString();
  cap.Stop();
  EXPECT_EQ(cap.GraphState(), gsStopped);
  EXPECT_FALSE(QFileInfo::exists(file));
}

// The microphones of the sound server and a test-pattern camera that breaks
// down after `frames` frames, as an unplugged one does: its branch posts an
// error and ends its stream.
class TBreakingCameraDevices final : public ICaptureDevices {
 public:
  explicit TBreakingCameraDevices(int frames) : FFrames(frames) {}
  QList<TCaptureDevice> Devices(TCaptureCategory category) override {
    if (category == TCaptureCategory::Audio) return FSound.Devices(category);
    return {TCaptureDevice{"Breaking", {}, false}};
  }
  GstElement* CreateSource(TCaptureCategory category, int index) override {
    if (category == TCaptureCategory::Audio) return FSound.CreateSource(category, index);
    if (index != 0) return nullptr;
    const QByteArray desc =
        QStringLiteral(
            "videotestsrc is-live=true pattern=ball ! capsfilter caps=\"video/x-raw,format=YUY2,"
            "width=320,height=240,framerate=30/1,pixel-aspect-ratio=1/1\" ! identity "
            "error-after=%1")
            .arg(FFrames)
            .toUtf8();
    return gst_parse_bin_from_description(desc.constData(), TRUE, nullptr);
  }

 private:
  TSystemCaptureDevices FSound;
  int FFrames;
};

// A recording whose camera or microphone fails on the way: the failure is
// reported, and Stop still finishes the file with what was recorded, so it
// plays to the end.
TEST_F(MediaCapture, AFailureDuringARecordingStillLeavesAFinishedFile) {
  enum class TFault { CameraBreaks, MicrophoneVanishes };
  const TFault faults[] = {TFault::CameraBreaks, TFault::MicrophoneVanishes};
  for (const TFault fault : faults) {
    SCOPED_TRACE(fault == TFault::CameraBreaks ? "the camera breaks" : "the microphone vanishes");
    // The camera breaks after 1.5 s of frames; otherwise it runs on.
    TBreakingCameraDevices devices(fault == TFault::CameraBreaks ? 45 : 1 << 30);
    TOwner owner(QSize(320, 240));
    TVideoCap cap(devices);
    cap.SetTimeouts(std::chrono::milliseconds(kWaitMs), std::chrono::milliseconds(kWaitMs));
    ASSERT_TRUE(cap.SelectAudioDevice(
        indexOf(cap.ListDevices(TCaptureCategory::Audio), "Virtual_Microphone")));
    ASSERT_TRUE(cap.SelectVideoDevice(0));
    const QString file = dir_.path() + "/$Video.wmv";
    QFile::remove(file);
    cap.SetMode(cmVideoWithSound);
    cap.SetProfilePath(kProfiles + "/Video Profiles/Camera 640x480 30 fps.prx");
    cap.SetPreviewOwner(&owner);
    cap.SetOutputFile(file);
    QString error;
    ASSERT_TRUE(cap.Start(&error)) << error.toStdString();
    if (fault == TFault::MicrophoneVanishes) {
      QString why;
      ASSERT_TRUE(recordFor(cap, 1.5, &why)) << why.toStdString();
      pulse_->crash();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cap.RunError().isEmpty(); }, kWaitMs));
    const int64_t reached = cap.CurrentPosition();
    cap.Stop();
    EXPECT_EQ(cap.GraphState(), gsStopped);

    const TFileFacts f = inspect(file);
    ASSERT_TRUE(f.Read);
    EXPECT_EQ(f.Container, "video/x-ms-asf");
    EXPECT_EQ(f.Video, QStringList({"video/x-wmv"}));
    EXPECT_GE(f.Duration, kSecond);
    EXPECT_LE(f.Duration, reached + kSecond);
    EXPECT_TRUE(f.DecodesToEnd);
  }
}

TEST_F(MediaCapture, StartFailsWithoutAUsableVideoProfile) {
  TSystemCaptureDevices sound;
  TTestPatternDevices devices(&sound);
  TVideoCap cap(devices);
  ASSERT_TRUE(cap.SelectAudioDevice(0));
  ASSERT_TRUE(cap.SelectVideoDevice(0));
  const QString file = dir_.path() + "/$Video.wmv";
  cap.SetMode(cmVideoWithSound);
  cap.SetOutputFile(file);
  // Missing, and without a video stream: nothing runs, no file.
  for (const QString& profile : {kProfiles + "/Video Profiles/none.prx", kProfiles + "/Audio Profiles/Speech 32 Kbps.prx"}) {
    cap.SetProfilePath(profile);
    QString error;
    EXPECT_FALSE(cap.Start(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(cap.GraphState(), gsNotOpened);
    EXPECT_FALSE(QFileInfo::exists(file));
  }
}

TEST_F(MediaCapture, VolumesAreSetAndReadBackThroughTheServer) {
  TPulseVolumes pulse(pulse_->server());
  ASSERT_TRUE(pulse.Reachable());
  EXPECT_TRUE(pulse.SetVolume(TVolumeChannel::Sound, 40));
  EXPECT_TRUE(pulse.SetVolume(TVolumeChannel::Mic, 70));
  EXPECT_EQ(pulse.Volume(TVolumeChannel::Sound), 40);
  EXPECT_EQ(pulse.Volume(TVolumeChannel::Mic), 70);
  QString out;
  pulse_->pactl({"get-sink-volume", "rec_sink"}, &out);
  EXPECT_TRUE(out.contains(" 40% ")) << out.toStdString();
  pulse_->pactl({"get-source-volume", "vmic"}, &out);
  EXPECT_TRUE(out.contains(" 70% ")) << out.toStdString();

  // The sliders over the machine's volumes take the server's path.
  TSystemVolumes system;
  TVolumeSliders sliders(system);
  sliders.Init();
  EXPECT_EQ(sliders.Path(), TVolumePath::Endpoint);
  EXPECT_TRUE(sliders.Sound().Enabled);
  EXPECT_EQ(sliders.Sound().Maximum, 100);
  EXPECT_EQ(sliders.Sound().Position, 40);
  sliders.MicChanged(25);
  EXPECT_EQ(pulse.Volume(TVolumeChannel::Mic), 25);
}

TEST(MediaWithoutServer, NoMicrophonesNoRecordingAndTheVolumeFailurePath) {
  // The test main points PULSE_SERVER at a socket nobody listens on.
  TSystemCaptureDevices devices;
  TVideoCap cap(devices);
  EXPECT_TRUE(cap.ListDevices(TCaptureCategory::Audio).isEmpty());
  EXPECT_FALSE(cap.SelectAudioDevice(0));

  TPulseVolumes pulse;
  EXPECT_FALSE(pulse.Reachable());
  EXPECT_FALSE(pulse.Volume(TVolumeChannel::Sound));
  EXPECT_FALSE(pulse.SetVolume(TVolumeChannel::Mic, 50));
  TSystemVolumes system(TPulseVolumes(), TAlsaMixer(QStringLiteral("hw:99")));
  TVolumeSliders sliders(system);
  sliders.Init();
  EXPECT_EQ(sliders.Path(), TVolumePath::None);
  EXPECT_FALSE(sliders.Sound().Enabled);
  EXPECT_FALSE(sliders.Mic().Enabled);
  EXPECT_EQ(sliders.Sound().Failure, Str(kMsgSoundCardFailure));
  EXPECT_EQ(sliders.Mic().Failure, Str(kMsgMicrophoneFailure));

  // A sound device that does not answer: Start fails at once, nothing is left.
  class TDeadMic final : public ICaptureDevices {
   public:
    QList<TCaptureDevice> Devices(TCaptureCategory) override { return {TCaptureDevice{"Gone", {}, false}}; }
    GstElement* CreateSource(TCaptureCategory, int) override { return gst_element_factory_make("pulsesrc", nullptr); }
  } dead;
  TVideoCap deadCap(dead);
  ASSERT_TRUE(deadCap.SelectAudioDevice(0));
  QTemporaryDir dir;
  deadCap.SetOutputFile(dir.path() + "/$Audio.wma");
  QString error;
  EXPECT_FALSE(deadCap.Start(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(deadCap.GraphState(), gsNotOpened);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/$Audio.wma"));

  // A file that is no media file measures nothing.
  QFile junk(dir.path() + "/junk.wma");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a media file");
  junk.close();
  EXPECT_FALSE(cap.OpenFile(junk.fileName()));
  EXPECT_EQ(cap.GraphState(), gsNotOpened);
  EXPECT_EQ(cap.Duration(), 0);
}

}  // namespace
}  // namespace inkora
