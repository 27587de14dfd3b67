/*
 * Tests how note objects are drawn and composited. The RenderTest fixture gathers objects and
 * samples for note 1, loads them into a TDocument, and draws each object with DrawObject onto a
 * white picture. Other tests go through CompositeNote, CompositeNoteArea and CompositeObjectsOnTop
 * with a TComposeContext and check pixels or the ink box. The later groups build one seeded mixed
 * note and require exact pixel equality in three comparisons: band splitting against a single
 * band, an area redraw after an edit against a full composite, and composites through a
 * TStrokePathCache against plain replays. The cache is kept current by connecting
 * TDocument::Changed to its Invalidate.
 */
#include "render/uNoteCompose.h"
#include "render/uRender.h"
#include "../support/pictureChecks.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include <deque>

namespace inkora {
namespace {

using test::InkBox;

// Objects on note 1, captured on a 200 x 200 board. They are gathered (and
// may be edited) first and become the document's content when drawn.
class RenderTest : public ::testing::Test {
 protected:
  // Ids follow the order of Add calls: ObjId is the count before the push, so they run 0, 1, 2 and
  // so on. The result is a reference into a deque, so it stays valid across later Add calls and
  // can be edited until Clear. Those edits reach the drawing because Model copies the objects only
  // when called.
  TDrawObj& Add(uint8_t kind, QPoint p1, QPoint p2, int width = 4, TColor color = 0x000000) {
    TDrawObj o;
    o.Kind = kind;
    o.ObjId = int32_t(objects.size());
    o.NoteNo = 1;
    o.BoardWidth = o.BoardHeight = 200;
    // Only the two pen kinds are strokes; every other kind is a figure.
    o.DrawClass = (kind == okFreePen || kind == okBrushPen) ? dcStroke : dcFigure;
    o.P1 = o.OrgP1 = p1;
    o.P2 = o.OrgP2 = p2;
    // Bounds are normalised whatever order the points come in: p1 (150,50) and p2 (50,150) give
    // Bounds 50,50 100x100.
    o.Bounds = {float(std::min(p1.x(), p2.x())), float(std::min(p1.y(), p2.y())),
                float(std::abs(p2.x() - p1.x())), float(std::abs(p2.y() - p1.y()))};
    o.Corners = RectCorners(o.Bounds);
    o.Width = width;
    o.Color = color;
    objects.push_back(o);
    return objects.back();
  }
  // Ties the sample to its object only through ObjId. The current, original and spare points all
  // start at p, and brush and pressure widths default to 0.
  void Sample(const TDrawObj& o, uint8_t kind, QPoint p, float brush = 0, double press = 0) {
    TPoints s;
    s.ObjId = o.ObjId;
    s.PtKind = kind;
    s.Pt = s.OrgPt = s.SparePt = p;
    s.BrushWidth = brush;
    s.PressWidth = press;
    points.push_back(s);
  }
  // Rebuilds the loaded content from the gathered objects, samples and note index on every call.
  // Changes made after Add, such as a new P1 or Angle, therefore take effect the next time this
  // runs.
  const TDocument& Model() {
    TLoadedPresentation content;
    content.Objects.assign(objects.begin(), objects.end());
    content.Points.assign(points.begin(), points.end());
    content.NoteIndex = noteIndex;
    model.Load(std::move(content));
    return model;
  }
  void Clear() {
    objects.clear();
    points.clear();
  }
  // Every object of the loaded document is drawn in ObjList order, sharing one TSmoothPen, with
  // dir as the work folder for image files. The board is 200 x 200, so a size of 400 x 400 draws
  // everything at twice the scale.
  QImage Render(QSize size = {200, 200}) {
    Model();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter g(&img);
    TSmoothPen smoother;
    for (const TDrawObj& o : model.ObjList()) DrawObject(g, model, o, size, dir.path(), smoother);
    return img;
  }
  // A pixel counts as inked when its RGB differs from pure white; the alpha byte is masked off.
  static bool Ink(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }

