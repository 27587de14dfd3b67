// A recorded lecture written as an ordinary video: lectures are recorded here
// through a board (with a Windows Media sound or camera file made with
// GStreamer's own encoders as their media), exported, and the video read back
// as a standard player reads it: its container, streams and length, and its
// decoded pictures against the replayed board. The player program's
// command line is run as a process for its exit codes, progress lines and
// what it leaves behind.
#include "engine/replay/uLectureExport.h"
#include "platform/media/uWebmWriter.h"

#include "../engine/fakes.h"
#include "../support/boardProbe.h"
#include "../support/gstPipeline.h"
#include "../support/mediaFacts.h"
#include "../support/recordingFakes.h"

#include "base/uLang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>

#include <signal.h>

// GStreamer's plug-ins and GLib are built without frame pointers: only the
// slow unwinder gives leak reports stacks deep enough to tell their
// allocations (suppressed by library) from ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora {
namespace {

using test::inspect;
using test::TFileFacts;

constexpr int kWaitMs = 60000;
constexpr double kSecond = 1e7;  // 100-ns units
// A 4:3 board: in a 16:9 video it is scaled by 1.5 and has black bars left
// and right.
constexpr QSize kBoard(640, 480);
const QRect kBoardInVideo(160, 0, 960, 720);
// Colours whose red and blue differ, so that a swap of the two shows.
const QColor kCameraColour(230, 120, 0);
constexpr int kBluePen = 12;  // the palette's blue


// The video's pictures decoded at the given times (seconds): for each, the
// last picture shown at or before it. end receives the time the last picture
// ends.
std::map<double, QImage> decodedFrames(const QString& path, const std::vector<double>& times,
                                       double* end = nullptr) {
  std::map<double, QImage> frames;
  if (end) *end = 0;
  const QString desc =
      QStringLiteral(
          "filesrc location=\"%1\" ! matroskademux name=d d.video_0 ! queue ! decodebin ! "
          "videoconvert ! video/x-raw,format=BGRx ! appsink name=s sync=false")
          .arg(path);
  GstElement* pipeline = gst_parse_launch(desc.toUtf8().constData(), nullptr);
  if (!pipeline) return frames;
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "s");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND)) {
    const double t = double(GST_BUFFER_PTS(gst_sample_get_buffer(sample))) / GST_SECOND;
    if (end && GST_BUFFER_DURATION_IS_VALID(gst_sample_get_buffer(sample)))
      *end = std::max(*end,
                      t + double(GST_BUFFER_DURATION(gst_sample_get_buffer(sample))) / GST_SECOND);
    GstVideoInfo info;
    GstMapInfo map;
    GstBuffer* buf = gst_sample_get_buffer(sample);
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_buffer_map(buf, &map, GST_MAP_READ)) {
      for (double at : times)
        if (t <= at + 1e-6)
          frames[at] = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                              GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32)
                           .copy();
      gst_buffer_unmap(buf, &map);
    }
    gst_sample_unref(sample);
  }
  gst_object_unref(sink);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return frames;
}

bool isInk(QRgb c) { return qGray(c) < 96; }
bool isPaper(QRgb c) { return qGray(c) > 200; }

