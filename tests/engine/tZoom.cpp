// Zooming and scrolling the note: the steps and their limits, the zoom
// rectangle, the transient tool codes, the events, and the zoomed note
// rendered only in the board's window yet exactly as a whole composite.
#include "engine/notes/uNoteCollection.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "engine/tools/uFreePenTool.h"
#include "engine/zoom/uZoom.h"
#include "base/uLang.h"
#include "render/uNoteCompose.h"
#include "../support/boardFixtures.h"
#include "fakes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddStroke;

// The board in pixels at 100 %; FillNote captures its content on it, and at factor f the canvas is
// this size scaled and rounded half to even, so at 200 % it is 800 by 600 and the furthest scroll
// is (400, 300).
constexpr QSize kBoard(400, 300);

class ZoomTest : public ::testing::Test {
 protected:
  // Free pen is set last, so each zoom command can be checked for handing exactly this tool back;
  // the navigator counters count the signals TZoom emits, the first zoom in showing it once and a
  // return to 100 % closing it once.
  void SetUp() override {
    board.SetBoardSize(kBoard);
    doc().SetCurrentNote(1);
    Parts(board).Tools.SetTool(tcFreePen);
    QObject::connect(&zoom, &TZoom::NavigatorWanted, [this] { ++navigatorShown; });
    QObject::connect(&zoom, &TZoom::NavigatorClosed, [this] { ++navigatorClosed; });
  }
  TDocument& doc() { return Parts(board).Doc; }
  // Some content in colour over the whole note, captured at 100 %.
  void FillNote() {
    // The fourth argument of AddFigure turns the outline rectangle by 30, so a rotated object is
    // also composited at every zoom.
    const int ids[] = {AddStroke(doc(), {{20, 30}, {120, 90}, {200, 40}, {380, 280}}, kBoard, 5),
                       AddFigure(doc(), okFilledEllipse, {150, 100, 120, 80}, kBoard),
                       AddFigure(doc(), okRectangle, {30, 180, 300, 100}, kBoard, 30),
                       AddStroke(doc(), {{390, 10}, {10, 290}}, kBoard, 9)};
    const TColor colors[] = {0x000000, 0xC03020, 0x2040A0, 0x108040};
    for (int i = 0; i < 4; ++i) {
      // Each object is copied, recoloured and written back through ReplaceObject; std::max only
      // raises widths below 3, wider ones stay as captured.
      TDrawObj o = *doc().Obj(ids[i]);
      o.Color = colors[i];
      o.Width = std::max(o.Width, 3);
      doc().ReplaceObject(ids[i], o);
    }
    board.Redraw(true, false);
    // Checks that the content spans more than 350 of the 400 columns, so a panned window compared
    // later always holds ink and not just paper.
    ASSERT_GT(test::InkBox(board.BackBuffer()).width(), 350);
  }
  // One move at the integer midpoint, then one at the end, before the release with no buttons
  // held.
  void Drag(QPoint from, QPoint to) {
    board.pbMouseDown(TMouseButton::Left, ssLeft, from.x(), from.y());
    board.pbMouseMove(ssLeft, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    board.pbMouseMove(ssLeft, to.x(), to.y());
    board.pbMouseUp(TMouseButton::Left, 0, to.x(), to.y());
  }
  // The note composited whole at the current zoom, cut to the canvas's window.
  QImage WholeInWindow() {
    // The reference image: note 1 composited at the current factor onto an image as large as the
    // whole zoomed canvas, then cut to the window the board shows, for an exact comparison with
    // BackBuffer.
    QImage whole(board.Canvas().Size(), QImage::Format_ARGB32_Premultiplied);
    CompositeNote(whole, doc(), 1, {board.Settings(), doc().WorkFolder(), zoom.Factor()});
    return whole.copy(board.Canvas().Window());
  }
  // Pointers into ObjList in list order, so back() is the object added last.
  std::vector<const TDrawObj*> Events(uint8_t kind) {
    std::vector<const TDrawObj*> found;
    for (const TDrawObj& o : doc().ObjList())
      if (o.Kind == kind) found.push_back(&o);
    return found;
  }

  test::TBoardRig rig;
  // rig is declared first, so it is built before these references into it are bound.
  TBoard& board = rig.board;
  TZoom& zoom = Parts(board).Zoom;
  int navigatorShown = 0, navigatorClosed = 0;
};

TEST_F(ZoomTest, ZoomInStepsBy1Point2UpTo10AndTheRefusedStepMakesTheButtonZoomOut) {
  float expected = 1.0f;
  for (int step = 1; step <= 12; ++step) {
    zoom.ZoomCommand(zsIn);
    // Each step multiplies by 1.2 in long double and rounds to float, which is what the exact
    // ASSERT_EQ requires; after 12 steps the factor is about 8.916, and step 3 gives 1.728.
    expected = float((long double)expected * 1.2L);
    ASSERT_EQ(zoom.Factor(), expected) << step;
    EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
    EXPECT_EQ(Events(okZoom).back()->Zoom, expected);
  }
  EXPECT_FLOAT_EQ(Events(okZoom)[2]->Zoom, 1.728f);
  // Only the window the board shows is held, whatever the factor.
  EXPECT_EQ(board.Canvas().Size(), QSize(RoundEven(400 * double(expected)), RoundEven(300 * double(expected))));
  EXPECT_EQ(board.BackBuffer().size(), kBoard);

  zoom.ZoomCommand(zsIn);  // 10.7: beyond the limit
  EXPECT_EQ(zoom.Factor(), expected);
  ASSERT_EQ(rig.host.Questions.size(), 1u);
  EXPECT_EQ(rig.host.Questions[0], Str(kMsgZoomInLimit));
  EXPECT_EQ(Events(okZoom).size(), 12u);
  EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
  // The refused step switches the zoom group's tag to zoom out, so the ZoomClick below multiplies
  // by 0.8 instead of 1.2.
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgZoom, false), zsOut);

  ASSERT_TRUE(RunCommand(board, TCommandId::ZoomClick));
  EXPECT_EQ(zoom.Factor(), float((long double)expected * 0.8L));
}

