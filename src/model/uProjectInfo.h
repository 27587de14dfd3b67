// The project information record (IKP.dat).
//
// IKP.dat is one record of exactly 1360 bytes laid out with natural alignment.
// The record is kept as its bytes: the fields the program knows are read and
// written in place, and every other byte (reserved fields, padding, whatever a
// later version put there) is carried unchanged from the file read to the
// file written.

#pragma once


#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace inkora {

inline constexpr int kProjectInfoSize = 1360;

// Byte offsets of the fields of IKP.dat that the program uses. All else is
// reserved (zero in a new record) or padding.
namespace ProjectInfoRecord {
inline constexpr int CreationTime = 520;  // double, date-time
inline constexpr int LastSaveTime = 528;  // double, date-time
inline constexpr int Version = 804;       // short string of at most 10 bytes (11 bytes)
inline constexpr int VersionCapacity = 10;
inline constexpr int NoteCount = 828;     // int32
inline constexpr int LogoFile = 832;      // short string, 256 bytes
inline constexpr int LogoPos = 1088;      // int32, 1..9
inline constexpr int LogoTrans = 1092;    // int32, 0..255
inline constexpr int BGFile = 1096;       // short string, 256 bytes
inline constexpr int BGTrans = 1352;      // int32, 0..255
}  // namespace ProjectInfoRecord

// Date-times are stored as days since 1899-12-30 (local time) with the time
// of day as fraction; before that day the whole part counts back and the
// fraction still counts forward (-1.25 is 1899-12-29 06:00).
double DateTimeToDays(const QDateTime& dt);
// Invalid for a value that is not a number or lies outside the years 1..9999.
QDateTime DaysToDateTime(double days);

class TProjectInfo {
 public:
  // A record of zeros.
  TProjectInfo();

  // The record of a new presentation: zeros, both times now, one note.
  void Reset(double now);

  double CreationTime() const;
  void SetCreationTime(double days);
  double LastSaveTime() const;
  void SetLastSaveTime(double days);
  QString Version() const;
  void SetVersion(const QString& version);  // cut to 10 bytes
  int32_t NoteCount() const;
  void SetNoteCount(int32_t count);
  QString LogoFile() const;
  void SetLogoFile(const QString& name);
  int32_t LogoPos() const;
  void SetLogoPos(int32_t pos);
  int32_t LogoTrans() const;
  void SetLogoTrans(int32_t opacity);
  QString BGFile() const;
  void SetBGFile(const QString& name);
  int32_t BGTrans() const;
  void SetBGTrans(int32_t opacity);

  // The 1360 bytes.
  const QByteArray& Bytes() const { return FBytes; }
  // Lays the first (up to) 1360 bytes of data over the record; bytes beyond
  // a shorter data keep their values. Returns the number of bytes taken.
  qsizetype ReadFrom(QByteArrayView data);

 private:
  QByteArray FBytes;
};

}  // namespace inkora
