/*
 * Turns timeline records and the contents block into fixed-size byte records and back, reading and
 * writing each field at the offsets declared in the header. Encoders write through TFieldWriter
 * and decoders read through TFieldReader. The storages append an encoded record per Add, and
 * SaveTimeline writes the three lists with the same encoders. LoadContentsInfo requires an exact
 * block size before decoding, and ValidateTimeline checks the cross-references of a timeline
 * already read.
 */
#include "formats/uTimelineStorage.h"

#include "base/uBinary.h"
#include "base/uLang.h"

#include <QFileInfo>

namespace inkora {

void EncodeRecHeaderTo(const TRecHeaderObj& h, char* record) {
  namespace R = RecHeaderRecord;
  TFieldWriter w(record, kRecHeaderRecordSize);
  w.I32(R::HeaderNo, h.HeaderNo);
  w.I32(R::ObjId, h.ObjId);
  w.U8(R::HeaderKind, h.HeaderKind);
  w.Double(R::Time, h.Time);
}

TRecHeaderObj DecodeRecHeader(QByteArrayView record) {
  namespace R = RecHeaderRecord;
  const TFieldReader r(record);
  TRecHeaderObj h;
  h.HeaderNo = r.I32(R::HeaderNo);
  h.ObjId = r.I32(R::ObjId);
  h.HeaderKind = r.U8(R::HeaderKind);
  h.Time = r.Double(R::Time);
  return h;
}

void EncodeRecDetailTo(const TRecDetailObj& d, char* record) {
  TFieldWriter w(record, kRecDetailRecordSize);
  // The layout places the object fields; DetailNo at 11 and the two zero bytes at 471 fill the
  // gaps it leaves.
  EncodeObjectFields(d.Obj, w, kRecDetailLayout);
  w.I32(RecDetailRecord::DetailNo, d.DetailNo);
  w.Zero(RecDetailRecord::Spare, 2);
}

TRecDetailObj DecodeRecDetail(QByteArrayView record) {
  const TFieldReader r(record);
  TRecDetailObj d;
  d.Obj = DecodeObjectFields(r, kRecDetailLayout);
  d.DetailNo = r.I32(RecDetailRecord::DetailNo);
  return d;
}

void EncodeRecPointTo(const TRecPoints& p, char* record) {
  namespace R = RecPointRecord;
  TFieldWriter w(record, kRecPointRecordSize);
  w.I32(R::ObjId, p.ObjId);
  w.I32(R::DetailNo, p.DetailNo);
  w.Double(R::Time, p.Time);
  w.U8(R::PtKind, p.PtKind);
  w.Extended(R::PressWidth, p.PressWidth);
  w.Single(R::BrushWidth, p.BrushWidth);
  w.I32(R::OrgPt, p.OrgPt.x());
  w.I32(R::OrgPt + 4, p.OrgPt.y());
  w.I32(R::Pt, p.Pt.x());
  w.I32(R::Pt + 4, p.Pt.y());
  w.I32(R::SparePt, p.SparePt.x());
  w.I32(R::SparePt + 4, p.SparePt.y());
  // The last byte of the 56 is written as 0 like the rest of the record's spare space.
  w.U8(R::Spare, 0);
}

TRecPoints DecodeRecPoint(QByteArrayView record) {
  namespace R = RecPointRecord;
  const TFieldReader r(record);
  TRecPoints p;
  p.ObjId = r.I32(R::ObjId);
  p.DetailNo = r.I32(R::DetailNo);
  p.Time = r.Double(R::Time);
  p.PtKind = r.U8(R::PtKind);
  p.PressWidth = r.Extended(R::PressWidth);
  p.BrushWidth = r.Single(R::BrushWidth);
  p.OrgPt = {r.I32(R::OrgPt), r.I32(R::OrgPt + 4)};
  p.Pt = {r.I32(R::Pt), r.I32(R::Pt + 4)};
  p.SparePt = {r.I32(R::SparePt), r.I32(R::SparePt + 4)};
  return p;
}

QByteArray EncodeContentsInfo(const TContentsInfo& info) {
  namespace R = ContentsInfoRecord;
  // The block starts zeroed, so bytes no field covers (1..79 after MediaKind, 88..151 after
  // SavedAt) stay 0.
  QByteArray bytes(kContentsInfoSize, '\0');
  TFieldWriter w(bytes);
  w.U8(R::MediaKind, info.MediaKind);
  w.Double(R::SavedAt, info.SavedAt);
  w.Double(R::MediaDuration, info.MediaDuration);
  // AppVersion is bounded by its 20-character capacity; LogoName uses the writer's default bound.
  w.ShortString(R::AppVersion, info.AppVersion, R::AppVersionCapacity);
  w.I32(R::VideoWidth, info.VideoWidth);
  w.I32(R::VideoHeight, info.VideoHeight);
  w.I32(R::FormWidth, info.FormWidth);
  w.I32(R::FormHeight, info.FormHeight);
  w.I32(R::NoteColor, info.NoteColor);
  w.ShortString(R::LogoName, info.LogoName);
  w.I32(R::LogoTrans, info.LogoTrans);
  w.I32(R::LogoPos, info.LogoPos);
  w.I32(R::StartNote, info.StartNote);
  w.I32(R::StartLastObj, info.StartLastObj);
  return bytes;
}

TContentsInfo DecodeContentsInfo(QByteArrayView bytes) {
  namespace R = ContentsInfoRecord;
  const TFieldReader r(bytes);
  TContentsInfo info;
  info.MediaKind = r.U8(R::MediaKind);
  info.SavedAt = r.Double(R::SavedAt);
  info.MediaDuration = r.Double(R::MediaDuration);
  info.AppVersion = r.ShortString(R::AppVersion, R::AppVersionCapacity);
  info.VideoWidth = r.I32(R::VideoWidth);
  info.VideoHeight = r.I32(R::VideoHeight);
  info.FormWidth = r.I32(R::FormWidth);
  info.FormHeight = r.I32(R::FormHeight);
  info.NoteColor = r.I32(R::NoteColor);
  info.LogoName = r.ShortString(R::LogoName);
  info.LogoTrans = r.I32(R::LogoTrans);
  info.LogoPos = r.I32(R::LogoPos);
  info.StartNote = r.I32(R::StartNote);
  info.StartLastObj = r.I32(R::StartLastObj);
  return info;
}

bool TRecHeaderStorage::Add(const TRecHeaderObj& h) {
  // When AppendRecord yields no record, nothing is encoded and Add reports false.
  char* record = AppendRecord();
  if (record) EncodeRecHeaderTo(h, record);
  return record != nullptr;
}

bool TRecDetailStorage::Add(const TRecDetailObj& d) {
  char* record = AppendRecord();
  if (record) EncodeRecDetailTo(d, record);
  return record != nullptr;
}

bool TRecPtsStorage::Add(const TRecPoints& p) {
  char* record = AppendRecord();
  if (record) EncodeRecPointTo(p, record);
  return record != nullptr;
}

bool SaveTimeline(const QString& workFolder, const TTimeline& timeline, QString* error) {
  // The && chain stops at the first failed write, so later files are not written and error holds
  // that first failure.
  return WriteRecordFile(workFolder + "RecPts.evt", kRecPointRecordSize, kMaxRecPointRecords, timeline.RecPtList,
                         EncodeRecPointTo, error) &&
         WriteRecordFile(workFolder + "RecDetail.evt", kRecDetailRecordSize, kMaxRecDetailRecords,
                         timeline.RecDetailList, EncodeRecDetailTo, error) &&
         WriteRecordFile(workFolder + "RecHeader.evt", kRecHeaderRecordSize, kMaxRecHeaderRecords,
                         timeline.RecHeaderList, EncodeRecHeaderTo, error);
}

bool SaveContentsInfo(const QString& path, const TContentsInfo& info, QString* error) {
  return WriteWholeFile(path, EncodeContentsInfo(info), error, false);
}

QString ContentsMediaMember(TMediaKind kind) {
  // Any kind other than mkVideo gets the audio member.
  return kind == mkVideo ? QStringLiteral("$Video.wmv") : QStringLiteral("$Audio.wma");
}

bool LoadContentsInfo(const QString& path, TContentsInfo& info, QString* error) {
  QByteArray bytes;
  // One byte more than the block is read, so that a longer file is told as one.
  if (!ReadBoundedFile(path, kContentsInfoSize + 1, bytes, error)) return false;
  // A 479-byte file or a 481-byte read both land here; the message gives the file name, the size
  // read and 480.
  if (bytes.size() != kContentsInfoSize) {
    if (error)
      *error = Str(kInkoraWrongBlockSize).arg(QFileInfo(path).fileName()).arg(bytes.size()).arg(kContentsInfoSize);
    return false;
  }
  info = DecodeContentsInfo(bytes);
  return true;
}

TValidation ValidateTimeline(const std::vector<TRecHeaderObj>& headers, const std::vector<TRecDetailObj>& details,
                             const std::vector<TRecPoints>& points, qsizetype objCount) {
  TValidation v;
  const QString headerFile = QStringLiteral("RecHeader.evt"), detailFile = QStringLiteral("RecDetail.evt"),
                pointFile = QStringLiteral("RecPts.evt");
  // An object id counts as known only in 0..objCount-1.
  auto known = [objCount](int32_t id) { return id >= 0 && id < objCount; };
  for (size_t i = 0; i < headers.size(); ++i) {
    const TRecHeaderObj& h = headers[i];
    // A record's number must equal its index; a header at index 3 with HeaderNo 5 is reported.
    if (h.HeaderNo != qint64(i)) v.Report(Str(kInkoraRecordOutOfPlace).arg(headerFile).arg(i).arg(h.HeaderNo));
    if (!known(h.ObjId)) v.Report(Str(kInkoraRecordOfMissingObject).arg(headerFile).arg(i).arg(h.ObjId));
  }
  for (size_t i = 0; i < details.size(); ++i) {
    const TRecDetailObj& d = details[i];
    if (d.DetailNo != qint64(i)) v.Report(Str(kInkoraRecordOutOfPlace).arg(detailFile).arg(i).arg(d.DetailNo));
    if (!known(d.Obj.ObjId)) v.Report(Str(kInkoraRecordOfMissingObject).arg(detailFile).arg(i).arg(d.Obj.ObjId));
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const TRecPoints& p = points[i];
    if (!known(p.ObjId)) v.Report(Str(kInkoraRecordOfMissingObject).arg(pointFile).arg(i).arg(p.ObjId));
    // DetailNo must index a record of details, so a sample with DetailNo equal to details.size()
    // is reported.
    if (p.DetailNo < 0 || size_t(p.DetailNo) >= details.size())
      v.Report(Str(kInkoraSampleOfMissingDetail).arg(pointFile).arg(i).arg(p.DetailNo));
  }
  // Every problem found is reported; checking does not stop at the first one.
  return v;
}

}  // namespace inkora
