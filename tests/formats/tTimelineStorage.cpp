// The timeline's record files and the contents information block: every
// field at its offset, the spare bytes zero, the streams written a chunk at
// a time without damaging what was there when a write fails, and the checks
// a reader makes.
#include "../support/markedLanguage.h"
#include "fullObject.h"
#include "base/uBinary.h"
#include "formats/uProject.h"
#include "formats/uTimelineStorage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cstring>
#include <functional>

namespace inkora {
namespace {

// Bytes of a little-endian value, to compare with a record's slice.
template <class T>
QByteArray le(T v) {
  // The array is sized to the type, so `le<int32_t>(7)` gives the four bytes 07 00 00 00 and
  // `le(3.25)` gives eight. The explicit template argument picks the width where a bare literal
  // would be an int.
  QByteArray b(sizeof(T), '\0');
  std::memcpy(b.data(), &v, sizeof(T));  // the test machine is little-endian
  return b;
}

QByteArray encoded(const TRecHeaderObj& h) {
  // The record is filled with 0x7f before encoding, so any byte the encoder leaves unwritten shows
  // up as 7f in a comparison. A zero expected at a spare offset therefore proves the encoder wrote
  // that zero.
  QByteArray r(kRecHeaderRecordSize, '\x7f');
  EncodeRecHeaderTo(h, r.data());
  return r;
}
QByteArray encoded(const TRecDetailObj& d) {
  QByteArray r(kRecDetailRecordSize, '\x7f');
  EncodeRecDetailTo(d, r.data());
  return r;
}
QByteArray encoded(const TRecPoints& p) {
  QByteArray r(kRecPointRecordSize, '\x7f');
  EncodeRecPointTo(p, r.data());
  return r;
}

// Every object field comes from test::FullObject, with a few overridden by distinct values, so a
// field landing at the wrong offset changes the bytes. 0x01020304 has four different bytes, so a
// swapped byte order would show.
TRecDetailObj fullDetail() {
  TRecDetailObj d;
  d.DetailNo = 0x01020304;
  d.Obj = test::FullObject();
  d.Obj.Kind = okBrushPen;
  d.Obj.EventCode = ecRotated;
  d.Obj.ObjId = 4242;
  d.Obj.DrawClass = dcStroke;
  return d;
}

struct TField {
  int Offset;
  QByteArray Bytes;
};

// The slices are compared as hex so a failure prints readable bytes, and SCOPED_TRACE tags each
// failure with the field's offset. A field reaching past the record's end gets a short slice and
// fails rather than reading out of range.
void expectFields(const QByteArray& record, const std::vector<TField>& fields) {
  for (const TField& f : fields) {
    SCOPED_TRACE(f.Offset);
    EXPECT_EQ(record.mid(f.Offset, f.Bytes.size()).toHex(), f.Bytes.toHex());
  }
}

TEST(TimelineRecords, AHeaderLiesAtItsOffsetsAndReadsBack) {
  const TRecHeaderObj h{.HeaderNo = 7, .ObjId = 0x0A0B0C0D, .HeaderKind = 0, .Time = 3.25};
  const QByteArray r = encoded(h);
  // HeaderNo sits at 0, ObjId at 4, the one-byte HeaderKind at 8 and the double Time at 9, so the
  // fields are packed with no alignment padding.
  expectFields(r, {{0, le<int32_t>(7)}, {4, le<int32_t>(0x0A0B0C0D)}, {8, QByteArray(1, '\0')}, {9, le(3.25)}});
  const TRecHeaderObj back = DecodeRecHeader(r);
  EXPECT_EQ(back.HeaderNo, 7);
  EXPECT_EQ(back.ObjId, 0x0A0B0C0D);
  EXPECT_EQ(back.Time, 3.25);
}

TEST(TimelineRecords, ADetailHasTheObjectRecordsFieldsWithItsNumberAndTwoZeroBytes) {
  const TRecDetailObj d = fullDetail();
  const QByteArray r = encoded(d);
  // The object record of the same object: the detail is that record with
  // its number put in at 11 and two zero bytes before the note key.
  const QByteArray o = EncodeObjectRecord(d.Obj);
  // The detail is laid out like this. Bytes 0..10 match the object record. The number takes
  // 11..14. The object's bytes 11..466 move four places to 15..470. Two zero bytes fill 471..472.
  // The object's tail from 467 follows at 473, six places on.
  EXPECT_EQ(r.left(11).toHex(), o.left(11).toHex());
  EXPECT_EQ(r.mid(11, 4).toHex(), le<int32_t>(0x01020304).toHex());
  EXPECT_EQ(r.mid(15, 471 - 15).toHex(), o.mid(11, 467 - 11).toHex());
  EXPECT_EQ(r.mid(471, 2).toHex(), QByteArray(2, '\0').toHex());
  EXPECT_EQ(r.mid(473).toHex(), o.mid(467).toHex());
  // These spot-check known values at their shifted places: the event code at 1, a double at 15, a
  // float at 194, an int at 467, and a length-prefixed text at 473.
  expectFields(r, {{1, QByteArray(1, char(ecRotated))}, {15, le(12.625)}, {194, le(33.5f)}, {467, le<int32_t>(640)},
                   {473, QByteArray(1, char(23)) + "d_20261211110352123.bmp"}});

  const TRecDetailObj back = DecodeRecDetail(r);
  EXPECT_EQ(back.DetailNo, d.DetailNo);
  // Re-encoding the decoded object reproduces the object record exactly, so decoding loses no
  // field.
  EXPECT_EQ(EncodeObjectRecord(back.Obj), o);
  EXPECT_EQ(back.Obj.PlainNote, 0);
}

TEST(TimelineRecords, APointLiesAtItsOffsetsWithItsLastByteZero) {
  TRecPoints p;
  p.ObjId = 5;
  p.DetailNo = 9;
  p.Time = -1.0;
  p.PtKind = pkLast;
  p.PressWidth = 2.5;
  p.BrushWidth = 6.5f;
  p.OrgPt = {1, -2};
  p.Pt = {3, 4};
  p.SparePt = {-5, 6};
  const QByteArray r = encoded(p);
  const TExtendedBytes ext = DoubleToExtended(2.5);
  // PressWidth is stored as a 10-byte extended value at 17..26, not as a double. The three points
  // take two int32s each, at 31, 39 and 47. The last byte, 55, must be zero.
  expectFields(r, {{0, le<int32_t>(5)},
                   {4, le<int32_t>(9)},
                   {8, le(-1.0)},
                   {16, QByteArray(1, char(pkLast))},
                   {17, QByteArray(reinterpret_cast<const char*>(ext.data()), 10)},
                   {27, le(6.5f)},
                   {31, le<int32_t>(1) + le<int32_t>(-2)},
                   {39, le<int32_t>(3) + le<int32_t>(4)},
                   {47, le<int32_t>(-5) + le<int32_t>(6)},
                   {55, QByteArray(1, '\0')}});
  // Decoding and re-encoding reproduces every byte, including the extended width converted back to
  // the same ten bytes.
  EXPECT_EQ(encoded(DecodeRecPoint(r)), r);
}

TEST(TimelineRecords, TheContentsBlockIs480BytesAtItsOffsets) {
  TContentsInfo info;
  info.MediaKind = mkVideo;
  info.SavedAt = 46367.5;
  info.MediaDuration = 123456789.0;
  info.AppVersion = QStringLiteral("4.0.0.0-a-very-long-build-name");  // cut to 20
  info.VideoWidth = 640;
  info.VideoHeight = 480;
  info.FormWidth = 1920;
  info.FormHeight = 1080;
  info.NoteColor = 15;
  info.LogoName = QStringLiteral("logo.png");
  info.LogoTrans = 128;
  info.LogoPos = 9;
  info.StartNote = 3;
  info.StartLastObj = -1;
  const QByteArray b = EncodeContentsInfo(info);
  ASSERT_EQ(b.size(), 480);
  // The spans account for all 480 bytes. They are the kind byte, 79 zeros, two doubles with 64
  // zeros between, a length byte with 20 characters and 3 zeros up to 184, and five int32s up to
  // 204. Then come a 256-byte name field (length byte, 8 characters, 247 zeros) up to 460, four
  // int32s, and 4 zeros.
  expectFields(b, {{0, QByteArray(1, char(mkVideo))},
                   {1, QByteArray(79, '\0')},
                   {80, le(46367.5)},
                   {88, QByteArray(64, '\0')},
                   {152, le(123456789.0)},
                   {160, QByteArray(1, char(20)) + "4.0.0.0-a-very-long-"},
                   {181, QByteArray(3, '\0')},
                   {184, le<int32_t>(640) + le<int32_t>(480) + le<int32_t>(1920) + le<int32_t>(1080) + le<int32_t>(15)},
                   {204, QByteArray(1, char(8)) + "logo.png" + QByteArray(247, '\0')},
                   {460, le<int32_t>(128) + le<int32_t>(9) + le<int32_t>(3) + le<int32_t>(-1) + QByteArray(4, '\0')}});
  const TContentsInfo back = DecodeContentsInfo(b);
  // The 30-character version is cut to its first 20 characters, and re-encoding the cut text gives
  // the same block, so the cut is stable.
  EXPECT_EQ(back.AppVersion, "4.0.0.0-a-very-long-");
  EXPECT_EQ(EncodeContentsInfo(back), b);
}

// Missing parts are padded with ".0" up to four; a version that already has four parts is kept as
// it is.
TEST(TimelineRecords, TheVersionHasFourParts) {
  EXPECT_EQ(FourPartVersion("4.0.0"), "4.0.0.0");
  EXPECT_EQ(FourPartVersion("4.1"), "4.1.0.0");
  EXPECT_EQ(FourPartVersion("4.0.0.17"), "4.0.0.17");
}

class TimelineFiles : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Work() const { return dir.path() + "/"; }
  QByteArray Read(const QString& name) const {
    QFile f(Work() + name);
    // A file that cannot be opened reads as "missing", so a missing file never compares equal to
    // an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
  }
};

TEST_F(TimelineFiles, EmptyListsGiveEmptyFilesAndFullOnesReadBack) {
  TTimeline t;
  ASSERT_TRUE(SaveTimeline(Work(), t));
  // Empty lists still produce all three files, each of zero length.
  for (const char* name : {"RecPts.evt", "RecDetail.evt", "RecHeader.evt"}) EXPECT_EQ(Read(name), QByteArray()) << name;

  // More records than one chunk holds.
  for (int i = 0; i < 30000; ++i) {
    TRecPoints p;
    p.ObjId = i;
    p.DetailNo = i / 100;
    p.PtKind = pkMiddle;
    t.RecPtList.push_back(p);
  }
  t.RecHeaderList.push_back({.HeaderNo = 0, .ObjId = 1, .HeaderKind = 0, .Time = 0});
  t.RecDetailList.push_back(fullDetail());
  ASSERT_TRUE(SaveTimeline(Work(), t));
  const QByteArray pts = Read("RecPts.evt");
  // The points file is exactly the records laid end to end, with no header. The last record's
  // DetailNo is 29999/100 = 299.
  ASSERT_EQ(pts.size(), 30000 * kRecPointRecordSize);
  TRecPtsStorage s;
  ASSERT_TRUE(s.SetBytes(pts));
  const std::vector<TRecPoints> back = s.Points();
  ASSERT_EQ(back.size(), 30000u);
  EXPECT_EQ(back[29999].ObjId, 29999);
  EXPECT_EQ(back[29999].DetailNo, 299);
  EXPECT_EQ(Read("RecDetail.evt"), encoded(fullDetail()));
  EXPECT_EQ(Read("RecHeader.evt").size(), kRecHeaderRecordSize);
}

TEST_F(TimelineFiles, AFailedWriteLeavesTheFileThatWasThereAndNoTemporaryFile) {
  QFile old(Work() + "RecHeader.evt");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("before");
  old.close();
  {
    // More records than a reader takes: refused, nothing replaced.
    TRecordFileWriter w(Work() + "RecHeader.evt", kRecHeaderRecordSize, 2);
    // The writer's last argument caps the count at 2, so a third Append makes Finish refuse. The
    // error names the file.
    for (int i = 0; i < 3; ++i) (void)w.Append();
    QString error;
    EXPECT_FALSE(w.Finish(&error));
    EXPECT_TRUE(error.contains("RecHeader.evt")) << error.toStdString();
  }
  {
    // A writer dropped before it finished.
    TRecordFileWriter w(Work() + "RecHeader.evt", kRecHeaderRecordSize, 10);
    (void)w.Append();
  }
  EXPECT_EQ(Read("RecHeader.evt"), "before");
  // The listing includes hidden files, so a leftover temporary file from either writer would
  // appear next to the original.
  EXPECT_EQ(QDir(Work()).entryList(QDir::Files | QDir::Hidden), QStringList{"RecHeader.evt"});

  // A folder that is not there.
  QString error;
  EXPECT_FALSE(SaveTimeline(Work() + "missing/", TTimeline{}, &error));
  // With the folder absent the save fails, and the error names the points file.
  EXPECT_TRUE(error.contains("RecPts.evt")) << error.toStdString();
}

TEST_F(TimelineFiles, AContentsBlockOfAnotherSizeIsRefused) {
  test::TMarkedLanguage marked("Inkora");
  TContentsInfo info;
  info.MediaKind = mkAudio;
  ASSERT_TRUE(SaveContentsInfo(Work() + "IKT.dat", info));
  TContentsInfo read;
  ASSERT_TRUE(LoadContentsInfo(Work() + "IKT.dat", read));
  EXPECT_EQ(read.MediaKind, mkAudio);
  // One byte under and one over the required 480, filled with 0x01, must both be refused. The
  // error is matched by the file's name and the message's marker rather than by its wording.
  for (int size : {479, 481}) {
    QFile f(Work() + "IKT.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, '\1'));
    f.close();
    QString error;
    EXPECT_FALSE(LoadContentsInfo(Work() + "IKT.dat", read, &error)) << size;
    EXPECT_TRUE(error.contains("IKT.dat") && error.contains("<159>")) << error.toStdString();
  }
}

TEST(TimelineCheck, FindsNumbersOutOfPlaceAndRecordsOfMissingObjectsOrDetails) {
  test::TMarkedLanguage marked("Inkora");
  using THeaders = std::vector<TRecHeaderObj>;
  using TDetails = std::vector<TRecDetailObj>;
  using TPointList = std::vector<TRecPoints>;
  struct Case {
    const char* Name;
    std::function<void(THeaders&, TDetails&, TPointList&)> Break;
    const char* Message;  // the text's marker; none for a sound timeline
  };
  const std::vector<Case> cases = {
      {"sound", [](THeaders&, TDetails&, TPointList&) {}, nullptr},
      {"a header out of place", [](THeaders& h, TDetails&, TPointList&) { h[1].HeaderNo = 0; }, "<156>"},
      {"a header of a missing object", [](THeaders& h, TDetails&, TPointList&) { h[0].ObjId = 3; }, "<157>"},
      {"a detail out of place", [](THeaders&, TDetails& d, TPointList&) { d[0].DetailNo = 1; }, "<156>"},
      {"a detail of a missing object", [](THeaders&, TDetails& d, TPointList&) { d[0].Obj.ObjId = -1; }, "<157>"},
      {"a sample of a missing object", [](THeaders&, TDetails&, TPointList& p) { p[0].ObjId = 3; }, "<157>"},
      {"a sample of a missing detail", [](THeaders&, TDetails&, TPointList& p) { p[0].DetailNo = 1; }, "<158>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // In the sound timeline, header numbers equal their positions and the only detail belongs to
    // object 2. The one sample points at object 2 and detail 0.
    std::vector<TRecHeaderObj> h = {{0, 0, 0, 0.0}, {1, 2, 0, 1.0}};
    std::vector<TRecDetailObj> d(1);
    d[0].Obj.ObjId = 2;
    std::vector<TRecPoints> p(1);
    p[0].ObjId = 2;
    p[0].DetailNo = 0;
    c.Break(h, d, p);
    // The object count is 3, so valid ids run 0..2. ObjId 3 and -1 are both missing objects, and a
    // sample's DetailNo 1 is missing because only one detail exists. Each broken case must raise
    // exactly one issue.
    const TValidation v = ValidateTimeline(h, d, p, 3);
    EXPECT_EQ(v.IssueCount, c.Message ? 1 : 0) << v.Text().toStdString();
    if (c.Message) EXPECT_TRUE(v.Text().contains(c.Message)) << v.Text().toStdString();
  }
}

}  // namespace
}  // namespace inkora
