/*
 * Drives the figure tools (line, rectangle, filled rectangle, ellipse, filled ellipse and the two
 * arrows) through the board's press, move and release entry points. Each test checks the stored
 * object, the pixels drawn into BackBuffer and the areas reported to the recording host as shown.
 * FigureTest builds a 400 by 300 board on note 1 with pen width 3 over a white fake screen; Drag
 * sets a tool and plays one whole gesture, and Band finds whichever tool's rubber band is live.
 * The FigureBand tests paint a band straight onto an image with DrawFigureBand and compare the
 * changed pixels with BandArea.
 */
#include "engine/tools/uFigureTool.h"
#include "engine/uBoard.h"
#include "render/uFigureBand.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkora {
namespace {

using test::InkBox;
using test::ChangedBox;

// A solid 1100 by 800 image used as the fake screen's pixels, which the automatic colour test
// samples.
QImage screenOf(QRgb color) {
  QImage img(1100, 800, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

// Some pixel within r of p has exactly this colour.
bool ColorNear(const QImage& img, QPoint p, QRgb color, int r = 2) {
  // Only the RGB part is compared, since alpha is masked off; valid() skips points off the image,
  // so probes near an edge still work.
  for (int y = p.y() - r; y <= p.y() + r; ++y)
    for (int x = p.x() - r; x <= p.x() + r; ++x)
      if (img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) return true;
  return false;
}

// Every pixel within r of p is white.
bool BlankNear(const QImage& img, QPoint p, int r = 2) {
  // Fails on the first pixel whose RGB is not pure white; pixels off the image are ignored.
  for (int y = p.y() - r; y <= p.y() + r; ++y)
    for (int x = p.x() - r; x <= p.x() + r; ++x)
      if (img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
  return true;
}

class FigureTest : public ::testing::Test {
 protected:
  // The pen width of 3 set here is the Width every figure test expects unless transparency widens
  // it.
  void SetUp() override {
    board.SetBoardSize({400, 300});
    Parts(board).Tools.SetPenWidth(3);
    // Objects go to note 1, as on a board with a presentation started.
    Parts(board).Doc.SetCurrentNote(1);
  }

  // Press at from, move through moves, release at release.
  void Drag(uint8_t tool, QPoint from, std::initializer_list<QPoint> moves, QPoint release) {
    // Moves carry ssLeft so they count as dragging, and the release point may differ from the last
    // move so that tests can tell the band's last position from the release.
    Parts(board).Tools.SetTool(tool);
    board.pbMouseDown(TMouseButton::Left, ssLeft, from.x(), from.y());
    for (const QPoint& p : moves) board.pbMouseMove(ssLeft, p.x(), p.y());
    board.pbMouseUp(TMouseButton::Left, 0, release.x(), release.y());
  }

  // The object created last.
  const TDrawObj& Last() const { return board.Doc().ObjList().back(); }

  // The band shown over the note. Each figure tool keeps its own; at most
  // one is being dragged, and with none a band of kind None answers.
  const TFigureBand& Band() const {
    // Walks the tool codes from tcLine to tcSingleArrow and casts each tool to TFigureTool, so
    // every code in that range must name a figure tool; the first band whose kind is not None
    // wins.
    for (uint8_t code = tcLine; code <= tcSingleArrow; ++code) {
      const TFigureBand& band = static_cast<const TFigureTool&>(board.Tool(code)).Band();
      if (band.Kind != TBandKind::None) return band;
    }
    // No band is live, so the line tool's band, whose kind is None, answers.
    return static_cast<const TFigureTool&>(board.Tool(tcLine)).Band();
  }

  // The screen must be declared before the rig, which takes its address, and the rig before the
  // references into it, since members are built in declaration order.
  test::TFakeScreen screen{screenOf(qRgb(255, 255, 255))};
  test::TBoardRig rig{&screen};
  TBoard& board = rig.board;
  TSettings& settings = rig.settings;
  test::TRecordingHost& host = rig.host;
};

struct FigureCase {
  uint8_t tool;
  std::vector<QPoint> inked;  // in the figure's colour
  std::vector<QPoint> blank;  // untouched
};

// One gesture from (100, 80) to (300, 220) per tool, giving the 200 by 140 box that every field
// check below expects.
TEST_F(FigureTest, EachToolCreatesItsFigureWithItsFieldsAndDrawsIt) {
  // Dragged from (100, 80) to (300, 220). The arrow barbs of that shaft lie
  // near (275, 221) and (292, 196) at its end and (125, 79) and (108, 104) at
  // its start.
  const FigureCase cases[] = {
      {tcLine, {{200, 150}, {101, 81}, {299, 219}}, {{300, 80}, {100, 220}, {200, 120}}},
      {tcRectangle,
       {{200, 80}, {100, 150}, {300, 150}, {200, 220}},
       {{200, 150}, {107, 150}, {90, 150}}},
      {tcFilledRectangle, {{200, 150}, {102, 82}, {298, 218}}, {{95, 150}, {200, 75}, {305, 150}}},
      {tcEllipse,
       {{200, 80}, {100, 150}, {300, 150}, {200, 220}},
       {{200, 150}, {105, 85}, {295, 215}}},
      {tcFilledEllipse, {{200, 150}, {200, 83}, {103, 150}}, {{105, 85}, {295, 215}}},
      {tcDoubleArrow,
       {{200, 150}, {275, 221}, {292, 196}, {125, 79}, {108, 104}},
       {{300, 80}, {100, 220}}},
      {tcSingleArrow, {{200, 150}, {275, 221}, {292, 196}}, {{125, 79}, {108, 104}, {300, 80}}},
  };
  // Index 12 draws as qRgb(0, 0, 255), yet the object stores 0xFF0000, with blue in the high byte.
  Parts(board).Tools.SetColorIndex(12);  // blue
  // Scroll, note key and record clock set here reappear on each object as HScroll/VScroll, NoteKey
  // and Time.
  Parts(board).Canvas.SetScroll(7, 9);
  Parts(board).Doc.InsertNote(0, "note-1");
  Parts(board).Doc.SetCurrentNote(1);
  Parts(board).Clock.SetRecClock(4.5);
  const QRgb blue = qRgb(0, 0, 255);
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.tool));
    // The blank points of later cases include spots earlier figures inked (the line passes through
    // (200, 150)), so each case relies on this resize leaving none of them in BackBuffer.
    board.SetBoardSize({400, 300});
    // Cleared so that Shown.back() below is what this gesture's release showed.
    host.Shown.clear();
    Drag(c.tool, {100, 80}, {{180, 140}, {300, 220}}, {300, 220});

    // Object ids count from 0, one new object per case.
    ASSERT_EQ(board.Doc().ObjCount(), id + 1);
    const TDrawObj& o = board.Doc().ObjList()[id];
    EXPECT_EQ(o.Kind, c.tool);
    EXPECT_EQ(o.DrawClass, dcFigure);
    EXPECT_EQ(o.ObjId, id);
    EXPECT_EQ(o.NoteNo, 1);
    EXPECT_EQ(o.BoardWidth, 400);
    EXPECT_EQ(o.BoardHeight, 300);
    EXPECT_EQ(o.P1, QPoint(100, 80));
    EXPECT_EQ(o.P2, QPoint(300, 220));
    EXPECT_EQ(o.OrgP1, o.P1);
    EXPECT_EQ(o.OrgP2, o.P2);
    // Only the line and the two arrows fill LineP1 and LineP2; the other kinds leave them at a
    // default QPoint.
    const bool lineLike = c.tool == tcLine || c.tool == tcDoubleArrow || c.tool == tcSingleArrow;
    EXPECT_EQ(o.LineP1, lineLike ? QPoint(100, 80) : QPoint());
    EXPECT_EQ(o.LineP2, lineLike ? QPoint(300, 220) : QPoint());
    // Bounds is x, y, width, height: 300 - 100 = 200 and 220 - 80 = 140.
    EXPECT_EQ(o.Bounds, (TRectS{100, 80, 200, 140}));
    EXPECT_EQ(o.OrgBounds, o.Bounds);
    // Corners run clockwise from the top left.
    EXPECT_EQ(o.Corners[0], (TPointS{100, 80}));
    EXPECT_EQ(o.Corners[1], (TPointS{300, 80}));
    EXPECT_EQ(o.Corners[2], (TPointS{300, 220}));
    EXPECT_EQ(o.Corners[3], (TPointS{100, 220}));
    EXPECT_EQ(o.OrgCorners, o.Corners);
    EXPECT_EQ(o.Width, 3);
    EXPECT_EQ(o.Transparent, 0);
    EXPECT_EQ(o.Color, 0xFF0000);
    EXPECT_EQ(o.Angle, 0.0f);
    EXPECT_EQ(o.Time, 4.5);
    EXPECT_EQ(o.HScroll, 7);
    EXPECT_EQ(o.VScroll, 9);
    EXPECT_EQ(o.NoteKey, "note-1");
    EXPECT_EQ(o.Pressure, 0);

    // Drawn into BackBuffer over the whole box and not beyond it.
    const QRect ink = InkBox(board.BackBuffer());
    EXPECT_TRUE(QRect(QPoint(96, 76), QPoint(304, 224)).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_TRUE(ink.contains(QRect(QPoint(103, 83), QPoint(297, 217))));
    for (const QPoint& p : c.inked)
      EXPECT_TRUE(ColorNear(board.BackBuffer(), p, blue)) << p.x() << "," << p.y();
    for (const QPoint& p : c.blank)
      EXPECT_TRUE(BlankNear(board.BackBuffer(), p)) << p.x() << "," << p.y();

    // The band is gone; the release shows the figure's box grown by 20.
    EXPECT_EQ(Band().Kind, TBandKind::None);
    EXPECT_FALSE(board.Drawing());
    ASSERT_FALSE(host.Shown.empty());
    // The box grown by 20 on each side: (100 - 20, 80 - 20) to (300 + 20, 220 + 20).
    EXPECT_TRUE(host.Shown.back().contains(QRect(QPoint(80, 60), QPoint(320, 240))));
    ++id;
  }
  EXPECT_TRUE(board.Doc().ProjectState().Modified);
}

struct ShortCase {
  uint8_t tool;
  QPoint lastMove;  // from the press at (100, 100)
  QPoint release;
  bool created;
};

// A line or arrow is created only if its last band position lies more than 10 px from the press
// along x or along y. (110, 110) is 10 in both and is dropped, while (111, 100) is 11 across and
// is kept.
TEST_F(FigureTest, LinesAndArrowsNeedMoreThanTenPixelsAtTheLastBandPosition) {
  const ShortCase cases[] = {
      {tcLine, {110, 110}, {110, 110}, false},  // 10 in both directions
      {tcLine, {111, 100}, {111, 100}, true},   // 11 across
      {tcLine, {100, 89}, {100, 89}, true},     // 11 up
      {tcSingleArrow, {108, 92}, {108, 92}, false},
      {tcDoubleArrow, {92, 108}, {92, 108}, false},
      {tcDoubleArrow, {100, 120}, {100, 120}, true},
      {tcLine, {105, 105}, {300, 250}, false},        // judged by the band, not the release
      {tcSingleArrow, {200, 200}, {105, 105}, true},  // long band: created at the release
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.tool) << " to " << c.lastMove.x() << "," << c.lastMove.y());
    board.SetBoardSize({400, 300});
    const QImage before = board.BackBuffer().copy();
    const int count = board.Doc().ObjCount();
    Parts(board).Tools.SetTool(c.tool);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 100, 100);
    // The band is long here once, so a dropped figure proves that only the last band position
    // counts.
    board.pbMouseMove(ssLeft, 200, 50);  // the band was elsewhere before
    board.pbMouseMove(ssLeft, c.lastMove.x(), c.lastMove.y());
    // Read before the release, which drops the band, so the check can confirm this area is shown
    // again.
    const QRect bandArea = BandArea(Band());
    host.Shown.clear();
    board.pbMouseUp(TMouseButton::Left, 0, c.release.x(), c.release.y());