  // A deque is used so that references handed out by Add and Sample survive later push_back calls.
  std::deque<TDrawObj> objects;
  std::deque<TPoints> points;
  QStringList noteIndex;
  TDocument model;
  // Work folder for pictures the objects name; QTemporaryDir removes it when the fixture is
  // destroyed.
  QTemporaryDir dir;
};

struct KindCase {
  uint8_t kind;
  QPoint inked;  // a point on the shape
  QPoint blank;  // a point the shape leaves white
};

// Each kind is drawn alone in the box 50,50..150,150 with a 4 px pen. The ink must reach the
// chosen point, leave the blank point white, and stay inside 35..165, which allows room for the
// pen and the barbs.
TEST_F(RenderTest, EveryFigureKindDrawsItsShape) {
  const KindCase cases[] = {
      {okLine, {100, 100}, {100, 60}},
      {okRectangle, {50, 100}, {100, 100}},       // outline only
      {okFilledRectangle, {100, 100}, {45, 45}},
      {okEllipse, {50, 100}, {100, 100}},         // outline, hollow centre
      {okFilledEllipse, {100, 100}, {53, 53}},    // corner of the box is outside the ellipse
      {okSingleArrow, {140, 85}, {60, 85}},       // barb at the end only
      {okDoubleArrow, {60, 85}, {100, 80}},       // barbs at both ends
  };
  for (const auto& c : cases) {
    Clear();
    TDrawObj& o = Add(c.kind, {50, 50}, {150, 150});
    // Lines and arrows are laid horizontally along y = 100 from x 40 to 160. Their Bounds stay as
    // Add set them.
    if (c.kind == okSingleArrow || c.kind == okDoubleArrow || c.kind == okLine) {
      o.P1 = {40, 100};
      o.P2 = {160, 100};
    }
    const QImage img = Render();
    EXPECT_TRUE(Ink(img, c.inked.x(), c.inked.y())) << int(c.kind);
    // QRect(35, 35, 131, 131) spans 35..165 inclusive.
    EXPECT_TRUE(QRect(35, 35, 131, 131).contains(InkBox(img))) << int(c.kind);
    EXPECT_FALSE(Ink(img, c.blank.x(), c.blank.y())) << int(c.kind);
  }
}

// The barbs sit at end − 20·d ± 15·(−dy, dx), where d is the unit direction. For 0,0→100,0, d =
// (1,0), so A = (80,15). For a downward arrow, d = (0,1), so A = (−15,80).
TEST_F(RenderTest, ArrowBarbsSitTwentyBackAndFifteenAside) {
  const TArrowBarbs longArrow = ArrowBarbs({0, 0}, {100, 0});
  EXPECT_EQ(longArrow.A, QPoint(80, 15));
  EXPECT_EQ(longArrow.B, QPoint(80, -15));
  // Shorter than the head: the barbs lie behind the start, 20 - 10 from it.
  const TArrowBarbs shortArrow = ArrowBarbs({50, 50}, {60, 50});
  EXPECT_EQ(shortArrow.A, QPoint(40, 65));
  EXPECT_EQ(shortArrow.B, QPoint(40, 35));
  const TArrowBarbs down = ArrowBarbs({0, 0}, {0, 100});
  EXPECT_EQ(down.A, QPoint(-15, 80));
  EXPECT_EQ(down.B, QPoint(15, 80));
}

// A quarter turn about the centre of the bounds, 100,100, turns the 100 x 20 bar into a 20 x 100
// bar on the same centre.
TEST_F(RenderTest, ARotatedRectangleIsDrawnWhereItTurnsTo) {
  TDrawObj& o = Add(okFilledRectangle, {50, 90}, {150, 110});  // 100 wide, 20 tall
  o.Angle = 90;
  const QImage img = Render();
  const QRect ink = InkBox(img);
  EXPECT_NEAR(ink.width(), 20, 2);
  EXPECT_NEAR(ink.height(), 100, 2);
  EXPECT_NEAR(ink.center().x(), 100, 2);
  EXPECT_NEAR(ink.center().y(), 100, 2);
}

// Black at half opacity over white gives red of about 255 × 0.5 ≈ 128.
TEST_F(RenderTest, TransparentObjectsAreHalfOpaque) {
  Add(okFilledRectangle, {50, 50}, {150, 150}).Transparent = 1;
  const QImage img = Render();
  EXPECT_NEAR(qRed(img.pixel(100, 100)), 128, 2);
}

// Colours here are read with red in the low byte: 0x0000FF is expected as pure red and 0xFF0000 as
// pure blue in the checks below.
TEST_F(RenderTest, StrokesReplayTheirSamplesAtTheCurrentSize) {
  const TDrawObj& free = Add(okFreePen, {20, 20}, {180, 20}, 3, 0x0000FF);
  Sample(free, pkFirst, {20, 20});
  for (int x = 30; x <= 180; x += 10) Sample(free, pkMiddle, {x, 20});
  Sample(free, pkLast, {180, 20});
  // Width −1 with per-sample BrushWidth values: 3 on the first sample, then 6.
  const TDrawObj& brush = Add(okBrushPen, {20, 100}, {180, 100}, -1, 0xFF0000);
  Sample(brush, pkFirst, {20, 100}, 3);
  for (int x = 30; x <= 180; x += 10) Sample(brush, pkMiddle, {x, 100}, 6);
  Sample(brush, pkLast, {180, 100}, 6);
  TDrawObj& press = Add(okBrushPen, {20, 150}, {180, 150}, 10, 0x008000);
  // With Pressure on, the middle samples carry PressWidth 21. The first and last samples keep 0.
  press.Pressure = 1;
  Sample(press, pkFirst, {20, 150});
  for (int x = 30; x <= 180; x += 10) Sample(press, pkMiddle, {x, 150}, 0, 21);
  Sample(press, pkLast, {180, 150});

  // Captured on 200 x 200, drawn on 400 x 400: everything lands twice as far.
  const QImage img = Render({400, 400});
  // Row 20 on the board becomes row 40 at 400 and x 180 becomes 360, so 359 is just inside the end
  // of the free-pen line.
  EXPECT_EQ(img.pixel(359, 40), qRgb(255, 0, 0));  // ends on the last sample
  EXPECT_FALSE(Ink(img, 200, 30));
  EXPECT_EQ(img.pixel(200, 200), qRgb(0, 0, 255));
  EXPECT_TRUE(Ink(img, 200, 202));                  // 6 px wide
  EXPECT_FALSE(Ink(img, 200, 206));
  EXPECT_TRUE(Ink(img, 200, 310));                  // dabs hang below the samples
  EXPECT_FALSE(Ink(img, 200, 295));
}

// Both samples sit at one point with a 10 px pen, so the result must be a round mark about 10 wide
// centred on 100.
TEST_F(RenderTest, AClickStrokeIsADot) {
  const TDrawObj& o = Add(okFreePen, {100, 100}, {100, 100}, 10);
  Sample(o, pkFirst, {100, 100});
  Sample(o, pkLast, {100, 100});
  const QRect ink = InkBox(Render());
  EXPECT_NEAR(ink.width(), 10, 2);
  EXPECT_NEAR(ink.center().x(), 100, 1);
}

TEST_F(RenderTest, ATurnedHighlighterStrokeIsTurnedOnceAndNotCutAtBandEdges) {
  // Across the note, turned a quarter: it stands upright through the centre.
  TDrawObj& o = Add(okFreePen, {20, 100}, {180, 100}, 8, 0x0000FF);
  // Transparent and turned: this is the highlighter case.
  o.Transparent = 1;
  // The bounds are 20..180 at height 0, so the turn is about 100,100. A second quarter turn would
  // lay the stroke horizontal again and ink (30,100), which the checks below forbid.
  o.Angle = 90;
  Sample(o, pkFirst, {20, 100});
  for (int x = 40; x <= 160; x += 20) Sample(o, pkMiddle, {x, 100});
  Sample(o, pkLast, {180, 100});
  const QImage img = Render();
  EXPECT_TRUE(Ink(img, 100, 30));
  EXPECT_TRUE(Ink(img, 100, 170));
  EXPECT_FALSE(Ink(img, 30, 100));
  EXPECT_FALSE(Ink(img, 170, 100));

  // Composited in bands it is whole: the bands' culling reaches the turned stroke.
  TSettings settings;
  // Each call composites onto a fresh white target. With three bands on 200 rows, the band edges
  // cut across the upright stroke, so any culling that used the unturned bounds would leave gaps.
  auto composite = [&](int bands) {
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    TComposeContext ctx{settings, dir.path(), 1.0f};
    ctx.Bands = bands;
    CompositeNote(target, Model(), 1, ctx);
    return target;
  };
  const QImage one = composite(1);
  EXPECT_TRUE(Ink(one, 100, 30));
  // QImage equality compares every pixel, so three bands must match one band exactly.
  EXPECT_EQ(composite(3), one);
}

TEST_F(RenderTest, ImagesAreReadByContentFromTheWorkFolderOnly) {
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  // The file has PNG content under a .bmp name. It must still load, which shows the format is
  // taken from the content.
  ASSERT_TRUE(red.save(dir.filePath("pic.bmp"), "PNG"));  // a PNG under a .bmp name
  Add(okImage, {50, 50}, {150, 150}).FileName = "pic.bmp";
  // A name reaching outside the work folder, and a missing file, must both draw nothing at all:
  // the ink box below is exactly the first image.
  Add(okImage, {0, 0}, {40, 40}).FileName = "../pic.bmp";   // refused
  Add(okImage, {160, 160}, {200, 200}).FileName = "missing.bmp";
  const QImage img = Render();
  EXPECT_EQ(img.pixel(100, 100), qRgb(255, 0, 0));
  // The 10 x 10 picture is stretched over the 100 x 100 bounds.
  EXPECT_EQ(InkBox(img), QRect(50, 50, 100, 100));
}

// The target starts blue, yet every checked pixel is white, black or green, so the composite
// paints the whole target itself. Deleted objects and objects of note 2 are skipped.
TEST_F(RenderTest, CompositeDrawsOnlyTheLiveObjectsOfTheNote) {
  QImage bg(50, 50, QImage::Format_RGB32);
  bg.fill(Qt::green);
  ASSERT_TRUE(bg.save(dir.filePath("d_1.bmp"), "BMP"));
  QImage other(50, 50, QImage::Format_RGB32);
  other.fill(Qt::red);
  ASSERT_TRUE(other.save(dir.filePath("d_0.bmp"), "BMP"));
  // The background is the note's own picture in the note index; a page
  // object naming another picture is not drawn.
  noteIndex = {"d_1.bmp"};
  // This page object names the red picture, and red must never appear.
  TDrawObj& back = Add(okNoteBackground, {0, 0}, {0, 0});
  back.NoteKey = "d_0.bmp";
  Add(okFilledRectangle, {10, 10}, {20, 20});
  Add(okFilledRectangle, {30, 10}, {40, 20}).Deleted = 1;
  Add(okFilledRectangle, {50, 10}, {60, 20}).NoteNo = 2;

  QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::blue);
  TSettings settings;
  CompositeNote(target, Model(), 1, {settings, dir.path(), 1.0f});
  EXPECT_EQ(target.pixel(15, 15), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(35, 15), qRgb(255, 255, 255));  // deleted
  EXPECT_EQ(target.pixel(55, 15), qRgb(255, 255, 255));  // other note
  // The 50 x 50 picture is smaller than the 200 x 200 note, so it is centred at its own size over
  // 75..125.
  EXPECT_EQ(target.pixel(100, 100), qRgb(0, 255, 0));    // background centred
  EXPECT_EQ(target.pixel(199, 199), qRgb(255, 255, 255));
}

struct FitCase {
  QSize picture;
  float zoom;
  QRect expected;
};

// The picture is scaled by zoom, or shrunk by the smaller of the two ratios when too big, then
// centred. For example, 1600x600 gives min(400/1600, 300/600) = 0.25, so 400x150 at y = (300 −
// 150)/2 = 75. At zoom 2, 200x100 becomes 400x200 at y 50.
TEST(NoteBackground, FitsInFourCases) {
  const QSize note(400, 300);
  const FitCase cases[] = {
      {{200, 100}, 1.0f, {100, 100, 200, 100}},  // smaller: centred at its size
      {{200, 100}, 2.0f, {0, 50, 400, 200}},     // zoomed to 400 x 200
      {{200, 600}, 1.0f, {150, 0, 100, 300}},    // only taller: fit the height
      {{800, 200}, 1.0f, {0, 100, 400, 100}},    // only wider: fit the width
      {{1600, 600}, 1.0f, {0, 75, 400, 150}},    // larger, wider in proportion
      {{800, 1200}, 1.0f, {100, 0, 200, 300}},   // larger, taller in proportion
  };
  for (const auto& c : cases) EXPECT_EQ(FitNoteBackground(c.picture, c.zoom, note), c.expected) << c.picture.width();
}

// Positions 1 to 9 run row by row from the top left, with a 10 px margin. x is 10, then (400 −
// 40)/2 = 180, then 400 − 40 − 10 = 350; y is 10, then 140, then 270. Positions outside 1..9 give
// 0,0.
TEST(Logo, SitsAtNinePositions) {
  const QSize logo(40, 20), target(400, 300);
  const QPoint expected[] = {{10, 10},  {180, 10},  {350, 10},  {10, 140}, {180, 140},
                             {350, 140}, {10, 270}, {180, 270}, {350, 270}};
  for (int pos = 1; pos <= 9; ++pos) EXPECT_EQ(LogoPosition(pos, logo, target), expected[pos - 1]) << pos;
  EXPECT_EQ(LogoPosition(0, logo, target), QPoint(0, 0));
  EXPECT_EQ(LogoPosition(12, logo, target), QPoint(0, 0));
}

TEST(Logo, IsDrawnAtItsOpacityAndAMissingFileIsSkipped) {
  QTemporaryDir dir;
  QImage logo(20, 20, QImage::Format_RGB32);
  logo.fill(Qt::black);
  ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
  TSettings settings;
  settings.LogoFile = dir.filePath("logo.png");
  settings.LogoPos = 1;
  // An opacity of 128 out of 255 puts black over white at about 127.
  settings.LogoTrans = 128;
  QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    // The painter is ended by the closing brace before the pixels are read.
    QPainter g(&img);
    DrawLogo(g, img.size(), settings);
    settings.LogoFile = dir.filePath("gone.png");
    DrawLogo(g, img.size(), settings);
  }
  // Still about 127 after the second call, so the missing file added no second layer.
  EXPECT_NEAR(qRed(img.pixel(15, 15)), 127, 2);
  EXPECT_EQ(img.pixel(50, 50), qRgb(255, 255, 255));
}

