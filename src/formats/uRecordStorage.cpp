/*
 * Backs fixed-size record streams in three ways. TRecordStorage holds a whole stream in a
 * QByteArray with a read cursor, TRecordFileWriter streams records to disk in chunks, and
 * TRecordStreamSink cuts arriving archive pieces into records. The two writers share
 * openTempBeside, writeAll and a rename over the target, so the old file stays in place until the
 * new one is complete. ReadBoundedFile enforces a size bound even when a file reports a wrong
 * size. TValidation counts issues and keeps the first messages.
 */
#include "formats/uRecordStorage.h"

#include "base/uLang.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace inkora {

namespace {

// A new temporary file beside path (0666 under the umask, never opened
// through a link) taking the mode of the file it will replace; -1 with err
// set when none can be made.
int openTempBeside(const QString& path, QByteArray& tempPath, int& err) {
  // A path with no file name, such as one ending in '/', gives EINVAL.
  const QFileInfo target(path);
  if (target.fileName().isEmpty()) {
    err = EINVAL;
    return -1;
  }
  const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
  // The temporary file is a hidden name made of the target's name cut to 128 bytes plus a random
  // base-36 suffix, so a long target name still leaves room.
  const QByteArray tempPrefix = QFile::encodeName(target.absolutePath()) + "/." +
                                QFile::encodeName(target.fileName()).left(128) + ".tmp-";
  int fd = -1;
  // O_EXCL makes a name collision fail with EEXIST, which is retried with a new suffix. Any other
  // error stops at once, and 100 collisions in a row give EEXIST.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = tempPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      err = errno;
      return -1;
    }
  }
  if (fd < 0) {
    err = EEXIST;
    return -1;
  }
  // A replaced file keeps its mode.
  struct stat st {};
  // When there is no file to replace, stat fails and the creation mode stays. A failed fchmod
  // still returns the descriptor with err set, which makes the later writes and the rename fail.
  if (::stat(targetPath.constData(), &st) == 0 && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
  return fd;
}

// Each write is capped at 1 GiB and EINTR is retried. A write of zero bytes counts as EIO, and an
// err already set means nothing is written.
bool writeAll(int fd, const char* data, qsizetype size, int& err) {
  while (size > 0 && err == 0) {
    const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(size, qsizetype(1) << 30)));
    if (n <= 0) {
      if (n == 0 || errno != EINTR) err = n == 0 ? EIO : errno;
      continue;
    }
    data += n;
    size -= n;
  }
  return err == 0;
}

QString fileError(const QString& path, int err) {
  return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(err)));
}

}  // namespace

bool ReadBoundedFile(const QString& path, qint64 maxSize, QByteArray& out, QString* error) {
  out.clear();
  auto fail = [&](const QString& why) {
    out.clear();
    if (error) *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
    return false;
  };
  QFile f(path);
  // Checking existence first gives a missing file its own message instead of open's error text.
  if (!f.exists()) return fail(Str(kInkoraFileNotFound));
  if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
  // The size a file claims is only a hint (devices and pipes claim 0): read in
  // chunks and stop as soon as the bound is passed.
  if (f.size() > maxSize)
    return fail(Str(kInkoraFileTooLarge).arg(maxSize));
  out.reserve(qsizetype(std::clamp<qint64>(f.size(), 0, maxSize)));
  constexpr qint64 kChunk = 1 << 20;
  // Reading up to maxSize+1 bytes shows a file is too large as soon as one extra byte arrives. For
  // example, with maxSize 100 a read that reaches 101 bytes fails.
  QByteArray chunk(qsizetype(std::min(kChunk, maxSize + 1)), Qt::Uninitialized);
  for (;;) {
    const qint64 want = std::min<qint64>(chunk.size(), maxSize + 1 - out.size());
    const qint64 got = f.read(chunk.data(), want);
    if (got < 0) return fail(f.errorString());
    if (got == 0) break;
    out.append(chunk.constData(), qsizetype(got));
    if (out.size() > maxSize)
      return fail(Str(kInkoraFileTooLarge).arg(maxSize));
  }
  return true;
}