    EXPECT_EQ(Band().Kind, TBandKind::None);
    ASSERT_FALSE(host.Shown.empty());
    EXPECT_TRUE(host.Shown.back().contains(bandArea));  // the band's area shown again
    if (c.created) {
      ASSERT_EQ(board.Doc().ObjCount(), count + 1);
      // When the figure is created its end point is the release, not the last move: (105, 105) in
      // the long-band case.
      EXPECT_EQ(Last().P2, c.release);
      EXPECT_NE(board.BackBuffer(), before);
    } else {
      EXPECT_EQ(board.Doc().ObjCount(), count);
      EXPECT_EQ(board.BackBuffer(), before);
    }
  }
}

// Rectangles and ellipses have no length threshold: a press and release on one point gives a
// figure of width and height 0.
TEST_F(FigureTest, RectanglesAndEllipsesOfNoSizeAreCreated) {
  for (uint8_t tool : {tcRectangle, tcFilledRectangle, tcEllipse, tcFilledEllipse}) {
    SCOPED_TRACE(int(tool));
    const int count = board.Doc().ObjCount();
    Drag(tool, {50, 60}, {}, {50, 60});
    ASSERT_EQ(board.Doc().ObjCount(), count + 1);
    const TDrawObj& o = Last();
    EXPECT_EQ(o.Kind, tool);
    EXPECT_EQ(o.P1, QPoint(50, 60));
    EXPECT_EQ(o.P2, QPoint(50, 60));
    EXPECT_EQ(o.Bounds, (TRectS{50, 60, 0, 0}));
    EXPECT_EQ(o.Corners[2], (TPointS{50, 60}));
  }
  // A release away from an unmoved press takes the release point.
  Drag(tcRectangle, {50, 60}, {}, {90, 100});
  // No move was made, so the release point (90, 100) sets the size: 40 by 40.
  EXPECT_EQ(Last().Bounds, (TRectS{50, 60, 40, 40}));
}