TEST(BackgroundPicture, IsStretchedOverTheNoteAtItsOpacity) {
  QTemporaryDir dir;
  QImage pic(4, 2, QImage::Format_RGB32);
  pic.fill(Qt::black);
  ASSERT_TRUE(pic.save(dir.filePath("bg.jpg"), "PNG"));
  TSettings settings;
  settings.BGFile = dir.filePath("bg.jpg");
  // 51/255 = 0.2, so black over white leaves 255 × 0.8 = 204.
  settings.BGTrans = 51;  // 20 %
  QImage img(100, 80, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    QPainter g(&img);
    DrawBackgroundPicture(g, img.size(), settings);
  }
  // Opposite corners both show 204: the 4 x 2 picture covers the whole 100 x 80 target.
  EXPECT_NEAR(qRed(img.pixel(1, 1)), 204, 2);
  EXPECT_NEAR(qRed(img.pixel(98, 78)), 204, 2);
  settings.BGFile = dir.filePath("none.png");
  QImage untouched(10, 10, QImage::Format_ARGB32_Premultiplied);
  untouched.fill(Qt::white);
  QPainter g(&untouched);
  DrawBackgroundPicture(g, untouched.size(), settings);
  EXPECT_EQ(untouched.pixel(5, 5), qRgb(255, 255, 255));
}