TEST_F(ZoomTest, ZoomOutBelow100StaysAt100WithItsMessageAndClosesTheNavigator) {
  zoom.ZoomCommand(zsIn);
  EXPECT_EQ(navigatorShown, 1);
  // 0.96 is below 100 %, so the factor is clamped to 1.0, the limit message is shown and the tag
  // turns back to zoom in.
  zoom.ZoomCommand(zsOut);  // 1.2 x 0.8 = 0.96
  EXPECT_EQ(zoom.Factor(), 1.0f);
  EXPECT_EQ(navigatorClosed, 1);
  ASSERT_EQ(rig.host.Questions.size(), 1u);
  EXPECT_EQ(rig.host.Questions[0], Str(kMsgZoomOutLimit));
  EXPECT_EQ(Events(okZoom).back()->Zoom, 1.0f);
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgZoom, true), zsIn);
  EXPECT_EQ(board.BackBuffer().size(), kBoard);

  // At 100 % zoom out does nothing at all.
  const size_t events = Events(okZoom).size();
  zoom.ZoomCommand(zsOut);
  EXPECT_EQ(Events(okZoom).size(), events);
  EXPECT_EQ(rig.host.Questions.size(), 1u);

  // A step that stays above 100 % zooms out quietly.
  zoom.ZoomCommand(zs400);
  // 4.0 x 0.8 = 3.2, still above 100 %, so no further message.
  zoom.ZoomCommand(zsOut);
  EXPECT_FLOAT_EQ(zoom.Factor(), 3.2f);
  EXPECT_EQ(rig.host.Questions.size(), 1u);
}