bool near(QColor a, QColor b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// How a decoded video picture shows the board: the ink pixels of the board's
// frame (scaled into the video) that show the same colour in the picture, and
// the paper pixels that are paper there too; only pixels whose neighbours agree are
// looked at, where the codec's blur cannot reach.
struct TBoardMatch {
  int Ink = 0, InkShown = 0;
  int Paper = 0, PaperShown = 0;
};

TBoardMatch matchBoard(const QImage& decoded, const QImage& board) {
  const QImage expected =
      board.scaled(kBoardInVideo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_RGB32);
  TBoardMatch m;
  constexpr int kRing = 3;
  for (int y = kRing; y < expected.height() - kRing; y += 2)
    for (int x = kRing; x < expected.width() - kRing; x += 2) {
      const bool ink = isInk(expected.pixel(x, y));
      if (!ink && !isPaper(expected.pixel(x, y))) continue;
      bool uniform = true;
      for (int dy = -kRing; dy <= kRing && uniform; ++dy)
        for (int dx = -kRing; dx <= kRing && uniform; ++dx) {
          const QRgb n = expected.pixel(x + dx, y + dy);
          uniform = ink ? isInk(n) : isPaper(n);
        }
      if (!uniform) continue;
      const QRgb shown = decoded.pixel(kBoardInVideo.left() + x, kBoardInVideo.top() + y);
      if (ink) {
        ++m.Ink;
        m.InkShown += near(QColor(shown), QColor(expected.pixel(x, y)), 64);
      } else {
        ++m.Paper;
        m.PaperShown += isPaper(shown);
      }
    }
  return m;
}

// The media a lecture can carry.
enum class TMedia { Sound, Camera, Missing, Damaged, DamagedMiddle };

class LectureExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    Dir = new QTemporaryDir();
    Wma = Dir->filePath(QStringLiteral("sound.wma"));
    Wmv = Dir->filePath(QStringLiteral("camera.wmv"));
    // 3 s of stereo sound, and 3 s of a plain green camera picture with it.
    MakeError = test::makeTestWma(Wma, 30, kWaitMs);
    if (MakeError.isEmpty())
      MakeError = test::makeTestWmv(
          Wmv,
          QStringLiteral("videotestsrc num-buffers=75 pattern=solid-color foreground-color=0xff%1 ! "
                         "video/x-raw,format=I420,width=320,height=240,framerate=25/1 ! avenc_wmv2 bitrate=1000000")
              .arg(kCameraColour.rgb() & 0xffffff, 6, 16, QChar('0')),
          30, kWaitMs);
  }
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(MakeError.isEmpty()) << "test media: " << MakeError.toStdString();
  }

  // Records a lecture through a board: a thick stroke drawn from 1.0 s to
  // 1.4 s, a second at lastEvent; then the contents file with the media.
  QString Record(TMedia media, double lastEvent = 2.0) {
    const QString name = QStringLiteral("lecture%1").arg(++Lectures);
    QTemporaryDir* work = new QTemporaryDir();
    Keep.emplace_back(work);
    TSettings settings;
    test::TRecordingHost host;
    test::TNullCaptureGraph graph;
    TBoard board(settings, TBoardPorts{.View = host, .Prompts = host, .Capture = &graph});
    TBoardProbe parts(board);
    EXPECT_TRUE(QDir().mkpath(work->filePath("base")));
    board.SetBoardSize(kBoard);
    parts.Project.Folders = TWorkFolders(work->filePath("base") + "/");
    EXPECT_TRUE(parts.Project.ResetProject());
    const TMediaKind kind = media == TMedia::Camera ? mkVideo : mkAudio;
    parts.Clock.SetRecClock(0);
    parts.Recorder.BeginTimeline(kind);
    parts.Recorder.AppendStartObjects();
    parts.Clock.SetRecState(rsRecording);
    parts.Tools.SetTool(tcFreePen);
    parts.Tools.SetPenWidth(10);
    parts.Tools.SetColorIndex(kBluePen);
    auto stroke = [&](double from, QPoint a, QPoint b) {
      parts.Clock.SetRecClock(from);
      board.pbMouseDown(TMouseButton::Left, ssLeft, a.x(), a.y());
      for (int i = 1; i <= 4; ++i) {
        parts.Clock.SetRecClock(from + 0.1 * i);
        board.pbMouseMove(ssLeft, a.x() + (b.x() - a.x()) * i / 4, a.y() + (b.y() - a.y()) * i / 4);
      }
      board.pbMouseUp(TMouseButton::Left, 0, b.x(), b.y());
    };
    stroke(1.0, {100, 120}, {540, 120});
    stroke(lastEvent - 0.4, {100, 300}, {300, 400});
    parts.Clock.SetRecState(rsStopped);
    const QString member = parts.Doc.WorkFolder() + TTimelineRecorder::MediaFileName(kind);
    if (media == TMedia::Sound || media == TMedia::Camera)
      EXPECT_TRUE(QFile::copy(media == TMedia::Sound ? Wma : Wmv, member));
    if (media == TMedia::DamagedMiddle) {
      // The sound with garbage from its middle on: its header promises three
      // seconds.
      QFile in(Wma), f(member);
      EXPECT_TRUE(in.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
      const QByteArray sound = in.readAll();
      f.write(sound.left(sound.size() / 2) + QByteArray(sound.size() - sound.size() / 2, '\xff'));
    }
    if (media == TMedia::Damaged) {
      QFile f(member);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(4096, 'x'));
    }
    const QString path = Dir->filePath(name + ".ikt");
    const TArchiveResult written = parts.Recorder.WriteContents(path);
    EXPECT_TRUE(written.Ok) << written.Message.toStdString();
    return path;
  }

  // Exports a lecture through the driver and the GStreamer writer.
  TExportResult Export(const QString& lecture, const QString& out, TLectureExport& exporter,
                       const TLectureExportOptions& options = {}) {
    QString error;
    EXPECT_TRUE(exporter.Open(lecture, Dir->filePath("unpacked-" + QFileInfo(out).baseName()) + "/",
                              &error))
        << error.toStdString();
    std::vector<int> progress;
    const TExportResult result = exporter.Write(
        out, options, [&](int p) { progress.push_back(p); }, nullptr, &error);
    EXPECT_EQ(result, TExportResult::Done) << error.toStdString();
    // The progress grows from 0 to 100.
    EXPECT_FALSE(progress.empty());
    if (!progress.empty()) {
      EXPECT_EQ(progress.front(), 0);
      EXPECT_EQ(progress.back(), 100);
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
    return result;
  }

  static inline QTemporaryDir* Dir = nullptr;
  static inline QString Wma, Wmv, MakeError;
  static inline int Lectures = 0;
  std::vector<std::unique_ptr<QTemporaryDir>> Keep;
};

