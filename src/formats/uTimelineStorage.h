// The timeline of a recorded lecture as files: "RecHeader.evt" (one 17-byte
// record per logged event), "RecDetail.evt" (one 729-byte snapshot per
// object completed or changed), "RecPts.evt" (one 56-byte record per stroke
// sample) and "IKT.dat" (the 480-byte contents information). Records follow
// each other without a header; every field is written and read at its
// offset, little-endian.
#pragma once

#include "formats/uDrawStorage.h"
#include "formats/uRecordStorage.h"
#include "model/uTimeline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace inkora {

inline constexpr int kRecHeaderRecordSize = 17;
inline constexpr int kRecDetailRecordSize = 729;
inline constexpr int kRecPointRecordSize = 56;
inline constexpr int kContentsInfoSize = 480;

// Longer streams are refused: far beyond a day of teaching.
inline constexpr qint64 kMaxRecHeaderRecords = 16'000'000;
inline constexpr qint64 kMaxRecDetailRecords = 1'000'000;
inline constexpr qint64 kMaxRecPointRecords = 16'000'000;

namespace RecHeaderRecord {
inline constexpr int HeaderNo = 0;
inline constexpr int ObjId = 4;
inline constexpr int HeaderKind = 8;
inline constexpr int Time = 9;
}  // namespace RecHeaderRecord

// The detail record holds the object record's fields, with DetailNo after
// ObjId and two zero bytes (471, 472) before NoteKey.
namespace RecDetailRecord {
inline constexpr int DetailNo = 11;
inline constexpr int Spare = 471;  // 2 bytes, always 0
}  // namespace RecDetailRecord

inline constexpr TObjectLayout kRecDetailLayout{
    .Kind = 0,        .EventCode = 1,    .Spare1 = 2,      .TargetId = 3,    .ObjId = 7,
    .Time = 15,       .AuxColor = 23,    .NoteNo = 27,     .BoardWidth = 31, .BoardHeight = 35,
    .DrawClass = 39,  .Pressure = 40,    .OrgP1 = 41,      .OrgP2 = 49,      .P1 = 57,
    .P2 = 65,         .LineP1 = 73,      .LineP2 = 81,     .OrgBounds = 89,  .Bounds = 105,
    .OrgCorners = 121, .Corners = 153,   .Color = 185,     .Width = 189,     .Transparent = 193,
    .PrevAngle = 194, .Angle = 198,      .FileName = 202,  .Deleted = 458,   .Zoom = 459,
    .VScroll = 463,   .HScroll = 467,    .NoteKey = 473};

namespace RecPointRecord {
inline constexpr int ObjId = 0;
inline constexpr int DetailNo = 4;
inline constexpr int Time = 8;
inline constexpr int PtKind = 16;
inline constexpr int PressWidth = 17;  // 80-bit extended
inline constexpr int BrushWidth = 27;
inline constexpr int OrgPt = 31;  // x, y: int32 each
inline constexpr int Pt = 39;
inline constexpr int SparePt = 47;
inline constexpr int Spare = 55;  // always 0
}  // namespace RecPointRecord

namespace ContentsInfoRecord {
inline constexpr int MediaKind = 0;
inline constexpr int SavedAt = 80;
inline constexpr int MediaDuration = 152;
inline constexpr int AppVersion = 160;  // length byte + 20 characters
inline constexpr int AppVersionCapacity = 20;
inline constexpr int VideoWidth = 184;
inline constexpr int VideoHeight = 188;
inline constexpr int FormWidth = 192;
inline constexpr int FormHeight = 196;
inline constexpr int NoteColor = 200;
inline constexpr int LogoName = 204;  // short string, 256 bytes
inline constexpr int LogoTrans = 460;
inline constexpr int LogoPos = 464;
inline constexpr int StartNote = 468;
inline constexpr int StartLastObj = 472;
}  // namespace ContentsInfoRecord

void EncodeRecHeaderTo(const TRecHeaderObj& h, char* record);
TRecHeaderObj DecodeRecHeader(QByteArrayView record);
// The detail's DetailNo and its object's fields (PlainNote has no place).
void EncodeRecDetailTo(const TRecDetailObj& d, char* record);
TRecDetailObj DecodeRecDetail(QByteArrayView record);
void EncodeRecPointTo(const TRecPoints& p, char* record);
TRecPoints DecodeRecPoint(QByteArrayView record);
// The 480 bytes of "IKT.dat"; AppVersion cut to 20 bytes at a character
// boundary, LogoName to 255.
QByteArray EncodeContentsInfo(const TContentsInfo& info);
// Missing bytes of a short block read as zero.
TContentsInfo DecodeContentsInfo(QByteArrayView bytes);

// The three streams in memory, to read them back (bounded as above) or to
// build them record by record.
class TRecHeaderStorage : public TRecordStorage {
 public:
  TRecHeaderStorage() : TRecordStorage(kRecHeaderRecordSize, kMaxRecHeaderRecords) {}
  using TRecordStorage::Add;
  bool Add(const TRecHeaderObj& h);
  std::vector<TRecHeaderObj> Headers() const { return DecodeAll<TRecHeaderObj>(DecodeRecHeader); }
};

class TRecDetailStorage : public TRecordStorage {
 public:
  TRecDetailStorage() : TRecordStorage(kRecDetailRecordSize, kMaxRecDetailRecords) {}
  using TRecordStorage::Add;
  bool Add(const TRecDetailObj& d);
  std::vector<TRecDetailObj> Details() const { return DecodeAll<TRecDetailObj>(DecodeRecDetail); }
};

class TRecPtsStorage : public TRecordStorage {
 public:
  TRecPtsStorage() : TRecordStorage(kRecPointRecordSize, kMaxRecPointRecords) {}
  using TRecordStorage::Add;
  bool Add(const TRecPoints& p);
  std::vector<TRecPoints> Points() const { return DecodeAll<TRecPoints>(DecodeRecPoint); }
};

// The three streams written from the lists in the work folder, a chunk at a
// time (an empty list gives an empty file), in the order "RecPts.evt",
// "RecDetail.evt", "RecHeader.evt".
bool SaveTimeline(const QString& workFolder, const TTimeline& timeline, QString* error = nullptr);
// "IKT.dat", created or truncated.
bool SaveContentsInfo(const QString& path, const TContentsInfo& info, QString* error = nullptr);
// False with a message when the file is missing, unreadable or not 480 bytes.
bool LoadContentsInfo(const QString& path, TContentsInfo& info, QString* error = nullptr);
// The member of a contents file holding the recorded media of this kind:
// "$Video.wmv" for a camera lecture, "$Audio.wma" otherwise.
QString ContentsMediaMember(TMediaKind kind);

// Checks a read timeline before it is used: each header and detail carries
// its own index, each names an object of the objCount read with it, and
// each sample belongs to a detail record and to an object.
TValidation ValidateTimeline(const std::vector<TRecHeaderObj>& headers, const std::vector<TRecDetailObj>& details,
                             const std::vector<TRecPoints>& points, qsizetype objCount);

}  // namespace inkora
