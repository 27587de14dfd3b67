// The recorder library in a Wayland session, against a portal of the
// test's own on a private session bus (fakeScreenCastPortal under
// dbus-run-session): the order of the requests and what they carry, the
// restore token kept in the settings and sent back next time, a declined
// request and a desktop without a portal. The fake gives no real PipeWire
// stream, so the recording itself cannot run: the checks end at the remote
// and the node the graph is built from. And the loader: without the library,
// or with a file of its name that lacks the entry points, nothing is offered.
#include "platform/screen/uScreenRecorder.h"

#include "uScreenSource.h"

#include "base/uLang.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <csignal>
#include <memory>

// GStreamer's plug-ins and GLib are built without frame pointers: only the
// slow unwinder gives leak reports stacks deep enough to tell their
// allocations (suppressed by library) from ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace inkora {
namespace {

constexpr int kWaitMs = 20000;

// The portal's longest wait for an answer when the library is not told
// otherwise; a failure must come well within it.
constexpr qint64 kAnswerTimeoutMs = 10000;

// The fake portal on its own bus; stopped (its input closed, which ends the
// bus too) when this goes.
class TFakePortal {
 public:
  explicit TFakePortal(const QString& mode) {
    FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    FProcess.start(QStringLiteral("dbus-run-session"), {"--", QStringLiteral(INKORA_FAKE_PORTAL), mode});
    const bool ready = QTest::qWaitFor(
        [this] {
          read();
          return !FAddress.isEmpty() || FProcess.state() == QProcess::NotRunning;
        },
        kWaitMs);
    if (!ready || FAddress.isEmpty())
      FError = QStringLiteral("the fake portal did not start: ") + QString::fromLocal8Bit(FProcess.readAllStandardError());
  }
  ~TFakePortal() {
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(kWaitMs)) {
      FProcess.kill();
      FProcess.waitForFinished(kWaitMs);
    }
  }
  const QString& Error() const { return FError; }
  const QString& Address() const { return FAddress; }
  // The calls received so far, after waiting until there are at least n.
  QStringList Calls(int n = 0) {
    (void)QTest::qWaitFor(
        [&] {
          read();
          return FCalls.size() >= n;
        },
        kWaitMs);
    return FCalls;
  }

 private:
  void read() {
    while (FProcess.canReadLine()) {
      const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
      if (line.startsWith("READY ")) FAddress = line.mid(6);
      else if (!line.isEmpty()) FCalls << line;
    }
  }
  QProcess FProcess;
  QString FAddress, FError;
  QStringList FCalls;
};

// Sets an environment variable for as long as it lives.
class TEnv {
 public:
  TEnv(const char* name, const QByteArray& value) : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~TEnv() {
    if (FHad) qputenv(FName, FOld);
    else qunsetenv(FName);
  }

 private:
  const char* FName;
  QByteArray FOld;
  bool FHad;
};

// The first word of each call: the request sequence.
QStringList methods(const QStringList& calls) {
  QStringList m;
  for (const QString& c : calls) m << c.section(' ', 0, 0);
  return m;
}

QString callOf(const QStringList& calls, const QString& method) {
  for (const QString& c : calls)
    if (c.startsWith(method + ' ')) return c;
  return {};
}

// The text before a message's first placeholder.
QString lead(TTextKey key) { return Str(key).section("%1", 0, 0); }

class ScreenCastPortal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    recorder_ = std::make_unique<TScreenRecorder>(settings_, QStringList{INKORA_RECSCREEN_DIR});
    recorder_->Load();
    ASSERT_TRUE(recorder_->Loaded());
    QLibrary lib(recorder_->LibraryFile());
    graph_ = reinterpret_cast<const char* (*)()>(lib.resolve("RecScreenLastGraph"));
    timeouts_ = reinterpret_cast<void (*)(int, int)>(lib.resolve("RecScreenSetPortalTimeouts"));
    ASSERT_TRUE(graph_ && timeouts_);
  }
  void TearDown() override {
    if (timeouts_) timeouts_(int(kAnswerTimeoutMs), 180000);
  }

  TSettings settings_;
  QTemporaryDir dir_;
  std::unique_ptr<TScreenRecorder> recorder_;
  const char* (*graph_)() = nullptr;
  void (*timeouts_)(int, int) = nullptr;
  TEnv session_{"XDG_SESSION_TYPE", "wayland"};
};