TEST_F(ZoomTest, EachCommandRunsUnderItsOwnToolCodeAndGivesTheUsersToolBack) {
  Parts(board).Tools.SetTool(tcLine);
  std::vector<int> tools;
  QObject::connect(&board.Tools(), &TToolState::ToolChanged, [&](int t) { tools.push_back(t); });
  const struct {
    int Step;
    std::vector<int> Codes;
    float Factor;
  } rows[] = {
      {zsIn, {tcZoomIn, tcLine}, 1.2f},     {zs300, {tcZoomStep, tcLine}, 3.0f},
      {zsOut, {tcZoomOut, tcLine}, 2.4f},   {zs100, {tcZoomStep, tcLine}, 1.0f},
      {zs200, {tcZoomStep, tcLine}, 2.0f},  {zsRect, {tcZoomRect}, 2.0f},
  };
  // The steps chain: 1.2, then 3.0, then 3.0 x 0.8 = 2.4, then 1.0 and 2.0; the rectangle row
  // keeps 2.0 and leaves tcZoomRect active without a switch back, since no band has been dragged
  // yet.
  for (const auto& r : rows) {
    tools.clear();
    zoom.ZoomCommand(r.Step);
    EXPECT_EQ(tools, r.Codes) << r.Step;
    EXPECT_FLOAT_EQ(zoom.Factor(), r.Factor) << r.Step;
    EXPECT_EQ(zoom.SavedTool(), tcLine);
  }
  EXPECT_EQ(Parts(board).Tools.GroupTag(tgZoom, false), zsRect);
}

TEST_F(ZoomTest, AZoomRectangleFillsTheBoardWhicheverWayItIsDragged) {
  const std::pair<QPoint, QPoint> drags[] = {
      {{100, 75}, {300, 225}}, {{300, 225}, {100, 75}}, {{300, 75}, {100, 225}}, {{100, 225}, {300, 75}}};
  // All four drags span the same 200 by 150 band from different corners; 400 / 200 gives factor 2,
  // and the band's top-left (100, 75) doubled is the scroll (200, 150). ZoomTo100 first so each
  // starts at 100 %.
  for (const auto& [from, to] : drags) {
    zoom.ZoomTo100();
    zoom.ZoomCommand(zsRect);
    Drag(from, to);
    EXPECT_EQ(zoom.Factor(), 2.0f);
    EXPECT_EQ(board.Canvas().Size(), QSize(800, 600));
    // The band's top-left corner is the view's.
    EXPECT_EQ(QPoint(board.Canvas().HScroll(), board.Canvas().VScroll()), QPoint(200, 150));
    EXPECT_EQ(board.Canvas().Window().topLeft(), QPoint(200, 150));
    EXPECT_EQ(board.Tools().CurTool(), tcFreePen);
    EXPECT_EQ(Events(okZoom).back()->Zoom, 2.0f);
  }
  EXPECT_TRUE(Events(okScroll).empty());  // not recording
}

TEST_F(ZoomTest, AZoomRectangleWithoutWidthKeepsTheToolAndANarrowOneIsRefused) {
  zoom.ZoomCommand(zsRect);
  // A band of no width changes nothing and leaves the rectangle tool waiting for another drag.
  Drag({100, 50}, {100, 250});
  EXPECT_EQ(zoom.Factor(), 1.0f);
  EXPECT_EQ(board.Tools().CurTool(), tcZoomRect);
  EXPECT_TRUE(Events(okZoom).empty());
  EXPECT_TRUE(rig.host.Questions.empty());

  // 40 pixels of a 400-pixel board would zoom to 1000 %.
  Drag({100, 100}, {140, 130});
  EXPECT_EQ(zoom.Factor(), 1.0f);
  ASSERT_EQ(rig.host.Questions.size(), 1u);
  EXPECT_EQ(rig.host.Questions[0], Str(kMsgZoomInLimit));
  EXPECT_EQ(board.Tools().CurTool(), tcFreePen);

  // 41 pixels are just inside the limit.
  zoom.ZoomCommand(zsRect);
  Drag({100, 100}, {141, 130});
  // 400 / 41 is about 9.76, under the limit; the canvas width is 400 x 400 / 41 = 3902.4, rounded
  // to 3902.
  EXPECT_EQ(board.Canvas().Width(), RoundEven(400.0 * 400 / 41));
}