// With the toolbar at the bottom, the anchor is 10 from the right and top edges, giving 1910,10. A
// top toolbar (2) adds the 60 px top panel to y, and a right toolbar (4) subtracts the 70 px right
// panel from x. Zoom 1.5 and a buffer taller than the form each move x 20 further left.
TEST(NoteCounter, AnchorFollowsTheToolBarAndTheZoom) {
  TCounterLayout l;
  l.FormSize = {1920, 1080};
  l.BufferHeight = 1080;
  l.TopPanelHeight = 60;
  l.RightPanelWidth = 70;
  EXPECT_EQ(NoteCounterAnchor(l), QPoint(1910, 10));  // bottom
  l.ToolbarPos = 2;
  EXPECT_EQ(NoteCounterAnchor(l), QPoint(1910, 70));  // top
  l.ToolbarPos = 4;
  EXPECT_EQ(NoteCounterAnchor(l), QPoint(1840, 10));  // right
  l.ToolbarPos = 5;
  l.ZoomFactor = 1.5f;
  EXPECT_EQ(NoteCounterAnchor(l), QPoint(1890, 10));  // zoomed: 20 further left
  l.ZoomFactor = 1.0f;
  l.BufferHeight = 2000;
  EXPECT_EQ(NoteCounterAnchor(l), QPoint(1890, 10));  // taller than the form
  EXPECT_EQ(NoteCounterText(3, 7), "3/7");
}

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

