// Moving, resizing, turning and resetting selected objects with the select
// tool, moving a whole note with the move-all tool, and the arrow keys. All
// driven through the board's pointer entry points and commands.
#include "engine/editing/uTransforms.h"
#include "../support/boardProbe.h"
#include "engine/editing/uSelecting.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "render/uNoteCompose.h"
#include "../support/boardFixtures.h"
#include "selectRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddStroke;

constexpr QSize kBoard = test::kSelectBoard;

std::vector<QPoint> samplesOf(const TDocument& d, int id, QPoint TPoints::*field = &TPoints::Pt) {
  std::vector<QPoint> pts;
  d.ForEachSample(id, [&](const TPoints& p) { pts.push_back(p.*field); });
  return pts;
}

std::vector<QPoint> shifted(std::vector<QPoint> pts, QPoint d) {
  for (QPoint& p : pts) p += d;
  return pts;
}

class TransformTest : public test::SelectRig {
 protected:
  // The centre of handle n of the one selected object, as drawn.
  QPoint HandleAt(int n) {
    const TRectS r = SelectionHandleRects(board.Selection(), board.Doc(), kBoard)[size_t(n)];
    return QPoint(RoundEven(r.X + r.Width / 2), RoundEven(r.Y + r.Height / 2));
  }
};

TEST(CursorAngle, IsClockwiseFromStraightUpAndSnapsWithinFiveDegrees) {
  const QPoint c(200, 150);
  auto at = [&](double degrees, double r = 100) {
    const double a = degrees * 3.14159265358979323846 / 180;
    return QPoint(int(std::lround(c.x() + r * std::sin(a))), int(std::lround(c.y() - r * std::cos(a))));
  };
  struct Case {
    double Cursor;
    float Angle;
  };
  for (const Case& k : std::vector<Case>{{0, 0}, {90, 90}, {180, 180}, {270, 270}, {87, 90}, {94, 90},
                                         {176, 180}, {268, 270}, {356, 0}, {4, 0}, {45, 45}, {300, 300}}) {
    SCOPED_TRACE(k.Cursor);
    EXPECT_NEAR(CursorAngle(c, at(k.Cursor, 1000)), k.Angle, 0.1);
  }
  // 80 degrees is not snapped.
  EXPECT_NEAR(CursorAngle(c, at(80)), 80, 0.3);
  EXPECT_NE(CursorAngle(c, at(80)), 80.0f - 0.0f + 10.0f);
}

