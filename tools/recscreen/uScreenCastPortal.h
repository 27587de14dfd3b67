// The desktop's ScreenCast portal (org.freedesktop.portal.ScreenCast) over
// D-Bus: asks for the whole screen, remembered across runs by a restore
// token, and hands back a PipeWire remote and the stream's node on it.
//
// Each request of the portal answers with a Response signal on a request
// object whose path the caller can predict from its unique name and a token
// of its own; the signal is subscribed to before the call so that an early
// answer is not lost. Waits run a local event loop (no user input) bounded by
// the request's timeouts.
#pragma once

#include <QDBusConnection>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>

namespace inkora::recscreen {

enum class TPortalFailure : uint8_t {
  None,
  NoPortal,  // nothing answered: no portal on the bus, or no answer in time
  Refused,   // the person (or the desktop) declined to share the screen
  Failed,    // the portal answered with an error
};

struct TScreenCastRequest {
  QString RestoreToken;  // the token of an earlier run; empty: the person chooses
  QString ParentWindow;  // "x11:<hex id>" of the window the chooser belongs to, or empty
  // A reply to each call and the answer of each quick request.
  std::chrono::milliseconds AnswerTimeout{10000};
  // The answer of Start, which waits for the person at the desktop's chooser.
  std::chrono::milliseconds ChooseTimeout{180000};
};

struct TScreenCastStream {
  TPortalFailure Failure = TPortalFailure::None;
  QString Detail;         // what went wrong, in technical words
  int Fd = -1;            // the PipeWire remote; the caller closes it
  uint32_t Node = 0;      // the stream's node
  QSize Size;             // of the stream, when the portal says it
  QString RestoreToken;   // the portal's new token; empty when it gave none
  QString Session;        // the session's object path, to close it
};

class TScreenCastPortal {
 public:
  // The portal on bus, which must stay connected for as long as the stream
  // is used: the portal ends a session whose client left.
  explicit TScreenCastPortal(QDBusConnection bus) : FBus(std::move(bus)) {}

  TScreenCastStream Open(const TScreenCastRequest& request);
  // Ends the session (harmless for an empty or ended one).
  void Close(const QString& session);

 private:
  QDBusConnection FBus;
};

}  // namespace inkora::recscreen