// P1 stays the press and P2 the release (as do LineP1 and LineP2), while Bounds and Corners are
// normalised to the top-left corner with a positive size.
TEST_F(FigureTest, ADragUpAndLeftKeepsItsPointsAndNormalisesTheBounds) {
  for (uint8_t tool : {tcLine, tcRectangle, tcSingleArrow}) {
    SCOPED_TRACE(int(tool));
    board.SetBoardSize({400, 300});
    Drag(tool, {300, 220}, {{200, 150}, {100, 80}}, {100, 80});
    const TDrawObj& o = Last();
    EXPECT_EQ(o.P1, QPoint(300, 220));
    EXPECT_EQ(o.P2, QPoint(100, 80));
    EXPECT_EQ(o.Bounds, (TRectS{100, 80, 200, 140}));
    EXPECT_EQ(o.Corners[0], (TPointS{100, 80}));
    EXPECT_EQ(o.Corners[2], (TPointS{300, 220}));
    if (tool != tcRectangle) {
      EXPECT_EQ(o.LineP1, QPoint(300, 220));
      EXPECT_EQ(o.LineP2, QPoint(100, 80));
    }
    const QRect ink = InkBox(board.BackBuffer());
    EXPECT_TRUE(QRect(QPoint(96, 76), QPoint(304, 224)).contains(ink));
    EXPECT_GE(ink.width(), 195);
  }
}

