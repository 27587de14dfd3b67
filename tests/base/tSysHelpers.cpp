/*
 * Tests system helpers that take their inputs as arguments or from the environment: the program's
 * version string, whether a sound server's endpoint volumes can be reached, which screen edge
 * holds a panel, and the rectangle the board covers. The sound-server cases create real unix
 * sockets in a temporary folder. They set and restore XDG_RUNTIME_DIR and PULSE_SERVER per case
 * through TEnvVar.
 */
#include "base/uSysHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace inkora {
namespace {

// The version must be two to four dot-separated numbers and must not be all zeros.
TEST(FileVersion, IsTheBuildsProjectVersion) {
  const QString v = GetFileVersion();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+){1,3}$")).match(v).hasMatch())
      << v.toStdString();
  EXPECT_NE(v, QStringLiteral("0.0.0.0"));
}

// Sets an environment variable (or unsets it for nullopt) for one scope.
class TEnvVar {
 public:
  // Records whether the variable was set, not just its value, so a variable that was set but empty
  // is restored as set.
  TEnvVar(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~TEnvVar() {
    if (old_)
      qputenv(name_, *old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  // nullopt means the variable was unset before, so the destructor unsets it again.
  std::optional<QByteArray> old_;
};

// A unix socket at `path`: listening while `listening`, else left behind
// without a server, as a crashed sound server leaves it.
class TUnixSocket {
 public:
  TUnixSocket(const QString& path, bool listening) {
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sockaddr_un{} zero-fills sun_path, so the copied path ends with a NUL when it is shorter
    // than the field.
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
          (!listening || ::listen(fd_, 4) == 0);
    // Closing a bound socket that never listened leaves its file on disk with nothing behind it,
    // so a connect there is refused.
    if (!listening && fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TUnixSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

TEST(EndpointVolumes, AvailableWhenASoundServerAnswersOnItsSocket) {
  // The system-wide server's socket is always a candidate; the cases assume
  // none runs on this machine.
  struct stat st {};
  if (::stat("/run/pulse/native", &st) == 0) GTEST_SKIP() << "a system-wide sound server runs here";

  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString live = tmp.path() + "/live", stale = tmp.path() + "/stale";
  ASSERT_TRUE(QDir().mkpath(live + "/pulse"));
  ASSERT_TRUE(QDir().mkpath(stale + "/pulse"));
  const QString liveSock = live + "/pulse/native", staleSock = stale + "/pulse/native";
  // Both sockets are named native inside a pulse subfolder, the layout the helper probes under
  // XDG_RUNTIME_DIR.
  TUnixSocket server(liveSock, true), leftOver(staleSock, false);
  ASSERT_TRUE(server.ok());
  ASSERT_TRUE(leftOver.ok());

  struct Case {
    const char* name;
    std::optional<QByteArray> runtimeDir, pulseServer;
    bool expected;
  };
  const QByteArray l = QFile::encodeName(live), s = QFile::encodeName(stale);
  const QByteArray ls = QFile::encodeName(liveSock), ss = QFile::encodeName(staleSock);
  // The expected results show these rules. A non-blank PULSE_SERVER replaces the runtime folder,
  // and its space-separated entries are tried in turn. A {…} prefix or a plain path is accepted,
  // and a tcp entry counts as available without being probed.
  const Case cases[] = {
      {"server in the runtime folder", l, std::nullopt, true},
      {"socket left by a server that is gone", s, std::nullopt, false},
      {"no socket in the runtime folder", QFile::encodeName(tmp.path()), std::nullopt, false},
      {"no runtime folder", std::nullopt, std::nullopt, false},
      {"named unix server", std::nullopt, "unix:" + ls, true},
      {"named server as a plain path", std::nullopt, ls, true},
      {"named server for this machine", std::nullopt, "{0123abcd}unix:" + ls, true},
      {"named server is gone, the runtime folder's is not asked", l, "unix:" + ss, false},
      {"second of two named servers answers", std::nullopt, "unix:" + ss + " unix:" + ls, true},
      {"network server, not probed", std::nullopt, "tcp:localhost:4713", true},
      {"empty name counts as unset", l, "  ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both variables are set or unset for each case and restored when the loop iteration ends,
    // before the next case starts.
    TEnvVar runtime("XDG_RUNTIME_DIR", c.runtimeDir), pulse("PULSE_SERVER", c.pulseServer);
    EXPECT_EQ(EndpointVolumesAvailable(), c.expected);
  }
}

// The widest strip of the screen outside the available area wins; with 28 reserved at the top and
// 52 at the bottom, the bottom is chosen. The right strip starts at available.right()+1: an
// available width of 1870 leaves x 1870 to 1919, a width of 50. An available area that extends
// past the screen, or an empty screen, gives no edge.
TEST(TaskbarPos, TheWidestReservedStripOfTheScreen) {
  const QRect screen(0, 0, 1920, 1080);
  struct Case {
    const char* name;
    QRect screen, available;
    TTaskbarPos expected;
  };
  const Case cases[] = {
      {"nothing reserved", screen, screen, {}},
      {"bottom panel", screen, QRect(0, 0, 1920, 1040), {teBottom, QRect(0, 1040, 1920, 40)}},
      {"top panel", screen, QRect(0, 28, 1920, 1052), {teTop, QRect(0, 0, 1920, 28)}},
      {"left dock", screen, QRect(64, 0, 1856, 1080), {teLeft, QRect(0, 0, 64, 1080)}},
      {"right dock", screen, QRect(0, 0, 1870, 1080), {teRight, QRect(1870, 0, 50, 1080)}},
      {"top bar and wider bottom dock",
       screen,
       QRect(0, 28, 1920, 1000),
       {teBottom, QRect(0, 1028, 1920, 52)}},
      {"second screen to the right",
       QRect(1920, 0, 1280, 1024),
       QRect(1920, 0, 1280, 994),
       {teBottom, QRect(1920, 994, 1280, 30)}},
      {"available area outside the screen", screen, QRect(0, 0, 2000, 1000), {}},
      {"no screen", QRect(), QRect(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTaskbarPos p = TaskbarPosFrom(c.screen, c.available);
    EXPECT_EQ(p.Edge, c.expected.Edge);
    EXPECT_EQ(p.Rect, c.expected.Rect);
  }
}

// With dual mode and two or more screens, the rectangle takes the desktop's left and width but
// keeps the primary screen's top and height. For example, "second screen right, dual" gives y 200
// and height 1080 from the primary and x 0 to 3200 from the desktop. With one screen, useDual is
// ignored.
TEST(BoardRect, CoversThePrimaryScreenOrWithDualTheWholeDesktop) {
  struct Case {
    const char* layout;
    QRect screen, desktop;
    int screens;
    bool useDual;
    QRect expected;
  };
  const QRect alone(0, 0, 1920, 1080);
  // A projector of 1024 x 768 set left of the laptop, whose screen is primary.
  const QRect laptop(1024, 0, 1920, 1080), twoScreens(0, 0, 2944, 1080);
  // The primary screen left, a taller second screen right and higher up.
  const QRect left(0, 200, 1920, 1080), wide(0, 0, 3200, 1280);
  const Case cases[] = {
      {"one screen", alone, alone, 1, false, alone},
      {"one screen, dual asked", alone, alone, 1, true, alone},
      {"projector left", laptop, twoScreens, 2, false, laptop},
      {"projector left, dual", laptop, twoScreens, 2, true, QRect(0, 0, 2944, 1080)},
      {"second screen right", left, wide, 2, false, left},
      {"second screen right, dual", left, wide, 2, true, QRect(0, 200, 3200, 1080)},
  };
  for (const Case& c : cases) EXPECT_EQ(BoardRect(c.screen, c.desktop, c.screens, c.useDual), c.expected) << c.layout;
}

}  // namespace
}  // namespace inkora
