// Reading pictures from files: raster formats through Qt's image readers, EMF
// and WMF metafiles converted to SVG, and SVG itself, drawn with Qt SVG once
// the drawing is made safe (no other file is ever read for it).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>

namespace inkora {

// Largest side, in pixels, of a drawn metafile or SVG.
inline constexpr int kMaxPictureSide = 8192;
// Largest metafile read; larger ones are refused.
inline constexpr qint64 kMaxMetafileBytes = 64 << 20;
// Largest picture file of any kind read.
inline constexpr qint64 kMaxPictureFileBytes = qint64(256) << 20;
// Time a picture may take to decode, in processor time of its worker; a
// picture that takes longer is refused as too complex.
inline constexpr std::chrono::milliseconds kPictureTimeBudget{1000};

// Reads a picture, telling its format from the content rather than the name.
// EMF and WMF metafiles and SVG drawings are drawn on a transparent
// background at size, or when size is empty at their own size (a metafile's
// frame at 96 dpi); either way at most kMaxPictureSide pixels a side, keeping
// the proportions when it shrinks. Other formats are read at their own size
// and size does not apply.
// The decoding runs on a worker of its own and is abandoned after
// kPictureTimeBudget; no picture makes the caller wait much longer.
// When nothing could be decoded the image is null and error, if given, gets a
// short reason; on success error is cleared. Safe to call from several threads.
QImage LoadPicture(const QString& path, QString* error = nullptr, QSize size = {});

// The decoding of LoadPicture for a file's bytes, on the calling thread and
// without the time budget (every other bound holds).
QImage DecodePicture(const QByteArray& bytes, QString* error = nullptr, QSize size = {});

// The time budget of LoadPicture from now on (tests set a short one).
void SetPictureTimeBudget(std::chrono::milliseconds budget);

}  // namespace inkora