// Sixty objects of every kind on a 300 x 300 note, some turned, some
// transparent, strokes of both pens, two more just below a band edge.
TLoadedPresentation mixedNote() {
  TLoadedPresentation content;
  // A fixed seed gives the same note on every call. The area and cache tests rely on this: they
  // rebuild the note repeatedly and use fixed object ids, 60 figures and strokes followed by ids
  // 60 and 61.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 299), kindOf(okLine, okSingleArrow);
  for (int i = 0; i < 60; ++i) {
    TDrawObj o;
    o.ObjId = int32_t(content.Objects.size());
    o.NoteNo = 1;
    o.BoardWidth = o.BoardHeight = 300;
    // i % 5 == 0 gives black; the other objects get multiples of 0x204080.
    o.Color = 0x204080 * (i % 5);
    o.Width = 1 + i % 9;
    // Every fourth object is turned by 30·i: i = 4 gives 120 and i = 12 gives 360.
    o.Angle = float(i % 4 == 0 ? 30 * i : 0);
    // Objects 0, 7, 14 and so on, every seventh, are transparent.
    o.Transparent = i % 7 == 0;
    const QPoint a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
    o.P1 = a;
    o.P2 = b;
    o.Bounds = {float(std::min(a.x(), b.x())), float(std::min(a.y(), b.y())), float(std::abs(a.x() - b.x())),
                float(std::abs(a.y() - b.y()))};
    // Objects 0, 3, 6 … 57 are strokes. Odd i gives a free pen and even i a brush, and pressure is
    // on when i % 4 == 1. Object 21 is thus a transparent free-pen stroke with pressure, and
    // object 0 a transparent brush stroke.
    if (i % 3 == 0) {  // a stroke through a handful of samples
      o.Kind = i % 2 ? okFreePen : okBrushPen;
      o.Pressure = i % 4 == 1;
      o.Bounds.Width += 8;  // the samples below wander up to 8 px right
      content.Objects.push_back(o);
      for (int k = 0; k < 12; ++k) {
        TPoints p;
        p.ObjId = o.ObjId;
        p.PtKind = k == 0 ? pkFirst : (k == 11 ? pkLast : pkMiddle);
        // Twelve samples go from a to b in eleven equal steps, each shifted right by 0, 4 or 8 px
        // in turn.
        p.Pt = a + (b - a) * k / 11 + QPoint(k % 3 * 4, 0);
        p.BrushWidth = float(1 + k % 6);
        p.PressWidth = 2.0 * k;
        content.Points.push_back(p);
      }
    } else {
      // The rng is drawn here only for figures, so the kinds that follow depend on this exact
      // order of draws.
      o.Kind = uint8_t(kindOf(rng));
      content.Objects.push_back(o);
    }
  }
  // Just below the first band edge of three: barbs and a wide pen reach above it.
  for (auto [kind, from, to, width] : {std::tuple{okSingleArrow, QPoint(20, 105), QPoint(120, 105), 2},
                                       std::tuple{okLine, QPoint(150, 106), QPoint(280, 106), 20}}) {
    TDrawObj o;
    o.ObjId = int32_t(content.Objects.size());
    o.NoteNo = 1;
    o.BoardWidth = o.BoardHeight = 300;
    o.Kind = kind;
    o.Width = width;
    o.Color = 0x000000;
    o.P1 = from;
    o.P2 = to;
    o.Bounds = {float(from.x()), float(from.y()), float(to.x() - from.x()), 0};
    content.Objects.push_back(o);
  }
  return content;
}

// The largest channel difference between two pictures of one size, and where.
int worstDifference(const QImage& a, const QImage& b, QPoint* at) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (d > worst) {
        worst = d;
        *at = {x, y};
      }
    }
  return worst;
}

