/*
 * Keeps decoded pictures in one process-wide store, shared by every thread under a single mutex.
 * The key is the absolute file path plus the requested size. An entry counts only while the file's
 * size and modification time match what was recorded. Reads that fail are remembered too, so they
 * are not retried. Decoding runs with the lock released. Afterwards the result is inserted at the
 * front of a recency list, and entries are evicted from the back until the byte total fits
 * kPictureCacheBytes.
 */
#include "render/uPictureCache.h"

#include "render/uPicture.h"

#include <QDateTime>
#include <QFileInfo>

#include <list>
#include <mutex>
#include <unordered_map>

namespace inkora {

namespace {

struct TEntry {
  QString Key;
  qint64 FileSize = 0;
  qint64 Modified = 0;  // ms since the epoch
  QImage Picture;
};

// A picture that could not be read, and why.
struct TFailure {
  qint64 FileSize = 0;
  qint64 Modified = 0;
  QString Why;
};
// Failures remembered at most; a picture refused after its whole time budget
// must not cost that budget again at every redraw.
constexpr size_t kMaxFailures = 1024;

struct TCache {
  std::mutex Lock;
  std::list<TEntry> Recent;  // most recently used first
  // Points into Recent. List iterators survive splice and erasure of other nodes, so an entry is
  // only touched here when it is inserted or dropped.
  std::unordered_map<QString, std::list<TEntry>::iterator> ByKey;
  std::unordered_map<QString, TFailure> Failures;
  TPictureCacheStats Stats;

  // Keeps Bytes, ByKey and Recent in step; the caller must hold Lock.
  void Drop(std::list<TEntry>::iterator it) {
    Stats.Bytes -= it->Picture.sizeInBytes();
    ByKey.erase(it->Key);
    Recent.erase(it);
  }
};

TCache& cache() {
  static TCache c;
  return c;
}

}  // namespace

QImage CachedPicture(const QString& path, QString* error, QSize size) {
  QFileInfo info(path);
  // With caching off, size and modification time are read from the file now, not from an earlier
  // query.
  info.setCaching(false);
  if (path.isEmpty() || !info.isFile()) return LoadPicture(path, error, size);
  // For example, "/w/bg.png" at 800x600 gives "/w/bg.png\n800x600". The newline lets ForgetPicture
  // match every size of one file by prefix.
  const QString key = info.absoluteFilePath() + QLatin1Char('\n') + QString::number(size.width()) +
                      QLatin1Char('x') + QString::number(size.height());
  const qint64 fileSize = info.size();
  const qint64 modified = info.lastModified().toMSecsSinceEpoch();

  TCache& c = cache();
  {
    std::lock_guard guard(c.Lock);
    const auto found = c.ByKey.find(key);
    if (found != c.ByKey.end()) {
      const auto it = found->second;
      if (it->FileSize == fileSize && it->Modified == modified) {
        c.Recent.splice(c.Recent.begin(), c.Recent, it);
        ++c.Stats.Hits;
        if (error) error->clear();
        return it->Picture;
      }
      c.Drop(it);  // the file changed since
    }
    const auto failed = c.Failures.find(key);
    if (failed != c.Failures.end()) {
      if (failed->second.FileSize == fileSize && failed->second.Modified == modified) {
        ++c.Stats.Hits;
        if (error) *error = failed->second.Why;
        return {};
      }
      c.Failures.erase(failed);
    }
  }

  // Decoded outside the lock: other pictures are served meanwhile.
  QString why;
  QImage picture = LoadPicture(path, &why, size);
  if (error) *error = why;
  // Another thread may have stored this key while the lock was released, which is why an existing
  // entry is dropped below.
  std::lock_guard guard(c.Lock);
  ++c.Stats.Decodes;
  if (picture.isNull()) {
    // Clearing everything at the cap keeps the failure map bounded without tracking age.
    if (c.Failures.size() >= kMaxFailures) c.Failures.clear();
    c.Failures[key] = TFailure{fileSize, modified, why};
    return picture;
  }
  // A picture bigger than the whole budget would evict everything, so it is returned without being
  // kept.
  if (picture.sizeInBytes() > kPictureCacheBytes) return picture;
  if (const auto found = c.ByKey.find(key); found != c.ByKey.end()) c.Drop(found->second);
  c.Recent.push_front(TEntry{key, fileSize, modified, picture});
  c.ByKey.emplace(key, c.Recent.begin());
  c.Stats.Bytes += picture.sizeInBytes();
  while (c.Stats.Bytes > kPictureCacheBytes && c.Recent.size() > 1) c.Drop(std::prev(c.Recent.end()));
  return picture;
}

TPictureCacheStats PictureCacheStats() {
  TCache& c = cache();
  std::lock_guard guard(c.Lock);
  TPictureCacheStats s = c.Stats;
  s.Entries = int(c.Recent.size());
  return s;
}

void ClearPictureCache() {
  TCache& c = cache();
  std::lock_guard guard(c.Lock);
  c.Recent.clear();
  c.ByKey.clear();
  c.Failures.clear();
  // Hits and Decodes keep counting.
  c.Stats.Bytes = 0;
}

void ForgetPicture(const QString& path) {
  if (path.isEmpty()) return;
  // The newline keeps "/a.png" from matching "/a.png.bak".
  const QString prefix = QFileInfo(path).absoluteFilePath() + QLatin1Char('\n');
  TCache& c = cache();
  std::lock_guard guard(c.Lock);
  for (auto it = c.Recent.begin(); it != c.Recent.end();) {
    // Taken before Drop, because erasing invalidates it.
    const auto next = std::next(it);
    if (it->Key.startsWith(prefix)) c.Drop(it);
    it = next;
  }
  std::erase_if(c.Failures, [&](const auto& f) { return f.first.startsWith(prefix); });
}

}  // namespace inkora
