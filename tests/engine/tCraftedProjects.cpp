// Projects made byte by byte from the documented layout of the archive and
// its members, not by the program's writer: lessons of earlier versions and
// of other writers must open and look as they did.
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "fakes.h"
#include "../support/testFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <functional>
#include <vector>

namespace inkora {
namespace {

constexpr QSize kNote(200, 150);

// A little-endian record of fixed size, filled field by field at its offset.
class TRecord {
 public:
  explicit TRecord(int size) : FBytes(size, '\0') {}
  TRecord& U8(int at, uint8_t v) {
    FBytes[at] = char(v);
    return *this;
  }
  TRecord& I32(int at, int32_t v) {
    qToLittleEndian(v, FBytes.data() + at);
    return *this;
  }
  TRecord& F32(int at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, FBytes.data() + at);
    return *this;
  }
  TRecord& Point(int at, QPoint p) { return I32(at, p.x()).I32(at + 4, p.y()); }
  TRecord& Rect(int at, QRectF r) {
    return F32(at, float(r.x())).F32(at + 4, float(r.y())).F32(at + 8, float(r.width())).F32(at + 12, float(r.height()));
  }
  TRecord& ShortString(int at, const QByteArray& text) {
    FBytes[at] = char(text.size());
    std::memcpy(FBytes.data() + at + 1, text.constData(), size_t(text.size()));
    return *this;
  }
  const QByteArray& Bytes() const { return FBytes; }

