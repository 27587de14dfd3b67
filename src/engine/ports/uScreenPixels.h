// Pixels of the whole display (all screens), for the automatic pen colour.
// The platform layer reads them on X11; tests give a picture.
#pragma once

#include <QImage>
#include <QRect>

namespace inkora {

class IScreenPixels {
 public:
  virtual ~IScreenPixels() = default;
  // The display's extent in its own pixel coordinates.
  virtual QRect DisplayRect() const = 0;
  // A copy of rectangle r of the display (r lies inside DisplayRect()). A null
  // image means the display could not be read.
  virtual QImage Grab(const QRect& r) = 0;
};

}  // namespace inkora
