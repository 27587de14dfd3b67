// A growable in-memory stream of fixed-size records with a current-record
// buffer: the common part of the object and point storages (and of the
// recording timeline storages). The stream has no header: its record count is
// its size divided by the record size, and a trailing partial record is
// ignored. Helpers for reading and writing member files with a size bound and
// for collecting what a check of read data finds are here as well.
#pragma once

#include "formats/uArchive.h"

#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace inkora {

// Reads a whole file of at most maxSize bytes. A missing, unreadable or larger
// file gives false, empty out and a message naming the file.
bool ReadBoundedFile(const QString& path, qint64 maxSize, QByteArray& out, QString* error = nullptr);
// Writes bytes to path through a temporary file in the same folder that is
// renamed over it, so a failed write leaves the previous file as it was.
// synced: the file reaches the disk before it takes the place of the old one;
// without it the data may still be in the system's cache when this returns
// (enough for working files that are read back at once).
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr,
                    bool synced = true);

// Writes a file of fixed-size records as they are made, a chunk at a time,
// so that a long stream is never whole in memory. As WriteWholeFile does
// unsynced, the records go to a temporary file in the same folder that
// Finish renames over path; a writer dropped unfinished, or one that failed,
// removes it and leaves the previous file as it was. At most maxRecords are
// taken (a reader refuses more); beyond them Append refuses and Finish fails.
class TRecordFileWriter {
 public:
  TRecordFileWriter(const QString& path, int recordSize, qint64 maxRecords);
  ~TRecordFileWriter();
  TRecordFileWriter(const TRecordFileWriter&) = delete;
  TRecordFileWriter& operator=(const TRecordFileWriter&) = delete;

  // A record of zeros to fill in place, valid until the next call; nullptr
  // once the file failed or maxRecords records were taken.
  char* Append() {
    if (FFill == FChunk.size() && !Flush()) return nullptr;
    if (FCount >= FMaxRecords) {
      ++FRefused;
      return nullptr;
    }
    ++FCount;
    char* r = FChunk.data() + FFill;
    std::fill_n(r, FRecordSize, '\0');
    FFill += size_t(FRecordSize);
    return r;
  }
  qint64 Count() const { return FCount; }
  // Writes what is left and puts the file in path's place; false with a
  // message naming the file when anything failed.
  bool Finish(QString* error = nullptr);

 private:
  bool Flush();
  void Discard();

  QString FPath;
  int FRecordSize;
  qint64 FMaxRecords;
  qint64 FCount = 0;
  qint64 FRefused = 0;
  std::vector<char> FChunk;
  size_t FFill = 0;
  QByteArray FTempPath;
  int FFd = -1;
  int FError = 0;
};

// Writes items as a record file, each encoded by encode(item, record).
template <class T, class Encode>
bool WriteRecordFile(const QString& path, int recordSize, qint64 maxRecords, const std::vector<T>& items,
                     Encode encode, QString* error = nullptr) {
  TRecordFileWriter w(path, recordSize, maxRecords);
  for (const T& item : items) {
    char* r = w.Append();
    if (!r) break;
    encode(item, r);
  }
  return w.Finish(error);
}

// A name that can stand for a file directly inside a folder: not empty, not
// "." or "..", no '/' or '\' and no NUL.
bool IsBareFileName(const QString& name);

// What a check of read data found: the number of problems and the messages of
// the first kMaxMessages of them.
struct TValidation {
  static constexpr int kMaxMessages = 20;
  qint64 IssueCount = 0;
  QStringList Messages;

  bool Ok() const { return IssueCount == 0; }
  void Report(const QString& message);
  // The messages as one text, with a last line counting those left out.
  QString Text() const;
};

class TRecordStorage {
 public:
  // maxRecords bounds the stream: adding beyond it and loading a larger
  // stream are refused.
  TRecordStorage(int recordSize, qint64 maxRecords);

  int RecordSize() const { return FRecordSize; }
  qint64 MaxRecords() const { return FMaxRecords; }
  qint64 RecordCount() const { return FData.size() / FRecordSize; }
  // The index of the current record.
  qint64 Position() const { return FPosition; }

  // Appends one record (a shorter one is padded with zeros, a longer one cut
  // to the record size). A trailing partial record left by a load is dropped
  // first, so that records stay on record boundaries. The current record is
  // left alone. False, and nothing added, when the stream already holds
  // MaxRecords() records; the refusal is counted.
  bool Add(QByteArrayView record);
  // Records that Add refused since the stream was last emptied or replaced.
  // A stream that refused records is incomplete: SaveToFile fails.
  qint64 RefusedCount() const { return FRefused; }