 private:
  QByteArray FBytes;
};

// An object record (723 bytes): Kind 0, ObjId 7, NoteNo 23, BoardWidth 27,
// BoardHeight 31, DrawClass 35, P1 53, P2 61, Bounds 101, Corners 149,
// Color 181, Width 185, Transparent 189, Angle 194, FileName 198, Deleted
// 454, Zoom 455, NoteKey 467.
struct TObject {
  uint8_t Kind = okFreePen;
  int32_t NoteNo = 1;
  QByteArray NoteKey;
  QRect Box;
  uint32_t Color = 0x000000;
  int32_t Width = 3;
  bool Transparent = false;
  float Angle = 0;
  bool Deleted = false;
  uint8_t DrawClass = dcStroke;
};

QByteArray ObjectRecord(const TObject& o, int id) {
  TRecord r(723);
  const QRectF b(o.Box.x(), o.Box.y(), o.Box.width(), o.Box.height());
  r.U8(0, o.Kind).I32(3, -1).I32(7, id).I32(23, o.NoteNo).I32(27, kNote.width()).I32(31, kNote.height());
  r.U8(35, o.DrawClass).Point(53, o.Box.topLeft()).Point(61, o.Box.bottomRight() + QPoint(1, 1));
  r.Rect(101, b).Rect(85, b);
  const QPointF corners[4] = {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()};
  for (int i = 0; i < 4; ++i) r.F32(149 + 8 * i, float(corners[i].x())).F32(153 + 8 * i, float(corners[i].y()));
  r.I32(181, int32_t(o.Color)).I32(185, o.Width).U8(189, o.Transparent).F32(194, o.Angle);
  r.U8(454, o.Deleted).F32(455, 1.0f).ShortString(467, o.NoteKey);
  return r.Bytes();
}

// A point record (51 bytes): ObjId 0, PtKind 12, OrgPt 27, Pt 35, SparePt 43.
QByteArray PointRecord(int objId, uint8_t kind, QPoint p) {
  TRecord r(51);
  r.I32(0, objId).U8(12, kind).Point(27, p).Point(35, p).Point(43, p);
  return r.Bytes();
}

QByteArray Picture(QColor color) { return test::EncodedPicture(color, kNote, "BMP"); }

// A project: its notes' pictures, its objects (a stroke gets samples along
// the middle of its box) and any further members, zipped in this order.
struct TCrafted {
  std::vector<std::pair<QByteArray, QColor>> Notes;
  std::vector<TObject> Objects;
  std::vector<std::pair<QByteArray, QByteArray>> Extra;  // more members, after the others
};

bool WriteCrafted(const QString& path, const TCrafted& c) {
  std::vector<std::pair<QByteArray, QByteArray>> members;
  QByteArray objects, points, index;
  for (size_t i = 0; i < c.Objects.size(); ++i) {
    const TObject& o = c.Objects[i];
    objects += ObjectRecord(o, int(i));
    if (o.DrawClass != dcStroke) continue;
    const int y = o.Box.center().y();
    for (int x = o.Box.left(), k = 0; x <= o.Box.right(); x += 10, ++k)
      points += PointRecord(int(i), k == 0 ? pkFirst : (x + 10 > o.Box.right() ? pkLast : pkMiddle), {x, y});
  }
  TRecord info(1360);
  info.I32(828, int32_t(c.Notes.size())).I32(1088, 9).I32(1092, 255).I32(1352, 255);
  for (const auto& [key, color] : c.Notes) {
    index += key + "\r\n";
    members.emplace_back(key, Picture(color));
  }
  members.emplace_back("MainEvt.evt", objects);
  members.emplace_back("Pts.evt", points);
  members.emplace_back("IKP.dat", info.Bytes());
  members.emplace_back("Notes.inx", index);
  for (const auto& m : c.Extra) members.push_back(m);

  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  std::vector<QByteArray> kept;  // libzip reads the buffers at close
  kept.reserve(members.size());
  for (const auto& [name, bytes] : members) {
    kept.push_back(bytes);
    zip_source_t* src = zip_source_buffer(za, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
    if (!src || zip_file_add(za, name.constData(), src, 0) < 0) {
      zip_source_free(src);
      zip_discard(za);
      return false;
    }
  }
  return zip_close(za) == 0;
}

// Writes c, then renames every member named `from` to `to` in the bytes of
// the archive (both names of one length), giving an archive that holds a
// name twice as some writers make them.
bool WriteWithRename(const QString& path, const TCrafted& c, const QByteArray& from, const QByteArray& to) {
  if (!WriteCrafted(path, c)) return false;
  QByteArray bytes = test::ReadAll(path);
  bytes.replace(from, to);
  return test::WriteAll(path, bytes);
}

class CraftedProjects : public test::TProjectTest {
 protected:
  CraftedProjects() : TProjectTest(kNote) {}
};

struct TExpect {
  int Note;
  QPoint At;
  QRgb Color;
};

TEST_F(CraftedProjects, OpenAndShowWhatTheyHold) {
  const QColor paper(0, 0, 255), page1(0, 200, 0), page2(200, 0, 0);
  auto stroke = [](int note, QRect box, bool deleted = false) {
    TObject o;
    o.NoteNo = note;
    o.Box = box;
    o.Width = 5;
    o.Deleted = deleted;
    return o;
  };
  auto page = [](int note, const QByteArray& key) {
    TObject o;
    o.Kind = okNoteBackground;
    o.DrawClass = dcImageOrEvent;
    o.NoteNo = note;
    o.NoteKey = key;
    o.Box = QRect(QPoint(0, 0), kNote);
    return o;
  };

  // The last two notes were deleted: their objects stay, deleted, with their numbers.
  TCrafted deletedNotes{{{"d_1.bmp", Qt::white}, {"d_2.bmp", Qt::white}},
                        {page(1, "d_1.bmp"), stroke(1, {20, 40, 160, 10}), page(2, "d_2.bmp"),
                         stroke(3, {20, 100, 160, 10}, true), stroke(4, {20, 120, 160, 10}, true)},
                        {}};
  // Pages printed into the presentation carry the key that was current
  // before the import: each note still shows its own picture.
  TCrafted importedPages{{{"d_1.bmp", paper}, {"Page1.bmp", page1}, {"Page2.bmp", page2}},
                         {page(1, "d_1.bmp"), page(2, "d_1.bmp"), page(3, "d_1.bmp")},
                         {}};
  // A highlighter stroke across the note, turned a quarter: it stands upright.
  TObject turned = stroke(1, {20, 75, 160, 0});
  turned.Transparent = true;
  turned.Angle = 90;
  turned.Width = 9;
  turned.Color = 0x0000FF;  // red
  TCrafted turnedHighlighter{{{"d_1.bmp", Qt::white}}, {page(1, "d_1.bmp"), turned}, {}};
  // A note picture stored twice under one name, as archives extracted by
  // overwriting may hold it: the last copy counts.
  TCrafted twice{{{"d_1.bmp", page2}}, {page(1, "d_1.bmp")}, {{"d_9.bmp", Picture(page1)}}};

  const struct {
    const char* What;
    std::function<bool(const QString&)> Make;
    std::vector<TExpect> Pixels;
  } cases[] = {
      {"deleted objects of deleted notes",
       [&](const QString& p) { return WriteCrafted(p, deletedNotes); },
       {{1, {100, 45}, qRgb(0, 0, 0)}, {1, {100, 105}, qRgb(255, 255, 255)}, {2, {100, 45}, qRgb(255, 255, 255)}}},
      {"imported pages",
       [&](const QString& p) { return WriteCrafted(p, importedPages); },
       {{1, {100, 75}, paper.rgb()}, {2, {100, 75}, page1.rgb()}, {3, {100, 75}, page2.rgb()}}},
      {"a name twice",
       [&](const QString& p) { return WriteWithRename(p, twice, "d_9.bmp", "d_1.bmp"); },
       {{1, {100, 75}, page1.rgb()}}},
      {"turned highlighter",
       [&](const QString& p) { return WriteCrafted(p, turnedHighlighter); },
       {{1, {100, 20}, qRgb(255, 128, 128)}, {1, {30, 75}, qRgb(255, 255, 255)}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const QString file = dir.filePath(QStringLiteral("lesson%1.ikp").arg(n++));
    ASSERT_TRUE(c.Make(file));
    const TArchiveResult r = Parts(board).Project.ReadProject(file);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    for (const TExpect& e : c.Pixels) {
      const QRgb got = Shown(e.Note).pixel(e.At);
      EXPECT_NEAR(qRed(got), qRed(e.Color), 3) << "note " << e.Note << " at " << e.At.x() << "," << e.At.y();
      EXPECT_NEAR(qGreen(got), qGreen(e.Color), 3) << "note " << e.Note;
      EXPECT_NEAR(qBlue(got), qBlue(e.Color), 3) << "note " << e.Note;
    }
    // Composed for export, each note looks as the board shows it.
    for (const TExpect& e : c.Pixels) EXPECT_EQ(Parts(board).Notes.ComposeNote(e.Note).pixel(e.At), Shown(e.Note).pixel(e.At));
  }
}

TEST_F(CraftedProjects, ANewBackgroundReplacesTheCurrentNotesPictureOnly) {
  // Pages printed into the presentation: their page objects carry note 1's key.
  const QColor paper(0, 0, 255), page1(0, 200, 0), page2(200, 0, 0), chosen(230, 200, 0);
  auto page = [](int note) {
    TObject o;
    o.Kind = okNoteBackground;
    o.DrawClass = dcImageOrEvent;
    o.NoteNo = note;
    o.NoteKey = "d_1.bmp";
    o.Box = QRect(QPoint(0, 0), kNote);
    return o;
  };
  const QString file = dir.filePath("lesson.ikp");
  ASSERT_TRUE(WriteCrafted(file, {{{"d_1.bmp", paper}, {"Page1.bmp", page1}, {"Page2.bmp", page2}},
                                  {page(1), page(2), page(3)},
                                  {}}));
  ASSERT_TRUE(Parts(board).Project.ReadProject(file).Ok);
  Shown(2);
  QImage picture(kNote, QImage::Format_RGB32);
  picture.fill(chosen);
  ASSERT_TRUE(picture.save(dir.filePath("chosen.png")));
  Parts(board).Notes.SetNoteBackground(dir.filePath("chosen.png"));

  const QPoint middle(kNote.width() / 2, kNote.height() / 2);
  EXPECT_EQ(Shown(2).pixel(middle), chosen.rgb());
  EXPECT_EQ(Shown(1).pixel(middle), paper.rgb());
  EXPECT_EQ(Shown(3).pixel(middle), page2.rgb());
  EXPECT_EQ(board.Doc().NoteIndex().value(0), "d_1.bmp");
  EXPECT_TRUE(QFile::exists(board.Doc().WorkFolder() + "d_1.bmp"));
  EXPECT_FALSE(QFile::exists(board.Doc().WorkFolder() + "Page1.bmp"));
  // And so after saving and opening.
  ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
  ASSERT_TRUE(Parts(board).Project.ReadProject(file).Ok);
  EXPECT_EQ(Shown(1).pixel(middle), paper.rgb());
  EXPECT_EQ(Shown(2).pixel(middle), chosen.rgb());
}

}  // namespace
}  // namespace inkora
