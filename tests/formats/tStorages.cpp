/*
 * Checks the fixed-size binary records of drawing objects and pen samples, and the streams of such
 * records that TDrawStorage, TPtsStorage and TRecordStorage keep, read and save. A stream is whole
 * records end to end: a trailing partial record is ignored on reading and dropped before the next
 * Add. A stream with more records than its bound is refused on setting, loading and saving. Also
 * checked are the validation of decoded objects, samples and note keys, TRecordSink, which
 * rebuilds records from bytes handed over in arbitrary pieces, and TSampleProjection, which keeps
 * of each sample only what drawing needs.
 */
#include "../support/markedLanguage.h"
#include "../support/testFiles.h"
#include "fullObject.h"
#include "formats/uDrawStorage.h"
#include "formats/uInfoStorage.h"
#include "formats/uPtsStorage.h"
#include "formats/uSampleProjection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <random>

namespace inkora {
namespace {

using test::FullObject;

// Compares every stored field; PlainNote is left out because the record does not hold it.
void ExpectSameObject(const TDrawObj& a, const TDrawObj& b) {
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.EventCode, b.EventCode);
  EXPECT_EQ(a.Spare1, b.Spare1);
  EXPECT_EQ(a.TargetId, b.TargetId);
  EXPECT_EQ(a.ObjId, b.ObjId);
  // Times must come back with the same bits, not merely a value that compares equal.
  EXPECT_EQ(std::bit_cast<uint64_t>(a.Time), std::bit_cast<uint64_t>(b.Time));
  EXPECT_EQ(a.AuxColor, b.AuxColor);
  EXPECT_EQ(a.NoteNo, b.NoteNo);
  EXPECT_EQ(a.BoardWidth, b.BoardWidth);
  EXPECT_EQ(a.BoardHeight, b.BoardHeight);
  EXPECT_EQ(a.DrawClass, b.DrawClass);
  EXPECT_EQ(a.Pressure, b.Pressure);
  EXPECT_EQ(a.OrgP1, b.OrgP1);
  EXPECT_EQ(a.OrgP2, b.OrgP2);
  EXPECT_EQ(a.P1, b.P1);
  EXPECT_EQ(a.P2, b.P2);
  EXPECT_EQ(a.LineP1, b.LineP1);
  EXPECT_EQ(a.LineP2, b.LineP2);
  EXPECT_EQ(a.OrgBounds, b.OrgBounds);
  EXPECT_EQ(a.Bounds, b.Bounds);
  EXPECT_EQ(a.OrgCorners, b.OrgCorners);
  EXPECT_EQ(a.Corners, b.Corners);
  EXPECT_EQ(a.Color, b.Color);
  EXPECT_EQ(a.Width, b.Width);
  EXPECT_EQ(a.Transparent, b.Transparent);
  EXPECT_EQ(a.PrevAngle, b.PrevAngle);
  EXPECT_EQ(a.Angle, b.Angle);
  EXPECT_EQ(a.FileName, b.FileName);
  EXPECT_EQ(a.Deleted, b.Deleted);
  EXPECT_EQ(a.Zoom, b.Zoom);
  EXPECT_EQ(a.VScroll, b.VScroll);
  EXPECT_EQ(a.HScroll, b.HScroll);
  EXPECT_EQ(a.NoteKey, b.NoteKey);
}

TPoints FullPoint() {
  TPoints p;
  p.ObjId = 5;
  p.Time = 3.25;
  p.PtKind = pkMiddle;
  // Passing 2.1 through a float gives a double with many significant bits. The record keeps it in
  // a 10-byte extended form and must give it back exactly.
  p.PressWidth = 10 * double(2.1f) * 512 / 1024;
  p.BrushWidth = 6.5f;
  p.OrgPt = {101, -102};
  p.Pt = {103, 104};
  p.SparePt = {-105, 106};
  return p;
}

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

TEST(ObjectRecord, EveryFieldRoundTripsAndPlainNoteIsNotStored) {
  const TDrawObj o = FullObject();
  const QByteArray rec = EncodeObjectRecord(o);
  ASSERT_EQ(rec.size(), kObjectRecordSize);
  const TDrawObj back = DecodeObjectRecord(rec);
  ExpectSameObject(back, o);
  // PlainNote is not part of the record, so decoding leaves it 0 whatever the object held.
  EXPECT_EQ(back.PlainNote, 0);
}

TEST(ObjectRecord, FieldsSitAtTheirOffsets) {
  const QByteArray rec = EncodeObjectRecord(FullObject());
  struct Field {
    const char* name;
    int offset;
    QByteArray bytes;
  };
  // Fields are packed with no alignment: the three single bytes at 0..2 put TargetId at 3 and the
  // 8-byte Time at 11. Each name is a length byte plus room for 255 bytes. So FileName at 198 ends
  // at 453, Deleted sits at 454, and NoteKey at 467 runs to 723, the record size. The file name is
  // twelve characters but fifteen UTF-8 bytes.
  const Field fields[] = {
      {"Kind, EventCode, Spare1", 0, Hex("091ca5")},
      {"TargetId", 3, Hex("71110100")},
      {"ObjId", 7, Hex("03000000")},
      {"Time 12.625", 11, Hex("0000000000402940")},
      {"AuxColor", 19, Hex("33221100")},
      {"BoardHeight", 31, Hex("38040000")},
      {"DrawClass, Pressure, OrgP1.x", 35, Hex("03010b000000")},
      {"LineP2.y", 81, Hex("eaffffff")},
      {"OrgBounds.X 1.25f", 85, Hex("0000a03f")},
      {"Bounds.Height 8.125f", 113, Hex("00000241")},
      {"OrgCorners[0].X 9.5f", 117, Hex("00001841")},
      {"Corners[3].Y -24.5f", 177, Hex("0000c4c1")},
      {"Color, Width, Transparent", 181, Hex("eeffc000" "07000000" "01")},
      {"PrevAngle 33.5f, Angle -47.25f", 190, Hex("00000642" "00003dc2")},
      {"FileName: length byte and UTF-8 text", 198, QByteArray("\x0f" "Bild \xc3\xa4\xc3\xb6\xc3\xbc.png")},
      {"FileName padding up to Deleted", 214, QByteArray(454 - 214, '\0')},
      {"Deleted, Zoom 1.75f, VScroll, HScroll", 454,
       Hex("01" "0000e03f" "e0010000" "80020000")},
      {"NoteKey", 467, QByteArray("\x17" "d_20261211110352123.bmp")},
      {"NoteKey padding to the end of the record", 491, QByteArray(kObjectRecordSize - 491, '\0')},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(rec.mid(f.offset, f.bytes.size()).toHex(' '), f.bytes.toHex(' '));
  }
}

TEST(ObjectRecord, DefaultObjectIs723BytesWithItsDefaults) {
  TDrawObj o;
  // The first 35 bytes cover every field before DrawClass; Zoom is the only field checked beyond
  // them.
  InitDrawObj(o);
  const QByteArray rec = EncodeObjectRecord(o);
  ASSERT_EQ(rec.size(), 723);
  EXPECT_EQ(rec.mid(0, 35).toHex(' '),
            Hex("000000" "ffffffff" "ffffffff" "000000000000f0bf" "ffffff00" "ffffffff" "ffffffff"
                "ffffffff")
                .toHex(' '));
  EXPECT_EQ(rec.mid(455, 4).toHex(), "0000803f");  // Zoom 1.0
}

TEST(ObjectRecord, NamesLongerThan255BytesAreCutAndSaid) {
  TDrawObj o;
  // cut starts true so that the first call can be seen to clear it when nothing is cut.
  bool cut = true;
  o.NoteKey = "n.bmp";
  EncodeObjectRecord(o, &cut);
  EXPECT_FALSE(cut);
  o.FileName = QString(300, u'x');
  // The 300 characters of FileName are cut to the 255 bytes its field holds, and the flag reports
  // it; NoteKey next to it is unaffected.
  const QByteArray rec = EncodeObjectRecord(o, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(DecodeObjectRecord(rec).FileName, QString(255, u'x'));
  EXPECT_EQ(DecodeObjectRecord(rec).NoteKey, "n.bmp");
}

TEST(PointRecord, EveryFieldRoundTripsAtItsOffset) {
  const TPoints p = FullPoint();
  const QByteArray rec = EncodePointRecord(p);
  ASSERT_EQ(rec.size(), kPointRecordSize);
  // Field sizes 4 + 8 + 1 + 10 + 4 + 8 + 8 + 8 make up the 51-byte record.
  EXPECT_EQ(rec.toHex(' '), Hex("05000000"                  // ObjId
                                "0000000000000a40"          // Time 3.25
                                "02"                        // PtKind
                                "0000000080ffffa70240"      // PressWidth, extended
                                "0000d040"                  // BrushWidth 6.5f
                                "650000009affffff"          // OrgPt
                                "6700000068000000"          // Pt
                                "97ffffff6a000000")         // SparePt
                                .toHex(' '));
  const TPoints back = DecodePointRecord(rec);
  EXPECT_EQ(back.ObjId, p.ObjId);
  EXPECT_EQ(back.Time, p.Time);
  EXPECT_EQ(back.PtKind, p.PtKind);
  // Exact equality holds because the extended form loses nothing of a double.
  EXPECT_EQ(back.PressWidth, p.PressWidth);
  EXPECT_EQ(back.BrushWidth, p.BrushWidth);
  EXPECT_EQ(back.OrgPt, p.OrgPt);
  EXPECT_EQ(back.Pt, p.Pt);
  EXPECT_EQ(back.SparePt, p.SparePt);
}

// An empty plain note: its page object and its note change event.
std::vector<TDrawObj> EmptyPlainNote() {
  std::vector<TDrawObj> objs(2);
  for (int i = 0; i < 2; ++i) {
    objs[i].Kind = i == 0 ? okNoteBackground : okNoteChange;
    objs[i].ObjId = i;
    objs[i].NoteNo = 1;
    objs[i].BoardWidth = 1920;
    objs[i].BoardHeight = 1080;
    objs[i].Time = 0;
    objs[i].PlainNote = 1;
    objs[i].NoteKey = "d_20261211110352123.bmp";
  }
  return objs;
}

TEST(DrawStorage, StreamSizesAndRecordCounts) {
  TDrawStorage s;
  for (const TDrawObj& o : EmptyPlainNote()) ASSERT_TRUE(s.Add(o));
  // The stream is two 723-byte records.
  EXPECT_EQ(s.Bytes().size(), 1446);
  EXPECT_EQ(s.RecordCount(), 2);

  // One more byte: still two objects, the byte is ignored.
  TDrawStorage read;
  // A trailing byte short of a record is neither counted nor decoded.
  ASSERT_TRUE(read.SetBytes(s.Bytes() + QByteArray(1, '\x7f')));
  EXPECT_EQ(read.RecordCount(), 2);
  const std::vector<TDrawObj> objs = read.Objects();
  ASSERT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs[1].Kind, okNoteChange);
  // PlainNote was 1 when added but is not stored, so it reads back 0.
  EXPECT_EQ(objs[1].PlainNote, 0);

  TDrawStorage empty;
  // 722 bytes are one short of a record, so the stream holds none.
  ASSERT_TRUE(empty.SetBytes(QByteArray(722, '\1')));
  EXPECT_EQ(empty.RecordCount(), 0);
  EXPECT_TRUE(empty.Objects().empty());
}

TEST(DrawStorage, FirstAndNextVisitEveryRecordOnce) {
  TDrawStorage s;
  for (int i = 0; i < 3; ++i) {
    TDrawObj o;
    o.ObjId = i;
    s.Add(o);
  }
  // Three 723-byte records plus three stray bytes, yet RecordCount still gives 3.
  s.SetBytes(s.Bytes() + "xyz");  // a trailing partial record
  std::vector<int> seen;
  s.First();
  // First sets the position to record 0, and each Next moves one record on.
  for (qint64 i = 0; i < s.RecordCount(); ++i) {
    seen.push_back(s.CurrentObj().ObjId);
    s.Next();
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  // At the last record Next stays there.
  s.Next();
  // Position counts from 0, so 2 is the last of the three.
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.CurrentObj().ObjId, 2);
}

TEST(DrawStorage, AddAfterAPartialRecordKeepsRecordsAligned) {
  TDrawStorage s;
  // One full record followed by seven stray bytes.
  ASSERT_TRUE(s.SetBytes(EncodeObjectRecord(FullObject()) + "partial"));
  TDrawObj o;
  o.ObjId = 1;
  // Add drops the stray bytes first, so the new record starts at 723 and the stream is exactly two
  // records long.
  ASSERT_TRUE(s.Add(o));
  EXPECT_EQ(s.Bytes().size(), 2 * kObjectRecordSize);
  EXPECT_EQ(s.Objects().at(1).ObjId, 1);
}

TEST(DrawStorage, SavesAndLoadsFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("MainEvt.evt");
  TDrawStorage s;
  s.Add(FullObject());
  // A default object fills the second record.
  s.Add(TDrawObj{});
  ASSERT_TRUE(s.SaveToFile(path));
  EXPECT_EQ(QFile(path).size(), 1446);

  TDrawStorage read;
  ASSERT_TRUE(read.LoadFromFile(path));
  ASSERT_EQ(read.RecordCount(), 2);
  read.First();
  ExpectSameObject(read.CurrentObj(), FullObject());

  QString error;
  // No Pts.evt exists in this folder, so the load fails and the message names the file.
  EXPECT_FALSE(read.LoadFromFile(dir.filePath("Pts.evt"), &error));
  EXPECT_TRUE(error.contains("Pts.evt")) << error.toStdString();
  EXPECT_EQ(read.RecordCount(), 2) << "a failed load leaves the stream as it was";
}

TEST(PtsStorage, RoundTripsThroughAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pts.evt");
  TPtsStorage s;
  for (int i = 0; i < 3; ++i) {
    TPoints p = FullPoint();
    // The kinds are 1, 2 and 3, and the third must read back as pkLast.
    p.PtKind = uint8_t(i + 1);
    s.Add(p);
  }
  ASSERT_TRUE(s.SaveToFile(path));
  // Each sample is one 51-byte record.
  EXPECT_EQ(QFile(path).size(), 3 * 51);
  TPtsStorage read;
  ASSERT_TRUE(read.LoadFromFile(path));
  const std::vector<TPoints> pts = read.Points();
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[2].PtKind, pkLast);
  EXPECT_EQ(pts[2].PressWidth, FullPoint().PressWidth);
}