TEST_F(LectureExport, ASoundLectureBecomesAWebmOfItsLengthShowingTheBoard) {
  // The last event well before the end of the sound: the video lasts as
  // long as the sound.
  const QString lecture = Record(TMedia::Sound, 1.6);
  const QString out = Dir->filePath("sound.webm");
  TWebmWriter writer;
  TLectureExport exporter(writer);
  ASSERT_EQ(Export(lecture, out, exporter), TExportResult::Done);
  EXPECT_TRUE(exporter.Warnings().isEmpty()) << exporter.Warnings().join('\n').toStdString();

  const TFileFacts facts = inspect(out);
  ASSERT_TRUE(facts.Read);
  EXPECT_EQ(facts.Container, "video/webm");
  EXPECT_EQ(facts.Audio, QStringList({"audio/x-opus"}));
  EXPECT_EQ(facts.Video, QStringList({"video/x-vp9"}));
  EXPECT_EQ(QSize(facts.Width, facts.Height), QSize(1280, 720));
  const double sound = inspect(Wma).Duration / kSecond;
  EXPECT_NEAR(facts.Duration / kSecond, sound, 0.2);
  EXPECT_TRUE(facts.DecodesToEnd);

  // Before the first stroke the board is bare; after it the ink is where the
  // replayed board has it, scaled into the video, with black bars beside.
  // The pictures go on to the end of the sound.
  double end = 0;
  const auto frames = decodedFrames(out, {0.5, 1.7}, &end);
  EXPECT_NEAR(end, sound, 0.2);
  ASSERT_EQ(frames.size(), 2u);
  const QImage after = exporter.Replay().FrameAt(1.7);
  const TBoardMatch drawn = matchBoard(frames.at(1.7), after);
  ASSERT_GT(drawn.Ink, 200) << "the stroke is too thin to check";
  EXPECT_GE(drawn.InkShown, drawn.Ink * 95 / 100);
  EXPECT_GE(drawn.PaperShown, drawn.Paper * 99 / 100);
  const TBoardMatch before = matchBoard(frames.at(0.5), after);
  EXPECT_LE(before.InkShown, before.Ink / 100) << "the stroke shows before it was drawn";
  for (const QImage* f : {&frames.at(0.5), &frames.at(1.7)}) {
    EXPECT_TRUE(near(f->pixelColor(80, 360), Qt::black));
    EXPECT_TRUE(near(f->pixelColor(1200, 360), Qt::black));
  }
}