  // Goes to record 0 and reads it.
  void First();
  // Zeroes the buffer and reads the record at the current position into it:
  // all of it, or what there is of a trailing partial record.
  void ReadCurrent();
  // Moves to the next record unless the current one is the last, then reads
  // the current record. A loop of RecordCount() rounds, each using the
  // current record and then calling Next, visits every record once.
  void Next();
  // The current record buffer, always RecordSize() bytes.
  QByteArrayView Current() const { return FCurrent; }

  // Every whole record decoded by decode(QByteArrayView), in stream order,
  // in a vector with room for `headroom` more.
  template <class T, class Decode>
  std::vector<T> DecodeAll(Decode decode, size_t headroom = 0) const {
    std::vector<T> out;
    const qint64 count = RecordCount();
    out.reserve(size_t(count) + headroom);
    const QByteArrayView bytes(FData);
    for (qint64 i = 0; i < count; ++i) out.push_back(decode(bytes.sliced(i * FRecordSize, FRecordSize)));
    return out;
  }

  const QByteArray& Bytes() const { return FData; }
  // Replaces the stream; false (and the stream unchanged) when it is larger
  // than MaxRecords() whole records plus a partial one. Goes to record 0.
  bool SetBytes(QByteArray bytes, QString* error = nullptr);
  void Clear();

  // Writes the stream as a working file (WriteWholeFile, not synced: the
  // project archive that carries it is). Fails, writing nothing, when Add
  // refused records.
  bool SaveToFile(const QString& path, QString* error = nullptr) const;
  bool LoadFromFile(const QString& path, QString* error = nullptr);

 protected:
  // A new record of zeros at the end, for an encoder to fill in place, on the
  // same terms as Add; nullptr when the stream is full. The pointer is valid
  // until the stream next changes.
  char* AppendRecord();

 private:
  qint64 MaxBytes() const { return FMaxRecords * FRecordSize + (FRecordSize - 1); }

  int FRecordSize;
  qint64 FMaxRecords;
  QByteArray FData;
  QByteArray FCurrent;
  qint64 FPosition = 0;
  qint64 FRefused = 0;
};

// Reads a member stream record by record as its pieces arrive (an archive
// member read without writing it out): a record cut between two pieces is
// put together first, a trailing partial record is ignored (as the storage
// ignores it), and a stream of more than maxRecords whole records is
// refused. Record gets each whole record, in order.
class TRecordStreamSink : public IMemberSink {
 public:
  TRecordStreamSink(QString member, int recordSize, qint64 maxRecords);

  bool Begin(uint64_t size, QString* why) override;
  bool Take(QByteArray piece, QString* why) override;
  bool End(QString* why) override;

  // The member came and was read whole. Safe to ask from another thread:
  // once true, what the reader holds is complete.
  bool Ended() const { return FEnded.load(std::memory_order_acquire); }
  qint64 RecordCount() const { return FCount; }

 protected:
  // Before the first record: the stream holds about this many.
  virtual void Expect(qint64 records) { (void)records; }
  // One whole record of the stream, RecordSize bytes.
  virtual void Record(const char* record) = 0;

 private:
  bool add(const char* record, QString* why);
  bool tooMany(QString* why) const;

  QString FMember;
  int FRecordSize;
  qint64 FMaxRecords;
  qint64 FCount = 0;
  QByteArray FPartial;
  std::atomic<bool> FEnded{false};
};

// The records of a member stream decoded as they arrive into Records(),
// with room for `headroom` more.
template <class T>
class TRecordSink final : public TRecordStreamSink {
 public:
  using TDecode = T (*)(QByteArrayView);
  TRecordSink(QString member, int recordSize, qint64 maxRecords, TDecode decode, size_t headroom = 0)
      : TRecordStreamSink(std::move(member), recordSize, maxRecords), FRecordSize(recordSize), FDecode(decode),
        FHeadroom(headroom) {}

  std::vector<T>& Records() { return FRecords; }
  const std::vector<T>& Records() const { return FRecords; }

 protected:
  void Expect(qint64 records) override {
    FRecords.clear();
    FRecords.reserve(size_t(records) + FHeadroom);
  }
  void Record(const char* record) override { FRecords.push_back(FDecode(QByteArrayView(record, FRecordSize))); }

 private:
  int FRecordSize;
  TDecode FDecode;
  size_t FHeadroom;
  std::vector<T> FRecords;
};

}  // namespace inkora
