#include "formats/uArchive.h"

#include "base/uIniFile.h"
#include "base/uLang.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <isa-l/igzip_lib.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace inkora {
namespace {

constexpr double kProgressStep = 1.0 / 10000.0;
constexpr size_t kCopyBuffer = 64 * 1024;
// Members are deflated here, at the fastest level of the ISA-L deflater, and
// handed to libzip already compressed: a project's streams and note
// pictures deflate several times faster than with zlib's fastest level (and
// some twenty times faster than at libzip's default), for an archive a few
// per cent larger.
constexpr int kDeflateLevel = 1;
constexpr size_t kDeflateReadChunk = size_t(1) << 20;

// Suffixes of formats that are compressed already; members with them are stored.
constexpr const char* kStoreOnlySuffixes[] = {
    "GIF", "PNG", "Z",   "ZIP", "ZOO", "ARC", "LZH",  "ARJ", "TAZ", "TGZ", "LHA", "RAR", "ACE",
    "CAB", "GZ",  "GZIP", "JAR", "EXE", "JPG", "JPEG", "7Z",  "MP3", "WMV", "WMA", "DVR", "AVI"};

QString ErrnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Passes progress on to the caller's function: clamped to 0..1, rising, in
// steps of at least 1/10000, and 1 exactly once at the end.
class TProgressReporter {
 public:
  explicit TProgressReporter(const TArchiveProgress& sink) : sink_(sink) {}
  void Report(double fraction) {
    if (!sink_) return;
    if (!(fraction >= 0.0)) fraction = 0.0;  // also NaN
    if (fraction > 1.0) fraction = 1.0;
    const bool finish = fraction == 1.0 && last_ < 1.0;
    if (!finish && fraction < last_ + kProgressStep) return;
    last_ = fraction;
    sink_(fraction);
  }
  void Finish() { Report(1.0); }

