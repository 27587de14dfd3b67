// libRecScreen.so: the screen recorder the board loads at run time. The two
// entry points every version has:
//
//   unsigned char StartEnc(const char* fileName, int reserved)
//       starts writing a Windows Media video of the whole screen with the
//       default microphone's sound to fileName (a path in the file system's
//       encoding; reserved is 0); non-zero when it is being written.
//   void EndEnc()
//       finishes the file so it plays to the end; harmless when nothing runs.
//
// and helpers a loader uses when it finds them:
//
//   const char* RecScreenLastError()      what the last failed start met, in technical words
//   int RecScreenLastFailure()            why it failed (TFailure below)
//   const char* RecScreenMissingElements() the GStreamer elements this session's
//                                         recording needs and the machine lacks, comma-separated
//   void RecScreenSetRestoreToken(const char*) the portal's token of an earlier run
//   const char* RecScreenRestoreToken()   the newest token the portal gave (keep it)
//   void RecScreenSetParentWindow(const char*) "x11:<hex id>" of the window asking
//   void RecScreenSetPortalTimeouts(int answerMs, int chooseMs)
//   const char* RecScreenLastGraph()      the last graph's description
//   long long RecScreenFramesEncoded()    video frames written by the running or last recording
//   unsigned char RecScreenWithSound()    the running or last recording has the microphone's sound
//
// Without a sound server the screen is recorded alone: a silent video of the
// lesson is worth more than none. In a Wayland session the screen comes from
// the desktop's ScreenCast portal (uScreenCastPortal), which needs the
// program's Qt event loop; everything is called from the program's
// user-interface thread.
#include "uScreenCastPortal.h"
#include "uScreenEncoder.h"
#include "uScreenSource.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>

#include <unistd.h>

#define RECSCREEN_EXPORT extern "C" __attribute__((visibility("default")))

namespace inkora::recscreen {
namespace {

// The values RecScreenLastFailure returns; a loader keeps the same numbers.
enum TFailure : int {
  kNone = 0,
  kFile = 1,            // the file cannot be written
  kGraph = 2,           // the recording graph does not run
  kNoPortal = 3,        // no ScreenCast portal answered
  kRefused = 4,         // sharing the screen was declined
  kPortalFailed = 5,    // the portal answered with an error
  kMissing = 6,         // GStreamer elements are missing
  kRunning = 7,         // a recording is already being written
};

const QString kBusName = QStringLiteral("inkora-recscreen-portal");

struct TState {
  TScreenEncoder Encoder;
  QByteArray Error;
  int Failure = kNone;
  QByteArray Missing;
  QByteArray RestoreToken;
  QString ParentWindow;
  std::chrono::milliseconds AnswerTimeout{10000}, ChooseTimeout{180000};
  bool WithSound = false;
  // The portal's session and PipeWire remote while a recording runs.
  bool BusOpen = false;
  QString PortalSession;
  int Fd = -1;
};

TState& State() {
  static TState state;
  return state;
}

// The session bus named by the environment now, connected apart from Qt's
// default one so that it can be left when the recording ends.
QDBusConnection openBus() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  State().BusOpen = true;
  return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, kBusName)
                           : QDBusConnection::connectToBus(address, kBusName);
}

// Ends the portal's side of a recording: its session, the remote, the bus.
void releasePortal() {
  TState& st = State();
  if (st.Fd >= 0) ::close(st.Fd);
  st.Fd = -1;
  if (st.BusOpen) {
    TScreenCastPortal(QDBusConnection(kBusName)).Close(st.PortalSession);
    QDBusConnection::disconnectFromBus(kBusName);
    st.BusOpen = false;
  }
  st.PortalSession.clear();
}

bool fail(int failure, const QString& error) {
  State().Failure = failure;
  State().Error = error.toUtf8();
  return false;
}