struct WidthCase {
  int toolbarPos;
  uint8_t transMode;
  int32_t width;
};

TEST_F(FigureTest, TransparentFiguresAreFiveWiderOnlyWithADockedToolBar) {
  // Each row is toolbar position, transparency mode and expected width: with transparency,
  // positions 1 and 4 give 3 + 5 = 8, position 5 keeps 3, and without transparency the width stays
  // 3.
  const WidthCase cases[] = {
      {1, 1, 8}, {4, 1, 8}, {5, 1, 3}, {1, 0, 3}, {5, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bar " << c.toolbarPos << " trans " << int(c.transMode));
    board.SetBoardSize({400, 300});
    // The setting is changed between cases on the same board, so the width is decided when each
    // figure is drawn.
    settings.ToolbarPos = c.toolbarPos;
    Parts(board).Tools.SetTransMode(c.transMode);
    Drag(tcFilledRectangle, {100, 100}, {{200, 200}}, {200, 200});
    const TDrawObj& o = Last();
    EXPECT_EQ(o.Width, c.width);
    EXPECT_EQ(o.Transparent, c.transMode);
    // Black over white: half-tone when transparent, black otherwise.
    EXPECT_NEAR(qRed(board.BackBuffer().pixel(150, 150)), c.transMode ? 128 : 0, 2);
  }
}

// The screen is black during the drag and white at the release, and the black figure shows that
// the colour is sampled from the screen under the release. The second drag over black gives white.
TEST_F(FigureTest, AutomaticColourIsSampledAtTheRelease) {
  Parts(board).Tools.SetColorIndex(kAutoColorIndex);
  screen.Pixels = screenOf(qRgb(0, 0, 0));  // would give white
  Parts(board).Tools.SetTool(tcFilledRectangle);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 100, 100);
  board.pbMouseMove(ssLeft, 200, 200);
  screen.Pixels = screenOf(qRgb(255, 255, 255));
  board.pbMouseUp(TMouseButton::Left, 0, 200, 200);

  EXPECT_EQ(Last().Color, 0x000000);
  // The sampled colour is also kept as the tool set's last automatic colour.
  EXPECT_EQ(board.Tools().LastAutoColor(), 0x000000);
  EXPECT_EQ(board.BackBuffer().pixel(150, 150), qRgb(0, 0, 0));

  screen.Pixels = screenOf(qRgb(0, 0, 0));
  Drag(tcLine, {10, 10}, {{60, 10}}, {60, 10});
  EXPECT_EQ(Last().Color, 0xFFFFFF);
}