// The teacher chooses the screen the first time; the portal's token is kept
// in the settings and sent back the next time, which brings a new token.
TEST_F(ScreenCastPortal, TheScreenIsAskedForInOrderAndTheRestoreTokenKept) {
  TFakePortal portal(QStringLiteral("grant"));
  ASSERT_TRUE(portal.Error().isEmpty()) << portal.Error().toStdString();
  TEnv bus("DBUS_SESSION_BUS_ADDRESS", portal.Address().toUtf8());
  ASSERT_TRUE(recorder_->EncoderInstalled());
  EXPECT_TRUE(settings_.ScreenCastToken.isEmpty());

  const QString file = dir_.filePath("lesson.wmv");
  for (const int round : {1, 2}) {
    SCOPED_TRACE(round);
    // No PipeWire is behind the fake's remote: the graph cannot run.
    EXPECT_FALSE(recorder_->StartEnc(file));
    EXPECT_TRUE(recorder_->LastError().startsWith(lead(kInkoraScreenRecordingFailed)))
        << recorder_->LastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));

    const QStringList calls = portal.Calls(5 * round).mid(5 * (round - 1));
    EXPECT_EQ(methods(calls),
              QStringList({"CreateSession", "SelectSources", "Start", "OpenPipeWireRemote", "Close"}))
        << calls.join('\n').toStdString();
    // The whole screen, one monitor with the pointer in it, remembered until
    // revoked; the token of the round before.
    const QString before = round == 1 ? QStringLiteral("-") : QStringLiteral("token-1");
    EXPECT_TRUE(callOf(calls, "SelectSources")
                    .endsWith("types=1 multiple=false cursor_mode=2 persist_mode=2 restore_token=" + before))
        << callOf(calls, "SelectSources").toStdString();
    // Requests and the close name the session CreateSession made.
    const QString session = callOf(calls, "SelectSources").section(' ', 1, 1);
    EXPECT_TRUE(session.startsWith("/org/freedesktop/portal/desktop/session/"));
    EXPECT_EQ(callOf(calls, "Start"), "Start " + session + " parent_window=");
    EXPECT_EQ(callOf(calls, "OpenPipeWireRemote"), "OpenPipeWireRemote " + session);
    EXPECT_EQ(callOf(calls, "Close"), "Close " + session);

    EXPECT_EQ(settings_.ScreenCastToken, QString("token-%1").arg(round));
    // The graph was made from the remote and the stream's node and size.
    const QString graph = QString::fromUtf8(graph_());
    EXPECT_TRUE(graph.contains(QRegularExpression(R"(^pipewiresrc fd=([3-9]|[1-9][0-9]+) path=42 )")))
        << graph.toStdString();
    EXPECT_TRUE(graph.contains("width=1280,height=720")) << graph.toStdString();
  }
}

