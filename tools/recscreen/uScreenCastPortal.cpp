#include "uScreenCastPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace inkora::recscreen {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Source types and cursor modes of the portal's bit sets.
constexpr uint kMonitor = 1;
constexpr uint kCursorEmbedded = 2;
// Keep the permission until it is revoked: the screen is chosen once.
constexpr uint kPersistUntilRevoked = 2;

// A token of ours for a request or session: unique in this process, made of
// the characters an object path element allows.
QString nextToken(const char* kind) {
  static std::atomic<int> counter{0};
  return QStringLiteral("inkora_%1_%2_%3").arg(QLatin1String(kind)).arg(::getpid()).arg(++counter);
}

// Errors that mean no portal is there to answer.
bool meansNoPortal(const QString& name) {
  static const QStringList names = {
      "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
      "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.Timeout",
      "org.freedesktop.DBus.Error.TimedOut",       "org.freedesktop.DBus.Error.UnknownMethod",
      "org.freedesktop.DBus.Error.UnknownObject",  "org.freedesktop.DBus.Error.UnknownInterface",
      "org.freedesktop.DBus.Error.Disconnected",   "org.freedesktop.DBus.Error.NoServer"};
  return names.contains(name);
}

}  // namespace

// Waits for the Response of one request.
class TPortalResponse final : public QObject {
  Q_OBJECT
 public:
  bool Answered = false;
  uint Code = 2;
  QVariantMap Results;
 public slots:
  void Response(uint code, const QVariantMap& results) {
    if (Answered) return;
    Answered = true;
    Code = code;
    Results = results;
    emit Done();
  }
 signals:
  void Done();
};

namespace {

class TSession {
 public:
  TSession(QDBusConnection& bus, const TScreenCastRequest& request, TScreenCastStream& out)
      : FBus(bus), FRequest(request), FOut(out) {}

  // The request object the portal makes for token: its path holds our
  // unique name without the colon, dots made underscores.
  QString requestPath(const QString& token) const {
    QString sender = FBus.baseService();
    if (sender.startsWith(u':')) sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return kObject + QStringLiteral("/request/") + sender + u'/' + token;
  }

  bool fail(TPortalFailure failure, const QString& detail) {
    FOut.Failure = failure;
    FOut.Detail = detail;
    return false;
  }

  // A reply's error as a failure: no portal, or the portal's own error.
  bool failOnError(const QString& method, const QDBusMessage& reply) {
    const QString detail = QStringLiteral("%1: %2 (%3)").arg(method, reply.errorMessage(), reply.errorName());
    return fail(meansNoPortal(reply.errorName()) ? TPortalFailure::NoPortal : TPortalFailure::Failed, detail);
  }

  // Calls a request method of the ScreenCast interface with options (a
  // handle token added) and waits for its Response; its results on success.
  bool request(const QString& method, QVariantList args, QVariantMap options, std::chrono::milliseconds wait,
               QVariantMap* results) {
    const QString token = nextToken("request");
    options.insert(QStringLiteral("handle_token"), token);
    args << options;
    TPortalResponse response;
    QString path = requestPath(token);
    FBus.connect(kService, path, kRequest, QStringLiteral("Response"), &response,
                 SLOT(Response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kScreenCast, method);
    call.setArguments(args);
    const QDBusMessage reply = FBus.call(call, QDBus::Block, int(FRequest.AnswerTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) {
      FBus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &response,
                      SLOT(Response(uint, QVariantMap)));
      return failOnError(method, reply);
    }
    // A portal older than predictable paths names another request object.
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path) {
      FBus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &response,
                      SLOT(Response(uint, QVariantMap)));
      path = handle;
      FBus.connect(kService, path, kRequest, QStringLiteral("Response"), &response,
                   SLOT(Response(uint, QVariantMap)));
    }
    if (!response.Answered) {
      QEventLoop loop;
      QObject::connect(&response, &TPortalResponse::Done, &loop, &QEventLoop::quit);
      QTimer::singleShot(wait, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    FBus.disconnect(kService, path, kRequest, QStringLiteral("Response"), &response,
                    SLOT(Response(uint, QVariantMap)));
    if (!response.Answered)
      return fail(TPortalFailure::NoPortal,
                  QStringLiteral("%1: no answer within %2 ms").arg(method).arg(wait.count()));
    if (response.Code == 1)
      return fail(TPortalFailure::Refused, QStringLiteral("%1: declined").arg(method));
    if (response.Code != 0)
      return fail(TPortalFailure::Failed, QStringLiteral("%1: ended with code %2").arg(method).arg(response.Code));
    *results = response.Results;
    return true;
  }

  // The cursor modes the portal offers; 0 when it does not say.
  uint cursorModes() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kScreenCast << QStringLiteral("AvailableCursorModes");
    const QDBusMessage reply = FBus.call(call, QDBus::Block, int(FRequest.AnswerTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) return 0;
    return reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
  }

  bool run() {
    if (!FBus.isConnected())
      return fail(TPortalFailure::NoPortal, QStringLiteral("no session bus: %1").arg(FBus.lastError().message()));
    QVariantMap results;
    if (!request(QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), nextToken("session")}}, FRequest.AnswerTimeout, &results))
      return false;
    FOut.Session = results.value(QStringLiteral("session_handle")).toString();
    if (FOut.Session.isEmpty())
      return fail(TPortalFailure::Failed, QStringLiteral("CreateSession: no session handle"));
    const QDBusObjectPath session(FOut.Session);