// During a rectangle drag only the band moves: BackBuffer stays as it was and no object exists
// until the release.
TEST_F(FigureTest, WhileDraggingOnlyTheBandChangesAndItsAreaIsShown) {
  const QImage blank = board.BackBuffer().copy();
  Parts(board).Tools.SetTool(tcRectangle);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 100, 80);
  EXPECT_EQ(Band().Kind, TBandKind::None);  // nothing until the first move
  EXPECT_TRUE(host.Shown.empty());
  EXPECT_EQ(board.CurPt(), QPoint(100, 80));

  board.pbMouseMove(ssLeft, 200, 150);
  const TFigureBand& band = Band();
  EXPECT_EQ(band.Kind, TBandKind::Rectangle);
  EXPECT_EQ(band.From, QPoint(100, 80));
  EXPECT_EQ(band.To, QPoint(200, 150));
  EXPECT_EQ(board.CurPt(), QPoint(200, 150));
  ASSERT_EQ(host.Shown.size(), 1u);
  // The band (100, 80)-(200, 150) grown by 1 px on each side.
  EXPECT_TRUE(host.Shown.back().contains(QRect(QPoint(99, 79), QPoint(201, 151))));

  board.pbMouseMove(ssLeft, 150, 120);
  EXPECT_EQ(Band().To, QPoint(150, 120));
  // The old and the new band in one area, and not much more.
  const QRect shown = host.Shown.back();
  EXPECT_TRUE(shown.contains(QRect(QPoint(99, 79), QPoint(201, 151))));
  EXPECT_LE(shown.width(), 110);
  EXPECT_LE(shown.height(), 80);
  EXPECT_EQ(board.BackBuffer(), blank);
  EXPECT_EQ(board.Doc().ObjCount(), 0);

  board.pbMouseUp(TMouseButton::Left, 0, 150, 120);
  EXPECT_EQ(Band().Kind, TBandKind::None);
  EXPECT_EQ(board.Doc().ObjCount(), 1);
}

// Unlike the rectangle, an arrow's band appears at the press and is shown at once.
TEST_F(FigureTest, ArrowBandsShowAtThePressAndTheirAreaHoldsTheBarbs) {
  for (uint8_t tool : {tcSingleArrow, tcDoubleArrow}) {
    SCOPED_TRACE(int(tool));
    host.Shown.clear();
    Parts(board).Tools.SetTool(tool);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 100, 150);
    EXPECT_EQ(Band().Kind, tool == tcSingleArrow ? TBandKind::SingleArrow : TBandKind::DoubleArrow);
    EXPECT_EQ(host.Shown.size(), 1u);

    board.pbMouseMove(ssLeft, 300, 150);
    // Head 20 long and 30 wide at the end; at the start too for the double arrow.
    const QRect shown = host.Shown.back();
    // The horizontal shaft runs from x 100 to 300 at y 150; a head 30 wide spans y 135..165, and
    // one 20 long starts at x 280.
    EXPECT_TRUE(shown.contains(QRect(QPoint(100, 135), QPoint(300, 165))));
    EXPECT_TRUE(BandArea(Band()).contains(QRect(QPoint(280, 135), QPoint(300, 165))));
    EXPECT_LE(shown.height(), 40);
    board.pbMouseUp(TMouseButton::Left, 0, 300, 150);
  }
}