// Two, three and four bands must match a single band with a worst difference of exactly 0.
TEST(CompositeBands, SplittingTheNoteIntoBandsLooksTheSame) {
  TDocument model;
  model.Load(mixedNote());
  TSettings settings;
  auto render = [&](int bands) {
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    TComposeContext ctx{settings, QString(), 1.0f};
    ctx.Bands = bands;
    CompositeNote(img, model, 1, ctx);
    return img;
  };
  const QImage one = render(1);
  for (int bands : {2, 3, 4}) {
    QPoint at;
    EXPECT_EQ(worstDifference(render(bands), one, &at), 0) << bands << " bands, at " << at.x() << "," << at.y();
  }
}

// An edit recomposites the union of where its object reached before and
// after; the note then looks exactly as a full composite of the edited note.
TEST(CompositeArea, RedrawingWhereAnEditReachedEqualsAFullComposite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/";
  QImage background(300, 300, QImage::Format_RGB32);
  background.fill(QColor(250, 240, 200));
  // Thin lines every 15 rows make any shift or double draw of the background show up as a
  // difference.
  for (int y = 0; y < 300; y += 15) QPainter(&background).fillRect(0, y, 300, 1, QColor(120, 160, 220));
  ASSERT_TRUE(background.save(folder + "page.png"));
  QImage logo(40, 20, QImage::Format_ARGB32);
  // A half-see-through logo at the centre with opacity 200 would come out darker if it were
  // blended twice over an area.
  logo.fill(QColor(200, 0, 0, 180));
  ASSERT_TRUE(logo.save(folder + "logo.png"));
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(QColor(0, 120, 0));
  ASSERT_TRUE(picture.save(folder + "pic.png"));

  TSettings settings;
  settings.LogoFile = folder + "logo.png";
  settings.LogoPos = 5;
  settings.LogoTrans = 200;

  // Each edit gets a new document: the mixed note, page.png as note 1's background, and a turned
  // image as the last object, id 62.
  auto fresh = [&] {
    TLoadedPresentation content = mixedNote();
    content.NoteIndex = {"page.png"};
    TDrawObj image;
    image.Kind = okImage;
    image.ObjId = int32_t(content.Objects.size());
    image.NoteNo = 1;
    image.BoardWidth = image.BoardHeight = 300;
    image.Bounds = {100, 120, 60, 40};
    image.Angle = 30;
    image.FileName = "pic.png";
    content.Objects.push_back(image);
    auto doc = std::make_unique<TDocument>();
    doc->SetFolders(folder, folder);
    doc->Load(std::move(content));
    return doc;
  };
  const TComposeContext ctx{settings, folder, 1.0f};
  // The picture is left unfilled. The comparisons below therefore hold only if CompositeNote
  // covers every pixel.
  auto full = [&](const TDocument& doc) {
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    CompositeNote(img, doc, 1, ctx);
    return img;
  };

  // Each edit changes one object of the mixed note (or the image, the last).
  struct TEdit {
    const char* Name;
    int Id;  // -1: the image
    std::function<void(TDrawObj&)> Change;
    QPoint SampleShift;
  };
  // Ids refer to mixedNote. Object 3 is a free-pen stroke, 21 a transparent pressure stroke, 0 a
  // brush stroke, and 12 a brush stroke already turned 360. Objects 1, 2 and 20 are figures, 4 is
  // a figure turned 120, and 60 is the extra arrow.
  const std::vector<TEdit> edits = {
      {"stroke moved", 3, [](TDrawObj& o) { o.Bounds.X += 17; o.Bounds.Y -= 9; }, {17, -9}},
      {"transparent stroke moved", 21, [](TDrawObj& o) { o.Bounds.X += 8; o.Bounds.Y += 8; }, {8, 8}},
      {"brush stroke moved", 0, [](TDrawObj& o) { o.Bounds.X -= 23; }, {-23, 0}},
      {"stroke turned", 3, [](TDrawObj& o) { o.Angle = 35; }, {}},
      {"turned stroke turned further", 12, [](TDrawObj& o) { o.Angle += 50; }, {}},
      {"figure turned", 1, [](TDrawObj& o) { o.Angle += 47; }, {}},
      {"figure grown", 2, [](TDrawObj& o) { o.Bounds.Width *= 1.7f; o.P2.rx() += 20; }, {}},
      {"turned figure moved", 4, [](TDrawObj& o) { o.Bounds.Y += 31; o.P1.ry() += 31; o.P2.ry() += 31; }, {}},
      {"arrow moved", 60, [](TDrawObj& o) { o.P1 += QPoint(5, 40); o.P2 += QPoint(5, 40); o.Bounds.Y += 40; }, {}},
      {"object deleted", 20, [](TDrawObj& o) { o.Deleted = 1; }, {}},
      {"image turned and moved", -1, [](TDrawObj& o) { o.Angle = 100; o.Bounds.X += 12; }, {}},
  };
  // For each edit, the object's reach is taken before the change and again after it. Only the
  // union of the two is recomposited onto the picture shown before, and the result must equal a
  // full composite of the edited document.
  for (const TEdit& e : edits) {
    SCOPED_TRACE(e.Name);
    auto doc = fresh();
    // −1 selects the last object, which is the image.
    const int id = e.Id < 0 ? doc->ObjCount() - 1 : e.Id;
    QImage shown = full(*doc);
    const QRect before = ObjectReach(*doc, *doc->Obj(id), shown.size());
    TDrawObj changed = *doc->Obj(id);
    e.Change(changed);
    doc->ReplaceObject(id, changed);
    // Strokes moved by changing their Bounds also have their samples shifted by the same offset.
    if (!e.SampleShift.isNull()) doc->MoveSamples(id, e.SampleShift);
    const QRect after = ObjectReach(*doc, *doc->Obj(id), shown.size());
    // The QRect | operator gives the bounding rectangle of both areas.
    CompositeNoteArea(shown, *doc, 1, ctx, before | after);
    QPoint at;
    EXPECT_EQ(worstDifference(shown, full(*doc), &at), 0) << "at " << at.x() << "," << at.y();
  }
}