// A drag inside the frame moves only once the release is more than 10 px
// from the press, and then by exactly the drag (in the object's units).
TEST_F(TransformTest, AMoveNeedsMoreThanTenPixelsAndThenMovesExactly) {
  struct Case {
    const char* Name;
    QPoint By;
    QPoint Stored;  // the move in stored units; none: the object stays
  };
  const std::vector<Case> cases = {
      {"8 right and 9 down", {8, 9}, {}},
      {"10 left and 10 up", {-10, -10}, {}},
      {"11 right", {11, 0}, {11, 0}},
      {"11 up and 3 left", {-3, -11}, {-3, -11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int rect = AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, kBoard);
    const int stroke = AddStroke(doc(), {{250, 100}, {280, 120}, {300, 110}}, kBoard);
    const TDrawObj before = obj(rect);
    const std::vector<QPoint> samples = samplesOf(doc(), stroke);
    Click({120, 110});
    Click({280, 115}, ssShift);
    ASSERT_EQ(board.Selection().Count(), 2);
    Drag({130, 120}, QPoint(130, 120) + c.By);
    EXPECT_EQ(obj(rect).Bounds.X, before.Bounds.X + c.Stored.x());
    EXPECT_EQ(obj(rect).Bounds.Y, before.Bounds.Y + c.Stored.y());
    EXPECT_EQ(obj(rect).Corners[2].X, before.Corners[2].X + c.Stored.x());
    EXPECT_EQ(samplesOf(doc(), stroke), shifted(samples, c.Stored));
    EXPECT_EQ(samplesOf(doc(), stroke, &TPoints::SparePt), shifted(samples, c.Stored));
    EXPECT_FALSE(board.Drawing());
    doc().Clear();
    Parts(board).Doc.SetCurrentNote(1);
  }
}

TEST_F(TransformTest, AMoveOnABiggerBoardIsConvertedToTheObjectsUnits) {
  // Captured on a board half the size: drawn at (100, 100, 60, 40) here.
  const int id = AddFigure(doc(), okLine, {50, 50, 30, 20}, {200, 150});
  Click({130, 120});
  ASSERT_EQ(Selected(), std::vector<int32_t>{id});
  Drag({130, 120}, {152, 100});
  EXPECT_EQ(obj(id).P1, QPoint(61, 40));
  EXPECT_EQ(obj(id).P2, QPoint(91, 60));
  EXPECT_EQ(obj(id).LineP1, QPoint(61, 40));
  EXPECT_EQ(obj(id).Bounds, (TRectS{61, 40, 30, 20}));
}

TEST_F(TransformTest, AResizeFollowsTheCornerAndStopsBeforeTheOppositeOne) {
  const int id = AddFigure(doc(), okEllipse, {100, 100, 100, 60}, kBoard);
  Click({100, 130});
  const QPoint handle = HandleAt(kHandleBottomRight);
  EXPECT_EQ(handle, QPoint(205, 165));
  // Out to (250, 200), then across the top-left corner: the frame stays at the last valid size.
  DragThrough(handle, {{250, 200}, {150, 90}, {90, 90}});
  EXPECT_EQ(obj(id).Bounds, (TRectS{100, 100, 150, 100}));
  EXPECT_EQ(obj(id).Angle, 0);
}

// A click on a corner handle, a few pixels off the corner, without moving
// changes nothing; the object stays selected.
TEST_F(TransformTest, AClickOnACornerHandleWithoutMovingChangesNothing) {
  const int id = AddFigure(doc(), okEllipse, {100, 100, 100, 60}, kBoard);
  Click({100, 130});
  const TDrawObj before = obj(id);
  int changes = 0;
  QObject::connect(&doc(), &TDocument::Changed, [&](const TDocChange&) { ++changes; });
  for (int handle : {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft}) {
    const QPoint at = HandleAt(handle);
    for (QPoint off : {QPoint(0, 0), QPoint(2, -2), QPoint(-3, 3)}) Click(at + off);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(obj(id).Bounds, before.Bounds);
  EXPECT_EQ(obj(id).Corners, before.Corners);
  EXPECT_EQ(Selected(), std::vector<int32_t>{id});
  // A drag from the handle still resizes to where it is released.
  Drag(HandleAt(kHandleBottomRight), {250, 200});
  EXPECT_EQ(obj(id).Bounds, (TRectS{100, 100, 150, 100}));
}

TEST_F(TransformTest, AStrokeResizedToTwiceItsWidthKeepsItsSamplesInPlace) {
  const int id = AddStroke(doc(), {{100, 100}, {150, 120}, {175, 105}, {200, 110}}, kBoard);
  Click({150, 120});
  DragThrough(HandleAt(kHandleBottomRight), {{250, 118}, {300, 120}});
  EXPECT_EQ(obj(id).Bounds, (TRectS{100, 100, 200, 20}));
  const std::vector<QPoint> twice{{100, 100}, {200, 120}, {250, 105}, {300, 110}};
  EXPECT_EQ(samplesOf(doc(), id), twice);
  EXPECT_EQ(samplesOf(doc(), id, &TPoints::SparePt), twice);
  // The samples as captured stay for the reset.
  EXPECT_EQ(samplesOf(doc(), id, &TPoints::OrgPt)[1], QPoint(150, 120));
}

TEST_F(TransformTest, AStrokeOfTwoSamplesCannotBeResized) {
  const int id = AddStroke(doc(), {{100, 100}, {200, 140}}, kBoard);
  Click({150, 120});
  const TRectS before = obj(id).Bounds;
  DragThrough(HandleAt(kHandleBottomRight), {{260, 200}, {300, 220}});
  EXPECT_EQ(obj(id).Bounds, before);
  EXPECT_EQ(samplesOf(doc(), id), (std::vector<QPoint>{{100, 100}, {200, 140}}));
}

TEST_F(TransformTest, TheRotationHandleTurnsSnapsAndStraightUpReturnsToZero) {
  const int id = AddFigure(doc(), okFilledRectangle, {150, 130, 100, 40}, kBoard);
  Click({200, 150});
  const QPoint centre(200, 150);
  // 87 degrees from straight up, 100 px out: snapped to 90.
  DragThrough(HandleAt(kHandleRotate), {{250, 130}, {300, 145}});
  EXPECT_EQ(obj(id).Angle, 90);
  EXPECT_EQ(obj(id).PrevAngle, 0);
  // The corners turn with it; the bounds stay.
  EXPECT_EQ(obj(id).Bounds, (TRectS{150, 130, 100, 40}));
  EXPECT_NEAR(obj(id).Corners[0].X, 220, 0.5);
  EXPECT_NEAR(obj(id).Corners[0].Y, 100, 0.5);
  // 80 degrees stays 80 (as near as a pixel allows).
  DragThrough(HandleAt(kHandleRotate), {{290, 120}, {298, 133}});
  EXPECT_NEAR(obj(id).Angle, 80, 0.3);
  EXPECT_NEAR(obj(id).PrevAngle, 90, 0.01);
  // A turn given up within 10 px of the press changes nothing.
  const QPoint handle = HandleAt(kHandleRotate);
  Drag(handle, handle + QPoint(6, 6));
  EXPECT_NEAR(obj(id).Angle, 80, 0.3);
  // Straight up from the centre: upright again.
  DragThrough(HandleAt(kHandleRotate), {{220, 60}, {centre.x(), 20}});
  EXPECT_EQ(obj(id).Angle, 0);
}

TEST_F(TransformTest, AGroupMovesAndTurnsAboutItsCentre) {
  const int a = AddFigure(doc(), okFilledRectangle, {100, 100, 40, 20}, kBoard);
  const int b = AddFigure(doc(), okLine, {200, 140, 40, 20}, kBoard);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  Drag({170, 130}, {200, 130});
  EXPECT_EQ(obj(a).Bounds.X, 130);
  EXPECT_EQ(obj(b).P1, QPoint(230, 140));
  // The group box now spans (130, 100) to (270, 160); its centre is (200, 130).
  // A quarter turn clockwise: each object's centre turns about it.
  const QPoint handle = HandleAt(kHandleRotate);
  EXPECT_EQ(handle, QPoint(200, 75));
  DragThrough(handle, {{260, 100}, {300, 131}});
  EXPECT_EQ(board.Selection().GroupAngle, 90);
  EXPECT_EQ(obj(a).Angle, 90);
  EXPECT_EQ(obj(b).Angle, 90);
  // a's centre (150, 110) goes to (220, 80); b's (250, 150) to (180, 180).
  EXPECT_NEAR(obj(a).Bounds.X + obj(a).Bounds.Width / 2, 220, 1);
  EXPECT_NEAR(obj(a).Bounds.Y + obj(a).Bounds.Height / 2, 80, 1);
  EXPECT_EQ(obj(a).Bounds.Width, 40);
  EXPECT_NEAR(obj(b).P1.x() + 20, 180, 1);
  EXPECT_NEAR(obj(b).P1.y() + 10, 180, 1);
}

// A drag starts from each selected object's Corners on the board, rounded
// half to even, and from the group's outline as drawn.
TEST_F(TransformTest, ADragStartsFromTheObjectsCornersOnTheBoardRounded) {
  // Captured on a board twice the size: every corner lands on a half.
  AddFigure(doc(), okFilledRectangle, {11, 21, 40, 20}, {800, 600});
  AddFigure(doc(), okFilledRectangle, {100, 100, 40, 20}, kBoard);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  TEditContext e = Parts(board).Edit;
  const TFrameDrag d = BeginFrameDrag(e, {120, 110});
  using Frame = std::array<QPoint, 4>;
  ASSERT_EQ(d.Frames.size(), 2u);
  EXPECT_EQ(d.Frames[0], (Frame{QPoint(6, 10), QPoint(26, 10), QPoint(26, 20), QPoint(6, 20)}));
  EXPECT_EQ(d.Frames[1], (Frame{QPoint(100, 100), QPoint(140, 100), QPoint(140, 120), QPoint(100, 120)}));
  // The group box (6, 10) to (140, 120), 5 further out.
  EXPECT_EQ(d.GroupStart, (Frame{QPoint(1, 5), QPoint(145, 5), QPoint(145, 125), QPoint(1, 125)}));
  EXPECT_EQ(d.Group, d.GroupStart);
}

// A drag the board drops (its picture is replaced under it) changes nothing:
// a turned group keeps its angle, outline and handles, and its objects stay.
TEST_F(TransformTest, ADroppedGroupDragLeavesTheGroupAsItWas) {
  const int a = AddFigure(doc(), okFilledRectangle, {100, 100, 40, 20}, kBoard);
  const int b = AddFigure(doc(), okLine, {200, 140, 40, 20}, kBoard);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  // A quarter turn about the group centre (170, 130).
  DragThrough(HandleAt(kHandleRotate), {{230, 100}, {300, 131}});
  ASSERT_EQ(board.Selection().GroupAngle, 90);
  const TDrawObj aBefore = obj(a), bBefore = obj(b);
  const std::array<QPoint, 4> outline = board.Selection().GroupPoly;
  const QPoint handle = HandleAt(kHandleRotate);

  const auto dropped = [&](QPoint from, QPoint to) {
    board.pbMouseDown(TMouseButton::Left, ssLeft, from.x(), from.y());
    board.pbMouseMove(ssLeft, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    board.pbMouseMove(ssLeft, to.x(), to.y());
    board.SetBoardSize(kBoard);
    board.pbMouseUp(TMouseButton::Left, 0, to.x(), to.y());
  };
  dropped(handle, {170, 290});  // a turn towards straight down
  dropped({170, 130}, {230, 170});  // a move
  EXPECT_EQ(board.Selection().GroupAngle, 90);
  EXPECT_EQ(board.Selection().GroupPoly, outline);
  EXPECT_EQ(HandleAt(kHandleRotate), handle);
  EXPECT_EQ(obj(a).Bounds, aBefore.Bounds);
  EXPECT_EQ(obj(a).Angle, aBefore.Angle);
  EXPECT_EQ(obj(b).P1, bBefore.P1);
  EXPECT_EQ(obj(b).Angle, bBefore.Angle);
}

TEST_F(TransformTest, ResetRestoresTheShapeEveryObjectWasCreatedWith) {
  const int stroke = AddStroke(doc(), {{100, 100}, {150, 120}, {175, 105}, {200, 110}}, kBoard);
  const int line = AddFigure(doc(), okSingleArrow, {250, 200, 60, 40}, kBoard);
  const TDrawObj strokeBefore = obj(stroke), lineBefore = obj(line);
  const std::vector<QPoint> samples = samplesOf(doc(), stroke);

  Click({150, 120});
  Drag({150, 120}, {170, 150});                                  // move
  DragThrough(HandleAt(kHandleBottomRight), {{260, 160}});         // resize
  DragThrough(HandleAt(kHandleRotate), {{300, 150}, {330, 140}});  // turn
  Click({280, 220});
  Drag({280, 220}, {200, 250});
  ASSERT_NE(obj(stroke).Bounds, strokeBefore.Bounds);
  ASSERT_NE(obj(stroke).Angle, 0);
  ASSERT_NE(obj(line).P1, lineBefore.P1);

  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  ASSERT_TRUE(RunCommand(board, TCommandId::ResetShape));
  EXPECT_TRUE(board.Selection().Empty());
  for (int id : {stroke, line}) {
    const TDrawObj& before = id == stroke ? strokeBefore : lineBefore;
    EXPECT_EQ(obj(id).Bounds, before.Bounds);
    EXPECT_EQ(obj(id).Corners, before.Corners);
    EXPECT_EQ(obj(id).P1, before.P1);
    EXPECT_EQ(obj(id).P2, before.P2);
    EXPECT_EQ(obj(id).Angle, 0);
  }
  EXPECT_EQ(samplesOf(doc(), stroke), samples);
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::ResetShape)));
}

