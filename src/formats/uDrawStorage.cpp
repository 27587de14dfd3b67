/*
 * Converts drawing objects to and from fixed-size binary records and checks a decoded object list
 * for consistency. Encoding writes each field at the offset a TObjectLayout gives through
 * TFieldWriter, and decoding reads the same offsets through TFieldReader, so a record round-trips
 * only when both sides use the same layout. TDrawStorage::Add appends a record and fills it in
 * place, while Objects decodes every stored record. ValidateObjects reports each rule an object
 * breaks instead of stopping at the first.
 */
#include "formats/uDrawStorage.h"

#include "base/uBinary.h"
#include "base/uLang.h"

namespace inkora {
namespace {

// A point takes 8 bytes: x as a 32-bit integer at offset, y at offset + 4.
void PutPoint(TFieldWriter& w, int offset, QPoint p) {
  w.I32(offset, p.x());
  w.I32(offset + 4, p.y());
}

QPoint GetPoint(const TFieldReader& r, int offset) { return {r.I32(offset), r.I32(offset + 4)}; }

// A rectangle takes 16 bytes of singles in X, Y, Width, Height order, the same order GetRect reads
// back.
void PutRect(TFieldWriter& w, int offset, const TRectS& rect) {
  w.Single(offset, rect.X);
  w.Single(offset + 4, rect.Y);
  w.Single(offset + 8, rect.Width);
  w.Single(offset + 12, rect.Height);
}

TRectS GetRect(const TFieldReader& r, int offset) {
  return {r.Single(offset), r.Single(offset + 4), r.Single(offset + 8), r.Single(offset + 12)};
}

// Corner i sits at offset + 8*i with X first, so corner 2 of a field at offset 100 is X at 116 and
// Y at 120; the whole field is 32 bytes.
void PutCorners(TFieldWriter& w, int offset, const std::array<TPointS, 4>& corners) {
  for (int i = 0; i < 4; ++i) {
    w.Single(offset + 8 * i, corners[i].X);
    w.Single(offset + 8 * i + 4, corners[i].Y);
  }
}

std::array<TPointS, 4> GetCorners(const TFieldReader& r, int offset) {
  std::array<TPointS, 4> corners;
  for (int i = 0; i < 4; ++i) corners[i] = {r.Single(offset + 8 * i), r.Single(offset + 8 * i + 4)};
  return corners;
}

// Drawable kinds are chosen by numeric range, so every kind whose value lies between okImage and
// okSingleArrow counts.
bool IsDrawableKind(uint8_t kind) { return kind >= okImage && kind <= okSingleArrow; }

}  // namespace

// The record starts zero-filled, so any byte no field writes stays zero.
QByteArray EncodeObjectRecord(const TDrawObj& obj, bool* cut) {
  QByteArray rec(kObjectRecordSize, '\0');
  EncodeObjectRecordTo(obj, rec.data(), cut);
  return rec;
}

void EncodeObjectRecordTo(const TDrawObj& obj, char* record, bool* cut) {
  TFieldWriter w(record, kObjectRecordSize);
  const bool whole = EncodeObjectFields(obj, w, kObjectRecordLayout);
  // cut may be null; when given it becomes true if FileName or NoteKey did not fit its
  // short-string field.
  if (cut) *cut = !whole;
}

bool EncodeObjectFields(const TDrawObj& obj, TFieldWriter& w, const TObjectLayout& R) {
  w.U8(R.Kind, obj.Kind);
  w.U8(R.EventCode, obj.EventCode);
  w.U8(R.Spare1, obj.Spare1);
  w.I32(R.TargetId, obj.TargetId);
  w.I32(R.ObjId, obj.ObjId);
  w.Double(R.Time, obj.Time);
  w.I32(R.AuxColor, obj.AuxColor);
  w.I32(R.NoteNo, obj.NoteNo);
  w.I32(R.BoardWidth, obj.BoardWidth);
  w.I32(R.BoardHeight, obj.BoardHeight);
  w.U8(R.DrawClass, obj.DrawClass);
  w.U8(R.Pressure, obj.Pressure);
  PutPoint(w, R.OrgP1, obj.OrgP1);
  PutPoint(w, R.OrgP2, obj.OrgP2);
  PutPoint(w, R.P1, obj.P1);
  PutPoint(w, R.P2, obj.P2);
  PutPoint(w, R.LineP1, obj.LineP1);
  PutPoint(w, R.LineP2, obj.LineP2);
  PutRect(w, R.OrgBounds, obj.OrgBounds);
  PutRect(w, R.Bounds, obj.Bounds);
  PutCorners(w, R.OrgCorners, obj.OrgCorners);
  PutCorners(w, R.Corners, obj.Corners);
  w.I32(R.Color, obj.Color);
  w.I32(R.Width, obj.Width);
  w.U8(R.Transparent, obj.Transparent);
  w.Single(R.PrevAngle, obj.PrevAngle);
  w.Single(R.Angle, obj.Angle);
  // Only the two strings can fail to fit; their results are kept rather than returned early so
  // every later field is still written.
  const bool fileNameWhole = w.ShortString(R.FileName, obj.FileName);
  w.U8(R.Deleted, obj.Deleted);
  w.Single(R.Zoom, obj.Zoom);
  w.I32(R.VScroll, obj.VScroll);
  w.I32(R.HScroll, obj.HScroll);
  const bool noteKeyWhole = w.ShortString(R.NoteKey, obj.NoteKey);
  return fileNameWhole && noteKeyWhole;
}

// AppendRecord may give null, in which case nothing is written and false is returned; truncation
// of the strings is not reported here.
bool TDrawStorage::Add(const TDrawObj& obj) {
  char* record = AppendRecord();
  if (record) EncodeObjectRecordTo(obj, record);
  return record != nullptr;
}

TDrawObj DecodeObjectRecord(QByteArrayView record) {
  return DecodeObjectFields(TFieldReader(record), kObjectRecordLayout);
}

TDrawObj DecodeObjectFields(const TFieldReader& r, const TObjectLayout& R) {
  TDrawObj obj;
  obj.Kind = r.U8(R.Kind);
  obj.EventCode = r.U8(R.EventCode);
  obj.Spare1 = r.U8(R.Spare1);
  obj.TargetId = r.I32(R.TargetId);
  obj.ObjId = r.I32(R.ObjId);
  obj.Time = r.Double(R.Time);
  obj.AuxColor = r.I32(R.AuxColor);
  obj.NoteNo = r.I32(R.NoteNo);
  obj.BoardWidth = r.I32(R.BoardWidth);
  obj.BoardHeight = r.I32(R.BoardHeight);
  obj.DrawClass = r.U8(R.DrawClass);
  obj.Pressure = r.U8(R.Pressure);
  obj.OrgP1 = GetPoint(r, R.OrgP1);
  obj.OrgP2 = GetPoint(r, R.OrgP2);
  obj.P1 = GetPoint(r, R.P1);
  obj.P2 = GetPoint(r, R.P2);
  obj.LineP1 = GetPoint(r, R.LineP1);
  obj.LineP2 = GetPoint(r, R.LineP2);
  obj.OrgBounds = GetRect(r, R.OrgBounds);
  obj.Bounds = GetRect(r, R.Bounds);
  obj.OrgCorners = GetCorners(r, R.OrgCorners);
  obj.Corners = GetCorners(r, R.Corners);
  obj.Color = r.I32(R.Color);
  obj.Width = r.I32(R.Width);
  obj.Transparent = r.U8(R.Transparent);
  obj.PrevAngle = r.Single(R.PrevAngle);
  obj.Angle = r.Single(R.Angle);
  obj.FileName = r.ShortString(R.FileName);
  obj.Deleted = r.U8(R.Deleted);
  obj.Zoom = r.Single(R.Zoom);
  obj.VScroll = r.I32(R.VScroll);
  obj.HScroll = r.I32(R.HScroll);
  obj.PlainNote = 0;  // not stored
  obj.NoteKey = r.ShortString(R.NoteKey);
  return obj;
}

std::vector<TDrawObj> TDrawStorage::Objects(size_t headroom) const {
  return DecodeAll<TDrawObj>(DecodeObjectRecord, headroom);
}

// Each object must carry its own index as ObjId and, unless deleted, a NoteNo from 1 to noteCount;
// with 3 notes, NoteNo 0 or 4 is reported.
TValidation ValidateObjects(const std::vector<TDrawObj>& objs, qsizetype noteCount) {
  TValidation v;
  const qint64 count = qint64(objs.size());
  for (qint64 i = 0; i < count; ++i) {
    const TDrawObj& o = objs[size_t(i)];
    if (o.ObjId != i)
      v.Report(Str(kInkoraObjIdOutOfPlace).arg(i).arg(o.ObjId));
    // A deleted object keeps the number of a note that may itself be gone
    // (the last notes were deleted); its NoteNo never reaches a note.
    if (!o.Deleted && (o.NoteNo < 1 || o.NoteNo > noteCount))
      v.Report(Str(kInkoraObjectNoteOutOfRange)
                   .arg(i)
                   .arg(o.NoteNo)
                   .arg(noteCount));
    // Drawable objects need a positive board size in both directions, since a zero width or height
    // is reported too.
    if (IsDrawableKind(o.Kind) && (o.BoardWidth <= 0 || o.BoardHeight <= 0))
      v.Report(Str(kInkoraObjectBoardSizeNotPositive)
                   .arg(i)
                   .arg(int(o.Kind))
                   .arg(o.BoardWidth)
                   .arg(o.BoardHeight));
    // An erase must target an index inside the list: with 5 objects, TargetId 0 to 4 passes and 5
    // or -1 is reported.
    if (o.Kind == okErase && (o.TargetId < 0 || o.TargetId >= count))
      v.Report(Str(kInkoraEraseOfMissingObject).arg(i).arg(o.TargetId));
    // Background objects carry their file name in NoteKey, images in FileName; both must be bare
    // file names.
    if (o.Kind == okNoteBackground && !IsBareFileName(o.NoteKey))
      v.Report(Str(kInkoraBackgroundNotFileName).arg(i).arg(o.NoteKey));
    if (o.Kind == okImage && !IsBareFileName(o.FileName))
      v.Report(Str(kInkoraImageNotFileName).arg(i).arg(o.FileName));
  }
  // An empty list yields a result with no reports.
  return v;
}

}  // namespace inkora
