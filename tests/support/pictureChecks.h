// Checks of pictures by their meaning: dark pixels and the box of ink.
#pragma once

#include <QImage>
#include <QRect>

namespace inkora::test {

inline bool IsDark(QRgb c) { return qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128; }

// Bounding box of the pixels that differ from bg.
inline QRect ChangedBox(const QImage& img, QRgb bg) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != (bg & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

// Bounding box of the pixels that differ from white.
inline QRect InkBox(const QImage& img) { return ChangedBox(img, qRgb(255, 255, 255)); }

}  // namespace inkora::test
