// Picking objects with the select tool: hit tests where objects are drawn,
// click, Shift-click, the rubber band, the handles and their cursors, the
// menu handle, Select all and the keys.
#include "engine/editing/uHitTest.h"
#include "../support/boardProbe.h"
#include "engine/editing/uSelecting.h"
#include "engine/uCommands.h"
#include "../support/boardFixtures.h"
#include "selectRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddRect;
using test::AddStroke;

constexpr QSize kBoard = test::kSelectBoard;
using SelectTest = test::SelectRig;

// Each object alone on the note; the point is hit or not.
TEST_F(SelectTest, ObjectsAreHitWhereTheyAreDrawn) {
  struct Case {
    const char* Name;
    std::function<int(TDocument&)> Make;
    QPoint At;
    bool Hit;
  };
  const std::vector<Case> cases = {
      {"outline rectangle, 6 px inside its edge", [](TDocument& d) { return AddRect(d, {100, 100, 100, 60}, kBoard); },
       {106, 130}, false},
      {"outline rectangle, 5 px inside its edge", [](TDocument& d) { return AddRect(d, {100, 100, 100, 60}, kBoard); },
       {105, 130}, true},
      {"outline rectangle, 5 px outside", [](TDocument& d) { return AddRect(d, {100, 100, 100, 60}, kBoard); },
       {95, 130}, true},
      {"filled rectangle, well inside",
       [](TDocument& d) { return AddFigure(d, okFilledRectangle, {100, 100, 100, 60}, kBoard); }, {150, 130}, true},
      {"image, well inside", [](TDocument& d) { return AddFigure(d, okImage, {100, 100, 100, 60}, kBoard); },
       {150, 130}, true},
      {"filled ellipse, corner of its box",
       [](TDocument& d) { return AddFigure(d, okFilledEllipse, {100, 100, 100, 60}, kBoard); }, {103, 103}, false},
      {"outline ellipse, centre", [](TDocument& d) { return AddFigure(d, okEllipse, {100, 100, 100, 60}, kBoard); },
       {150, 130}, false},
      {"outline ellipse, on its left end",
       [](TDocument& d) { return AddFigure(d, okEllipse, {100, 100, 100, 60}, kBoard); }, {104, 130}, true},
      {"stroke, 10 px from its line", [](TDocument& d) { return AddStroke(d, {{50, 50}, {100, 50}, {150, 50}}, kBoard); },
       {100, 60}, true},
      {"stroke, 11 px from its line", [](TDocument& d) { return AddStroke(d, {{50, 50}, {100, 50}, {150, 50}}, kBoard); },
       {100, 61}, false},
      {"line, 10 px from it", [](TDocument& d) { return AddFigure(d, okLine, {50, 200, 200, 0}, kBoard); },
       {150, 190}, true},
      {"arrow, 11 px from it", [](TDocument& d) { return AddFigure(d, okSingleArrow, {50, 200, 200, 0}, kBoard); },
       {150, 189}, false},
      // Turned by 90 degrees about its centre (150, 130) it stands 60 wide and 100 high.
      {"turned filled rectangle, where it is drawn",
       [](TDocument& d) { return AddFigure(d, okFilledRectangle, {100, 100, 100, 60}, kBoard, 90); }, {150, 175}, true},
      {"turned filled rectangle, where its bounds lie",
       [](TDocument& d) { return AddFigure(d, okFilledRectangle, {100, 100, 100, 60}, kBoard, 90); }, {110, 130}, false},
      {"object captured on a smaller board",
       [](TDocument& d) { return AddFigure(d, okFilledRectangle, {50, 50, 50, 30}, {200, 150}); }, {190, 150}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocument d;
    const int id = c.Make(d);
    EXPECT_EQ(HitTest(d, 1, kBoard, c.At), c.Hit ? id : -1);
  }
}

TEST_F(SelectTest, TheObjectOnTopIsHitAndDeletedOrOtherNotesAreNot) {
  const int below = AddFigure(doc(), okFilledRectangle, {100, 100, 100, 60}, kBoard);
  const int above = AddFigure(doc(), okFilledRectangle, {150, 120, 100, 60}, kBoard);
  EXPECT_EQ(HitTest(doc(), 1, kBoard, {160, 130}), above);
  EXPECT_EQ(HitTest(doc(), 1, kBoard, {120, 110}), below);
  const int32_t gone[] = {above};
  doc().MarkDeleted(gone);
  EXPECT_EQ(HitTest(doc(), 1, kBoard, {160, 130}), below);
  EXPECT_EQ(HitTest(doc(), 2, kBoard, {160, 130}), -1);
}

TEST_F(SelectTest, AClickSelectsShiftClickAddsAndAClickOnNothingLetsGo) {
  const int a = AddFigure(doc(), okFilledRectangle, {20, 20, 60, 40}, kBoard);
  const int b = AddFigure(doc(), okFilledRectangle, {200, 20, 60, 40}, kBoard);
  const int c = AddFigure(doc(), okFilledRectangle, {100, 200, 60, 40}, kBoard);
  Click({50, 40});
  EXPECT_EQ(Selected(), std::vector<int32_t>{a});
  Click({230, 40}, ssShift);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a, b}));
  // Shift on an object already selected changes nothing.
  Click({230, 40}, ssShift);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a, b}));
  // Shift with another modifier is a plain click: it replaces.
  Click({130, 220}, ssShift | ssCtrl);
  EXPECT_EQ(Selected(), std::vector<int32_t>{c});
  Click({350, 250});
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(board.Drawing());
}

