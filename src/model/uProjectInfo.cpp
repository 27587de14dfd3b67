/*
 * Converts date-times to and from day numbers counted from 1899-12-30 and reads and writes the
 * project record's fields in place. Each accessor hands the fixed offsets and capacities of
 * ProjectInfoRecord to a TFieldReader or TFieldWriter over FBytes, so bytes outside those fields
 * stay untouched. Reset wipes every byte before writing the times and the note count, and ReadFrom
 * overlays loaded bytes on the record.
 */
#include "model/uProjectInfo.h"

#include "base/uBinary.h"


#include <cmath>

namespace inkora {
namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;
const QDate kDayZero(1899, 12, 30);

}  // namespace

double DateTimeToDays(const QDateTime& dt) {
  const QDateTime local = dt.toLocalTime();
  const double days = double(kDayZero.daysTo(local.date()));
  const double fraction = double(local.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
  // The fraction moves away from zero with the sign so it always counts forward within the day,
  // e.g. 1899-12-29 06:00 gives days -1 and fraction 0.25, so -1.25; 1900-01-01 12:00 gives 2 +
  // 0.5 = 2.5.
  return days < 0 ? days - fraction : days + fraction;
}

QDateTime DaysToDateTime(double days) {
  // 0001-01-01 and 9999-12-31 as day numbers.
  if (!(days > -693594.0 && days < 2958466.0)) return {};
  const double whole = std::trunc(days);
  // trunc goes toward zero, so -1.25 splits into whole -1 and a fraction of 0.25, that is
  // 21,600,000 ms, giving 1899-12-29 06:00 as DateTimeToDays wrote it.
  qint64 msecs = std::llround(std::fabs(days - whole) * double(kMsecsPerDay));
  QDate date = kDayZero.addDays(qint64(whole));
  // Rounding can yield a full day, e.g. a fraction of 0.9999999999 becomes 86,400,000 ms, which
  // QTime cannot hold; it is carried into the date.
  if (msecs >= kMsecsPerDay) {
    date = date.addDays(1);
    msecs -= kMsecsPerDay;
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// ---------------------------------------------------------------------------

TProjectInfo::TProjectInfo() : FBytes(kProjectInfoSize, '\0') {}

void TProjectInfo::Reset(double now) {
  // Zeroing first means reserved bytes from a record read earlier do not survive into the new one.
  FBytes.fill('\0');
  SetCreationTime(now);
  SetLastSaveTime(now);
  SetNoteCount(1);
}

namespace R = ProjectInfoRecord;

double TProjectInfo::CreationTime() const { return TFieldReader(FBytes).Double(R::CreationTime); }
void TProjectInfo::SetCreationTime(double days) { TFieldWriter(FBytes).Double(R::CreationTime, days); }
double TProjectInfo::LastSaveTime() const { return TFieldReader(FBytes).Double(R::LastSaveTime); }
void TProjectInfo::SetLastSaveTime(double days) { TFieldWriter(FBytes).Double(R::LastSaveTime, days); }

QString TProjectInfo::Version() const {
  // Only the version is read with an explicit 10-byte capacity; the logo and background names use
  // the reader's default.
  return TFieldReader(FBytes).ShortString(R::Version, R::VersionCapacity);
}
void TProjectInfo::SetVersion(const QString& version) {
  TFieldWriter(FBytes).ShortString(R::Version, version, R::VersionCapacity);
}

int32_t TProjectInfo::NoteCount() const { return TFieldReader(FBytes).I32(R::NoteCount); }
void TProjectInfo::SetNoteCount(int32_t count) { TFieldWriter(FBytes).I32(R::NoteCount, count); }

QString TProjectInfo::LogoFile() const { return TFieldReader(FBytes).ShortString(R::LogoFile); }
void TProjectInfo::SetLogoFile(const QString& name) { TFieldWriter(FBytes).ShortString(R::LogoFile, name); }
int32_t TProjectInfo::LogoPos() const { return TFieldReader(FBytes).I32(R::LogoPos); }
void TProjectInfo::SetLogoPos(int32_t pos) { TFieldWriter(FBytes).I32(R::LogoPos, pos); }
int32_t TProjectInfo::LogoTrans() const { return TFieldReader(FBytes).I32(R::LogoTrans); }
void TProjectInfo::SetLogoTrans(int32_t opacity) { TFieldWriter(FBytes).I32(R::LogoTrans, opacity); }

QString TProjectInfo::BGFile() const { return TFieldReader(FBytes).ShortString(R::BGFile); }
void TProjectInfo::SetBGFile(const QString& name) { TFieldWriter(FBytes).ShortString(R::BGFile, name); }
int32_t TProjectInfo::BGTrans() const { return TFieldReader(FBytes).I32(R::BGTrans); }
void TProjectInfo::SetBGTrans(int32_t opacity) { TFieldWriter(FBytes).I32(R::BGTrans, opacity); }

qsizetype TProjectInfo::ReadFrom(QByteArrayView data) {
  // Capped at the record size so the copy never writes past FBytes.
  const qsizetype n = std::min<qsizetype>(data.size(), kProjectInfoSize);
  std::copy_n(data.data(), n, FBytes.data());
  return n;
}

}  // namespace inkora