TEST(RecordStorage, SizesAreBounded) {
  TRecordStorage s(4, 2);  // at most two 4-byte records
  // Eleven bytes are two whole records and three stray bytes; stray bytes do not count against the
  // bound.
  EXPECT_TRUE(s.SetBytes(QByteArray(11, 'a')));  // two records and a partial one
  QString error;
  // Twelve bytes are three records, one over the bound, so they are refused with a message and the
  // earlier bytes are kept.
  EXPECT_FALSE(s.SetBytes(QByteArray(12, 'b'), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(s.Bytes(), QByteArray(11, 'a'));
  // Two records are already held, so a third Add is refused.
  EXPECT_FALSE(s.Add("cccc"));

  QTemporaryDir dir;
  const QString path = dir.filePath("big.evt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(12, 'd'));
  f.close();
  // A file over the bound is refused the same way, with its name in the message.
  EXPECT_FALSE(s.LoadFromFile(path, &error));
  EXPECT_TRUE(error.contains("big.evt"));

  // A file that claims no size and never ends is cut off at the bound.
  QByteArray bytes;
  // /dev/zero reports no size, so only the read bound stops it; on failure the output stays empty.
  EXPECT_FALSE(ReadBoundedFile("/dev/zero", 1000, bytes, &error));
  EXPECT_TRUE(bytes.isEmpty());
}

TEST(RecordStorage, AStreamThatRefusedRecordsIsNeverSaved) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Pts.evt");
  ASSERT_TRUE(test::WriteAll(path, "previous"));
  // An unusual mode, so the save can be seen to keep it on the replaced file.
  ASSERT_TRUE(QFile::setPermissions(
      path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  const QFileDevice::Permissions mode = QFile::permissions(path);

  TRecordStorage s(4, 2);
  EXPECT_TRUE(s.Add("aaaa"));
  EXPECT_TRUE(s.Add("bbbb"));
  // The third Add is refused and counted.
  EXPECT_FALSE(s.Add("cccc"));
  EXPECT_EQ(s.RefusedCount(), 1);
  QString error;
  EXPECT_FALSE(s.SaveToFile(path, &error)) << "a stream missing a record is not saved whole";
  EXPECT_TRUE(error.contains("Pts.evt")) << error.toStdString();
  // The earlier content is untouched.
  EXPECT_EQ(test::ReadAll(path), "previous");

  // Emptied, it saves again: the file is replaced whole and keeps its mode,
  // and no temporary file is left beside it.
  s.Clear();
  EXPECT_TRUE(s.Add("dddd"));
  ASSERT_TRUE(s.SaveToFile(path, &error)) << error.toStdString();
  EXPECT_EQ(test::ReadAll(path), "dddd");
  EXPECT_EQ(QFile::permissions(path), mode);
  // QDir::Hidden also lists dot-files, so a leftover hidden temporary file would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Pts.evt"});
  // A folder that does not exist makes the save fail, and the message again names the file.
  EXPECT_FALSE(s.SaveToFile(dir.filePath("missing/Pts.evt"), &error));
  EXPECT_TRUE(error.contains("Pts.evt")) << error.toStdString();
}

// A stream or a note index that cannot be saved says why in the user's
// language.
TEST(RecordStorage, SaveRefusalsComeFromTheStringTable) {
  // With the marked language, each translated text carries its string table number in angle
  // brackets, as the expected messages show.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  QTemporaryDir dir;
  TRecordStorage s(4, 2);
  // Four Adds against a bound of two leave two refused, as the message counts.
  for (const char* record : {"aaaa", "bbbb", "cccc", "dddd"}) s.Add(record);
  QString error;
  EXPECT_FALSE(s.SaveToFile(dir.filePath("Pts.evt"), &error));
  EXPECT_EQ(error, "<187>Pts.evt: 2 records did not fit in the stream of at most 2");
  EXPECT_FALSE(SaveNoteIndex(dir.filePath("Notes.inx"), {"a.bmp", "b\nc.bmp"}, &error));
  EXPECT_EQ(error, "<188>Notes.inx: the note key \"b\nc.bmp\" holds a line break");
  // Neither refused save leaves any file behind.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Validation, ReportsWhatMustNotBeUsed) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<TDrawObj>&);
    const char* message;  // part of the expected message; nullptr: no problem
  };
  // The first case is the undamaged set and must pass; every other case damages one field and must
  // give exactly one issue.
  const Case cases[] = {
      {"sound presentation", [](std::vector<TDrawObj>&) {}, nullptr},
      {"ObjId not its index", [](std::vector<TDrawObj>& o) { o[2].ObjId = 7; },
       "object 2 has ObjId 7"},
      {"NoteNo 0", [](std::vector<TDrawObj>& o) { o[1].NoteNo = 0; }, "belongs to note 0, outside 1..2"},
      {"NoteNo beyond the notes", [](std::vector<TDrawObj>& o) { o[3].NoteNo = 3; },
       "belongs to note 3"},
      {"stroke without a board size", [](std::vector<TDrawObj>& o) { o[2].BoardWidth = 0; },
       "object 2 (kind 2) has the board size 0 x 1080"},
      {"figure with a negative board height", [](std::vector<TDrawObj>& o) { o[3].BoardHeight = -1; },
       "object 3 (kind 4)"},
      {"erase event of a missing object", [](std::vector<TDrawObj>& o) { o[4].TargetId = 6; },
       "erase event 4 names object 6"},
      {"note background outside the folder",
       [](std::vector<TDrawObj>& o) { o[0].NoteKey = "../../etc/passwd"; }, "not a bare file name"},
      {"image in a subfolder", [](std::vector<TDrawObj>& o) { o[5].FileName = "a/b.png"; },
       "image 5 names the file \"a/b.png\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The base set has six objects of six kinds, each ObjId equal to its index, and notes
    // alternating 1 and 2 to match the two notes passed to ValidateObjects.
    std::vector<TDrawObj> objs(6);
    const uint8_t kinds[] = {okNoteBackground, okNoteChange, okFreePen, okLine, okErase, okImage};
    for (int i = 0; i < 6; ++i) {
      objs[i].Kind = kinds[i];
      objs[i].ObjId = i;
      objs[i].NoteNo = 1 + i % 2;
      objs[i].BoardWidth = 1920;
      objs[i].BoardHeight = 1080;
    }
    objs[0].NoteKey = "d_1.bmp";
    objs[1].BoardWidth = objs[1].BoardHeight = -1;  // events need no board size
    // The erase event names the stroke at index 2.
    objs[4].TargetId = 2;
    objs[5].FileName = "pic.png";
    c.damage(objs);
    // With two notes, the valid note numbers are 1 and 2.
    const TValidation v = ValidateObjects(objs, 2);
    if (!c.message) {
      EXPECT_TRUE(v.Ok()) << v.Text().toStdString();
    } else {
      EXPECT_EQ(v.IssueCount, 1);
      EXPECT_TRUE(v.Text().contains(c.message)) << v.Text().toStdString();
    }
  }
}

TEST(Validation, PointsMustNameAnObject) {
  std::vector<TPoints> pts(3);
  pts[0].ObjId = 0;
  pts[1].ObjId = 4;
  pts[2].ObjId = -1;
  // Four objects make 0..3 the valid ObjIds, so sample 0 passes and samples 1 and 2 fail; messages
  // count samples from 0.
  const TValidation v = ValidatePoints(pts, 4);
  EXPECT_EQ(v.IssueCount, 2);
  EXPECT_TRUE(v.Text().contains("sample 1 names object 4")) << v.Text().toStdString();
  EXPECT_TRUE(v.Text().contains("sample 2 names object -1"));
}

TEST(Validation, MessagesAreCappedButEveryProblemCounted) {
  std::vector<TDrawObj> objs(1000);  // ObjId -1, NoteNo -1: two problems each
  for (TDrawObj& o : objs) o.Kind = okNoteChange;
  const TValidation v = ValidateObjects(objs, 1);
  // 1000 objects with two problems each count 2000 issues.
  EXPECT_EQ(v.IssueCount, 2000);
  EXPECT_EQ(v.Messages.size(), TValidation::kMaxMessages);
  // Only kMaxMessages messages are kept, and 2000 - 1980 shows that cap is 20; the rest are summed
  // in a closing line.
  EXPECT_TRUE(v.Text().endsWith("... and 1980 more"));
}

// What a check of a project finds reads in the user's language: each problem
// comes from the string table.
TEST(Validation, ProblemsComeFromTheStringTable) {
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  std::vector<TDrawObj> objs(4);
  const uint8_t kinds[] = {okNoteBackground, okFreePen, okErase, okImage};
  // Four objects in one note; the damage below brings out every object problem, and the sample and
  // index checks add the others.
  for (int i = 0; i < 4; ++i) {
    objs[i].Kind = kinds[i];
    objs[i].ObjId = i;
    objs[i].NoteNo = 1;
    objs[i].BoardWidth = 1920;
    objs[i].BoardHeight = 1080;
  }
  objs[0].NoteKey = "../x.bmp";
  objs[1].ObjId = 7;
  objs[1].NoteNo = 0;
  objs[1].BoardWidth = 0;
  objs[2].TargetId = 9;
  objs[3].FileName = "a/b.png";
  // One sample naming object 0 when there are no objects, an empty index, and a list with a path
  // and a duplicate.
  const QString found = ValidateObjects(objs, 1).Text() + ValidatePoints(std::vector<TPoints>(1, TPoints{}), 0).Text() +
                        ValidateNoteIndex({}).Text() + ValidateNoteIndex({"a/b", "k", "k"}).Text();
  for (const char* mark : {"<139>", "<140>", "<141>", "<142>", "<143>", "<144>", "<145>", "<146>", "<147>", "<148>"})
    EXPECT_TRUE(found.contains(mark)) << mark << " in " << found.toStdString();

  std::vector<TDrawObj> many(1000);
  for (TDrawObj& o : many) o.Kind = okNoteChange;
  EXPECT_TRUE(ValidateObjects(many, 1).Text().endsWith("<149>... and 1980 more"));

  QByteArray bytes;
  QString error;
  // The file name stays outside the translated text, which follows the colon.
  EXPECT_FALSE(ReadBoundedFile("/nonexistent/Pts.evt", 1000, bytes, &error));
  EXPECT_EQ(error, "Pts.evt: <20>file not found");
  EXPECT_FALSE(ReadBoundedFile("/dev/zero", 1000, bytes, &error));
  EXPECT_TRUE(error.contains("<137>")) << error.toStdString();
}

// The stream of these samples, handed to a reader in pieces of the given sizes (cycled).
void Feed(IMemberSink& sink, const std::vector<TPoints>& pts, std::vector<int> pieces, int extraBytes = 0) {
  // The samples go through TPtsStorage, so the sink sees the same bytes a saved file holds.
  TPtsStorage stream;
  for (const TPoints& p : pts) stream.Add(p);
  const QByteArray bytes = stream.Bytes() + QByteArray(extraBytes, '\x7f');
  QString why;
  // Begin is told the full size first.
  ASSERT_TRUE(sink.Begin(uint64_t(bytes.size()), &why)) << why.toStdString();
  for (qsizetype at = 0, k = 0; at < bytes.size(); ++k) {
    // Piece sizes repeat in order, and the last piece is cut to what remains.
    const qsizetype n = std::min<qsizetype>(pieces[size_t(k) % pieces.size()], bytes.size() - at);
    ASSERT_TRUE(sink.Take(bytes.mid(at, n), &why)) << why.toStdString();
    at += n;
  }
  ASSERT_TRUE(sink.End(&why));
}

// Strokes as a pen leaves them, with far-off and negative positions among them.
std::vector<TPoints> Strokes(int objects, int samplesEach, uint32_t seed) {
  // A fixed seed makes each call give the same samples.
  std::mt19937 rng(seed);
  std::vector<TPoints> pts;
  for (int o = 0; o < objects; ++o) {
    QPoint at(int(rng() % 4000) - 1000, int(rng() % 3000) - 500);
    if (o == 1) at = QPoint(2147483000, -2147483000);  // the code's far ends
    for (int i = 0; i < samplesEach; ++i) {
      TPoints p;
      p.ObjId = o;
      p.PtKind = i == 0 ? pkFirst : i == samplesEach - 1 ? pkLast : pkMiddle;
      // At the fourth sample the y position jumps by 70000, far beyond the usual step of -4..4.
      at += QPoint(int(rng() % 9) - 4, i == 3 ? 70000 : int(rng() % 9) - 4);
      p.Pt = at;
      p.PressWidth = 1.0 + double(rng() % 1000) / 7.0;
      p.BrushWidth = float(rng() % 50) / 4.0f;
      pts.push_back(p);
    }
  }
  return pts;
}

TEST(RecordSink, RecordsCutBetweenPiecesArePutTogether) {
  const std::vector<TPoints> pts = Strokes(3, 7, 1);
  // Pieces smaller than, equal to and larger than a record, and a trailing partial record.
  for (const std::vector<int>& pieces : {std::vector<int>{1}, {50, 53}, {51}, {4096}, {7, 100, 1}}) {
    TRecordSink<TPoints> sink("Pts.evt", kPointRecordSize, kMaxPointRecords, DecodePointRecord);
    // The 30 extra bytes are short of a record and must not become one.
    Feed(sink, pts, pieces, 30);
    ASSERT_TRUE(sink.Ended());
    ASSERT_EQ(sink.Records().size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_EQ(sink.Records()[i].Pt, pts[i].Pt) << i;
      EXPECT_EQ(sink.Records()[i].PressWidth, pts[i].PressWidth) << i;
    }
  }
  // More whole records than allowed: refused as the member's, whether the
  // size said so first or the records show it.
  TRecordSink<TPoints> small("Pts.evt", kPointRecordSize, 2, DecodePointRecord);
  QString why;
  // A declared size of three records is refused at Begin, and the message names the member.
  EXPECT_FALSE(small.Begin(3 * kPointRecordSize, &why));
  EXPECT_TRUE(why.contains("Pts.evt")) << why.toStdString();
  ASSERT_TRUE(small.Begin(2 * kPointRecordSize, &why));
  // Begin accepted two records' size, but the bytes handed over hold three, so Take refuses.
  EXPECT_FALSE(small.Take(QByteArray(3 * kPointRecordSize, '\0'), &why));
  EXPECT_TRUE(why.contains("more than 2 records")) << why.toStdString();
}

TEST(SampleProjection, GivesBackWhatDrawingNeeds) {
  const std::vector<TPoints> pts = Strokes(4, 40, 2);
  std::vector<TDrawObj> objects(4);
  for (int i = 0; i < 4; ++i) {
    objects[size_t(i)].ObjId = i;
    objects[size_t(i)].Kind = i == 2 ? okBrushPen : okFreePen;
  }
  // The objects read first: only the brush stroke keeps its widths.
  TRecordSink<TDrawObj> objectReader("MainEvt.evt", kObjectRecordSize, kMaxObjectRecords, DecodeObjectRecord);
  QString why;
  // Beginning with size 0 and putting the records in directly stands for a reader that has already
  // read the objects; End marks it as ended.
  ASSERT_TRUE(objectReader.Begin(0, &why));
  objectReader.Records() = objects;
  ASSERT_TRUE(objectReader.End(&why));
  for (const bool objectsFirst : {true, false}) {
    SCOPED_TRACE(objectsFirst ? "objects first" : "samples first");
    // Without an object reader the projection cannot tell brush strokes apart, so it keeps widths
    // for all samples.
    TSampleProjection projection(objectsFirst ? &objectReader : nullptr);
    Feed(projection, pts, {500, 51, 3});
    // Only when the objects are known first can the widths of non-brush samples be dropped as they
    // arrive.
    if (objectsFirst) {
      EXPECT_LT(projection.HeldBytes(), pts.size() * 16);  // 56 a full record
    }
    // Objects 1 and 2 kept, numbered 0 and 1.
    const std::vector<int32_t> newIds{-1, 0, 1, -1};
    // Samples of objects 0 and 3 are dropped; the rest keep their order, with ObjIds renumbered.
    const std::vector<TPoints> back = projection.Samples(newIds);
    // Two kept objects with 40 samples each.
    ASSERT_EQ(back.size(), 80u);
    for (size_t i = 0; i < back.size(); ++i) {
      // The kept samples are those of objects 1 and 2, which start at sample 40 of the input.
      const TPoints& p = pts[40 + i];
      EXPECT_EQ(back[i].ObjId, i < 40 ? 0 : 1);
      EXPECT_EQ(back[i].PtKind, p.PtKind);
      EXPECT_EQ(back[i].Pt, p.Pt) << i;
      // Widths survive unless the objects were known first and the sample belongs to a plain pen
      // stroke; object 2, the brush, covers i from 40 on.
      const bool widths = !objectsFirst || i >= 40;
      EXPECT_EQ(back[i].PressWidth, widths ? p.PressWidth : 0.0) << i;
      EXPECT_EQ(back[i].BrushWidth, widths ? p.BrushWidth : 0.0f) << i;
    }
  }
  // Samples that name no object are said, as for the full records.
  std::vector<TPoints> stray = Strokes(2, 3, 3);
  // Two objects with three samples each; sample 4 now names an object that does not exist.
  stray[4].ObjId = 9;
  TSampleProjection projection;
  Feed(projection, stray, {51});
  // With two objects, ObjId 9 lies outside 0..1, so exactly one issue is found.
  const TValidation v = projection.Validate(2);
  EXPECT_EQ(v.IssueCount, 1);
  EXPECT_TRUE(v.Text().contains("sample 4 names object 9")) << v.Text().toStdString();
}

}  // namespace
}  // namespace inkora
