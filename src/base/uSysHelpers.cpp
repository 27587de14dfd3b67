/*
 * Answers platform questions from environment variables and system calls, with no state kept
 * between calls. The sound-server check reads PULSE_SERVER or the default socket paths and probes
 * each unix socket with a non-blocking connect. The panel position comes from the four strips by
 * which a screen's geometry exceeds its available geometry. The huge-page hint rounds a buffer
 * inward to whole 2 MiB pages.
 */
#include "base/uSysHelpers.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef INKORA_VERSION_STRING
#define INKORA_VERSION_STRING ""
#endif

namespace inkora {

namespace {

// True when a server accepts (or queues) a connection on the unix socket `path`.
bool unixSocketAnswers(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The zeroed addr supplies the terminating zero, so a path needs at least one spare byte in
  // sun_path; an empty or too-long path is refused rather than cut short.
  if (p.isEmpty() || size_t(p.size()) >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
  // Non-blocking, so a server with a full accept queue answers EAGAIN at once instead of stalling
  // start-up.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  // errno is meaningful only when connect failed; EAGAIN and EINPROGRESS still show a listener,
  // while errors such as ENOENT or ECONNREFUSED show none.
  const bool answered = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(fd);
  return answered;
}

}  // namespace

QString GetFileVersion() {
  const QString v = QStringLiteral(INKORA_VERSION_STRING);
  return v.isEmpty() ? QStringLiteral("0.0.0.0") : v;
}

bool EndpointVolumesAvailable() {
  const QString servers = qEnvironmentVariable("PULSE_SERVER").trimmed();
  if (!servers.isEmpty()) {
    // A list of servers, each optionally prefixed "{machine}": "unix:/path",
    // "/path", or a network address ("tcp:host:port", "host").
    for (QString s : servers.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (s.startsWith(QLatin1Char('{'))) {
        const qsizetype close = s.indexOf(QLatin1Char('}'));
        // An unclosed '{' makes the entry unreadable, so it is skipped rather than taken as an
        // address.
        if (close < 0) continue;
        s = s.mid(close + 1);
      }
      if (s.startsWith(QLatin1String("unix:"))) s = s.mid(5);
      if (s.startsWith(QLatin1Char('/'))) {
        if (unixSocketAnswers(s)) return true;
      } else if (!s.isEmpty()) {
        return true;
      }
    }
    // A set PULSE_SERVER with no usable entry does not fall back to the default sockets.
    return false;
  }
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && unixSocketAnswers(runtime + QLatin1String("/pulse/native")))
    return true;
  return unixSocketAnswers(QStringLiteral("/run/pulse/native"));
}

bool AutoColorOffered(const QString& platformName) { return platformName == QLatin1String("xcb"); }


TTaskbarPos TaskbarPosFrom(const QRect& s, const QRect& a) {
  if (!s.isValid() || !a.isValid() || !s.contains(a)) return {};
  struct Strip {
    TTaskbarEdge edge;
    int size;
    QRect rect;
  };
  const Strip strips[] = {
      {teBottom, s.bottom() - a.bottom(),
       QRect(s.left(), a.bottom() + 1, s.width(), s.bottom() - a.bottom())},
      {teTop, a.top() - s.top(), QRect(s.left(), s.top(), s.width(), a.top() - s.top())},
      {teLeft, a.left() - s.left(), QRect(s.left(), s.top(), a.left() - s.left(), s.height())},
      {teRight, s.right() - a.right(),
       QRect(a.right() + 1, s.top(), s.right() - a.right(), s.height())},
  };
  // Example: screen (0,0,1920,1080) and available (0,0,1920,1040) leave only the bottom strip
  // positive (40), giving teBottom and (0,1040,1920,40). On a tie the earlier strip wins, because
  // only a strictly larger size replaces best.
  const Strip* best = nullptr;
  for (const Strip& st : strips)
    if (st.size > 0 && (!best || st.size > best->size)) best = &st;
  if (!best) return {};
  return {best->edge, best->rect};
}

QRect BoardRect(const QRect& primaryScreen, const QRect& virtualDesktop, int screenCount, bool useDual) {
  // The primary screen need not start at the desktop's origin (a projector
  // set left of a laptop): the board covers the primary screen, or with
  // dual display the whole desktop's width at the primary screen's height.
  if (screenCount > 1 && useDual)
    return QRect(virtualDesktop.left(), primaryScreen.top(), virtualDesktop.width(), primaryScreen.height());
  return primaryScreen;
}

void AdviseHugePages(const void* data, size_t bytes) {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  // begin rounds up and end rounds down to a 2 MiB boundary, so only whole aligned pages inside
  // the buffer are advised; a short buffer gives end <= begin and no call.
  const uintptr_t begin = (uintptr_t(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (uintptr_t(data) + bytes) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace inkora
