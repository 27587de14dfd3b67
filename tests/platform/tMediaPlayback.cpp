// Playing lecture media through the GStreamer player: a Windows Media sound
// file and a camera video with sound, both made here with GStreamer's own
// encoders. The sound goes to a synchronised fake output, so no sound server
// is needed and the media still plays at its pace.
#include "platform/media/uMediaPlayer.h"

#include "../support/gstPipeline.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <memory>

// GStreamer's plug-ins and GLib are built without frame pointers: only the
// slow unwinder gives leak reports stacks deep enough to tell their
// allocations (suppressed by library) from ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora {
namespace {

constexpr int kWaitMs = 20000;
constexpr int64_t kSecond = 10000000;  // 100-ns units
const QSize kVideoSize(320, 240);

// Keeps what the player reported.
class TListener final : public IMediaPlaybackListener {
 public:
  void MediaFrame(const QImage& frame) override {
    ++Frames;
    LastFrame = frame;
  }
  void MediaEnded() override { ++Ended; }
  void MediaFailed(const QString& reason) override { Failure = reason; }
  int Frames = 0;
  QImage LastFrame;
  int Ended = 0;
  QString Failure;
};

TMediaPlayerOptions quietOptions() {
  TMediaPlayerOptions o;
  o.AudioSink = QStringLiteral("fakesink sync=true");
  return o;
}


// A copy of the first `bytes` bytes of a file.
QString cutCopy(const QString& from, const QString& to, qint64 bytes) {
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return {};
  out.write(in.read(bytes));
  return to;
}

class MediaPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    Dir = new QTemporaryDir();
    Wma = Dir->filePath(QStringLiteral("sound.wma"));
    Wmv = Dir->filePath(QStringLiteral("camera.wmv"));
    // 3 s of sound, and 3 s of a camera picture with it.
    MakeError = test::makeTestWma(Wma, 30, kWaitMs);
    if (MakeError.isEmpty())
      MakeError = test::makeTestWmv(
          Wmv,
          QStringLiteral("videotestsrc num-buffers=75 ! video/x-raw,format=I420,width=%1,height=%2,framerate=25/1 ! "
                         "avenc_wmv2")
              .arg(kVideoSize.width())
              .arg(kVideoSize.height()),
          30, kWaitMs);
  }
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(MakeError.isEmpty()) << "test media: " << MakeError.toStdString(); }

  // Opens a file into a new player with a listener; fails the test when it
  // does not open.
  std::unique_ptr<TMediaPlayer> open(const QString& path, TListener* listener = nullptr) {
    auto player = std::make_unique<TMediaPlayer>(quietOptions());
    player->SetListener(listener);
    QString error;
    EXPECT_TRUE(player->Open(path, &error)) << error.toStdString();
    return player;
  }

  // Waits until the position reaches at least `position`, checking it never
  // goes backwards meanwhile.
  static ::testing::AssertionResult playsTo(IMediaPlayback& player, int64_t position) {
    int64_t last = player.Position();
    bool backwards = false;
    const bool reached = QTest::qWaitFor(
        [&] {
          const int64_t p = player.Position();
          if (p < last) backwards = true;
          last = p;
          return p >= position;
        },
        kWaitMs);
    if (backwards) return ::testing::AssertionFailure() << "the position went backwards";
    if (!reached) return ::testing::AssertionFailure() << "position stuck at " << last;
    return ::testing::AssertionSuccess();
  }

  static inline QTemporaryDir* Dir = nullptr;
  static inline QString Wma, Wmv, MakeError;
};

TEST_F(MediaPlayback, OpensSoundAndVideoWithTheirLengthAndPicture) {
  struct TCase {
    const QString* Path;
    bool Video;
  } cases[] = {{&Wma, false}, {&Wmv, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path->toStdString());
    auto player = open(*c.Path);
    ASSERT_TRUE(player->IsOpen());
    EXPECT_NEAR(double(player->Duration()) / kSecond, 3.0, 0.15);
    EXPECT_EQ(player->Position(), 0);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->HasVideo(), c.Video);
    EXPECT_EQ(player->VideoSize(), c.Video ? kVideoSize : QSize());
  }
}