// Resizing mid-drag ends the drawing, so the later release creates nothing.
TEST_F(FigureTest, ResizingTheBoardDropsTheBand) {
  Parts(board).Tools.SetTool(tcEllipse);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 10, 10);
  board.pbMouseMove(ssLeft, 100, 100);
  board.SetBoardSize({300, 200});
  EXPECT_EQ(Band().Kind, TBandKind::None);
  EXPECT_FALSE(board.Drawing());
  board.pbMouseUp(TMouseButton::Left, 0, 100, 100);
  EXPECT_EQ(board.Doc().ObjCount(), 0);
}

struct BandCase {
  TBandKind kind;
  QRect expectedBox;  // of the band drawn from (40, 75) to (160, 115)
};

// Each band is painted on white, black and grey; its changed pixels must lie within 1 px of the
// end points' box and inside BandArea.
TEST(FigureBand, IsVisibleOnWhiteAndOnBlackAndStaysInsideItsArea) {
  const BandCase cases[] = {
      {TBandKind::Line, QRect(QPoint(40, 75), QPoint(160, 115))},
      {TBandKind::Rectangle, QRect(QPoint(40, 75), QPoint(160, 115))},
      {TBandKind::Ellipse, QRect(QPoint(40, 75), QPoint(160, 115))},
  };
  for (const auto& c : cases) {
    const TFigureBand band{c.kind, {40, 75}, {160, 115}};
    for (QRgb bg : {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}) {
      SCOPED_TRACE(testing::Message() << int(c.kind) << " on " << std::hex << bg);
      QImage img(200, 150, QImage::Format_ARGB32_Premultiplied);
      img.fill(bg);
      {
        QPainter g(&img);
        DrawFigureBand(g, band);
      }
      const QRect box = ChangedBox(img, bg);
      EXPECT_NEAR(box.left(), c.expectedBox.left(), 1);
      EXPECT_NEAR(box.right(), c.expectedBox.right(), 1);
      EXPECT_NEAR(box.top(), c.expectedBox.top(), 1);
      EXPECT_NEAR(box.bottom(), c.expectedBox.bottom(), 1);
      EXPECT_TRUE(BandArea(band).contains(box));
      // Dotted: both black and white pixels, and still background between them.
      int black = 0, white = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QRgb p = img.pixel(x, y) & 0xFFFFFF;
          // Black is counted only off a black background and white only off a white one, so
          // background pixels never count; grey backgrounds must show both colours.
          if (p == 0 && bg != qRgb(0, 0, 0)) ++black;
          if (p == 0xFFFFFF && bg != qRgb(255, 255, 255)) ++white;
        }
      if (bg != qRgb(0, 0, 0)) {
        EXPECT_GE(black, 40);
      }
      if (bg != qRgb(255, 255, 255)) {
        EXPECT_GE(white, 40);
      }
    }
  }
}

TEST(FigureBand, ArrowsDrawTheirHeadsAndNoBandDrawsNothing) {
  struct ArrowCase {
    TBandKind kind;
    bool tailBarbs;
  };
  for (const ArrowCase c :
       {ArrowCase{TBandKind::SingleArrow, false}, ArrowCase{TBandKind::DoubleArrow, true}}) {
    // A horizontal shaft at y 75 whose heads, 30 wide, reach y 60 and 90.
    const TFigureBand band{c.kind, {40, 75}, {160, 75}};
    QImage img(200, 150, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
      QPainter g(&img);
      DrawFigureBand(g, band);
    }
    const QRect box = ChangedBox(img, qRgb(255, 255, 255));
    EXPECT_NEAR(box.top(), 60, 1);
    EXPECT_NEAR(box.bottom(), 90, 1);
    EXPECT_TRUE(BandArea(band).contains(box));
    // Barbs beside the shaft near its start only for the double arrow.
    EXPECT_EQ(ChangedBox(img.copy(40, 55, 25, 15), qRgb(255, 255, 255)).isEmpty(), !c.tailBarbs);
  }
  QImage img(50, 50, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  {
    QPainter g(&img);
    DrawFigureBand(g, TFigureBand{TBandKind::None, {5, 5}, {40, 40}});
  }
  EXPECT_TRUE(ChangedBox(img, qRgb(255, 255, 255)).isEmpty());
  // A default band is of kind None and has an empty area.
  EXPECT_TRUE(BandArea(TFigureBand{}).isEmpty());
}

}  // namespace
}  // namespace inkora
