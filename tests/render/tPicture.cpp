// Reading pictures: metafiles made here record by record, drawn at their own
// or an asked size; the content deciding the format; damaged, missing and
// oversized files refused with a reason and without a crash.
#include "base/uLang.h"
#include "render/uPicture.h"
#include "render/uPictureCache.h"
#include "render/uRender.h"
#include "../support/testFiles.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <utime.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

namespace inkora {
namespace {

// Little-endian record writer.
struct TBytes {
  QByteArray Data;
  TBytes& U16(uint32_t v) {
    Data.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return *this;
  }
  TBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  TBytes& I16(int v) { return U16(uint16_t(int16_t(v))); }
  TBytes& I32(int32_t v) { return U32(uint32_t(v)); }
  TBytes& Rect(QRect r) { return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom()); }
  void Put32(qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) Data[at + i] = char((v >> (8 * i)) & 0xFF);
  }
};

// 0x00BBGGRR of an RGB colour.
uint32_t ColorRef(QRgb c) {
  return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

// Not one of SVG's named colours, so a converter rounding to names shows.
constexpr QRgb kBrush = qRgb(0x20, 0x80, 0xE0);

// An EMF on a 96 dpi reference device: a header with the bounds (device
// pixels, inclusive) and frame (0.01 mm), a solid brush, the null pen, a
// rectangle and the end record. QRect's right/bottom are the given ones.
struct TEmfRecipe {
  QRect Bounds{QPoint(20, 20), QPoint(79, 79)};
  QRect Frame{QPoint(0, 0), QPoint(2646, 2646)};  // 100 px at 96 dpi
  QRect Box{QPoint(20, 20), QPoint(80, 80)};
  QRgb Color = kBrush;
};

QByteArray MakeEmf(const TEmfRecipe& r) {
  TBytes e;
  e.U32(1).U32(108).Rect(r.Bounds).Rect(r.Frame);
  e.U32(0x464D4520).U32(0x10000).U32(0).U32(6);  // signature, version, bytes, records
  e.U16(3).U16(0).U32(0).U32(0).U32(0);          // handles, reserved, description, palette
  e.I32(960).I32(960).I32(254).I32(254);         // device: pixels, millimetres
  e.U32(0).U32(0).U32(0).I32(254000).I32(254000);
  e.U32(39).U32(24).U32(1).U32(0).U32(ColorRef(r.Color)).U32(0);  // solid brush 1
  e.U32(37).U32(12).U32(1);                                       // select it
  e.U32(37).U32(12).U32(0x80000008);                              // null pen
  e.U32(43).U32(24).Rect(r.Box);                                  // rectangle
  e.U32(14).U32(20).U32(0).U32(16).U32(20);                       // end
  e.Put32(48, uint32_t(e.Data.size()));
  return e.Data;
}

// A WMF: placeable header (box in logical units, Inch units per inch) or
// none, standard header, optional mapping records, a solid brush on a
// transparent background, the null pen, a rectangle, optional text, the end.
struct TWmfRecipe {
  bool Placeable = true;
  QRect Box{QPoint(0, 0), QPoint(1500, 1500)};  // 100 px at 1440 per inch
  int Inch = 1440;
  int MapMode = 0;  // 0: no mapping mode record
  QPoint WindowOrg{0, 0};
  QSize WindowExt{1500, 1500};
  QRect Rect{QPoint(300, 300), QPoint(1200, 1200)};
  QRgb Color = kBrush;
  QByteArray Text;  // in the font's code page
  int TextCharset = 0;
};

QByteArray MakeWmf(const TWmfRecipe& r) {
  TBytes w;
  if (r.Placeable) {
    w.U32(0x9AC6CDD7)
        .U16(0)
        .I16(r.Box.left())
        .I16(r.Box.top())
        .I16(r.Box.right())
        .I16(r.Box.bottom());
    w.U16(r.Inch).U32(0);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
      sum ^= uint16_t(uchar(w.Data[2 * i]) | uchar(w.Data[2 * i + 1]) << 8);
    w.U16(sum);
  }
  const qsizetype header = w.Data.size();
  w.U16(1).U16(9).U16(0x0300).U32(0).U16(3).U32(0).U16(0);
  uint32_t maxRecord = 0;
  const auto record = [&](uint16_t fn, const TBytes& params) {
    const uint32_t words = 3 + uint32_t(params.Data.size() / 2);
    maxRecord = std::max(maxRecord, words);
    w.U32(words).U16(fn);
    w.Data.append(params.Data);
  };
  if (r.MapMode) record(0x0103, TBytes().U16(r.MapMode));
  record(0x020B, TBytes().I16(r.WindowOrg.y()).I16(r.WindowOrg.x()));
  record(0x020C, TBytes().I16(r.WindowExt.height()).I16(r.WindowExt.width()));
  record(0x0102, TBytes().U16(1));                                // transparent background
  record(0x02FC, TBytes().U16(0).U32(ColorRef(r.Color)).U16(0));  // solid brush: object 0
  record(0x012D, TBytes().U16(0));
  record(0x02FA, TBytes().U16(5).I16(0).I16(0).U32(0));  // null pen: object 1
  record(0x012D, TBytes().U16(1));
  record(0x041B,
         TBytes().I16(r.Rect.bottom()).I16(r.Rect.right()).I16(r.Rect.top()).I16(r.Rect.left()));
  if (!r.Text.isEmpty()) {
    TBytes font;
    font.I16(-200).I16(0).I16(0).I16(0).I16(400);
    font.Data.append(QByteArray("\0\0\0", 3))
        .append(char(r.TextCharset))
        .append(QByteArray(4, '\0'));
    font.Data.append(QByteArray("Arial\0", 6));
    record(0x02FB, font);  // object 2
    record(0x012D, TBytes().U16(2));
    TBytes text;
    text.U16(uint32_t(r.Text.size()));
    text.Data.append(r.Text);
    if (r.Text.size() % 2) text.Data.append('\0');
    text.I16(r.Rect.top()).I16(r.Rect.left());
    record(0x0521, text);
  }
  w.U32(3).U16(0);
  w.Put32(header + 6, uint32_t((w.Data.size() - header) / 2));
  w.Put32(header + 12, maxRecord);
  return w.Data;
}

// A 2 x 2 24-bit DIB: info header and bottom-up rows padded to 4 bytes.
QByteArray SmallDib() {
  TBytes d;
  d.U32(40).I32(2).I32(2).U16(1).U16(24).U32(0).U32(16).I32(3780).I32(3780).U32(0).U32(0);
  const char rows[] = "\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\xFF\xFF\x00\x00";
  d.Data.append(rows, 16);
  return d.Data;
}

// An EMF with more kinds of records: polygon, ellipse, text and a bitmap.
QByteArray RichEmf() {
  QByteArray e = MakeEmf({});
  e.chop(20);
  TBytes r;
  r.U32(86).U32(8 + 16 + 4 + 4 * 3).Rect({QPoint(10, 10), QPoint(90, 90)}).U32(3);
  r.I16(10).I16(90).I16(50).I16(10).I16(90).I16(90);
  r.U32(42).U32(24).Rect({QPoint(30, 30), QPoint(70, 60)});
  r.U32(82).U32(104).U32(2).I32(-16).I32(0).I32(0).I32(0).I32(400).U32(0).U32(0);  // font 2
  for (QChar c : QStringLiteral("Arial").leftJustified(32, QChar(0))) r.U16(c.unicode());
  r.U32(37).U32(12).U32(2);
  const QString text = QStringLiteral("Ab<&");
  const uint32_t textAt = 76, dxAt = textAt + 8;
  r.U32(84).U32(dxAt + 4 * 4).Rect({QPoint(0, 0), QPoint(50, 20)}).U32(1).U32(0).U32(0);
  r.I32(20).I32(20).U32(4).U32(textAt).U32(0).Rect({QPoint(0, 0), QPoint(0, 0)}).U32(dxAt);
  for (QChar c : text) r.U16(c.unicode());
  for (int i = 0; i < 4; ++i) r.U32(8);
  const QByteArray dib = SmallDib();
  r.U32(81).U32(80 + uint32_t(dib.size())).Rect({QPoint(60, 60), QPoint(80, 80)});
  r.I32(60).I32(60).I32(0).I32(0).I32(2).I32(2);
  r.U32(80).U32(40).U32(120).U32(16).U32(0).U32(0x00CC0020).I32(20).I32(20);
  r.Data.append(dib);
  r.U32(14).U32(20).U32(0).U32(16).U32(20);
  e.append(r.Data);
  TBytes t{e};
  t.Put32(48, uint32_t(e.size()));
  return t.Data;
}

// A WMF with more kinds of records: polygon, polypolygon, ellipse, arc,
// extended text and a bitmap.
QByteArray RichWmf() {
  QByteArray w = MakeWmf({});
  w.chop(6);
  TBytes r;
  const auto record = [&](uint16_t fn, const TBytes& params) {
    r.U32(3 + uint32_t(params.Data.size() / 2)).U16(fn);
    r.Data.append(params.Data);
  };
  record(0x0324, TBytes().U16(3).I16(100).I16(1400).I16(750).I16(100).I16(1400).I16(1400));
  record(0x0538, TBytes()
                     .U16(2)
                     .U16(3)
                     .U16(3)
                     .I16(0)
                     .I16(0)
                     .I16(100)
                     .I16(0)
                     .I16(0)
                     .I16(100)
                     .I16(200)
                     .I16(200)
                     .I16(300)
                     .I16(200)
                     .I16(200)
                     .I16(300));
  record(0x0418, TBytes().I16(900).I16(1000).I16(500).I16(400));
  record(0x0817,
         TBytes().I16(700).I16(1200).I16(300).I16(800).I16(1200).I16(1200).I16(300).I16(300));
  TBytes text;
  text.I16(200).I16(200).U16(3).U16(0).Data.append("Hi&\0", 4);
  record(0x0A32, text);
  TBytes dib;
  dib.U32(0x00CC0020).U16(0).I16(2).I16(2).I16(0).I16(0).I16(300).I16(300).I16(1100).I16(1100);
  dib.Data.append(SmallDib());
  record(0x0F43, dib);
  r.U32(3).U16(0);
  w.append(r.Data);
  TBytes t{w};
  t.Put32(22 + 6, uint32_t((w.size() - 22) / 2));
  t.Put32(22 + 12, 60);
  return t.Data;
}

class PictureTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir;
};

