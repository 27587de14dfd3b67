/*
 * Encodes and decodes the 51-byte point record field by field at the PointRecord offsets, which
 * together cover every byte. The codec is used by the in-memory storage, by the bulk decode and by
 * the streaming TPointSink. When the object sink has already ended before the samples start,
 * TPointSink checks and indexes each sample as it decodes it. Validate then reuses that result;
 * otherwise it runs ValidatePoints over all the records.
 */
#include "formats/uPtsStorage.h"

#include "base/uBinary.h"
#include "base/uLang.h"
#include "base/uSysHelpers.h"

namespace inkora {

QByteArray EncodePointRecord(const TPoints& pt) {
  QByteArray rec(kPointRecordSize, '\0');
  EncodePointRecordTo(pt, rec.data());
  return rec;
}

void EncodePointRecordTo(const TPoints& pt, char* record) {
  namespace R = PointRecord;
  TFieldWriter w(record, kPointRecordSize);
  w.I32(R::ObjId, pt.ObjId);
  w.Double(R::Time, pt.Time);
  w.U8(R::PtKind, pt.PtKind);
  w.Extended(R::PressWidth, pt.PressWidth);
  w.Single(R::BrushWidth, pt.BrushWidth);
  w.I32(R::OrgPt, pt.OrgPt.x());
  w.I32(R::OrgPt + 4, pt.OrgPt.y());
  w.I32(R::Pt, pt.Pt.x());
  w.I32(R::Pt + 4, pt.Pt.y());
  w.I32(R::SparePt, pt.SparePt.x());
  w.I32(R::SparePt + 4, pt.SparePt.y());
}

// When AppendRecord refuses because the stream is full, nothing is written. The refusal is counted
// there, which makes a later SaveToFile fail.
bool TPtsStorage::Add(const TPoints& pt) {
  char* record = AppendRecord();
  if (record) EncodePointRecordTo(pt, record);
  return record != nullptr;
}

TPoints DecodePointRecord(QByteArrayView record) {
  namespace R = PointRecord;
  const TFieldReader r(record);
  TPoints pt;
  pt.ObjId = r.I32(R::ObjId);
  pt.Time = r.Double(R::Time);
  pt.PtKind = r.U8(R::PtKind);
  pt.PressWidth = r.Extended(R::PressWidth);
  pt.BrushWidth = r.Single(R::BrushWidth);
  pt.OrgPt = {r.I32(R::OrgPt), r.I32(R::OrgPt + 4)};
  pt.Pt = {r.I32(R::Pt), r.I32(R::Pt + 4)};
  pt.SparePt = {r.I32(R::SparePt), r.I32(R::SparePt + 4)};
  return pt;
}

// headroom is reserved up front so that samples appended afterwards do not force a reallocation.
std::vector<TPoints> TPtsStorage::Points(size_t headroom) const {
  return DecodeAll<TPoints>(DecodePointRecord, headroom);
}

QString StraySampleText(qint64 index, int32_t objId) {
  return Str(kInkoraSampleOfMissingObject).arg(index).arg(objId);
}

// Each out-of-range sample counts as an issue, but Report keeps only the first kMaxMessages texts.
TValidation ValidatePoints(const std::vector<TPoints>& pts, qsizetype objCount) {
  TValidation v;
  for (size_t i = 0; i < pts.size(); ++i)
    if (pts[i].ObjId < 0 || pts[i].ObjId >= objCount)
      v.Report(StraySampleText(qint64(i), pts[i].ObjId));
  return v;
}

TPointSink::TPointSink(const TRecordSink<TDrawObj>* objects, size_t headroom)
    : TRecordStreamSink("Pts.evt", kPointRecordSize, kMaxPointRecords), FObjectReader(objects), FHeadroom(headroom) {}

// FCheckedCount is -1 when there is no object sink or it has not ended, and then no checking or
// indexing happens. For example, an ended sink holding 10 objects means each sample is checked
// against 0..9 and the index is sized for 10 strokes.
void TPointSink::Expect(qint64 records) {
  FRecords.clear();
  FRecords.reserve(size_t(records) + FHeadroom);
  AdviseHugePages(FRecords.data(), FRecords.capacity() * sizeof(TPoints));
  FCheck = {};
  FCheckedCount = FObjectReader && FObjectReader->Ended() ? qsizetype(FObjectReader->Records().size()) : -1;
  FIndex = {};
  if (FCheckedCount >= 0) {
    FIndex.AddObjects(size_t(FCheckedCount));
    FIndex.Next.reserve(size_t(records) + FHeadroom);
  }
}

void TPointSink::Record(const char* record) {
  // The sample is stored first, so its index is size-1 both in the message and in the link.
  const TPoints& p = FRecords.emplace_back(DecodePointRecord(QByteArrayView(record, kPointRecordSize)));
  if (FCheckedCount < 0) return;
  if (p.ObjId < 0 || p.ObjId >= FCheckedCount) FCheck.Report(StraySampleText(qint64(FRecords.size() - 1), p.ObjId));
  FIndex.Link(int32_t(FRecords.size() - 1), p.ObjId);
}

TValidation TPointSink::Validate(qsizetype objCount) const {
  // The stored check is reused only when it was made against this same count. For example, a check
  // against 10 objects asked about 12 rescans every record.
  return objCount == FCheckedCount ? FCheck : ValidatePoints(FRecords, objCount);
}

}  // namespace inkora