 private:
  const TArchiveProgress& sink_;
  double last_ = -1.0;
};

// Closes a descriptor when it goes out of scope.
struct TFd {
  int fd = -1;
  TFd() = default;
  explicit TFd(int f) : fd(f) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() { reset(); }
  void reset(int f = -1) {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

bool WriteAll(int fd, const char* data, size_t size, int& err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

QString StripTrailingSlashes(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// ---------------------------------------------------------------------------
// Writing

// One file of the folder as a libzip source. The file is opened only when
// libzip reads it, without following a link, and must still be a regular file.
struct TFolderFileSource {
  QByteArray path;
  uint64_t size = 0;
  time_t mtime = 0;
  int fd = -1;
  zip_error_t error;
};

zip_int64_t FolderFileCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<TFolderFileSource*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN: {
      const int fd = ::open(s->path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        zip_error_set(&s->error, ZIP_ER_OPEN, errno);
        return -1;
      }
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        zip_error_set(&s->error, ZIP_ER_OPEN, EINVAL);
        return -1;
      }
      s->fd = fd;
      return 0;
    }
    case ZIP_SOURCE_READ: {
      for (;;) {
        const ssize_t n = ::read(s->fd, data, len);
        if (n >= 0) return n;
        if (errno != EINTR) {
          zip_error_set(&s->error, ZIP_ER_READ, errno);
          return -1;
        }
      }
    }
    case ZIP_SOURCE_CLOSE:
      if (s->fd >= 0) ::close(s->fd);
      s->fd = -1;
      return 0;
    case ZIP_SOURCE_STAT: {
      if (len < sizeof(zip_stat_t)) {
        zip_error_set(&s->error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      st->size = s->size;
      st->mtime = s->mtime;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      if (s->fd >= 0) ::close(s->fd);
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// One file of the folder deflated, as a libzip source of compressed data:
// its stat names the method, both sizes and the CRC-32, so libzip copies the
// bytes as they are. The file is deflated when libzip first asks about it
// (opened without following a link, still a regular file), and the deflated
// bytes are let go once libzip has read them.
struct TDeflatedFileSource {
  QByteArray path;
  uint64_t size = 0;  // as listed; the deflate finds the size read
  time_t mtime = 0;
  bool deflated = false;
  uint64_t readSize = 0;
  uint32_t crc = 0;
  uint64_t compSize = 0;
  std::vector<uint8_t> data;
  size_t pos = 0;
  zip_error_t error;

  bool Deflate() {
    data.clear();
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      zip_error_set(&error, ZIP_ER_OPEN, errno);
      return false;
    }
    TFd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      zip_error_set(&error, ZIP_ER_OPEN, EINVAL);
      return false;
    }
    isal_zstream z;
    isal_deflate_init(&z);
    std::vector<uint8_t> levelBuf(ISAL_DEF_LVL1_DEFAULT);
    z.level = kDeflateLevel;
    z.level_buf = levelBuf.data();
    z.level_buf_size = uint32_t(levelBuf.size());
    z.gzip_flag = IGZIP_DEFLATE;  // raw deflate, as a zip member holds it
    z.flush = NO_FLUSH;
    std::vector<uint8_t> in(kDeflateReadChunk);
    uLong sum = crc32(0L, Z_NULL, 0);
    uint64_t total = 0;
    data.resize(std::max<size_t>(size_t(st.st_size) / 3, 4096));
    size_t used = 0;
    for (;;) {
      ssize_t n;
      do n = ::read(fd, in.data(), in.size());
      while (n < 0 && errno == EINTR);
      if (n < 0) {
        zip_error_set(&error, ZIP_ER_READ, errno);
        return false;
      }
      sum = crc32(sum, in.data(), uInt(n));
      total += uint64_t(n);
      z.next_in = in.data();
      z.avail_in = uint32_t(n);
      z.end_of_stream = n == 0 ? 1 : 0;
      do {
        if (data.size() - used < 64 * 1024) data.resize(data.size() * 2);
        z.next_out = data.data() + used;
        z.avail_out = uint32_t(std::min<size_t>(data.size() - used, size_t(1) << 30));
        const uint32_t room = z.avail_out;
        if (isal_deflate(&z) != COMP_OK) {
          zip_error_set(&error, ZIP_ER_COMPRESSED_DATA, 0);
          return false;
        }
        used += room - z.avail_out;
      } while (z.avail_in > 0 || (n == 0 && z.internal_state.state != ZSTATE_END));
      if (n == 0) break;
    }
    data.resize(used);
    readSize = total;
    crc = uint32_t(sum);
    compSize = used;
    deflated = true;
    return true;
  }
};

zip_int64_t DeflatedFileCallback(void* userdata, void* out, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<TDeflatedFileSource*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // Deflated again if libzip reads a second time after letting go.
      if ((!s->deflated || s->data.size() != s->compSize) && !s->Deflate()) return -1;
      s->pos = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const size_t n = size_t(std::min<zip_uint64_t>(len, s->data.size() - s->pos));
      std::memcpy(out, s->data.data() + s->pos, n);
      s->pos += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
      // Written into the archive: the bytes are not needed any more.
      s->data.clear();
      s->data.shrink_to_fit();
      return 0;
    case ZIP_SOURCE_STAT: {
      if (len < sizeof(zip_stat_t)) {
        zip_error_set(&s->error, ZIP_ER_INVAL, 0);
        return -1;
      }
      if (!s->deflated && !s->Deflate()) return -1;
      auto* st = static_cast<zip_stat_t*>(out);
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
      st->size = s->readSize;
      st->comp_size = s->compSize;
      st->comp_method = ZIP_CM_DEFLATE;
      st->crc = s->crc;
      st->mtime = s->mtime;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, out, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

void ZipProgressCallback(zip_t*, double progress, void* userdata) {
  // libzip's last report may fall short of 1; the caller finishes after the rename.
  static_cast<TProgressReporter*>(userdata)->Report(std::min(progress, 1.0 - kProgressStep));
}

struct TFolderEntry {
  QByteArray name;  // file system bytes
  uint64_t size = 0;
  time_t mtime = 0;
};

// Mode for a new archive: what open(0666) would give under the umask.
mode_t NewFileMode() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(0666 & ~mask);
      }
    }
  }
  return 0644;
}

// Writes an archive without members: the end record alone.
bool WriteEmptyArchive(const QByteArray& path, int& err) {
  const char eocd[22] = {'P', 'K', 5, 6};
  TFd fd(::open(path.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd < 0) {
    err = errno;
    return false;
  }
  if (!WriteAll(fd.fd, eocd, sizeof eocd, err)) return false;
  if (::close(fd.release()) != 0) {
    err = errno;
    return false;
  }
  return true;
}

}  // namespace

bool IsStoreOnlyName(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  const QStringView suffix = QStringView(name).mid(dot + 1);
  for (const char* s : kStoreOnlySuffixes) {
    if (suffix.compare(QLatin1StringView(s), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

namespace {

// Whether name is one of our temporary files of a save: the prefix, six
// characters of mkstemp, and possibly the archive library's own ".XXXXXX".
// Returns the length of the mkstemp part's name (prefix + 6), 0 for no match.
qsizetype TempBaseLength(const QByteArray& name, const QByteArray& prefix) {
  if (!name.startsWith(prefix)) return 0;
  const qsizetype rest = name.size() - prefix.size();
  if (rest == 6) return name.size();
  if (rest == 13 && name[prefix.size() + 6] == '.') return prefix.size() + 6;
  return 0;
}

// A save in progress holds a lock on its temporary file; one that was
// killed left it unlocked. Removes the leftovers of earlier saves of this
// target: only our own pattern, only regular files of this user, only those
// no save holds.
void RemoveStaleTempFiles(const QByteArray& dirPath, const QByteArray& prefix) {
  TFd dfd(::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.fd < 0) return;
  const int dirFd = ::fcntl(dfd.fd, F_DUPFD_CLOEXEC, 0);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  std::vector<QByteArray> stale;
  while (const dirent* e = ::readdir(dir)) {
    const QByteArray name(e->d_name);
    const qsizetype baseLength = TempBaseLength(name, prefix);
    if (baseLength == 0) continue;
    struct stat st {};
    if (::fstatat(dfd.fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // In use while its base file is locked by the save that made it.
    TFd base(::openat(dfd.fd, name.left(baseLength).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (base.fd >= 0 && ::flock(base.fd, LOCK_EX | LOCK_NB) != 0) continue;
    stale.push_back(name);
  }
  ::closedir(dir);
  for (const QByteArray& name : stale) ::unlinkat(dfd.fd, name.constData(), 0);
}

}  // namespace

TArchiveResult ZipFolder(const QString& folder, const QString& archivePath,
                         const TArchiveProgress& progress, const TUnzipLimits& limits) {
  TArchiveResult result;
  TProgressReporter reporter(progress);
  const QFileInfo target(archivePath);
  const QString targetName = target.fileName();
  auto fail = [&](const QString& why) {
    result.Ok = false;
    result.Members.clear();
    result.Message = Str(kInkoraCannotSave).arg(archivePath, why);
    return result;
  };
  if (targetName.isEmpty()) return fail(Str(kInkoraNoFileName));
  const QByteArray targetDir = QFile::encodeName(target.absolutePath());
  const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
  const QByteArray folderPath = QFile::encodeName(StripTrailingSlashes(folder));

  // The target itself and our own leftovers are never zipped into it.
  struct stat targetSt {};
  const bool targetExists = ::stat(targetPath.constData(), &targetSt) == 0;
  const QByteArray tempPrefix = "." + QFile::encodeName(targetName).left(128) + ".tmp-";
  struct stat folderSt {}, targetDirSt {};
  const bool sameFolder = ::stat(folderPath.constData(), &folderSt) == 0 &&
                          ::stat(targetDir.constData(), &targetDirSt) == 0 &&
                          folderSt.st_dev == targetDirSt.st_dev &&
                          folderSt.st_ino == targetDirSt.st_ino;

  // The regular files directly in the folder, in name order.
  std::vector<TFolderEntry> files;
  {
    TFd dfd(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.fd < 0) return fail(Str(kInkoraCannotReadFolder).arg(folder, ErrnoText(errno)));
    DIR* dir = ::fdopendir(dfd.fd);
    if (!dir) return fail(Str(kInkoraCannotReadFolder).arg(folder, ErrnoText(errno)));
    dfd.release();
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
      const QByteArray name(e->d_name);
      struct stat st {};
      if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISREG(st.st_mode)) continue;  // folders, links, devices
      if (targetExists && st.st_dev == targetSt.st_dev && st.st_ino == targetSt.st_ino) continue;
      if (sameFolder && name.startsWith(tempPrefix)) continue;
      if (name.contains('\\')) {
        ::closedir(dir);
        return fail(Str(kInkoraNameNotStorable).arg(QFile::decodeName(name)));
      }
      files.push_back({name, uint64_t(st.st_size), st.st_mtime});
      errno = 0;
    }
    const int readErr = errno;
    ::closedir(dir);
    if (readErr != 0) return fail(Str(kInkoraCannotReadFolder).arg(folder, ErrnoText(readErr)));
  }
  std::sort(files.begin(), files.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });

  // Never write an archive that opening refuses.
  {
    const QString& tooLarge = Str(kInkoraTooLargeToOpenAgain);
    if (files.size() > limits.MaxMembers)
      return fail(tooLarge.arg(Str(kInkoraTooManyFiles).arg(files.size()).arg(limits.MaxMembers)));
    uint64_t total = 0;
    for (const TFolderEntry& f : files) {
      // One arg() call: a "%2" in the file name stays as it is.
      if (f.size > limits.MaxMemberBytes)
        return fail(tooLarge.arg(Str(kInkoraFileHoldsTooMuch).arg(QFile::decodeName(f.name), QString::number(f.size),
                                                        QString::number(limits.MaxMemberBytes))));
      total += f.size;  // each term is bounded, no overflow
    }
    if (total > limits.MaxTotalBytes)
      return fail(tooLarge.arg(Str(kInkoraTooManyBytes).arg(total).arg(limits.MaxTotalBytes)));
  }

  // The temporary file beside the target, locked while this save runs.
  RemoveStaleTempFiles(targetDir, tempPrefix);
  QByteArray tempPath = targetDir + "/" + tempPrefix + "XXXXXX";
  TFd tempLock(::mkostemp(tempPath.data(), O_CLOEXEC));
  if (tempLock.fd < 0) return fail(ErrnoText(errno));
  ::flock(tempLock.fd, LOCK_EX | LOCK_NB);
  bool keepTemp = false;
  struct TTempGuard {
    const QByteArray& path;
    bool& keep;
    ~TTempGuard() {
      if (!keep) ::unlink(path.constData());
    }
  } tempGuard{tempPath, keepTemp};

  reporter.Report(0.0);
  int err = 0;
  if (files.empty()) {
    if (!WriteEmptyArchive(tempPath, err)) return fail(ErrnoText(err));
  } else {
    int zerr = 0;
    zip_t* za = zip_open(tempPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, zerr);
      const QString why = QString::fromUtf8(zip_error_strerror(&ze));
      zip_error_fini(&ze);
      return fail(why);
    }
    auto discard = [&](const QString& why) {
      zip_discard(za);
      return fail(why);
    };
    for (const TFolderEntry& f : files) {
      const QString name = QFile::decodeName(f.name);
      const bool store = IsStoreOnlyName(name);
      zip_source_t* src = nullptr;
      zip_error_t* srcError = nullptr;
      if (store) {
        auto* ctx = new TFolderFileSource;
        ctx->path = folderPath + "/" + f.name;
        ctx->size = f.size;
        ctx->mtime = f.mtime;
        zip_error_init(&ctx->error);
        srcError = &ctx->error;
        src = zip_source_function(za, FolderFileCallback, ctx);
        if (!src) {
          zip_error_fini(srcError);
          delete ctx;
        }
      } else {
        auto* ctx = new TDeflatedFileSource;
        ctx->path = folderPath + "/" + f.name;
        ctx->size = f.size;
        ctx->mtime = f.mtime;
        zip_error_init(&ctx->error);
        srcError = &ctx->error;
        src = zip_source_function(za, DeflatedFileCallback, ctx);
        if (!src) {
          zip_error_fini(srcError);
          delete ctx;
        }
      }
      if (!src) return discard(QString::fromUtf8(zip_strerror(za)));
      const zip_int64_t index = zip_file_add(za, f.name.constData(), src, ZIP_FL_ENC_GUESS);
      if (index < 0) {
        zip_source_free(src);
        return discard(QString::fromUtf8(zip_strerror(za)));
      }
      // A deflated member's source brings its data compressed already.
      if (zip_set_file_compression(za, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
        return discard(QString::fromUtf8(zip_strerror(za)));
      result.Members.push_back(name);
    }
    zip_register_progress_callback_with_state(za, kProgressStep, ZipProgressCallback, nullptr,
                                              &reporter);
    if (zip_close(za) != 0) return discard(QString::fromUtf8(zip_strerror(za)));
  }

  // Flush to the disk, give the file the mode the target had (or a new file's
  // mode), then put it in the target's place and make the rename durable.
  {
    TFd fd(::open(tempPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd < 0) return fail(ErrnoText(errno));
    const mode_t mode = targetExists ? (targetSt.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd.fd, mode) != 0 || ::fsync(fd.fd) != 0) return fail(ErrnoText(errno));
  }
  if (::rename(tempPath.constData(), targetPath.constData()) != 0) return fail(ErrnoText(errno));
  keepTemp = true;  // it is the target now
  {
    TFd dfd(::open(targetDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.fd >= 0) ::fsync(dfd.fd);
  }
  result.Ok = true;
  reporter.Finish();
  return result;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Why a member name is not a bare file name; empty when it is one.
QString BadNameReason(const QByteArray& raw, const QString& name) {
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return Str(kInkoraRefusedPath);
  // Empty, "." or "..", a zero character, too long for the file system.
  if (raw.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QChar(0)) || QFile::encodeName(name).size() > NAME_MAX)
    return Str(kInkoraRefusedBadName);
  return {};
}

// Why the member's file attributes are refused: a link, a folder, a device.
QString BadAttributesReason(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
    return Str(kInkoraNotPlainFile);
  const mode_t type = mode_t(attributes >> 16) & S_IFMT;
  if (type == S_IFLNK) return Str(kInkoraRefusedSymlink);
  if (type != 0 && type != S_IFREG) return Str(kInkoraNotPlainFile);
  if (opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_WINDOWS_NTFS || opsys == ZIP_OPSYS_VFAT) {
    if (attributes & 0x10) return Str(kInkoraNotPlainFile);
  }
  return {};
}

QString ZipOpenErrorText(int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return Str(kInkoraNotZip);
    case ZIP_ER_EXISTS:  // a name written twice, when opening without the check fails as well
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
      return Str(kInkoraArchiveDamaged);
    default: {
      zip_error_t ze;
      zip_error_init_with_code(&ze, code);
      const QString text = QString::fromUtf8(zip_error_strerror(&ze));
      zip_error_fini(&ze);
      return text;
    }
  }
}

struct TMemberPlan {
  zip_uint64_t index = 0;
  QString name;
  QByteArray fsName;
  uint64_t size = 0;
  bool superseded = false;  // a later member has the same name
  bool deflated = false;
  uint32_t crc = 0;
};

// A member's bytes in pieces. Deflated members are inflated here from their
// raw bytes, about twice as fast as the archive library inflates them, with
// the CRC checked at the end; any other method goes through the library.
class TMemberReader {
 public:
  TMemberReader(zip_t* za, const TMemberPlan& m) : za_(za), m_(m) {}
  TMemberReader(const TMemberReader&) = delete;
  TMemberReader& operator=(const TMemberReader&) = delete;
  ~TMemberReader() {
    if (zf_) zip_fclose(zf_);
  }

  bool Open(QString& why) {
    zf_ = zip_fopen_index(za_, m_.index, m_.deflated ? ZIP_FL_COMPRESSED : 0);
    if (!zf_)
      return fail(why, Str(kInkoraCannotReadMember).arg(m_.name, QString::fromUtf8(zip_strerror(za_))));
    if (m_.deflated) {
      state_ = std::make_unique<inflate_state>();
      isal_inflate_init(state_.get());
      state_->crc_flag = ISAL_GZIP_NO_HDR;  // raw deflate; the CRC-32 of what comes out
      input_.resize(kInflateInput);
    }
    return true;
  }

  // The next piece; empty after the last.
  bool Next(QByteArray& piece, QString& why) {
    return m_.deflated ? inflateNext(piece, why) : readNext(piece, why);
  }

  bool Close(QString& why) {
    zip_file_t* zf = zf_;
    zf_ = nullptr;
    if (zip_fclose(zf) != 0) return fail(why, damaged());
    if (m_.deflated && state_->crc != m_.crc) return fail(why, damaged());
    return true;
  }

 private:
  static constexpr qsizetype kPiece = 1 << 20;
  static constexpr size_t kInflateInput = 256 * 1024;

  static bool fail(QString& why, const QString& text) {
    why = text;
    return false;
  }
  // The member is damaged; detail: what the archive library says of it.
  QString damaged(const char* detail = nullptr) const {
    const QString text = Str(kInkoraMemberDamaged).arg(m_.name);
    return detail ? text + QStringLiteral(": ") + QString::fromUtf8(detail) : text;
  }

  bool readNext(QByteArray& piece, QString& why) {
    piece.resize(qsizetype(kCopyBuffer));
    const zip_int64_t n = zip_fread(zf_, piece.data(), zip_uint64_t(piece.size()));
    if (n < 0)
      return fail(why, damaged(zip_file_strerror(zf_)));
    piece.resize(qsizetype(n));
    return true;
  }

  bool inflateNext(QByteArray& piece, QString& why) {
    inflate_state& z = *state_;
    if (z.block_state == ISAL_BLOCK_FINISH) {
      piece.clear();
      return true;
    }
    piece.resize(kPiece);
    z.next_out = reinterpret_cast<uint8_t*>(piece.data());
    z.avail_out = uint32_t(piece.size());
    while (z.avail_out > 0 && z.block_state != ISAL_BLOCK_FINISH) {
      if (z.avail_in == 0) {
        if (inputEnd_) return fail(why, damaged());  // the stream stops before its end
        const zip_int64_t n = zip_fread(zf_, input_.data(), input_.size());
        if (n < 0)
          return fail(why, damaged(zip_file_strerror(zf_)));
        if (n == 0) inputEnd_ = true;
        z.next_in = input_.data();
        z.avail_in = uint32_t(n);
      }
      if (isal_inflate(&z) < 0) return fail(why, damaged());
    }
    piece.resize(piece.size() - qsizetype(z.avail_out));
    return true;
  }

  zip_t* za_;
  const TMemberPlan& m_;
  zip_file_t* zf_ = nullptr;
  std::unique_ptr<inflate_state> state_;
  std::vector<uint8_t> input_;
  bool inputEnd_ = false;
};

}  // namespace

namespace {

// UnzipToFolder; only (when given) names the members taken, the others are
// checked as every member is and left in the archive.
TArchiveResult unzip(const QString& archivePath, const QString& folder, const TUnzipLimits& limits,
                     const TArchiveProgress& progress, const TMemberSinks& sinks, const QSet<QString>* only,
                     QHash<QString, uint64_t>* all) {
  TArchiveResult result;
  TProgressReporter reporter(progress);
  auto fail = [&](const QString& why) {
    result.Ok = false;
    result.Members.clear();
    result.Message = Str(kInkoraCannotOpen).arg(archivePath, why);
    return result;
  };

  TFd afd(::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC));
  if (afd.fd < 0) return fail(ErrnoText(errno));
  struct stat ast {};
  if (::fstat(afd.fd, &ast) != 0) return fail(ErrnoText(errno));
  if (!S_ISREG(ast.st_mode)) return fail(Str(kInkoraNotRegularFile));
  if (ast.st_size == 0) return fail(Str(kInkoraFileEmpty));
  if (ast.st_size < 22) return fail(Str(kInkoraNotZip));

  // Checked for consistency; an archive whose only fault is a name written
  // twice is opened again without that check, and the last copy of the name
  // is extracted, as extracting overwriting gives.
  auto open = [&](int flags, int& zerr) -> zip_t* {
    const int fd = ::fcntl(afd.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      zerr = ZIP_ER_READ;
      return nullptr;
    }
    zip_t* opened = zip_fdopen(fd, flags, &zerr);
    if (!opened) ::close(fd);  // libzip owns it only on success
    return opened;
  };
  int zerr = 0;
  zip_t* za = open(ZIP_CHECKCONS, zerr);
  if (!za && zerr == ZIP_ER_EXISTS) za = open(0, zerr);
  if (!za) return fail(ZipOpenErrorText(zerr));
  struct TArchiveCloser {
    zip_t* za;
    ~TArchiveCloser() { zip_discard(za); }
  } closer{za};

  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return fail(Str(kInkoraArchiveDamaged));
  if (uint64_t(count) > limits.MaxMembers) return fail(Str(kInkoraTooManyMembers).arg(count).arg(limits.MaxMembers));

  // Check every member before anything is written.
  std::vector<TMemberPlan> plan;
  plan.reserve(size_t(count));
  QHash<QString, size_t> seen;  // name -> its latest entry in plan
  uint64_t total = 0;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
      return fail(Str(kInkoraArchiveDamaged));
    const QByteArray raw(st.name);
    const QString name = DecodeUtf8OrCp1252(raw);
    const QString shown = name.left(80);
    if (const QString why = BadNameReason(raw, name); !why.isEmpty())
      return fail(Str(kInkoraMemberRefused).arg(shown, why));
    if (const QString why = BadAttributesReason(za, i); !why.isEmpty())
      return fail(Str(kInkoraMemberRefused).arg(shown, why));
    if (((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) ||
        !(st.valid & ZIP_STAT_COMP_METHOD) || !zip_compression_method_supported(zip_int32_t(st.comp_method), 0))
      return fail(Str(kInkoraMemberEncrypted).arg(shown));
    if (st.size > limits.MaxMemberBytes) return fail(Str(kInkoraMemberTooLarge).arg(shown).arg(limits.MaxMemberBytes));
    // A name written twice is extracted overwriting: the last copy counts.
    if (const auto earlier = seen.constFind(name); earlier != seen.constEnd()) {
      total -= plan[*earlier].size;
      plan[*earlier].size = 0;
      plan[*earlier].superseded = true;
    }
    seen.insert(name, plan.size());
    total += st.size;  // each term is bounded, no overflow
    if (total > limits.MaxTotalBytes)
      return fail(Str(kInkoraMembersTooLarge).arg(limits.MaxTotalBytes));
    plan.push_back({i, name, QFile::encodeName(name), st.size, false,
                    st.comp_method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_CRC), st.crc});
  }
  if (all) {
    all->clear();
    for (const TMemberPlan& m : plan)
      if (!m.superseded) all->insert(m.name, m.size);
  }
  if (only) {
    // Members not taken count for nothing: the progress runs over those taken.
    total = 0;
    for (TMemberPlan& m : plan) {
      if (!m.superseded && !only->contains(m.name) && !sinks.contains(m.name)) m.superseded = true;
      if (!m.superseded) total += m.size;
    }
  }

  TFd dfd(::open(QFile::encodeName(StripTrailingSlashes(folder)).constData(),
                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dfd.fd < 0)
    return fail(Str(kInkoraCannotExtract).arg(folder, ErrnoText(errno)));

  // Extract; on any failure remove every file made so far.
  std::vector<QByteArray> created;
  auto undo = [&](const QString& why) {
    for (const QByteArray& n : created) ::unlinkat(dfd.fd, n.constData(), 0);
    return fail(why);
  };
  uint64_t done = 0;
  reporter.Report(0.0);
  for (const TMemberPlan& m : plan) {
    if (m.superseded) continue;
    IMemberSink* sink = sinks.value(m.name, nullptr);
    TFd outFd;
    if (!sink) {
      const int out = ::openat(dfd.fd, m.fsName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (out < 0) {
        const int e = errno;
        return undo(Str(kInkoraCannotExtract).arg(m.name, ErrnoText(e)));
      }
      outFd.reset(out);
      created.push_back(m.fsName);
    }
    QString why;
    if (sink && !sink->Begin(m.size, &why)) return undo(why);

    TMemberReader reader(za, m);
    if (!reader.Open(why)) return undo(why);
    uint64_t written = 0;
    for (;;) {
      QByteArray piece;
      if (!reader.Next(piece, why)) return undo(why);
      if (piece.isEmpty()) break;
      const uint64_t n = uint64_t(piece.size());
      // The header's size is not believed: count what actually comes out.
      written += n;
      if (written > m.size || written > limits.MaxMemberBytes || done + n > limits.MaxTotalBytes)
        return undo(Str(kInkoraMemberLongerThanClaimed).arg(m.name));
      if (sink) {
        if (!sink->Take(std::move(piece), &why)) return undo(why);
      } else {
        int e = 0;
        if (!WriteAll(outFd.fd, piece.constData(), size_t(n), e))
          return undo(Str(kInkoraCannotExtract).arg(m.name, ErrnoText(e)));
      }
      done += n;
      reporter.Report(total ? double(done) / double(total) : 0.0);
    }
    if (written != m.size)
      return undo(Str(kInkoraMemberShorterThanClaimed).arg(m.name));
    if (!reader.Close(why)) return undo(why);
    if (sink) {
      if (!sink->End(&why)) return undo(why);
    } else if (::close(outFd.release()) != 0) {
      return undo(Str(kInkoraCannotExtract).arg(m.name, ErrnoText(errno)));
    }
    result.Members.push_back(m.name);
  }
  result.Ok = true;
  reporter.Finish();
  return result;
}

}  // namespace

TArchiveResult UnzipToFolder(const QString& archivePath, const QString& folder,
                             const TUnzipLimits& limits, const TArchiveProgress& progress,
                             const TMemberSinks& sinks) {
  return unzip(archivePath, folder, limits, progress, sinks, nullptr, nullptr);
}

TArchiveResult UnzipMembers(const QString& archivePath, const QString& folder, const QSet<QString>& names,
                            const TMemberSinks& sinks, QHash<QString, uint64_t>* all, const TUnzipLimits& limits) {
  return unzip(archivePath, folder, limits, {}, sinks, &names, all);
}

}  // namespace inkora
