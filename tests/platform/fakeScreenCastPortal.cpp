// A desktop's ScreenCast portal for the tests, on the private session bus
// it is started in (dbus-run-session): it answers CreateSession,
// SelectSources, Start and OpenPipeWireRemote as a desktop does and writes
// each call it gets as one line to its standard output.
//
//   fakeScreenCastPortal grant|refuse|silent|absent
//
// grant: the person chose the screen; Start gives node 42 (1280x720) and a
// new restore token, "token-1", "token-2", ... refuse: the person declined
// (Start answers 1). silent: the calls are taken but no request is ever
// answered. absent: no portal takes the portal's name.
//
// "READY <bus address>" is the first line, once it serves. It ends when its
// standard input closes.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariantMap>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

struct TStreamSize {
  int Width = 0, Height = 0;
};
Q_DECLARE_METATYPE(TStreamSize)

QDBusArgument& operator<<(QDBusArgument& a, const TStreamSize& s) {
  a.beginStructure();
  a << s.Width << s.Height;
  a.endStructure();
  return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, TStreamSize& s) {
  a.beginStructure();
  a >> s.Width >> s.Height;
  a.endStructure();
  return a;
}

struct TStream {
  uint Node = 0;
  QVariantMap Properties;
};
Q_DECLARE_METATYPE(TStream)

QDBusArgument& operator<<(QDBusArgument& a, const TStream& s) {
  a.beginStructure();
  a << s.Node << s.Properties;
  a.endStructure();
  return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, TStream& s) {
  a.beginStructure();
  a >> s.Node >> s.Properties;
  a.endStructure();
  return a;
}

namespace {

void say(const QString& line) {
  std::fputs(qPrintable(line + u'\n'), stdout);
  std::fflush(stdout);
}

QString senderPart(const QDBusMessage& msg) {
  QString sender = msg.service();
  if (sender.startsWith(u':')) sender.remove(0, 1);
  return sender.replace(u'.', u'_');
}

QString show(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? "true" : "false";
  return v.toString();
}

class TSession final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
 public:
  explicit TSession(QString path) : FPath(std::move(path)) {}
 public slots:
  void Close() { say("Close " + FPath); }

 private:
  QString FPath;
};

class TScreenCast final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
  Q_PROPERTY(uint AvailableSourceTypes READ sourceTypes)
  Q_PROPERTY(uint AvailableCursorModes READ cursorModes)
  Q_PROPERTY(uint version READ version)
 public:
  TScreenCast(QDBusConnection bus, QString mode) : FBus(std::move(bus)), FMode(std::move(mode)) {}
  uint sourceTypes() const { return 7; }
  uint cursorModes() const { return 7; }
  uint version() const { return 4; }

 public slots:
  QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& msg) {
    const QString token = options.value("session_handle_token").toString();
    say("CreateSession session_handle_token=" + token);
    const QString session = "/org/freedesktop/portal/desktop/session/" + senderPart(msg) + '/' + token;
    auto* object = new TSession(session);
    object->setParent(this);
    FBus.registerObject(session, object, QDBusConnection::ExportAllSlots);
    return answer(msg, options, 0, {{"session_handle", session}});
  }

  QDBusObjectPath SelectSources(const QDBusObjectPath& session, const QVariantMap& options, const QDBusMessage& msg) {
    QStringList words;
    for (const char* key : {"types", "multiple", "cursor_mode", "persist_mode", "restore_token"})
      words << QString("%1=%2").arg(key, options.contains(key) ? show(options.value(key)) : "-");
    say("SelectSources " + session.path() + ' ' + words.join(' '));
    return answer(msg, options, 0, {});
  }

  QDBusObjectPath Start(const QDBusObjectPath& session, const QString& parent, const QVariantMap& options,
                        const QDBusMessage& msg) {
    say("Start " + session.path() + " parent_window=" + parent);
    if (FMode == "refuse") return answer(msg, options, 1, {});
    const TStream stream{42, {{"size", QVariant::fromValue(TStreamSize{1280, 720})}, {"source_type", 1u}}};
    return answer(msg, options, 0,
                  {{"streams", QVariant::fromValue(QList<TStream>{stream})},
                   {"restore_token", QString("token-%1").arg(++FStarts)}});
  }

  QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath& session, const QVariantMap&) {
    say("OpenPipeWireRemote " + session.path());
    // A remote whose far end is already gone: no PipeWire is behind it.
    int pair[2] = {-1, -1};
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    QDBusUnixFileDescriptor fd(pair[0]);  // a copy of its own
    ::close(pair[0]);
    ::close(pair[1]);
    return fd;
  }

 private:
  // The request object's path for the caller's token; the Response goes out
  // after the reply, as the desktop's does.
  QDBusObjectPath answer(const QDBusMessage& msg, const QVariantMap& options, uint code, const QVariantMap& results) {
    const QString path = "/org/freedesktop/portal/desktop/request/" + senderPart(msg) + '/' +
                         options.value("handle_token").toString();
    if (FMode != "silent") {
      QTimer::singleShot(0, this, [this, path, code, results] {
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        signal << code << results;
        FBus.send(signal);
      });
    }
    return QDBusObjectPath(path);
  }

  QDBusConnection FBus;
  QString FMode;
  int FStarts = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("grant");
  qDBusRegisterMetaType<TStreamSize>();
  qDBusRegisterMetaType<TStream>();
  qDBusRegisterMetaType<QList<TStream>>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "no session bus\n");
    return 1;
  }
  TScreenCast portal(bus, mode);
  if (mode != "absent") {
    if (!bus.registerObject("/org/freedesktop/portal/desktop", &portal,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService("org.freedesktop.portal.Desktop")) {
      std::fprintf(stderr, "cannot serve the portal\n");
      return 1;
    }
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buf[256];
    if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) app.quit();
  });
  say("READY " + qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
  return app.exec();
}

#include "fakeScreenCastPortal.moc"