TEST_F(TransformTest, MoveAllMovesEveryObjectLiveAndLeavesCornersWithTheirObjects) {
  const int stroke = AddStroke(doc(), {{100, 100}, {150, 120}, {200, 110}}, kBoard);
  const int line = AddFigure(doc(), okLine, {250, 200, 60, 40}, kBoard);
  const int image = AddFigure(doc(), okImage, {20, 200, 50, 30}, kBoard);
  const int turned = AddFigure(doc(), okFilledRectangle, {300, 50, 40, 20}, kBoard, 30);
  const std::vector<QPoint> samples = samplesOf(doc(), stroke);
  const TDrawObj turnedBefore = obj(turned);
  Parts(board).Tools.SetTool(tcMoveAll);

  board.pbMouseDown(TMouseButton::Left, ssLeft, 10, 10);
  board.pbMouseMove(ssLeft, 25, 15);
  // Live: already moved half way, from where they were at the press.
  EXPECT_EQ(samplesOf(doc(), stroke), shifted(samples, {15, 5}));
  EXPECT_EQ(samplesOf(doc(), stroke, &TPoints::SparePt), samples);
  board.pbMouseMove(ssLeft, 40, 30);
  board.pbMouseUp(TMouseButton::Left, 0, 40, 30);

  EXPECT_EQ(samplesOf(doc(), stroke), shifted(samples, {30, 20}));
  EXPECT_EQ(samplesOf(doc(), stroke, &TPoints::SparePt), shifted(samples, {30, 20}));
  EXPECT_EQ(obj(line).P1, QPoint(280, 220));
  EXPECT_EQ(obj(line).LineP2, QPoint(340, 260));
  EXPECT_EQ(obj(image).Bounds, (TRectS{50, 220, 50, 30}));
  EXPECT_EQ(obj(image).Corners, RectCorners(obj(image).Bounds));
  // A turned object's corners stay turned with it.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(obj(turned).Corners[i].X, turnedBefore.Corners[i].X + 30, 0.01);
    EXPECT_NEAR(obj(turned).Corners[i].Y, turnedBefore.Corners[i].Y + 20, 0.01);
  }
  // No frame is drawn while the whole note moves.
  QImage shot(kBoard, QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::white);
  QPainter g(&shot);
  board.PaintOverlays(g, shot.rect());
  g.end();
  EXPECT_TRUE(test::InkBox(shot).isEmpty());
}