TEST_F(LectureExport, ACameraLectureShowsTheCameraInTheCornerWithItsSound) {
  const QString lecture = Record(TMedia::Camera);
  struct TCase {
    TCameraCorner Corner;
    QPoint Inside;   // a point of the camera picture
    QPoint Outside;  // a bare board point in the opposite corner
  } cases[] = {{ccLowerRight, {1100, 700}, {180, 20}}, {ccUpperLeft, {180, 20}, {1100, 700}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Corner));
    const QString out = Dir->filePath(QStringLiteral("camera%1.webm").arg(int(c.Corner)));
    TWebmWriter writer;
    TLectureExport exporter(writer);
    TLectureExportOptions options;
    options.CameraCorner = c.Corner;
    ASSERT_EQ(Export(lecture, out, exporter, options), TExportResult::Done);
    // A quarter of the board's width, the camera's 4:3 kept.
    EXPECT_EQ(exporter.CameraRect(options).size(), QSize(240, 180));
    const TFileFacts facts = inspect(out);
    EXPECT_EQ(facts.Audio, QStringList({"audio/x-opus"}));
    EXPECT_NEAR(facts.Duration / kSecond, 3.0, 0.2);
    const auto frames = decodedFrames(out, {0.5, 2.5});
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& [t, f] : frames) {
      SCOPED_TRACE(t);
      EXPECT_TRUE(near(f.pixelColor(c.Inside), kCameraColour))
          << f.pixelColor(c.Inside).name().toStdString();
      EXPECT_TRUE(isPaper(f.pixel(c.Outside)));
    }
  }
}

TEST_F(LectureExport, AMissingOrUnplayableMediaExportsTheBoardSilentlyWithAWarning) {
  struct TCase {
    TMedia Media;
    TTextKey Warning;
  } cases[] = {{TMedia::Missing, kInkoraExportNoMedia},
               {TMedia::Damaged, kInkoraExportMediaUnplayable}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Media));
    const QString lecture = Record(c.Media, 2.5);
    const QString out = Dir->filePath(QStringLiteral("silent%1.webm").arg(int(c.Media)));
    TWebmWriter writer;
    TLectureExport exporter(writer);
    ASSERT_EQ(Export(lecture, out, exporter), TExportResult::Done);
    ASSERT_EQ(exporter.Warnings().size(), 1);
    const QString head = Str(c.Warning).section(QStringLiteral("%1"), 0, 0);
    EXPECT_TRUE(exporter.Warnings()[0].startsWith(head)) << exporter.Warnings()[0].toStdString();
    const TFileFacts facts = inspect(out);
    EXPECT_EQ(facts.Audio, QStringList());
    EXPECT_EQ(facts.Video, QStringList({"video/x-vp9"}));
    // A second past the last event.
    EXPECT_NEAR(facts.Duration / kSecond, 3.5, 0.2);
    EXPECT_TRUE(facts.DecodesToEnd);
  }
}