TEST_F(MediaPlayback, PlayAdvancesAndPauseHolds) {
  auto player = open(Wma);
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  ASSERT_TRUE(playsTo(*player, kSecond / 2));
  player->Pause();
  EXPECT_FALSE(player->IsPlaying());
  // A second player measures media time going by while the first is paused.
  auto clock = open(Wma);
  clock->Play();
  ASSERT_TRUE(playsTo(*clock, kSecond / 4));
  const int64_t held = player->Position();
  EXPECT_GE(held, kSecond / 2);
  ASSERT_TRUE(playsTo(*clock, kSecond));
  EXPECT_EQ(player->Position(), held);
  // Playing again goes on from there.
  player->Play();
  ASSERT_TRUE(playsTo(*player, held + kSecond / 4));
}

TEST_F(MediaPlayback, SeeksToTheExactTimeForwardsAndBackwards) {
  for (const QString* path : {&Wma, &Wmv}) {
    SCOPED_TRACE(path->toStdString());
    auto player = open(*path);
    ASSERT_TRUE(player->Seek(2 * kSecond));
    EXPECT_NEAR(double(player->Position()) / kSecond, 2.0, 0.05);
    // Backwards while playing: the position jumps back and goes on from there.
    player->Play();
    ASSERT_TRUE(playsTo(*player, 2 * kSecond + kSecond / 10));
    ASSERT_TRUE(player->Seek(kSecond / 2));
    EXPECT_NEAR(double(player->Position()) / kSecond, 0.5, 0.05);
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(playsTo(*player, kSecond * 7 / 10));
    EXPECT_LT(player->Position(), 2 * kSecond);
    // Past the end is the end.
    ASSERT_TRUE(player->Seek(60 * kSecond));
    EXPECT_LE(player->Position(), player->Duration());
  }
}

TEST_F(MediaPlayback, DoubleSpeedEndsWhileNormalSpeedIsHalfWay) {
  TListener fastEvents, normalEvents;
  auto fast = open(Wma, &fastEvents);
  auto normal = open(Wma, &normalEvents);
  fast->SetRate(2.0);
  EXPECT_EQ(fast->Rate(), 2.0);
  fast->Play();
  normal->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fastEvents.Ended > 0 || !fastEvents.Failure.isEmpty(); }, kWaitMs));
  EXPECT_TRUE(fastEvents.Failure.isEmpty()) << fastEvents.Failure.toStdString();
  // Both started together on the same clock: 3 s of media at double speed
  // take as long as about 1.5 s at normal speed.
  const int64_t normalReached = normal->Position();
  EXPECT_LT(normalReached, 2 * kSecond + kSecond / 2);
  EXPECT_EQ(normalEvents.Ended, 0);
  EXPECT_TRUE(fast->AtEnd());
  EXPECT_FALSE(fast->IsPlaying());
  EXPECT_EQ(fast->Position(), fast->Duration());
  // Play at the end starts over, still at double speed.
  fast->Play();
  EXPECT_LT(fast->Position(), kSecond / 2);
  ASSERT_TRUE(playsTo(*fast, kSecond));
  EXPECT_EQ(fast->Rate(), 2.0);
}

TEST_F(MediaPlayback, RateAndVolumeStayInTheirRanges) {
  auto player = open(Wma);
  struct TCase {
    double Asked, Kept;
  } rates[] = {{0.5, 0.5}, {1.25, 1.25}, {2.0, 2.0}, {5.0, 2.0}, {0.1, 0.5}, {-1.0, 0.5}};
  for (const TCase& c : rates) {
    player->SetRate(c.Asked);
    EXPECT_EQ(player->Rate(), c.Kept) << c.Asked;
  }
  struct TVolume {
    int Asked, Kept;
  } volumes[] = {{0, 0}, {55, 55}, {100, 100}, {150, 100}, {-5, 0}};
  for (const TVolume& c : volumes) {
    player->SetVolume(c.Asked);
    EXPECT_EQ(player->Volume(), c.Kept) << c.Asked;
  }
  // A speed set while paused applies once playing.
  player->SetRate(0.5);
  player->Play();
  ASSERT_TRUE(playsTo(*player, kSecond / 4));
}