// The bases move-all starts from follow a reset and a group turn, so the
// next move of the whole note never throws an object back.
TEST_F(TransformTest, MoveAllAfterAResetOrAGroupTurnStartsFromWhereObjectsAre) {
  const int stroke = AddStroke(doc(), {{100, 100}, {150, 120}, {200, 110}}, kBoard);
  const int line = AddFigure(doc(), okLine, {250, 200, 60, 40}, kBoard);
  const std::vector<QPoint> created = samplesOf(doc(), stroke);
  auto moveAll = [&](QPoint by) {
    Parts(board).Tools.SetTool(tcMoveAll);
    Drag({5, 5}, QPoint(5, 5) + by);
  };

  moveAll({40, 0});
  Parts(board).Tools.SetTool(tcSelect);
  RunCommand(board, TCommandId::SelectAll);
  RunCommand(board, TCommandId::ResetShape);
  ASSERT_EQ(samplesOf(doc(), stroke), created);
  moveAll({0, 30});
  EXPECT_EQ(samplesOf(doc(), stroke), shifted(created, {0, 30}));
  EXPECT_EQ(obj(line).P1, QPoint(250, 230));

  Parts(board).Tools.SetTool(tcSelect);
  RunCommand(board, TCommandId::SelectAll);
  const QPoint handle = [&] {
    const TRectS r = SelectionHandleRects(board.Selection(), doc(), kBoard)[kHandleRotate];
    return QPoint(RoundEven(r.X + 5), RoundEven(r.Y + 5));
  }();
  DragThrough(handle, {{handle.x() + 100, handle.y() + 60}, {handle.x() + 200, handle.y() + 110}});
  ASSERT_NE(board.Selection().GroupAngle, 0);
  const std::vector<QPoint> turned = samplesOf(doc(), stroke);
  const QPoint lineTurned = obj(line).P1;
  moveAll({10, 0});
  EXPECT_EQ(samplesOf(doc(), stroke), shifted(turned, {10, 0}));
  EXPECT_EQ(obj(line).P1, lineTurned + QPoint(10, 0));
}

