// A fast writer of standard PNG files for note pictures: 8-bit RGB, every row
// filtered against the row above, deflated at the fastest level. Board
// pictures (large even areas and thin strokes) come out small, several times
// faster than a general-purpose encoder writes them.
#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace inkora {

// Standard: zlib with run-length matching, the bytes project files carry.
// Fast: a faster deflater for pictures written once for the user; other
// bytes, the same pixels.
enum class TPngDeflater { Standard, Fast };

// Writes the picture's colours (alpha is dropped) as a PNG stream. False with
// *error when the picture is empty or the device refuses the bytes.
bool WritePng(const QImage& picture, QIODevice& out, QString* error = nullptr,
              TPngDeflater deflater = TPngDeflater::Standard);

}  // namespace inkora
