// Fuzz target for the encoding-profile reader: any bytes must parse without
// a fault, into a frame size within bounds, and the same text read as UTF-16
// says the same.
#include "platform/media/uProfile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const inkora::TMediaProfile p = inkora::ParseMediaProfile(bytes);
  Check(p.Width >= 0 && p.Width <= 16384 && p.Height >= 0 && p.Height <= 16384);
  Check(p.FrameDuration >= 0 && p.AudioBitrate >= 0 && p.VideoBitrate >= 0);
  if (!p.Valid) Check(p.Width == 0 && p.Height == 0);
  // Valid UTF-8 text reads the same from its UTF-16 form with a byte-order mark.
  const QString text = QString::fromUtf8(bytes);
  const bool plain = text.toUtf8() == bytes && !text.contains(QChar(0)) && !text.startsWith(QChar(0xFEFF));
  if (p.Valid && plain && bytes.size() * 2 + 2 <= inkora::kMaxProfileSize) {
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const inkora::TMediaProfile q = inkora::ParseMediaProfile(utf16);
    Check(q.Valid && q.Width == p.Width && q.Height == p.Height && q.FrameDuration == p.FrameDuration);
  }
  return 0;
}
