// Fuzz target for reading pictures: any bytes are decoded as a picture file
// is, the content deciding the format (EMF, WMF, SVG compressed or not, and
// Qt's raster formats), under every bound but the time, for which the
// fuzzer's own time-out stands. Nothing may fault; a picture that cannot be
// read says why, and a drawn one keeps to the size bounds.
#include "render/uPicture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Text in SVG drawings and metafiles needs the font database.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int count = *argc;
  static QGuiApplication app(count, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // Drawn at their own size, or (odd lengths) at a size asked for.
  const QSize asked = size % 2 ? QSize(64, 48) : QSize();
  QString error;
  const QImage image = inkora::DecodePicture(bytes, &error, asked);
  if (image.isNull()) {
    Check(!error.isEmpty());
  } else {
    Check(error.isEmpty());
    Check(image.width() > 0 && image.height() > 0);
    Check(image.sizeInBytes() <= qsizetype(256) << 20);
  }
  return 0;
}