    // The whole screen, one monitor; the pointer drawn into the frames when
    // the portal can.
    QVariantMap select = {{QStringLiteral("types"), kMonitor},
                          {QStringLiteral("multiple"), false},
                          {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    if (cursorModes() & kCursorEmbedded) select.insert(QStringLiteral("cursor_mode"), kCursorEmbedded);
    if (!FRequest.RestoreToken.isEmpty()) select.insert(QStringLiteral("restore_token"), FRequest.RestoreToken);
    if (!request(QStringLiteral("SelectSources"), {QVariant::fromValue(session)}, select, FRequest.AnswerTimeout,
                 &results))
      return false;

    if (!request(QStringLiteral("Start"), {QVariant::fromValue(session), FRequest.ParentWindow}, {},
                 FRequest.ChooseTimeout, &results))
      return false;
    // A token is only good once: the newest replaces the one we sent.
    FOut.RestoreToken = results.value(QStringLiteral("restore_token")).toString();
    if (!takeStream(results.value(QStringLiteral("streams"))))
      return fail(TPortalFailure::Failed, QStringLiteral("Start: no stream"));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(session) << QVariantMap();
    const QDBusMessage reply = FBus.call(call, QDBus::Block, int(FRequest.AnswerTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) return failOnError(QStringLiteral("OpenPipeWireRemote"), reply);
    const QDBusUnixFileDescriptor fd = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    // The message's descriptor closes with it: the stream keeps a copy.
    FOut.Fd = fd.isValid() ? ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
    if (FOut.Fd < 0) return fail(TPortalFailure::Failed, QStringLiteral("OpenPipeWireRemote: no descriptor"));
    return true;
  }

  // The first stream of a(ua{sv}): its node and, when given, its size.
  bool takeStream(const QVariant& value) {
    if (!value.canConvert<QDBusArgument>()) return false;
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::ArrayType) return false;
    bool found = false;
    arg.beginArray();
    while (!arg.atEnd()) {
      uint node = 0;
      QVariantMap props;
      arg.beginStructure();
      arg >> node >> props;
      arg.endStructure();
      if (found) continue;
      found = true;
      FOut.Node = node;
      const QVariant size = props.value(QStringLiteral("size"));
      if (size.canConvert<QDBusArgument>()) {
        const QDBusArgument s = size.value<QDBusArgument>();
        if (s.currentType() == QDBusArgument::StructureType) {
          int w = 0, h = 0;
          s.beginStructure();
          s >> w >> h;
          s.endStructure();
          if (w > 0 && h > 0) FOut.Size = QSize(w, h);
        }
      }
    }
    arg.endArray();
    return found;
  }

 private:
  QDBusConnection& FBus;
  const TScreenCastRequest& FRequest;
  TScreenCastStream& FOut;
};

}  // namespace

TScreenCastStream TScreenCastPortal::Open(const TScreenCastRequest& request) {
  TScreenCastStream out;
  TSession session(FBus, request, out);
  if (!session.run()) {
    if (out.Fd >= 0) ::close(out.Fd);
    out.Fd = -1;
    // A refused or failed start still ends the session it made.
    Close(out.Session);
    out.Session.clear();
  }
  return out;
}

void TScreenCastPortal::Close(const QString& session) {
  if (session.isEmpty() || !FBus.isConnected()) return;
  // No reply is awaited: the session is over for us either way.
  FBus.send(QDBusMessage::createMethodCall(kService, session, kSession, QStringLiteral("Close")));
}

}  // namespace inkora::recscreen

#include "uScreenCastPortal.moc"