TEST_F(TransformTest, ArrowKeysMoveTheSelectionByOneOrTenPixels) {
  const int id = AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, kBoard);
  Click({120, 120});
  struct Case {
    TCommandId Key;
    QPoint By;
  };
  QPointF at(100, 100);
  for (const Case& c : std::vector<Case>{{TCommandId::MoveRight, {1, 0}},
                                         {TCommandId::MoveUp, {0, -1}},
                                         {TCommandId::MoveLeftFar, {-10, 0}},
                                         {TCommandId::MoveDownFar, {0, 10}},
                                         {TCommandId::MoveDown, {0, 1}},
                                         {TCommandId::MoveLeft, {-1, 0}},
                                         {TCommandId::MoveRightFar, {10, 0}},
                                         {TCommandId::MoveUpFar, {0, -10}}}) {
    ASSERT_TRUE(RunCommand(board, c.Key));
    at += c.By;
    EXPECT_EQ(QPointF(obj(id).Bounds.X, obj(id).Bounds.Y), at);
    EXPECT_EQ(obj(id).Corners[0].X, obj(id).Bounds.X);
  }
  // Not with another tool.
  Parts(board).Tools.SetTool(tcFreePen);
  EXPECT_FALSE(RunCommand(board, TCommandId::MoveRight));
}