TEST_F(ZoomTest, AStrokeDrawnAt300PercentLandsWhereItWasDrawnAt100) {
  zoom.ZoomCommand(zs300);
  zoom.SetScroll(600, 300);
  ASSERT_EQ(board.Canvas().Window(), QRect(600, 300, 400, 300));
  Parts(board).Tools.SetPenWidth(4);
  // Pointer positions are canvas coordinates: the midpoint (780, 450) is found in the back buffer
  // at (780 - 600, 450 - 300), and at 100 % the stroke's points divide by 3, to (260, 150) and
  // (220, 130).
  Drag({660, 390}, {900, 510});
  const TDrawObj& stroke = doc().ObjList().back();
  EXPECT_EQ(stroke.Kind, okFreePen);
  EXPECT_EQ(QSize(stroke.BoardWidth, stroke.BoardHeight), QSize(1200, 900));
  EXPECT_EQ(QPoint(stroke.HScroll, stroke.VScroll), QPoint(600, 300));
  // Live in the window where the pointer was.
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(780 - 600, 450 - 300)));

  zoom.ZoomCommand(zs100);
  EXPECT_EQ(board.BackBuffer().size(), kBoard);
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(260, 150)));
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(220, 130)));
  EXPECT_FALSE(test::IsDark(board.BackBuffer().pixel(260, 170)));
}

TEST_F(ZoomTest, TheWheelStopsAtTheLimitsQuietly) {
  // WheelStep returns the command a wheel turn would run, or 0 where it would cross a limit; it
  // shows no message, unlike ZoomCommand.
  EXPECT_EQ(zoom.WheelStep(false), 0);  // at 100 %
  EXPECT_EQ(zoom.WheelStep(true), zsIn);
  zoom.ZoomCommand(zsIn);
  EXPECT_EQ(zoom.WheelStep(false), zs100);  // 0.96 would be below 100 %
  for (int i = 0; i < 11; ++i) zoom.ZoomCommand(zsIn);
  // After 12 steps the factor is about 8.916, and 8.916 x 1.2 is about 10.7.
  EXPECT_EQ(zoom.WheelStep(true), 0);  // 8.9 x 1.2 is beyond 10
  EXPECT_EQ(zoom.WheelStep(false), zsOut);
  EXPECT_TRUE(rig.host.Questions.empty());
}

TEST_F(ZoomTest, TheHighlightersLiveLayerCoversOnlyTheWindow) {
  // At 400 % the canvas is 1600 by 1200; with the window at (800, 600) the press at (900, 700) is
  // at (100, 100) in the back buffer.
  zoom.ZoomCommand(zs400);
  zoom.SetScroll(800, 600);
  Parts(board).Tools.SetTransMode(1);
  Parts(board).Tools.SetColorIndex(12);  // blue
  board.pbMouseDown(TMouseButton::Left, ssLeft, 900, 700);
  board.pbMouseMove(ssLeft, 1000, 760);
  const auto& pen = dynamic_cast<const TFreePenTool&>(board.Tool(tcFreePen));
  EXPECT_EQ(pen.LiveLayer().size(), kBoard);
  // Shown over the window where the pointer is.
  QImage shown = board.BackBuffer().copy();
  {
    QPainter g(&shown);
    // Translating by minus the canvas origin lets overlays drawn in canvas coordinates land in
    // back buffer coordinates.
    g.translate(-board.Canvas().Origin());
    board.PaintOverlays(g, board.Canvas().Window());
  }
  EXPECT_NE(shown.pixel(950 - 800, 730 - 600), board.BackBuffer().pixel(950 - 800, 730 - 600));
  board.pbMouseUp(TMouseButton::Left, 0, 1000, 760);
  // The finished stroke is tinted into the window.
  const QRgb c = board.BackBuffer().pixel(950 - 800, 730 - 600);
  // The blue test: the finished stroke, tinted over white, keeps far more blue than red at the
  // sampled pixel.
  EXPECT_GT(qBlue(c), qRed(c) + 40);
}

TEST_F(ZoomTest, ThePannedWindowEqualsTheWholeZoomedNoteComposited) {
  FillNote();
  zoom.ZoomCommand(zs200);
  EXPECT_EQ(board.BackBuffer(), WholeInWindow());
  // Along one edge, both edges, a jump, odd steps and back.
  for (const QPoint& at : {QPoint(100, 0), QPoint(150, 40), QPoint(140, 30), QPoint(146, 37), QPoint(400, 300), QPoint(0, 300), QPoint(37, 11),
                           QPoint(390, 5), QPoint(0, 0)}) {
    zoom.SetScroll(at.x(), at.y());
    ASSERT_EQ(board.Canvas().Window().topLeft(), at);
    EXPECT_EQ(board.BackBuffer(), WholeInWindow()) << at.x() << "," << at.y();
  }
  // Positions beyond the note are kept within it.
  zoom.SetScroll(5000, -20);
  // At 200 % the largest scroll is (400, 300); 5000 is cut to 400 and -20 to 0.
  EXPECT_EQ(QPoint(board.Canvas().HScroll(), board.Canvas().VScroll()), QPoint(400, 0));
}