// The player program run as a process.
class PlayerExportCommand : public LectureExport {
 protected:
  struct TRun {
    int Exit = -1;
    QStringList Out;
    QString Err;
  };
  static TRun Run(const QStringList& args, const std::function<void(QProcess&)>& whileRunning = {},
                  const QProcessEnvironment& extra = {}, const QString& program = INKORA_PLAYER) {
    QProcess p;
    // GStreamer's libraries have no frame pointers: the program's leak report
    // needs the slow unwinder to tell their allocations, as this test does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(kWaitMs));
    if (whileRunning) whileRunning(p);
    EXPECT_TRUE(p.waitForFinished(5 * kWaitMs));
    TRun r;
    r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }
  // The files of a folder (hidden ones too).
  static QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
};

TEST_F(LectureExport, ASoundDamagedFromItsMiddleOnStillGivesTheWholeVideo) {
  const QString lecture = Record(TMedia::DamagedMiddle);
  const QString out = Dir->filePath("damaged-middle.webm");
  TWebmWriter writer;
  TLectureExport exporter(writer);
  ASSERT_EQ(Export(lecture, out, exporter), TExportResult::Done);
  const TFileFacts facts = inspect(out);
  EXPECT_EQ(facts.Audio, QStringList({"audio/x-opus"}));
  EXPECT_TRUE(facts.DecodesToEnd);
  // The pictures last as long as the sound's header says.
  double end = 0;
  decodedFrames(out, {}, &end);
  EXPECT_NEAR(end, 3.0, 0.2);
}

TEST_F(PlayerExportCommand, WritesTheVideoAndReportsItsProgressLineByLine) {
  const QString lecture = Record(TMedia::Sound);
  QTemporaryDir outDir;
  const QString out = outDir.filePath("lecture.webm");
  const TRun r = Run({"--export-video", lecture, out, "--size", "640x360"});
  ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
  ASSERT_FALSE(r.Out.isEmpty());
  int last = -1;
  for (const QString& line : r.Out) {
    static const QRegularExpression percent("^([0-9]|[1-9][0-9]|100)%$");
    ASSERT_TRUE(percent.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(line.chopped(1).toInt(), last);
    last = line.chopped(1).toInt();
  }
  EXPECT_EQ(r.Out.last(), "100%");
  EXPECT_EQ(FilesIn(outDir.path()), QStringList({"lecture.webm"}));
  const TFileFacts facts = inspect(out);
  EXPECT_EQ(QSize(facts.Width, facts.Height), QSize(640, 360));
  EXPECT_EQ(facts.Audio, QStringList({"audio/x-opus"}));
}

TEST_F(PlayerExportCommand, WrongArgumentsExitWithTwoAndWriteNothing) {
  const QString lecture = Record(TMedia::Missing);
  QTemporaryDir outDir;
  const QString out = outDir.filePath("lecture.webm");
  const QStringList cases[] = {
      {"--export-video", lecture, out, "--size", "641x360"},    // odd
      {"--export-video", lecture, out, "--size", "640x361"},    // odd
      {"--export-video", lecture, out, "--size", "158x90"},     // too narrow
      {"--export-video", lecture, out, "--size", "160x88"},     // too low
      {"--export-video", lecture, out, "--size", "3842x2160"},  // too wide
      {"--export-video", lecture, out, "--size", "3840x2162"},  // too high
      {"--export-video", lecture, out, "--size", "1280*720"},
      {"--export-video", lecture, out, "--size", "x720"},
      {"--export-video", lecture},                          // no output
      {"--size", "640x360", "--frame", "1", lecture, out},  // a size without an export
      {"--export-video", "--frame", "1", lecture, out},     // two tasks
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const TRun r = Run(args);
    EXPECT_EQ(r.Exit, 2);
    EXPECT_FALSE(r.Err.isEmpty());
    EXPECT_TRUE(r.Out.isEmpty());
  }
  EXPECT_TRUE(FilesIn(outDir.path()).isEmpty());
  // The bounds themselves are sizes.
  for (const char* size : {"160x90", "3840x2160"}) {
    const TRun r = Run({"--export-video", "/nonexistent/lecture.ikt", out, "--size", size});
    EXPECT_EQ(r.Exit, 1) << size;
  }
}

TEST_F(PlayerExportCommand, AnUnreadableLectureOrFolderExitsWithOneAndLeavesNoFile) {
  QTemporaryDir outDir;
  const QString junk = outDir.filePath("junk.ikt");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'j'));
  }
  const QString lecture = Record(TMedia::Missing);
  struct TCase {
    QString In, Out;
  } cases[] = {{junk, outDir.filePath("a.webm")},
               {outDir.filePath("none.ikt"), outDir.filePath("b.webm")},
               {lecture, outDir.filePath("no-such-folder/c.webm")}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In.toStdString() + " -> " + c.Out.toStdString());
    const TRun r = Run({"--export-video", c.In, c.Out});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_FALSE(r.Err.isEmpty());
    EXPECT_FALSE(r.Out.contains("100%"));
  }
  EXPECT_EQ(FilesIn(outDir.path()), QStringList({"junk.ikt"}));
}