// QSaveFile commits only when every byte was written, and it syncs before replacing the file.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error, bool synced) {
  if (synced) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes.data(), bytes.size()) == bytes.size() &&
        f.commit())
      return true;
    if (error) *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), f.errorString());
    return false;
  }

  // QSaveFile always syncs; the same steps without it.
  QByteArray tempPath;
  int err = 0;
  const int fd = openTempBeside(path, tempPath, err);
  if (fd < 0) {
    if (error) *error = fileError(path, err);
    return false;
  }
  // err carries any failure forward. A close error counts only when nothing failed before it, the
  // rename happens only on success, and any failure removes the temporary file.
  writeAll(fd, bytes.data(), bytes.size(), err);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 &&
      ::rename(tempPath.constData(), QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData()) != 0)
    err = errno;
  if (err != 0) {
    ::unlink(tempPath.constData());
    if (error) *error = fileError(path, err);
    return false;
  }
  return true;
}

// For 51-byte records the chunk holds 1048576/51 = 20560 records, which is 1,048,560 bytes.
TRecordFileWriter::TRecordFileWriter(const QString& path, int recordSize, qint64 maxRecords)
    : FPath(path), FRecordSize(std::max(recordSize, 1)), FMaxRecords(std::max<qint64>(maxRecords, 0)) {
  // About a megabyte of whole records.
  FChunk.resize(size_t(std::max(1, (1 << 20) / FRecordSize)) * size_t(FRecordSize));
  FFd = openTempBeside(path, FTempPath, FError);
  // This makes sure a failed open always leaves FError nonzero, which Flush and Finish both test.
  if (FFd < 0 && FError == 0) FError = EIO;
}

TRecordFileWriter::~TRecordFileWriter() { Discard(); }

// The fill is reset even after a failed write. Once an error is set, no further bytes are written.
bool TRecordFileWriter::Flush() {
  if (FFd < 0 || FError != 0) return false;
  writeAll(FFd, FChunk.data(), qsizetype(FFill), FError);
  FFill = 0;
  return FError == 0;
}

// Safe to call twice. Called by the destructor, it removes the temporary file of a writer that
// never finished.
void TRecordFileWriter::Discard() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  if (!FTempPath.isEmpty()) ::unlink(FTempPath.constData());
  FTempPath.clear();
}

bool TRecordFileWriter::Finish(QString* error) {
  // A stream with refused records is incomplete, so it is discarded before anything is flushed.
  if (FRefused > 0) {
    Discard();
    if (error)
      *error = Str(kInkoraRecordsDidNotFit).arg(QFileInfo(FPath).fileName()).arg(FRefused).arg(FMaxRecords);
    return false;
  }
  // Flush's result is not needed here because FError carries it.
  Flush();
  if (FFd >= 0 && ::close(FFd) != 0 && FError == 0) FError = errno;
  FFd = -1;
  if (FError == 0 &&
      ::rename(FTempPath.constData(), QFile::encodeName(QFileInfo(FPath).absoluteFilePath()).constData()) != 0)
    FError = errno;
  if (FError != 0) {
    Discard();
    if (error) *error = Str(kInkoraCannotWrite).arg(FPath, QString::fromLocal8Bit(std::strerror(FError)));
    return false;
  }
  // Clearing the path stops the destructor's Discard from unlinking the file that now sits at
  // FPath.
  FTempPath.clear();
  return true;
}

bool IsBareFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c == u'\0') return false;
  return true;
}

// Every issue is counted, but only the first kMaxMessages texts are kept. For example, 25 issues
// give 20 lines and a final line saying 5 more.
void TValidation::Report(const QString& message) {
  if (Messages.size() < kMaxMessages) Messages.append(message);
  ++IssueCount;
}

QString TValidation::Text() const {
  QString text = Messages.join(u'\n');
  if (IssueCount > Messages.size())
    text += u'\n' + Str(kInkoraAndMore).arg(IssueCount - Messages.size());
  return text;
}

// ---------------------------------------------------------------------------

TRecordStorage::TRecordStorage(int recordSize, qint64 maxRecords)
    : FRecordSize(std::max(recordSize, 1)),
      FMaxRecords(std::max<qint64>(maxRecords, 0)),
      FCurrent(FRecordSize, '\0') {}

bool TRecordStorage::Add(QByteArrayView record) {
  char* r = AppendRecord();
  if (!r) return false;
  std::copy_n(record.data(), std::min<qsizetype>(record.size(), FRecordSize), r);
  return true;
}

// For example, 105 bytes of 51-byte records give count 2 and end 102. Resizing to 153 drops the 3
// trailing bytes and places the new record at 102.
char* TRecordStorage::AppendRecord() {
  const qint64 count = RecordCount();
  if (count >= FMaxRecords) {
    ++FRefused;
    return nullptr;
  }
  // A trailing partial record (from SetBytes or LoadFromFile) is dropped so
  // that the new record starts on a record boundary.
  const qsizetype end = qsizetype(count * FRecordSize);
  FData.resize(end + FRecordSize);  // the capacity grows geometrically
  char* r = FData.data() + end;
  std::fill_n(r, FRecordSize, '\0');
  return r;
}