bool start(const char* fileName) {
  TState& st = State();
  st.Error.clear();
  st.Failure = kNone;
  if (st.Encoder.Running()) return fail(kRunning, QStringLiteral("a screen recording is already running"));
  if (!fileName || !*fileName) return fail(kFile, QStringLiteral("no file name"));
  const QString file = QFile::decodeName(fileName);

  const TScreenSource source = SourceOfThisSession();
  if (const QStringList missing = MissingElements(source); !missing.isEmpty())
    return fail(kMissing, QStringLiteral("GStreamer elements missing: %1").arg(missing.join(", ")));

  TScreenGraph graph;
  graph.Source = source;
  graph.WithSound = SoundServerAnswers();
  graph.Size = XScreenSize();
  if (source == TScreenSource::PipeWire) {
    if (!QCoreApplication::instance())
      return fail(kNoPortal, QStringLiteral("the screen-cast portal needs the program's event loop"));
    TScreenCastRequest request;
    request.RestoreToken = QString::fromUtf8(st.RestoreToken);
    request.ParentWindow = st.ParentWindow;
    request.AnswerTimeout = st.AnswerTimeout;
    request.ChooseTimeout = st.ChooseTimeout;
    TScreenCastStream stream = TScreenCastPortal(openBus()).Open(request);
    // Kept whenever the portal gave one: the choice made is not asked again.
    if (!stream.RestoreToken.isEmpty()) st.RestoreToken = stream.RestoreToken.toUtf8();
    if (stream.Failure != TPortalFailure::None) {
      releasePortal();
      const int failure = stream.Failure == TPortalFailure::NoPortal  ? kNoPortal
                          : stream.Failure == TPortalFailure::Refused ? kRefused
                                                                      : kPortalFailed;
      return fail(failure, stream.Detail);
    }
    st.PortalSession = stream.Session;
    st.Fd = stream.Fd;
    graph.PipeWireFd = stream.Fd;
    graph.PipeWireNode = stream.Node;
    if (stream.Size.isValid()) graph.Size = stream.Size;
  }
  st.WithSound = graph.WithSound;
  QString error;
  TEncodeFailure failure = TEncodeFailure::None;
  if (!st.Encoder.Start(graph, file, &error, &failure)) {
    releasePortal();
    return fail(failure == TEncodeFailure::File ? kFile : kGraph, error);
  }
  return true;
}

const char* text(const QByteArray& bytes) { return bytes.constData(); }

}  // namespace
}  // namespace inkora::recscreen

using namespace inkora::recscreen;

RECSCREEN_EXPORT unsigned char StartEnc(const char* fileName, int /*reserved*/) { return start(fileName) ? 1 : 0; }

RECSCREEN_EXPORT void EndEnc() {
  State().Encoder.Stop();
  releasePortal();
}

RECSCREEN_EXPORT const char* RecScreenLastError() { return text(State().Error); }

RECSCREEN_EXPORT int RecScreenLastFailure() { return State().Failure; }

RECSCREEN_EXPORT const char* RecScreenMissingElements() {
  State().Missing = MissingElements(SourceOfThisSession()).join(u',').toUtf8();
  return text(State().Missing);
}

RECSCREEN_EXPORT void RecScreenSetRestoreToken(const char* token) { State().RestoreToken = token ? token : ""; }

RECSCREEN_EXPORT const char* RecScreenRestoreToken() { return text(State().RestoreToken); }

RECSCREEN_EXPORT void RecScreenSetParentWindow(const char* window) {
  State().ParentWindow = window ? QString::fromUtf8(window) : QString();
}

RECSCREEN_EXPORT void RecScreenSetPortalTimeouts(int answerMs, int chooseMs) {
  if (answerMs > 0) State().AnswerTimeout = std::chrono::milliseconds(answerMs);
  if (chooseMs > 0) State().ChooseTimeout = std::chrono::milliseconds(chooseMs);
}

RECSCREEN_EXPORT const char* RecScreenLastGraph() { return text(State().Encoder.Description()); }

RECSCREEN_EXPORT long long RecScreenFramesEncoded() { return State().Encoder.FramesEncoded(); }

RECSCREEN_EXPORT unsigned char RecScreenWithSound() { return State().WithSound ? 1 : 0; }