TEST_F(SelectTest, TheRubberBandTakesWhatItTouchesInEitherDirection) {
  const int image = AddFigure(doc(), okImage, {100, 100, 100, 100}, kBoard);
  const int stroke = AddStroke(doc(), {{20, 250}, {120, 250}}, kBoard);
  const int line = AddFigure(doc(), okLine, {250, 50, 100, 100}, kBoard);  // (250,50) to (350,150)
  struct Case {
    const char* Name;
    QPoint From, To;
    std::vector<int32_t> Taken;  // topmost first
  };
  const std::vector<Case> cases = {
      {"over everything", {10, 10}, {390, 290}, {line, stroke, image}},
      {"the same band reversed", {390, 290}, {10, 10}, {line, stroke, image}},
      // The image's top-left corner lies outside its inscribed circle.
      {"a corner of the image only", {95, 95}, {112, 112}, {}},
      {"the image's edge", {95, 140}, {110, 160}, {image}},
      // Between the two samples the band crosses the line but holds no sample.
      {"between two samples", {50, 240}, {90, 260}, {}},
      {"round a sample", {110, 240}, {130, 260}, {stroke}},
      // The sample on the band's right edge is outside it.
      {"a sample on the right edge", {100, 240}, {120, 260}, {}},
      {"across the line's middle", {290, 80}, {310, 120}, {line}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ObjectsInBand(doc(), 1, kBoard, c.From, c.To), c.Taken);
  }
  // Through the board: a reversed drag from nothing selects the same.
  Drag({390, 290}, {10, 10});
  EXPECT_EQ(Selected(), (std::vector<int32_t>{line, stroke, image}));
}