TEST_F(ZoomTest, WhatIsDoneWhileZoomedIsInTheNoteBackAt100) {
  FillNote();
  auto whole = [this] {
    QImage note(kBoard, QImage::Format_ARGB32_Premultiplied);
    CompositeNote(note, doc(), 1, {board.Settings(), doc().WorkFolder(), 1.0f});
    return note;
  };
  // Drawn on top while zoomed.
  zoom.ZoomCommand(zs300);
  zoom.SetScroll(300, 150);
  Parts(board).Tools.SetPenWidth(3);
  Drag({350, 200}, {650, 400});
  Parts(board).Tools.SetTool(tcRectangle);
  Drag({400, 300}, {600, 420});
  // (Drawn live, so the window is not compared: live strokes are antialiased step by step.)
  zoom.ZoomCommand(zs100);
  EXPECT_EQ(board.BackBuffer(), whole());

  // Deleted and moved while zoomed.
  zoom.ZoomCommand(zs300);
  const int32_t ellipse[] = {1};
  doc().MarkDeleted(ellipse);
  Parts(board).Tools.SetTool(tcSelect);
  // At 300 % this point is (120, 90) at 100 %, a sample of the first stroke in FillNote.
  board.pbMouseDown(TMouseButton::Left, ssLeft, 360, 270);  // on the first stroke
  board.pbMouseUp(TMouseButton::Left, 0, 360, 270);
  ASSERT_FALSE(board.Selection().Empty());
  ASSERT_TRUE(RunCommand(board, TCommandId::MoveRightFar));
  // After the nudge the window must still equal a whole composite, not only at 100 %.
  EXPECT_EQ(board.BackBuffer(), WholeInWindow());
  zoom.ZoomCommand(zs100);
  EXPECT_EQ(board.BackBuffer(), whole());
}

TEST_F(ZoomTest, ScrollsAreLoggedOnlyWhileRecording) {
  zoom.ZoomCommand(zs200);
  zoom.ScrollMessage(10, 20);
  zoom.NavigatorScroll(30, 40);
  EXPECT_TRUE(Events(okScroll).empty());

  Parts(board).Clock.SetRecState(rsRecording);
  zoom.ScrollMessage(10, 20);
  // At 200 % horizontal scroll stops at 800 - 400 = 400, and the logged event holds the clamped
  // value.
  zoom.NavigatorScroll(500, 40);  // kept within the note
  const auto scrolls = Events(okScroll);
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(QPoint(scrolls[0]->HScroll, scrolls[0]->VScroll), QPoint(10, 20));
  EXPECT_EQ(QPoint(scrolls[1]->HScroll, scrolls[1]->VScroll), QPoint(400, 40));
  EXPECT_EQ(scrolls[1]->NoteNo, 1);

  // A zoom rectangle while recording: its zoom and where it scrolled.
  zoom.ZoomCommand(zsRect);
  // The band is 200 canvas pixels wide at factor 2, so the new factor is 2 x 400 / 200 = 4, and
  // its top-left (200, 150) doubled gives the logged scroll (400, 300).
  Drag({200, 150}, {400, 300});
  EXPECT_EQ(Events(okZoom).back()->Zoom, 4.0f);
  EXPECT_EQ(QPoint(Events(okScroll).back()->HScroll, Events(okScroll).back()->VScroll), QPoint(400, 300));
}

TEST_F(ZoomTest, ANoteChangeAndANewPresentationGoBackTo100) {
  zoom.ZoomCommand(zs200);
  // Returning to actual size closes the navigator, logs a zoom event of 1.0 and shrinks the canvas
  // back to the board.
  Parts(board).Notes.BackToActualSize();
  EXPECT_EQ(zoom.Factor(), 1.0f);
  EXPECT_EQ(navigatorClosed, 1);
  EXPECT_EQ(Events(okZoom).back()->Zoom, 1.0f);
  EXPECT_EQ(board.BackBuffer().size(), kBoard);
}

}  // namespace
}  // namespace inkora
