// Apart from the rest: Xlib's macros (None, Status, ...) clash with our names.
#include "uScreenSource.h"

#include <X11/Xlib.h>

namespace inkora::recscreen {

QSize XScreenSize() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return {};
  const int s = DefaultScreen(dpy);
  const QSize size(DisplayWidth(dpy, s), DisplayHeight(dpy, s));
  XCloseDisplay(dpy);
  return size;
}

}  // namespace inkora::recscreen
