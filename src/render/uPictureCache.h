// Decoded pictures kept by file, so a redraw does not read and decode every
// note background, logo and image again. An entry is used while its file
// keeps the size and modification time it had when it was read; the cache
// holds at most kPictureCacheBytes and forgets the least recently used first.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace inkora {

inline constexpr qint64 kPictureCacheBytes = qint64(256) << 20;

// LoadPicture through the cache: the same answer, decoded once per file
// version and requested size. A picture that cannot be read is not kept, but
// its reason is: it is given again, without decoding, until the file changes.
// Safe to call from several threads.
QImage CachedPicture(const QString& path, QString* error = nullptr, QSize size = {});

struct TPictureCacheStats {
  int64_t Decodes = 0;  // pictures read from their file
  int64_t Hits = 0;     // answers from the cache
  qint64 Bytes = 0;     // held now
  int Entries = 0;
};
TPictureCacheStats PictureCacheStats();
// Forgets every picture (the counters stay).
void ClearPictureCache();
// Forgets the pictures of one file, at every size: a picture used once (a
// note background of an export) need not take the room of others.
void ForgetPicture(const QString& path);

}  // namespace inkora