TEST_F(MediaPlayback, VideoFramesArriveAtTheFileSize) {
  TListener events;
  auto player = open(Wmv, &events);
  // The first frame is shown while paused at the start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.Frames > 0; }, kWaitMs));
  const int prerolled = events.Frames;
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.Frames >= prerolled + 5; }, kWaitMs));
  EXPECT_EQ(events.LastFrame.size(), kVideoSize);
  // The test pattern's first bar is light grey on the left, not black.
  const QColor left = events.LastFrame.pixelColor(10, 10);
  EXPECT_GT(left.red(), 120);
  EXPECT_GT(left.green(), 120);
  EXPECT_GT(left.blue(), 120);
  // A seek while paused shows the frame at that time.
  player->Pause();
  const int before = events.Frames;
  ASSERT_TRUE(player->Seek(kSecond));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.Frames > before; }, kWaitMs));
  EXPECT_TRUE(events.Failure.isEmpty()) << events.Failure.toStdString();
  // Closed while frames come: none is delivered afterwards.
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.Frames > before + 2; }, kWaitMs));
  player->Close();
  const int atClose = events.Frames;
  QCoreApplication::processEvents();
  EXPECT_EQ(events.Frames, atClose);
  EXPECT_FALSE(player->IsOpen());
}

TEST_F(MediaPlayback, MissingAndNonMediaFilesFailWithAReason) {
  const QString text = Dir->filePath(QStringLiteral("notes.wma"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("These are a teacher's notes, not a recording.\n").repeated(200));
  }
  const QString empty = Dir->filePath(QStringLiteral("empty.wmv"));
  {
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The header of a sound file and nothing after it.
  const QString header = cutCopy(Wma, Dir->filePath(QStringLiteral("header.wma")), 200);
  ASSERT_FALSE(header.isEmpty());
  struct TCase {
    QString Path;
    const char* Says;
  } cases[] = {{Dir->filePath(QStringLiteral("absent.wma")), "not there"},
               {Dir->path(), "not there"},
               {text, "cannot be played"},
               {empty, "cannot be played"},
               {header, "cannot be played"}};
  // A header without data sometimes stalls the demuxer without an error: the
  // bound ends that open, with the same message.
  TMediaPlayerOptions options = quietOptions();
  options.Timeout = std::chrono::seconds(3);
  TMediaPlayer player(options);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    QString error;
    EXPECT_FALSE(player.Open(c.Path, &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.Says))) << error.toStdString();
    EXPECT_TRUE(error.contains(c.Path)) << error.toStdString();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.Duration(), 0);
    // Nothing open: the controls do nothing and say so.
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Seek(kSecond));
    EXPECT_EQ(player.Position(), 0);
  }
  // The same player still opens a good file.
  QString error;
  EXPECT_TRUE(player.Open(Wma, &error)) << error.toStdString();
}

TEST_F(MediaPlayback, AVideoCutShortPlaysWhatItHoldsAndEnds) {
  QFile whole(Wmv);
  const QString cut = cutCopy(Wmv, Dir->filePath(QStringLiteral("cut.wmv")), whole.size() / 2);
  ASSERT_FALSE(cut.isEmpty());
  TListener events;
  auto player = open(cut, &events);
  ASSERT_TRUE(player->IsOpen());
  EXPECT_TRUE(player->HasVideo());
  player->SetRate(2.0);
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return events.Ended > 0 || !events.Failure.isEmpty(); }, kWaitMs));
  EXPECT_GT(events.Frames, 0);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_LE(player->Position(), player->Duration());
}

}  // namespace
}  // namespace inkora