// An area wholly outside the 300 x 300 note changes no pixel.
TEST(CompositeArea, AnAreaOffTheNoteDrawsNothing) {
  TDocument doc;
  doc.Load(mixedNote());
  TSettings settings;
  QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::blue);
  CompositeNoteArea(img, doc, 1, {settings, QString(), 1.0f}, QRect(400, 400, 50, 50));
  EXPECT_EQ(img.pixel(299, 299), QColor(Qt::blue).rgb());
  // Only the area is painted: the rest keeps what it showed.
  CompositeNoteArea(img, doc, 1, {settings, QString(), 1.0f}, QRect(0, 0, 10, 10));
  EXPECT_EQ(img.pixel(10, 10), QColor(Qt::blue).rgb());
  EXPECT_NE(img.pixel(5, 5), QColor(Qt::blue).rgb());
}

}  // namespace
}  // namespace inkora

namespace inkora {
namespace {

// The mixed note with free-pen strokes of every shape a replay can take: a
// click dot, two samples, pressure on, turned, running off the note.
TLoadedPresentation strokedNote() {
  // Adds five free-pen strokes after the 62 mixed objects, as ids 62 to 66 in the order listed.
  TLoadedPresentation content = mixedNote();
  content.NoteIndex = {QString(), QString()};
  struct TStroke {
    std::vector<QPoint> Samples;
    int Width;
    float Angle;
    uint8_t Pressure;
  };
  const std::vector<TStroke> strokes = {
      {{{50, 50}, {50, 50}, {50, 50}}, 9, 0, 0},                            // a click
      {{{10, 200}, {60, 220}}, 5, 0, 0},                                    // two samples
      {{{100, 20}, {130, 35}, {170, 30}, {200, 60}, {240, 40}}, 3, 0, 1},  // pressure
      {{{80, 150}, {120, 160}, {160, 140}, {200, 190}}, 12, 40, 0},        // turned
      {{{250, 250}, {280, 270}, {310, 290}, {340, 320}}, 30, 0, 0},        // off the note
  };
  for (const TStroke& s : strokes) {
    TDrawObj o;
    o.ObjId = int32_t(content.Objects.size());
    o.Kind = okFreePen;
    o.DrawClass = dcStroke;
    o.NoteNo = 1;
    o.BoardWidth = o.BoardHeight = 300;
    o.Width = s.Width;
    o.Angle = s.Angle;
    o.Pressure = s.Pressure;
    o.Color = 0x2040C0;
    QRect box;
    for (QPoint p : s.Samples) box |= QRect(p, QSize(1, 1));
    // The box is built from 1 x 1 rects, so one is taken off each side. For 10,200 and 60,220 the
    // box is 51 x 21 and the Bounds are 10,200 50x20.
    o.Bounds = {float(box.x()), float(box.y()), float(box.width() - 1), float(box.height() - 1)};
    content.Objects.push_back(o);
    for (size_t k = 0; k < s.Samples.size(); ++k) {
      TPoints p;
      p.ObjId = o.ObjId;
      // A three-sample click becomes first, middle and last.
      p.PtKind = k == 0 ? pkFirst : (k + 1 == s.Samples.size() ? pkLast : pkMiddle);
      p.Pt = p.OrgPt = s.Samples[k];
      content.Points.push_back(p);
    }
  }
  return content;
}

// A composite of note 1 at zoom, whole or through a window of it.
QImage compositeWith(const TDocument& doc, TStrokePathCache* cache, float zoom = 1.0f, int bands = 1,
                     QSize window = {}, QPoint origin = {}) {
  TSettings settings;
  TComposeContext ctx{settings, QString(), zoom};
  ctx.Bands = bands;
  ctx.PathCache = cache;
  const QSize note(qRound(300 * zoom), qRound(300 * zoom));
  if (window.isValid()) {
    ctx.NoteSize = note;
    ctx.Origin = origin;
  }
  QImage img(window.isValid() ? window : note, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::red);
  CompositeNote(img, doc, 1, ctx);
  return img;
}

// Each case is composited three ways: with no cache, with the cache as it stands (it holds strokes
// afterwards), and once more with the filled cache. All three must be pixel-identical. One cache
// is shared across zooms, bands and the window case.
TEST(StrokePathCache, CompositesFromItLookExactlyAsReplayedOnes) {
  TDocument doc;
  doc.Load(strokedNote());
  TStrokePathCache cache;
  struct TCase {
    float Zoom;
    int Bands;
    QSize Window;
    QPoint Origin;
  };
  for (const TCase& c : {TCase{1.0f, 1, {}, {}}, TCase{1.0f, 3, {}, {}}, TCase{1.7f, 2, {}, {}},
                         TCase{4.0f, 1, {200, 150}, {310, 420}}, TCase{0.5f, 1, {}, {}}}) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.Zoom << ", " << c.Bands << " bands");
    const QImage replayed = compositeWith(doc, nullptr, c.Zoom, c.Bands, c.Window, c.Origin);
    const QImage cold = compositeWith(doc, &cache, c.Zoom, c.Bands, c.Window, c.Origin);
    EXPECT_GT(cache.StrokeCount(), 0u);
    const QImage warm = compositeWith(doc, &cache, c.Zoom, c.Bands, c.Window, c.Origin);
    EXPECT_TRUE(cold == replayed);
    EXPECT_TRUE(warm == replayed);
  }
  // Areas and objects drawn on top take their strokes from it too.
  TSettings settings;
  TComposeContext ctx{settings, QString(), 1.0f};
  ctx.PathCache = &cache;
  // The reference picture comes from a full composite without the cache. The green fill before
  // each cached run makes any pixel left undrawn show.
  QImage area = compositeWith(doc, nullptr);
  const QImage whole = area.copy();
  area.fill(Qt::green);
  CompositeNote(area, doc, 1, ctx);
  area.fill(Qt::green);
  CompositeNoteArea(area, doc, 1, ctx, area.rect());
  EXPECT_TRUE(area == whole);
  // The last two ids are the turned stroke and the stroke running off the note.
  const int32_t last[] = {doc.ObjCount() - 2, doc.ObjCount() - 1};
  CompositeObjectsOnTop(area, doc, 1, ctx, last);
  ctx.PathCache = nullptr;
  QImage twice = whole.copy();
  CompositeObjectsOnTop(twice, doc, 1, ctx, last);
  EXPECT_TRUE(area == twice);
}

