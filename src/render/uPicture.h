// Reading pictures from files: raster formats through Qt's image readers, EMF
// and WMF metafiles converted to SVG and drawn with Qt SVG.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace inkora {

// Largest side, in pixels, of a drawn metafile.
inline constexpr int kMaxPictureSide = 8192;
// Largest metafile read; larger ones are refused.
inline constexpr qint64 kMaxMetafileBytes = 64 << 20;

// Reads a picture, telling its format from the content rather than the name.
// EMF and WMF metafiles are drawn on a transparent background at size, or
// when size is empty at their own size (their frame at 96 dpi); either way at
// most kMaxPictureSide pixels a side, keeping the proportions when it shrinks.
// Other formats are read at their own size and size does not apply.
// When nothing could be decoded the image is null and error, if given, gets a
// short reason; on success error is cleared. Safe to call from several threads.
QImage LoadPicture(const QString& path, QString* error = nullptr, QSize size = {});

}  // namespace inkora