// On a zoomed note a stored unit covers several pixels: a nudge still moves
// by at least one unit, and by one pixel where a unit is smaller than that.
TEST_F(TransformTest, ArrowKeysMoveAtLeastOneStoredUnitAtAnyZoom) {
  struct Case {
    int Zoom;         // a zoom command; 0: 100 %
    QSize CapturedOn;  // the board the rectangle was drawn on
    TCommandId Key;
    QPoint By;  // in stored units
  };
  const Case cases[] = {
      {zs200, kBoard, TCommandId::MoveRight, {1, 0}},     {zs200, kBoard, TCommandId::MoveUp, {0, -1}},
      {zs200, kBoard, TCommandId::MoveLeftFar, {-5, 0}},  {zs300, kBoard, TCommandId::MoveDown, {0, 1}},
      {zs300, kBoard, TCommandId::MoveRightFar, {3, 0}},  {zs400, kBoard, TCommandId::MoveLeft, {-1, 0}},
      {0, kBoard * 2, TCommandId::MoveRight, {2, 0}},     {zs200, kBoard * 2, TCommandId::MoveDown, {0, 1}},
  };
  for (const Case& c : cases) {
    const int id = AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, c.CapturedOn);
    if (c.Zoom) Parts(board).Zoom.ZoomCommand(c.Zoom);
    Parts(board).Tools.SetTool(tcSelect);
    TEditContext e = Parts(board).Edit;
    ClearSelection(e);
    ASSERT_TRUE(AddToSelection(e, id));
    ASSERT_TRUE(RunCommand(board, c.Key)) << CommandOf(c.Key).Name;
    EXPECT_EQ(QPointF(obj(id).Bounds.X, obj(id).Bounds.Y), QPointF(QPoint(100, 100) + c.By))
        << CommandOf(c.Key).Name << " at zoom command " << c.Zoom;
    EXPECT_EQ(obj(id).Corners[0].X, obj(id).Bounds.X);
    Parts(board).Zoom.ZoomTo100();
    doc().MarkDeleted(std::span(&id, 1));
  }
}

// An apply marks the presentation modified, recomposites only where the
// object was and is, and the note then looks as a full composite.
TEST_F(TransformTest, AnApplyRedrawsOnlyWhereTheObjectWasAndIs) {
  for (int i = 0; i < 10; ++i) AddStroke(doc(), {{20 + 35 * i, 250}, {40 + 35 * i, 270}, {30 + 35 * i, 290}}, kBoard);
  const int id = AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, kBoard);
  doc().SetModified(false);
  board.Redraw(true, false);
  Click({120, 120});
  doc().SetModified(false);
  rig.host.Shown.clear();
  std::vector<QRect> changed;
  QObject::connect(&doc(), &TDocument::Changed, [&](const TDocChange& c) {
    if (c.Kind == TChangeKind::ObjectsTransformed) changed.push_back(c.Rect);
  });
  Drag({120, 120}, {150, 130});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0].contains(QRect(100, 100, 90, 50)));
  EXPECT_LT(changed[0].width() * changed[0].height(), kBoard.width() * kBoard.height() / 8);
  EXPECT_TRUE(doc().ProjectState().Modified);
  EXPECT_EQ(obj(id).Bounds.X, 130);

  EXPECT_EQ(board.BackBuffer(), FullComposite());
}

}  // namespace
}  // namespace inkora