// After a cached composite, each change shows in the next one exactly as in
// a composite without the cache.
TEST(StrokePathCache, EveryChangeToAStrokeShowsInTheNextComposite) {
  // mixedNote has 62 objects, so the third added stroke, the pressure one, is id 64 and the turned
  // one is 65.
  const int pressured = int(mixedNote().Objects.size()) + 2;  // the pressure stroke of strokedNote
  const int turned = pressured + 1;
  struct TChange {
    const char* Name;
    std::function<void(TDocument&)> Apply;
  };
  // Each change goes through a different document path: MoveSamples, AppendSample, ReplaceObject
  // twice, TransformObjects, and a fresh Load with every sample shifted by 9,4.
  const std::vector<TChange> changes = {
      {"samples moved", [&](TDocument& d) { d.MoveSamples(pressured, {13, -7}); }},
      {"sample added", [&](TDocument& d) {
         TPoints p;
         p.PtKind = pkLast;
         p.Pt = {120, 260};
         d.AppendSample(turned, p);
       }},
      {"pressure turned off", [&](TDocument& d) {
         TDrawObj o = *d.Obj(pressured);
         o.Pressure = 0;
         d.ReplaceObject(pressured, o);
       }},
      {"board size replaced", [&](TDocument& d) {
         TDrawObj o = *d.Obj(turned);
         o.BoardWidth = 250;
         d.ReplaceObject(turned, o);
       }},
      {"samples transformed", [&](TDocument& d) {
         TObjectEdit edit;
         edit.ObjId = pressured;
         edit.Changed = *d.Obj(pressured);
         edit.Samples = [](TPoints& p) { p.Pt = QPoint(p.Pt.y(), p.Pt.x()); };
         // The Samples callback swaps x and y of every sample of the pressure stroke.
         d.TransformObjects(std::span(&edit, 1), TTransformKind::Resize, {});
       }},
      {"other strokes loaded", [](TDocument& d) {
         TLoadedPresentation other = strokedNote();
         for (TPoints& p : other.Points) p.Pt += QPoint(9, 4);
         d.Load(std::move(other));
       }},
  };
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.Name);
    TDocument doc;
    doc.Load(strokedNote());
    TStrokePathCache cache;
    // The cache hears of every document change through the Changed signal. It is filled by the
    // composite before the change and must not show stale paths after it.
    QObject::connect(&doc, &TDocument::Changed, [&](const TDocChange& change) { cache.Invalidate(change); });
    compositeWith(doc, &cache);
    c.Apply(doc);
    const QImage cached = compositeWith(doc, &cache), replayed = compositeWith(doc, nullptr);
    EXPECT_TRUE(cached == replayed);
  }
  // Without the invalidation a moved stroke would still show where it was.
  TDocument doc;
  doc.Load(strokedNote());
  TStrokePathCache stale;
  compositeWith(doc, &stale);
  doc.MoveSamples(pressured, {13, -7});
  EXPECT_FALSE(compositeWith(doc, &stale) == compositeWith(doc, nullptr));
}

}  // namespace
}  // namespace inkora