TEST_F(SelectTest, HandlesAreFoundWhereTheyAreDrawnAndGiveTheirCursors) {
  // 100 x 40 at (150, 130), turned by 90 degrees: drawn 40 wide and 100 high about (200, 150).
  AddFigure(doc(), okFilledRectangle, {150, 130, 100, 40}, kBoard, 90);
  Click({200, 110});
  ASSERT_EQ(board.Selection().Count(), 1);
  // The frame is the bounds grown by 5, turned: its corners lie at
  // (225, 95) top-left, (225, 205) top-right, (175, 205), (175, 95).
  struct Case {
    QPoint At;
    int Handle;
    TBoardCursor Cursor;
  };
  const std::vector<Case> cases = {
      {{225, 95}, kHandleTopLeft, TBoardCursor::SizeNWSE},
      {{225, 205}, kHandleTopRight, TBoardCursor::SizeNESW},
      {{175, 205}, kHandleBottomRight, TBoardCursor::SizeNWSE},
      {{175, 95}, kHandleBottomLeft, TBoardCursor::SizeNESW},
      // 20 px beyond the middle of the turned top edge, to the right on screen.
      {{245, 150}, kHandleRotate, TBoardCursor::Rotate},
      {{245, 165}, kHandleMenu, TBoardCursor::Hand},
      {{200, 180}, kHandleInside, TBoardCursor::Move},
      {{160, 150}, -1, TBoardCursor::Hand},  // inside the unturned bounds, outside the drawing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.At.x() << "," << c.At.y());
    Hover(c.At);
    EXPECT_EQ(HoverHandle(), c.Handle);
    EXPECT_EQ(rig.host.Cursor, c.Cursor);
  }
}

TEST_F(SelectTest, AGroupOffersOnlyRotationMenuAndMove) {
  AddFigure(doc(), okFilledRectangle, {100, 100, 40, 40}, kBoard);
  AddFigure(doc(), okFilledRectangle, {200, 150, 40, 40}, kBoard);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  ASSERT_EQ(board.Selection().Count(), 2);
  // The group box runs from (100, 100) to (240, 190), its frame 5 further out.
  Hover({95, 95});
  EXPECT_EQ(HoverHandle(), -1);
  Hover({245, 195});
  EXPECT_EQ(HoverHandle(), -1);
  Hover({170, 75});
  EXPECT_EQ(HoverHandle(), kHandleRotate);
  Hover({185, 75});
  EXPECT_EQ(HoverHandle(), kHandleMenu);
  Hover({170, 145});  // between the two, inside the box
  EXPECT_EQ(HoverHandle(), kHandleInside);
}

TEST_F(SelectTest, TheMenuHandleOpensThePopupAndEndsThePress) {
  AddFigure(doc(), okFilledRectangle, {100, 100, 100, 40}, kBoard);
  Click({150, 120});
  // The menu handle: 15 right of and 20 above the middle of the frame's top edge (150, 95).
  board.pbMouseDown(TMouseButton::Left, ssLeft, 165, 75);
  EXPECT_EQ(rig.host.PopupCalls, 1);
  EXPECT_FALSE(board.Drawing());
  EXPECT_EQ(board.Selection().Count(), 1);
}

TEST_F(SelectTest, SelectAllTakesTheLiveObjectsOfTheNoteAndTheSelectTool) {
  Parts(board).Tools.SetTool(tcFreePen);
  const int a = AddFigure(doc(), okFilledRectangle, {10, 10, 10, 10}, kBoard);
  const int gone = AddStroke(doc(), {{50, 50}, {60, 60}}, kBoard);
  const int b = AddFigure(doc(), okLine, {100, 100, 50, 50}, kBoard);
  TDrawObj other = *doc().Obj(a);
  other.NoteNo = 2;
  doc().AppendObject(other);
  TDrawObj page;
  page.Kind = okNoteBackground;
  page.NoteNo = 1;
  doc().AppendObject(page);
  const int32_t deleted[] = {gone};
  doc().MarkDeleted(deleted);

  EXPECT_TRUE(CommandEnabled(board, CommandOf(TCommandId::SelectAll)));
  EXPECT_TRUE(RunCommand(board, TCommandId::SelectAll));
  EXPECT_EQ(board.Tools().CurTool(), tcSelect);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{a, b}));
  // Escape lets go; the arrows then have nothing to move.
  EXPECT_TRUE(RunCommand(board, TCommandId::Deselect));
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::MoveLeft)));
  // Choosing another tool ends a selection too.
  RunCommand(board, TCommandId::SelectAll);
  Parts(board).Tools.SetTool(tcFreePen);
  EXPECT_TRUE(Selected().empty());
  // A note without objects has nothing to select.
  Parts(board).Doc.SetCurrentNote(3);
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::SelectAll)));
}

}  // namespace
}  // namespace inkora