bool Near(QRgb a, QRgb b, int tolerance = 2) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

struct DrawCase {
  const char* Name;
  std::function<QByteArray()> Make;
  QSize Asked;
  QSize Expected;
  std::vector<QPoint> Inside;   // the brush colour, opaque
  std::vector<QPoint> Outside;  // transparent
};

// The rectangle spans 20 %..80 % of the frame in every recipe.
TEST_F(PictureTest, MetafilesDrawTheirFrameWithExactColoursOnTransparency) {
  TEmfRecipe emptyBounds;
  emptyBounds.Bounds = QRect(QPoint(0, 0), QPoint(-1, -1));
  TWmfRecipe anisotropic;  // frame and window away from the origin
  anisotropic.Box = QRect(QPoint(1000, 1000), QPoint(2500, 2500));
  anisotropic.MapMode = 8;
  anisotropic.WindowOrg = QPoint(1000, 1000);
  anisotropic.Rect = QRect(QPoint(1300, 1300), QPoint(2200, 2200));
  TWmfRecipe flipped;  // y grows upwards
  flipped.Box = QRect(QPoint(0, 1500), QPoint(1500, 0));
  flipped.WindowOrg = QPoint(0, 1500);
  flipped.WindowExt = QSize(1500, -1500);
  TWmfRecipe wide;  // 2:1 frame, 1000 units per inch: 300 x 150
  wide.Box = QRect(QPoint(0, 0), QPoint(3125, 1562));
  wide.Inch = 1000;
  wide.WindowExt = QSize(3125, 1562);
  wide.Rect = QRect(QPoint(625, 312), QPoint(2500, 1250));

  TBytes understated{MakeWmf({})};  // the header's largest record: 1 word
  understated.Put32(22 + 12, 1);

  const std::vector<QPoint> inside100{{50, 50}, {25, 25}, {75, 75}},
      outside100{{5, 5}, {95, 95}, {10, 90}};
  const std::vector<DrawCase> cases = {
      {"emf own size", [] { return MakeEmf({}); }, {}, {100, 100}, inside100, outside100},
      {"emf asked size",
       [] { return MakeEmf({}); },
       {300, 150},
       {300, 150},
       {{150, 75}, {70, 40}},
       {{10, 10}, {290, 140}, {150, 10}}},
      {"emf empty bounds",
       [=] { return MakeEmf(emptyBounds); },
       {},
       {100, 100},
       inside100,
       outside100},
      {"wmf own size", [] { return MakeWmf({}); }, {}, {100, 100}, inside100, outside100},
      {"wmf asked size",
       [] { return MakeWmf({}); },
       {300, 150},
       {300, 150},
       {{150, 75}, {70, 40}},
       {{10, 10}, {290, 140}, {150, 10}}},
      {"wmf anisotropic",
       [=] { return MakeWmf(anisotropic); },
       {},
       {100, 100},
       inside100,
       outside100},
      {"wmf flipped", [=] { return MakeWmf(flipped); }, {}, {100, 100}, inside100, outside100},
      {"wmf wide",
       [=] { return MakeWmf(wide); },
       {},
       {300, 150},
       {{150, 75}, {70, 40}},
       {{10, 10}, {290, 140}, {150, 10}}},
      {"wmf understating its largest record",
       [=] { return understated.Data; },
       {},
       {100, 100},
       inside100,
       outside100},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error = "stale";
    const QImage img = LoadPicture(Write("picture.bin", c.Make()), &error, c.Asked);
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(img.size(), c.Expected);
    EXPECT_TRUE(img.hasAlphaChannel());
    for (QPoint p : c.Inside)
      EXPECT_TRUE(Near(img.pixel(p), kBrush))
          << p.x() << "," << p.y() << " " << std::hex << img.pixel(p);
    for (QPoint p : c.Outside) EXPECT_EQ(qAlpha(img.pixel(p)), 0) << p.x() << "," << p.y();
  }
}