void TRecordStorage::First() {
  FPosition = 0;
  ReadCurrent();
}

// A position past the data leaves the buffer all zeros.
void TRecordStorage::ReadCurrent() {
  FCurrent.fill('\0');
  const qint64 start = FPosition * FRecordSize;
  if (start < 0 || start >= FData.size()) return;
  const qint64 n = std::min<qint64>(FRecordSize, FData.size() - start);
  std::copy_n(FData.constData() + start, n, FCurrent.data());
}

void TRecordStorage::Next() {
  if (FPosition + 1 < RecordCount()) ++FPosition;
  ReadCurrent();
}

// MaxBytes allows one partial record on top of the limit, e.g. 16,000,000 × 51 + 50 bytes for
// points.
bool TRecordStorage::SetBytes(QByteArray bytes, QString* error) {
  if (bytes.size() > MaxBytes()) {
    if (error)
      *error = Str(kInkoraTooManyRecords).arg(FMaxRecords).arg(FRecordSize);
    return false;
  }
  FData = std::move(bytes);
  FRefused = 0;
  First();
  return true;
}

void TRecordStorage::Clear() {
  FData.clear();
  FRefused = 0;
  First();
}

bool TRecordStorage::SaveToFile(const QString& path, QString* error) const {
  if (FRefused > 0) {
    if (error)
      *error = Str(kInkoraRecordsDidNotFit).arg(QFileInfo(path).fileName()).arg(FRefused).arg(FMaxRecords);
    return false;
  }
  // Not synced, because the archive that carries this file is written synced.
  return WriteWholeFile(path, FData, error, false);
}

bool TRecordStorage::LoadFromFile(const QString& path, QString* error) {
  QByteArray bytes;
  if (!ReadBoundedFile(path, MaxBytes(), bytes, error)) return false;
  return SetBytes(std::move(bytes), error);
}

// ---------------------------------------------------------------------------

TRecordStreamSink::TRecordStreamSink(QString member, int recordSize, qint64 maxRecords)
    : FMember(std::move(member)), FRecordSize(std::max(recordSize, 1)), FMaxRecords(std::max<qint64>(maxRecords, 0)) {}

// The record count comes from the declared size, so a larger stream is refused before any record
// is decoded. Expect lets a subclass reserve room for that many records.
bool TRecordStreamSink::Begin(uint64_t size, QString* why) {
  FCount = 0;
  FPartial.clear();
  FEnded.store(false, std::memory_order_release);
  const uint64_t records = size / uint64_t(FRecordSize);
  if (records > uint64_t(FMaxRecords)) return tooMany(why);
  Expect(qint64(records));
  return true;
}

// For example, with 51-byte records and pieces of 30 and 80 bytes, the first piece waits whole in
// FPartial. The second piece's first 21 bytes complete that record, 51 more make another, and 8
// bytes are kept for later.
bool TRecordStreamSink::Take(QByteArray piece, QString* why) {
  const char* p = piece.constData();
  qsizetype left = piece.size();
  if (!FPartial.isEmpty()) {
    const qsizetype need = std::min<qsizetype>(FRecordSize - FPartial.size(), left);
    FPartial.append(p, need);
    p += need;
    left -= need;
    if (FPartial.size() < FRecordSize) return true;
    if (!add(FPartial.constData(), why)) return false;
    FPartial.clear();
  }
  for (; left >= FRecordSize; p += FRecordSize, left -= FRecordSize)
    if (!add(p, why)) return false;
  if (left > 0) FPartial.append(p, left);
  return true;
}

// The release store pairs with the acquire in Ended, so another thread that sees true also sees
// every record that was stored.
bool TRecordStreamSink::End(QString*) {
  FPartial.clear();
  FEnded.store(true, std::memory_order_release);
  return true;
}

// The limit is checked again here because the bytes that arrive can exceed the size declared to
// Begin.
bool TRecordStreamSink::add(const char* record, QString* why) {
  if (FCount >= FMaxRecords) return tooMany(why);
  ++FCount;
  Record(record);
  return true;
}

bool TRecordStreamSink::tooMany(QString* why) const {
  if (why)
    *why = QStringLiteral("%1: %2").arg(FMember, Str(kInkoraTooManyRecords).arg(FMaxRecords).arg(FRecordSize));
  return false;
}

}  // namespace inkora