// A declined request, a portal that never answers and a desktop without a
// portal: the start fails within a bounded time with the reason in the
// teacher's words, no file, and the kept token stays.
TEST_F(ScreenCastPortal, WithoutTheScreenTheStartFailsClearly) {
  const struct Row {
    const char* Mode;
    TTextKey Message;
    QStringList Calls;
  } rows[] = {
      {"refuse", kInkoraScreenShareDeclined, {"CreateSession", "SelectSources", "Start", "Close"}},
      // No session was made known, so there is none to close.
      {"silent", kInkoraNoScreenCastPortal, {"CreateSession"}},
      {"absent", kInkoraNoScreenCastPortal, {}},
  };
  settings_.ScreenCastToken = QStringLiteral("kept-token");
  // The wait for an answer, short for the portal that never gives one.
  timeouts_(1000, 1000);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Mode);
    TFakePortal portal(QString::fromLatin1(r.Mode));
    ASSERT_TRUE(portal.Error().isEmpty()) << portal.Error().toStdString();
    TEnv bus("DBUS_SESSION_BUS_ADDRESS", portal.Address().toUtf8());
    const QString file = dir_.filePath("lesson.wmv");
    QElapsedTimer wall;
    wall.start();
    EXPECT_FALSE(recorder_->StartEnc(file));
    EXPECT_LT(wall.elapsed(), kAnswerTimeoutMs);
    EXPECT_EQ(recorder_->LastError(), Str(r.Message));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(methods(portal.Calls(int(r.Calls.size()))), r.Calls);
    if (QString(r.Mode) == "refuse") {
      EXPECT_TRUE(callOf(portal.Calls(), "SelectSources").endsWith("restore_token=kept-token"));
    }
    EXPECT_EQ(settings_.ScreenCastToken, "kept-token");
  }
}

// Which session records through the portal, and the graph's frame size:
// the encoder takes even sizes only, so an odd screen loses its last row or
// column; without a sound server the graph has no microphone.
TEST(ScreenSource, TheSessionChoosesTheSourceAndTheGraphTakesEvenSizes) {
  using recscreen::TScreenSource;
  const struct {
    const char* Type;
    const char* WaylandDisplay;
    TScreenSource Source;
  } sessions[] = {
      {"x11", "", TScreenSource::X11},           {"", "", TScreenSource::X11},
      {"wayland", "", TScreenSource::PipeWire},  {"Wayland", "", TScreenSource::PipeWire},
      {"", "wayland-0", TScreenSource::PipeWire}, {"tty", "wayland-1", TScreenSource::PipeWire},
  };
  for (const auto& s : sessions)
    EXPECT_EQ(recscreen::SourceOfSession(s.Type, s.WaylandDisplay), s.Source) << s.Type << "/" << s.WaylandDisplay;

  const struct {
    QSize Screen;
    bool Sound;
    const char* Size;
  } graphs[] = {
      {QSize(1920, 1080), true, "width=1920,height=1080"},
      {QSize(1365, 767), false, "width=1364,height=766"},
      {QSize(1, 1), true, "width=2,height=2"},
  };
  for (const auto& g : graphs) {
    recscreen::TScreenGraph graph;
    graph.Size = g.Screen;
    graph.WithSound = g.Sound;
    const QString d = QString::fromUtf8(recscreen::GraphDescription(graph));
    EXPECT_TRUE(d.startsWith("ximagesrc use-damage=false show-pointer=true ")) << d.toStdString();
    EXPECT_TRUE(d.contains(g.Size)) << d.toStdString();
    EXPECT_EQ(d.contains("pulsesrc"), g.Sound) << d.toStdString();
  }
}

// Without the library, or with a file of its name lacking the entry points,
// note recording is not offered and nothing is called.
TEST(ScreenRecorderLoader, WithoutTheLibraryOrItsEntryPointsNothingIsOffered) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  const struct Row {
    const char* Name;
    QString Folder;
    bool Found;
  } rows[] = {
      {"no library", empty.path(), false},
      {"a library without the entry points", QStringLiteral(INKORA_NOT_A_RECORDER_DIR), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TSettings settings;
    TScreenRecorder recorder(settings, {r.Folder});
    recorder.Load();
    EXPECT_EQ(!recorder.LibraryFile().isEmpty(), r.Found);
    EXPECT_FALSE(recorder.Loaded());
    EXPECT_FALSE(recorder.EncoderInstalled());
    EXPECT_FALSE(recorder.StartEnc(empty.filePath("lesson.wmv")));
    recorder.EndEnc();
    EXPECT_FALSE(QFileInfo::exists(empty.filePath("lesson.wmv")));
  }
}

}  // namespace
}  // namespace inkora