TEST_F(PlayerExportCommand, WithoutTheMediaPlugInsTheExportFailsAndSaysWhy) {
  const QString lecture = Record(TMedia::Sound);
  QTemporaryDir outDir, noPlugins;
  // A registry of its own that finds no plug-in at all.
  QProcessEnvironment env;
  env.insert("GST_PLUGIN_SYSTEM_PATH_1_0", noPlugins.path());
  env.insert("GST_PLUGIN_PATH_1_0", noPlugins.path());
  env.insert("GST_REGISTRY_1_0", noPlugins.filePath("registry.bin"));
  const TRun r = Run({"--export-video", lecture, outDir.filePath("lecture.webm")}, {}, env);
  EXPECT_EQ(r.Exit, 1);
  EXPECT_TRUE(r.Err.contains("vp9enc")) << r.Err.toStdString();
  EXPECT_FALSE(r.Out.contains("100%"));
  EXPECT_TRUE(FilesIn(outDir.path()).isEmpty());
}

TEST_F(PlayerExportCommand, AProgressReaderThatGoesAwayDoesNotStopTheExport) {
  const QString lecture = Record(TMedia::Missing);
  QTemporaryDir outDir;
  const QString out = outDir.filePath("lecture.webm");
  // The progress goes into a pipe whose reader leaves after two bytes; the
  // pipeline's status is the program's own.
  const TRun r = Run({"-c", "set -o pipefail; \"$0\" \"$@\" | head -c 2 >/dev/null", INKORA_PLAYER,
                      "--export-video", lecture, out},
                     {}, {}, "/bin/bash");
  EXPECT_EQ(r.Exit, 0) << r.Err.toStdString();
  EXPECT_EQ(FilesIn(outDir.path()), QStringList({"lecture.webm"}));
}

TEST_F(PlayerExportCommand, ACancelledExportRemovesItsPartialFile) {
  // Without media the video lasts until a second past the last event: ten
  // minutes, far longer than the wait for the first progress lines.
  const QString lecture = Record(TMedia::Missing, 600);
  QTemporaryDir outDir;
  const QString out = outDir.filePath("lecture.webm");
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const TRun r = Run({"--export-video", lecture, out}, [&](QProcess& p) {
      // Under way: progress was reported and the partial file is there.
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            p.waitForReadyRead(50);
            return p.peek(1 << 16).contains("1%") && FilesIn(outDir.path()).size() == 1;
          },
          kWaitMs));
      ::kill(pid_t(p.processId()), signal);
    });
    EXPECT_EQ(r.Exit, 1);
    EXPECT_FALSE(r.Out.contains("100%"));
    EXPECT_TRUE(FilesIn(outDir.path()).isEmpty()) << FilesIn(outDir.path()).join(' ').toStdString();
  }
}

}  // namespace
}  // namespace inkora
