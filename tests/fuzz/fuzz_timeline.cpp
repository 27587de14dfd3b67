// Fuzz target for the readers of a recorded lecture's timeline: the header,
// detail and point streams (RecHeader.evt, RecDetail.evt, RecPts.evt) and
// the contents information (IKT.dat). Every input goes through all four.
// Any bytes must read without a fault, and what the formats promise must
// hold: the record count is the size divided by the record size, a record
// read and written again reads as the same values, the spare bytes are
// written as zeros, and the check of a read timeline reports in bounds.
#include "formats/uTimelineStorage.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace inkora;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<TRecHeaderObj> FuzzHeaders(const QByteArray& bytes) {
  TRecHeaderStorage s;
  if (!s.SetBytes(bytes)) return {};
  Check(s.RecordCount() == bytes.size() / kRecHeaderRecordSize);
  const std::vector<TRecHeaderObj> headers = s.Headers();
  Check(qint64(headers.size()) == s.RecordCount());
  for (qsizetype i = 0; i < qsizetype(headers.size()); ++i) {
    QByteArray again(kRecHeaderRecordSize, '\0');
    EncodeRecHeaderTo(headers[size_t(i)], again.data());
    Check(again == bytes.sliced(i * kRecHeaderRecordSize, kRecHeaderRecordSize));
  }
  return headers;
}

std::vector<TRecDetailObj> FuzzDetails(const QByteArray& bytes) {
  TRecDetailStorage s;
  if (!s.SetBytes(bytes)) return {};
  Check(s.RecordCount() == bytes.size() / kRecDetailRecordSize);
  const std::vector<TRecDetailObj> details = s.Details();
  for (const TRecDetailObj& d : details) {
    // One write turns the texts into UTF-8; from then on a record reads and
    // writes as itself, and its spare bytes are zero.
    QByteArray once(kRecDetailRecordSize, '\x55');
    EncodeRecDetailTo(d, once.data());
    Check(once[RecDetailRecord::Spare] == 0 && once[RecDetailRecord::Spare + 1] == 0);
    QByteArray twice(kRecDetailRecordSize, '\0');
    EncodeRecDetailTo(DecodeRecDetail(once), twice.data());
    Check(once == twice);
  }
  return details;
}

std::vector<TRecPoints> FuzzPoints(const QByteArray& bytes) {
  TRecPtsStorage s;
  if (!s.SetBytes(bytes)) return {};
  Check(s.RecordCount() == bytes.size() / kRecPointRecordSize);
  const std::vector<TRecPoints> points = s.Points();
  for (const TRecPoints& p : points) {
    QByteArray once(kRecPointRecordSize, '\x55');
    EncodeRecPointTo(p, once.data());
    Check(once[RecPointRecord::Spare] == 0);
    QByteArray twice(kRecPointRecordSize, '\0');
    EncodeRecPointTo(DecodeRecPoint(once), twice.data());
    Check(once == twice);
  }
  return points;
}

void FuzzContentsInfo(const QByteArray& bytes) {
  const TContentsInfo info = DecodeContentsInfo(bytes);
  const QByteArray once = EncodeContentsInfo(info);
  Check(once.size() == kContentsInfoSize);
  Check(EncodeContentsInfo(DecodeContentsInfo(once)) == once);
  // At most one character per byte of the field (its bytes may be
  // Windows-1252, whose characters take more bytes in UTF-8).
  Check(info.AppVersion.size() <= ContentsInfoRecord::AppVersionCapacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto headers = FuzzHeaders(bytes);
  const auto details = FuzzDetails(bytes);
  const auto points = FuzzPoints(bytes);
  FuzzContentsInfo(bytes);
  const TValidation v = ValidateTimeline(headers, details, points, 64);
  Check(v.Messages.size() <= TValidation::kMaxMessages && v.IssueCount >= v.Messages.size());
  return 0;
}
