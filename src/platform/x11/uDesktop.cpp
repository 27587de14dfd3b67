/*
 * Answers two desktop questions through Qt: whether the platform allows the automatic pen colour,
 * and the primary screen's reserved panel.
 */
#include "platform/x11/uDesktop.h"

#include <QGuiApplication>
#include <QScreen>

namespace inkora {

bool AutoColorOffered() { return AutoColorOffered(QGuiApplication::platformName()); }

TTaskbarPos GetTaskbarPos() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return TaskbarPosFrom(screen->geometry(), screen->availableGeometry());
}

}  // namespace inkora