// The converters print their numbers; a locale writing decimal commas must
// not reach them.
TEST_F(PictureTest, MetafilesDrawTheSameUnderALocaleWithDecimalCommas) {
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  if (!setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no locale with decimal commas";
  const QImage emf = LoadPicture(Write("comma.emf", MakeEmf({})));
  const QImage wmf = LoadPicture(Write("comma.wmf", MakeWmf({})));
  char number[16];
  std::snprintf(number, sizeof number, "%.1f", 0.5);
  setlocale(LC_NUMERIC, before.c_str());
  ASSERT_STREQ(number, "0,5");  // the locale took effect
  ASSERT_FALSE(emf.isNull());
  ASSERT_FALSE(wmf.isNull());
  EXPECT_TRUE(Near(emf.pixel(50, 50), kBrush));
  EXPECT_TRUE(Near(wmf.pixel(50, 50), kBrush));
  EXPECT_EQ(qAlpha(emf.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(wmf.pixel(5, 5)), 0);
}

// Shapes, text and a 2 x 2 bitmap (red, green / blue, white from the bottom
// left) in one picture; the bitmap is stretched over its box.
TEST_F(PictureTest, BitmapsInsideMetafilesFillTheirBox) {
  const struct {
    const char* Name;
    QByteArray Bytes;
    QRect Box;  // the bitmap's box at 400 x 400
  } cases[] = {
      {"emf", RichEmf(), QRect(QPoint(240, 240), QPoint(319, 319))},
      {"wmf", RichWmf(), QRect(QPoint(294, 294), QPoint(373, 373))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    const QImage img = LoadPicture(Write("rich.bin", c.Bytes), &error, {400, 400});
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    const int in = 4;  // clear of the edges, where the scaling blends
    EXPECT_TRUE(Near(img.pixel(c.Box.bottomLeft() + QPoint(in, -in)), qRgb(255, 0, 0), 8));
    EXPECT_TRUE(Near(img.pixel(c.Box.bottomRight() + QPoint(-in, -in)), qRgb(0, 255, 0), 8));
    EXPECT_TRUE(Near(img.pixel(c.Box.topLeft() + QPoint(in, in)), qRgb(0, 0, 255), 8));
    EXPECT_TRUE(Near(img.pixel(c.Box.topRight() + QPoint(-in, in)), qRgb(255, 255, 255), 8));
    EXPECT_TRUE(Near(img.pixel(200, 200), kBrush));
  }
}

// The converter writes text as it is in the file; markup characters and a
// code page's letters must not spoil the drawing.
TEST_F(PictureTest, WmfTextWithMarkupAndCodePageLettersStillDraws) {
  const struct {
    const char* Name;
    QByteArray Text;
    int Charset;
  } cases[] = {
      {"markup and latin", QByteArray("A<\xE9&B>\x01\"", 8), 0},
      {"cyrillic", QByteArray("\xCF\xF0\xE8", 3), 204},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TWmfRecipe r;
    r.Text = c.Text;
    r.TextCharset = c.Charset;
    QString error;
    const QImage img = LoadPicture(Write("text.wmf", MakeWmf(r)), &error);
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    EXPECT_TRUE(Near(img.pixel(50, 70), kBrush));
    // Black text from the rectangle's corner down.
    int dark = 0;
    for (int y = 20; y < 40; ++y)
      for (int x = 20; x < 80; ++x) dark += qGray(img.pixel(x, y)) < 60;
    EXPECT_GT(dark, 10);
  }
}

TEST_F(PictureTest, TheContentDecidesTheFormatNotTheName) {
  QImage png(7, 5, QImage::Format_RGB32);
  png.fill(Qt::red);
  ASSERT_TRUE(png.save(dir.filePath("real.png"), "PNG"));
  QFile::rename(dir.filePath("real.png"), dir.filePath("clip.emf"));
  QString error;
  const QImage fromPng = LoadPicture(dir.filePath("clip.emf"), &error);
  ASSERT_FALSE(fromPng.isNull()) << error.toStdString();
  EXPECT_EQ(fromPng.size(), QSize(7, 5));
  EXPECT_EQ(fromPng.pixel(3, 2), qRgb(255, 0, 0));
  // A raster picture ignores the asked size.
  EXPECT_EQ(LoadPicture(dir.filePath("clip.emf"), nullptr, {70, 50}).size(), QSize(7, 5));

  const QImage emf = LoadPicture(Write("clip.png", MakeEmf({})));
  EXPECT_EQ(emf.size(), QSize(100, 100));
  const QImage wmf = LoadPicture(Write("clip.jpg", MakeWmf({})));
  EXPECT_EQ(wmf.size(), QSize(100, 100));
}

TEST_F(PictureTest, StandardWmfWithoutPlaceableHeaderDrawsWhatItDraws) {
  TWmfRecipe r;
  r.Placeable = false;
  QString error;
  const QImage img = LoadPicture(Write("plain.wmf", MakeWmf(r)), &error);
  ASSERT_FALSE(img.isNull()) << error.toStdString();
  // Without a frame the picture is the rectangle itself.
  EXPECT_TRUE(Near(img.pixel(img.width() / 2, img.height() / 2), kBrush));
  EXPECT_EQ(img.width(), img.height());
}

TEST_F(PictureTest, SizesAreCappedKeepingProportions) {
  TEmfRecipe huge;  // 20 m x 1 cm
  huge.Frame = QRect(QPoint(0, 0), QPoint(2000000, 1000));
  huge.Bounds = QRect(QPoint(0, 0), QPoint(75590, 37));
  huge.Box = QRect(QPoint(0, 0), QPoint(75590, 37));
  const QImage own = LoadPicture(Write("huge.emf", MakeEmf(huge)));
  EXPECT_EQ(own.size(), QSize(kMaxPictureSide, 4));

  const QImage asked = LoadPicture(Write("small.emf", MakeEmf({})), nullptr, {20000, 10000});
  EXPECT_EQ(asked.size(), QSize(kMaxPictureSide, kMaxPictureSide / 2));
}

// Every case: a null image and a reason, no crash.
TEST_F(PictureTest, DamagedMissingAndOversizedFilesGiveAnError) {
  const QByteArray emf = MakeEmf({}), wmf = MakeWmf({});
  const auto with32 = [](QByteArray b, qsizetype at, uint32_t v) {
    TBytes t{b};
    t.Put32(at, v);
    return t.Data;
  };
  const auto with16 = [](QByteArray b, qsizetype at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
    return b;
  };
  TWmfRecipe noInch;
  noInch.Inch = 0;
  TEmfRecipe noSize;
  noSize.Bounds = QRect(QPoint(0, 0), QPoint(-1, -1));
  noSize.Frame = QRect(QPoint(0, 0), QPoint(-1, -1));
  // The polygon claims 1000 points and holds 2.
  QByteArray longPolygon = wmf;
  {
    TBytes poly;
    poly.U32(3 + 1 + 4).U16(0x0324).U16(1000).I16(0).I16(0).I16(100).I16(100);
    longPolygon.insert(longPolygon.size() - 6, poly.Data);
  }
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"emf cut in half", emf.left(emf.size() / 2)},
      {"emf header only", emf.left(108)},
      {"emf without end", emf.left(emf.size() - 20)},
      {"emf record of size 0", with32(emf, 108 + 4, 0)},
      {"emf record past the end", with32(emf, 108 + 4, 4000)},
      {"emf odd record size", with32(emf, 108 + 4, 26)},
      {"emf second header", with32(emf, 108, 1)},
      {"emf header shorter than a header", with32(emf, 4, 40)},
      {"emf without any size", MakeEmf(noSize)},
      {"emf signature then garbage", emf.left(44) + QByteArray(200, '\xA5')},
      {"wmf cut in half", wmf.left(wmf.size() / 2)},
      {"wmf without end", wmf.left(wmf.size() - 6)},
      {"wmf record of size 0", with32(wmf, 22 + 18, 0)},
      {"wmf record past the end", with32(wmf, 22 + 18, 0x10000)},
      {"wmf placeable with a bad header", with16(wmf, 22 + 2, 7)},
      {"wmf without units per inch", MakeWmf(noInch)},
      {"wmf polygon longer than its record", longPolygon},
      {"wmf key then garbage", wmf.left(22) + QByteArray(100, '\x5A')},
      {"garbage", QByteArray(300, '\x13')},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    EXPECT_TRUE(LoadPicture(Write("bad.emf", c.Bytes), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }

  QString error;
  EXPECT_TRUE(LoadPicture(dir.filePath("missing.wmf"), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(LoadPicture(QString(), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  error.clear();
  EXPECT_TRUE(LoadPicture(dir.path(), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
  // A named pipe without a writer: opening it would wait for ever.
  const QString pipe = dir.filePath("pipe.wmf");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  error.clear();
  EXPECT_TRUE(LoadPicture(pipe, &error).isNull());
  EXPECT_FALSE(error.isEmpty());

  // Over the size limit: refused before it is read (the file is sparse).
  QFile big(Write("big.emf", emf));
  ASSERT_TRUE(big.resize(kMaxMetafileBytes + 1));
  error.clear();
  EXPECT_TRUE(LoadPicture(big.fileName(), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
}

// Random damage to good metafiles: whatever comes out, nothing crashes and a
// null picture always has a reason.
TEST_F(PictureTest, RandomlyDamagedMetafilesNeverCrash) {
  TWmfRecipe texted;
  texted.Text = "Text";
  const QByteArray seeds[] = {MakeEmf({}), MakeWmf({}), MakeWmf(texted), RichEmf(), RichWmf()};
  std::mt19937 random(20240611);
  int drawn = 0;
  for (int round = 0; round < 500; ++round) {
    QByteArray bytes = seeds[round % std::size(seeds)];
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
      const qsizetype at = qsizetype(random() % uint32_t(bytes.size()));
      switch (random() % 3) {
        case 0: bytes[at] = char(random()); break;
        case 1: bytes[at] = char(bytes[at] ^ (1 << (random() % 8))); break;
        default: bytes[at] = char(0xFF); break;
      }
    }
    if (random() % 8 == 0) bytes.truncate(qsizetype(random() % uint32_t(bytes.size())));
    QString error;
    const QImage img = LoadPicture(Write("fuzz.bin", bytes), &error, {64, 64});
    if (img.isNull())
      EXPECT_FALSE(error.isEmpty()) << "round " << round;
    else
      ++drawn;
  }
  // Most single changes still leave a drawable picture.
  EXPECT_GT(drawn, 50);
}

TEST_F(PictureTest, SeveralThreadsDrawTheSamePictures) {
  const QString emf = Write("a.emf", MakeEmf({})), wmf = Write("a.wmf", MakeWmf({}));
  const QImage emfOnce = LoadPicture(emf), wmfOnce = LoadPicture(wmf);
  ASSERT_FALSE(emfOnce.isNull());
  ASSERT_FALSE(wmfOnce.isNull());
  std::vector<int> same(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i)
        same[size_t(t)] += (LoadPicture(emf) == emfOnce) + (LoadPicture(wmf) == wmfOnce);
    });
  for (std::thread& t : threads) t.join();
  for (int n : same) EXPECT_EQ(n, 10);
}

// An image object holding a metafile draws it into the object's bounds.
TEST_F(PictureTest, ImageObjectDrawsAMetafileAtItsBounds) {
  Write("clip.wmf", MakeWmf({}));
  TDrawObj o;
  o.Kind = okImage;
  o.ObjId = 0;
  o.NoteNo = 1;
  o.BoardWidth = o.BoardHeight = 200;
  o.Bounds = {40, 40, 100, 100};
  o.Corners = RectCorners(o.Bounds);
  o.FileName = "clip.wmf";
  TDocument model;
  TLoadedPresentation content;
  content.Objects.push_back(o);
  model.Load(std::move(content));
  QImage note(200, 200, QImage::Format_ARGB32_Premultiplied);
  note.fill(Qt::white);
  QPainter g(&note);
  TSmoothPen smoother;
  DrawObject(g, model, model.ObjList().front(), note.size(), dir.path(), smoother);
  g.end();
  EXPECT_TRUE(Near(note.pixel(90, 90), kBrush));       // inside the rectangle
  EXPECT_EQ(note.pixel(45, 45), qRgb(255, 255, 255));  // the picture's transparent margin
  EXPECT_EQ(note.pixel(20, 20), qRgb(255, 255, 255));  // outside the object
}

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

QByteArray pngOf(QColor color, QSize size) { return test::EncodedPicture(color, size, "PNG"); }

// A picture is decoded once per version of its file; a rewritten file is
// read again, and one that cannot be read is never kept.
TEST_F(PictureTest, TheCacheDecodesEachVersionOfAFileOnce) {
  ClearPictureCache();
  const QString path = Write("page.png", pngOf(Qt::red, {20, 10}));
  const int64_t decodes = PictureCacheStats().Decodes;
  EXPECT_EQ(CachedPicture(path).pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(CachedPicture(path).pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(PictureCacheStats().Decodes, decodes + 1);

  Write("page.png", pngOf(Qt::blue, {30, 10}));
  ASSERT_EQ(::utime(QFile::encodeName(path).constData(), nullptr), 0);
  const QImage again = CachedPicture(path);
  EXPECT_EQ(again.size(), QSize(30, 10));
  EXPECT_EQ(again.pixel(0, 0), QColor(Qt::blue).rgb());
  EXPECT_EQ(PictureCacheStats().Decodes, decodes + 2);
  EXPECT_EQ(PictureCacheStats().Entries, 1);

  const QString broken = Write("broken.png", QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
  QString why;
  EXPECT_TRUE(CachedPicture(broken, &why).isNull());
  EXPECT_FALSE(why.isEmpty());
  why.clear();
  EXPECT_TRUE(CachedPicture(broken, &why).isNull());
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(PictureCacheStats().Entries, 1);
  ClearPictureCache();
  EXPECT_EQ(PictureCacheStats().Bytes, 0);
}

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

// gzip of bytes, as a compressed SVG is stored.
QByteArray Gzip(const QByteArray& bytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.truncate(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}

QByteArray Svg(const QByteArray& body, const QByteArray& before = {}) {
  return before + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                  "width='100' height='100'>" + body + "</svg>";
}

QByteArray Repeat(const QByteArray& piece, int times) {
  QByteArray out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// <use> elements that each repeat the group before them ten times: 10^levels
// rectangles drawn from a file of a few hundred bytes.
QByteArray UseFanOut(int levels) {
  QByteArray body = "<defs><g id='g0'><rect width='1' height='1'/></g>";
  for (int l = 1; l <= levels; ++l)
    body += "<g id='g" + QByteArray::number(l) + "'>" +
            Repeat("<use xlink:href='#g" + QByteArray::number(l - 1) + "'/>", 10) + "</g>";
  return Svg(body + "</defs><use xlink:href='#g" + QByteArray::number(levels) + "'/>");
}

QByteArray DataUri(const char* type, const QByteArray& bytes) {
  return QByteArray("data:") + type + ";base64," + bytes.toBase64();
}

QByteArray EmfWith(const QByteArray& records) {
  QByteArray e = MakeEmf({});
  e.chop(20);
  e += records;
  TBytes end;
  end.U32(14).U32(20).U32(0).U32(16).U32(20);
  e += end.Data;
  TBytes t{e};
  t.Put32(48, uint32_t(e.size()));
  return t.Data;
}

// A WMF with these records before its end.
QByteArray WmfWith(const QByteArray& records) {
  QByteArray w = MakeWmf({});
  w.chop(6);
  w += records;
  TBytes end;
  end.U32(3).U16(0);
  w += end.Data;
  TBytes t{w};
  t.Put32(22 + 6, uint32_t((w.size() - 22) / 2));
  return t.Data;
}

// A JPEG whose header is followed by comments: markers without a picture.
QByteArray JpegWithComments(int comments) {
  QByteArray j("\xFF\xD8", 2);
  for (int i = 0; i < comments; ++i) j += QByteArray("\xFF\xFE\x00\x04hi", 6);
  return j + QByteArray("\xFF\xD9", 2);
}

// Hostile pictures made small here, each refused for its cost with the
// reason the program gives for that cost. They are decoded without the time
// budget: what refuses them is the bound on what they hold.
TEST_F(PictureTest, CostlyPicturesAreRefusedByTheirBounds) {
  const QString tooLarge = Str(kInkoraPictureTooLarge), tooComplex = Str(kInkoraPictureTooComplex);
  TBytes saves;
  for (int i = 0; i < 1001; ++i) saves.U32(3).U16(0x001E);
  TBytes records;
  for (int i = 0; i < 100001; ++i) records.U32(33).U32(8);  // save the state
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString Reason;
  } cases[] = {
      {"compressed svg inflating past its bound", Gzip(Svg(QByteArray(33 << 20, ' '))),
       tooLarge.arg("SVG")},
      {"gradient with 1001 stops",
       Svg("<linearGradient id='a'>" + Repeat("<stop offset='0.5' stop-color='red'/>", 1001) + "</linearGradient>"),
       tooComplex.arg("SVG")},
      {"gradients taking 21000 stops in all",
       Svg("<linearGradient id='a'>" + Repeat("<stop offset='0.5'/>", 1000) + "</linearGradient>" +
           Repeat("<linearGradient xlink:href='#a'/>", 20)),
       tooComplex.arg("SVG")},
      {"50001 rectangles, compressed", Gzip(Svg(Repeat("<rect width='1' height='1'/>", 50001))),
       tooComplex.arg("SVG")},
      {"use repeating use: 10^8 rectangles", UseFanOut(8), tooComplex.arg("SVG")},
      {"nesting 300 deep", Svg(Repeat("<g>", 300) + Repeat("</g>", 300)), tooComplex.arg("SVG")},
      {"emf of 100001 records", EmfWith(records.Data), tooComplex.arg("EMF")},
      {"wmf with 1001 saved states", WmfWith(saves.Data), tooComplex.arg("WMF")},
      {"jpeg with 1001 comment markers", JpegWithComments(1001), tooComplex.arg("JPEG")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    EXPECT_TRUE(DecodePicture(c.Bytes, &error).isNull());
    EXPECT_EQ(error, c.Reason);
  }
  // Raster pictures claiming a huge size stay refused by Qt's readers, with
  // their reason.
  TBytes bmp;
  bmp.Data = "BM";
  bmp.U32(58).U32(0).U32(54).U32(40).I32(0x7FFFFFFF).I32(1).U16(1).U16(24).U32(0).U32(4);
  bmp.I32(2835).I32(2835).U32(0).U32(0).U32(0x00FF0000);
  // A PNG of 1 x 1 whose header claims 100000 x 100000 (big-endian, with
  // the header's checksum made anew).
  QByteArray png = test::EncodedPicture(Qt::red, {1, 1}, "PNG");
  png.replace(16, 8, QByteArray("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
  for (const QByteArray& bomb : {bmp.Data, png}) {
    QString error;
    EXPECT_TRUE(DecodePicture(bomb, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

// Just under each bound a picture still draws.
TEST_F(PictureTest, PicturesJustWithinTheBoundsStillDraw) {
  TBytes saves;
  for (int i = 0; i < 1000; ++i) saves.U32(3).U16(0x001E);
  const QByteArray cases[] = {
      Gzip(Svg("<rect width='100' height='100' fill='#2080e0'/>" + Repeat("<!-- padding -->", 1 << 16))),
      Svg("<linearGradient id='a'>" + Repeat("<stop offset='0.5' stop-color='red'/>", 1000) +
          "</linearGradient><rect width='100' height='100' fill='#2080e0'/>"),
      Svg(Repeat("<g>", 200) + "<rect width='100' height='100' fill='#2080e0'/>" + Repeat("</g>", 200)),
      UseFanOut(3) + "",
      WmfWith(saves.Data),
  };
  int i = 0;
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(i++);
    QString error;
    EXPECT_FALSE(DecodePicture(bytes, &error, {50, 50}).isNull()) << error.toStdString();
  }
}

// An SVG drawing never reads another file: an <image> naming one (itself,
// a relative, absolute or file: path) or holding another SVG drawing is left
// out, a raster picture held in the drawing is drawn, and a style sheet it
// names is not read.
TEST_F(PictureTest, SvgPicturesNeverReadOtherFiles) {
  const QString secret = Write("secret.png", test::EncodedPicture(Qt::red, {20, 20}, "PNG"));
  Write("style.css", "rect { fill: red; }");
  const QByteArray green = "<rect x='60' y='60' width='40' height='40' fill='#00ff00'/>";
  const auto image = [](const QByteArray& href) {
    return "<image x='0' y='0' width='50' height='50' xlink:href='" + href + "'/>";
  };
  const QByteArray innerSvg = Svg(image(QFile::encodeName(secret)));
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool RedDrawn;
  } cases[] = {
      {"itself", Svg(image("self.svg") + green), false},
      {"a relative path", Svg(image("secret.png") + green), false},
      {"an absolute path", Svg(image(QFile::encodeName(secret)) + green), false},
      {"a file url", Svg(image("file://" + QFile::encodeName(secret)) + green), false},
      {"an svg held in the drawing", Svg(image(DataUri("image/svg+xml", innerSvg)) + green), false},
      {"a style sheet", Svg(green, "<?xml-stylesheet type=\"text/css\" href=\"" + QFile::encodeName(dir.filePath("style.css")) + "\"?>"),
       false},
      {"a png held in the drawing",
       Svg(image(DataUri("image/png", test::EncodedPicture(Qt::red, {20, 20}, "PNG"))) + green), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    const QImage img = LoadPicture(Write("self.svg", c.Bytes), &error);
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    ASSERT_EQ(img.size(), QSize(100, 100));
    EXPECT_EQ(img.pixel(80, 80), qRgb(0, 255, 0));
    EXPECT_EQ(qRed(img.pixel(25, 25)) > 200 && qGreen(img.pixel(25, 25)) < 50, c.RedDrawn);
  }
  // Compressed the same.
  const QImage packed = LoadPicture(Write("self.svgz", Gzip(Svg(image("self.svgz") + green))));
  ASSERT_FALSE(packed.isNull());
  EXPECT_EQ(packed.pixel(80, 80), qRgb(0, 255, 0));
  // Entities still expand within the reader's own limit.
  const QImage entity = LoadPicture(Write("entity.svg", "<!DOCTYPE svg [<!ENTITY c '#00ff00'>]>" +
                                                            Svg("<rect width='100' height='100' fill='&c;'/>")));
  ASSERT_FALSE(entity.isNull());
  EXPECT_EQ(entity.pixel(50, 50), qRgb(0, 255, 0));
}

// A picture that takes longer than the budget is refused as too complex, and
// the caller does not wait for it.
TEST_F(PictureTest, APictureOverItsTimeBudgetIsRefusedAsTooComplex) {
  const QString busy = Write("busy.svg", Svg(Repeat("<circle cx='50' cy='50' r='49' fill='#2080e0'/>", 20000)));
  SetPictureTimeBudget(std::chrono::milliseconds(1));
  QString error;
  const QImage refused = LoadPicture(busy, &error, {200, 200});
  SetPictureTimeBudget(kPictureTimeBudget);
  EXPECT_TRUE(refused.isNull());
  EXPECT_EQ(error, Str(kInkoraPictureTooComplex).arg("SVG"));
  // Within the budget a small picture is read as before.
  EXPECT_FALSE(LoadPicture(Write("small.svg", Svg("<rect width='10' height='10'/>")), &error).isNull());
}

// EMF details: a picture of EMF+ records only says it cannot be drawn; text
// holding "]]>" draws.
TEST_F(PictureTest, EmfPlusOnlyIsSaidAndTextWithCdataEndsDraws) {
  TBytes plus;
  plus.U32(70).U32(28).U32(16).U32(0x2B464D45).U16(0x4001).U16(1).U32(12).U32(0);  // EMF+ header
  QByteArray header = MakeEmf({}).left(108);
  TBytes e{header + plus.Data};
  e.U32(14).U32(20).U32(0).U32(16).U32(20);
  e.Put32(48, uint32_t(e.Data.size()));
  QString error;
  EXPECT_TRUE(DecodePicture(e.Data, &error).isNull());
  EXPECT_EQ(error, Str(kInkoraPictureOnlyEmfPlus).arg("EMF"));

  // The same text record as RichEmf's, with "]]>" in it, wide and narrow.
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    const QByteArray text = "a]]>b]]>";
    const uint32_t unit = wide ? 2 : 1;
    const uint32_t textAt = 76, dxAt = textAt + ((uint32_t(text.size()) * unit + 3) & ~3u);
    TBytes r;
    r.U32(wide ? 84 : 83).U32(dxAt + 4 * uint32_t(text.size())).Rect({QPoint(0, 0), QPoint(50, 20)});
    r.U32(1).U32(0).U32(0);
    r.I32(20).I32(20).U32(uint32_t(text.size())).U32(textAt).U32(0).Rect({QPoint(0, 0), QPoint(0, 0)}).U32(dxAt);
    for (char c : text) {
      if (wide) r.U16(uint8_t(c));
      else r.Data.append(c);
    }
    while (uint32_t(r.Data.size()) < dxAt) r.Data.append('\0');
    for (int i = 0; i < text.size(); ++i) r.U32(8);
    error.clear();
    const QImage img = DecodePicture(EmfWith(r.Data), &error);
    EXPECT_FALSE(img.isNull()) << error.toStdString();
  }
}

}  // namespace
}  // namespace inkora
