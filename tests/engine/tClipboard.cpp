// Cut, Copy, Paste and Delete of selected objects through the command
// table, and the popup menu's enabled states.
#include "engine/editing/uClipboard.h"
#include "engine/uCommands.h"
#include "render/uNoteCompose.h"
#include "../support/boardFixtures.h"
#include "selectRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddStroke;

constexpr QSize kBoard = test::kSelectBoard;

// Gathers the sample points of object id in the order ForEachSample visits them, so a stroke's
// shape can be compared point by point with the expected offsets.
std::vector<QPoint> samplesOf(const TDocument& d, int id) {
  std::vector<QPoint> pts;
  d.ForEachSample(id, [&](const TPoints& p) { pts.push_back(p.Pt); });
  return pts;
}

class ClipboardTest : public test::SelectRig {
 protected:
  // Asks the command table whether the command is enabled for the rig's board in its present
  // state, as the popup menu would.
  bool Enabled(TCommandId id) { return CommandEnabled(board, CommandOf(id)); }
};

TEST_F(ClipboardTest, EachPasteLandsTenPixelsFurtherAndOnlyTheLastIsSelected) {
  const int rect = AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, kBoard);
  const int stroke = AddStroke(doc(), {{200, 100}, {230, 140}, {260, 110}}, kBoard);
  ASSERT_TRUE(RunCommand(board, TCommandId::SelectAll));
  ASSERT_TRUE(RunCommand(board, TCommandId::Copy));
  // Pasted ids start at the object count before the first paste, and each paste appends the
  // rectangle and then the stroke: with two sources, first is 2, so the third paste gives ids 6
  // and 7.
  const int first = doc().ObjCount();
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(RunCommand(board, TCommandId::Paste));
    const int r = first + 2 * (n - 1), s = r + 1;
    // The offset grows by 10 pixels with each paste, so the third paste moves the rectangle from
    // (100, 100) to (130, 130) and keeps its size.
    EXPECT_EQ(obj(r).Bounds, (TRectS{100.0f + 10 * n, 100.0f + 10 * n, 60, 40}));
    EXPECT_EQ(obj(r).EventCode, 28);
    // A pasted object's ObjId equals its index in the object list.
    EXPECT_EQ(obj(s).ObjId, s);
    const std::vector<QPoint> expected{
        QPoint(200 + 10 * n, 100 + 10 * n), QPoint(230 + 10 * n, 140 + 10 * n), QPoint(260 + 10 * n, 110 + 10 * n)};
    EXPECT_EQ(samplesOf(doc(), s), expected);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{r, s}));
  }
  // PasteCount equals the number of pastes since the copy, matching the 10 * n offset checked
  // above.
  EXPECT_EQ(board.Tools().CurTool(), tcSelect);
  EXPECT_EQ(board.Clipboard().PasteCount, 3);
  // The sources are as they were.
  EXPECT_EQ(obj(rect).Bounds, (TRectS{100, 100, 60, 40}));
  EXPECT_EQ(samplesOf(doc(), stroke).front(), QPoint(200, 100));
}

TEST_F(ClipboardTest, CutThenPasteMovesTheObjectTenPixels) {
  const int id = AddFigure(doc(), okEllipse, {100, 100, 60, 40}, kBoard);
  Click({100, 120});
  ASSERT_TRUE(RunCommand(board, TCommandId::Cut));
  // Cut marks the source as deleted instead of removing it from the list, and the loop below
  // checks that no erase object is recorded.
  EXPECT_TRUE(obj(id).Deleted);
  EXPECT_TRUE(board.Selection().Empty());
  for (const TDrawObj& o : doc().ObjList()) EXPECT_NE(o.Kind, okErase);  // no erase event
  ASSERT_TRUE(RunCommand(board, TCommandId::Paste));
  // The pasted copy is appended at the end of the list, 10 pixels from the cut source's (100,
  // 100).
  EXPECT_EQ(doc().ObjList().back().Bounds, (TRectS{110, 110, 60, 40}));
  EXPECT_FALSE(doc().ObjList().back().Deleted);
}

TEST_F(ClipboardTest, AStrokePastedOnAnotherNoteKeepsItsShapeWithSamplesOfItsOwn) {
  const int id = AddStroke(doc(), {{100, 100}, {150, 160}, {220, 120}}, kBoard);
  Click({150, 160});
  ASSERT_TRUE(RunCommand(board, TCommandId::Copy));
  // The note is switched between the copy and the paste, so the paste goes onto note 2.
  doc().SetCurrentNote(2);
  ASSERT_TRUE(RunCommand(board, TCommandId::Paste));
  const TDrawObj& pasted = doc().ObjList().back();
  EXPECT_EQ(pasted.NoteNo, 2);
  // The copy gets an id of its own and three samples of its own, while the source keeps its three.
  EXPECT_NE(pasted.ObjId, id);
  EXPECT_EQ(doc().SampleCount(pasted.ObjId), 3);
  EXPECT_EQ(samplesOf(doc(), pasted.ObjId), (std::vector<QPoint>{{110, 110}, {160, 170}, {230, 130}}));
  EXPECT_EQ(doc().SampleCount(id), 3);
}

TEST_F(ClipboardTest, APasteCarriesObjectsMadeOnAnotherBoardSizeToWhereTheyWereDrawn) {
  // Made on a board half this size: drawn at (100, 100, 60, 40) here.
  AddFigure(doc(), okFilledRectangle, {50, 50, 30, 20}, {200, 150});
  // The click hits the box as drawn on this board, not the stored (50, 50, 30, 20) box.
  Click({130, 120});
  RunCommand(board, TCommandId::Copy);
  RunCommand(board, TCommandId::Paste);
  const TDrawObj& pasted = doc().ObjList().back();
  // The copy records the current board's width, and its bounds are in this board's coordinates
  // plus the 10-pixel offset.
  EXPECT_EQ(pasted.BoardWidth, kBoard.width());
  EXPECT_EQ(pasted.Bounds, (TRectS{110, 110, 60, 40}));
}

TEST_F(ClipboardTest, ATurnedGroupIsCopiedAsItIsDrawn) {
  const int a = AddFigure(doc(), okFilledRectangle, {100, 100, 40, 20}, kBoard);
  const int b = AddFigure(doc(), okFilledRectangle, {200, 140, 40, 20}, kBoard);
  RunCommand(board, TCommandId::SelectAll);
  // A quarter turn of the group by its rotation handle, above the box's middle.
  DragThrough({170, 75}, {{230, 100}, {300, 131}});
  // Both the group and each member end up turned by a quarter.
  ASSERT_EQ(board.Selection().GroupAngle, 90);
  ASSERT_EQ(obj(a).Angle, 90);
  RunCommand(board, TCommandId::Copy);
  RunCommand(board, TCommandId::Paste);
  // The two copies are the last two objects, in the order of their sources a and b.
  const int n = doc().ObjCount();
  for (int k : {0, 1}) {
    const TDrawObj& copy = *doc().Obj(n - 2 + k);
    const TDrawObj& source = obj(k == 0 ? a : b);
    EXPECT_EQ(copy.Angle, source.Angle);
    // The offset is applied to the turned bounds, so a copy sits 10 pixels right of its source as
    // drawn.
    EXPECT_EQ(copy.Bounds.X, source.Bounds.X + 10);
  }
}

TEST_F(ClipboardTest, DeleteRemovesImagesToo) {
  const int image = AddFigure(doc(), okImage, {100, 100, 60, 40}, kBoard);
  const int line = AddFigure(doc(), okLine, {200, 200, 60, 40}, kBoard);
  RunCommand(board, TCommandId::SelectAll);
  ASSERT_TRUE(RunCommand(board, TCommandId::Delete));
  EXPECT_TRUE(obj(image).Deleted && obj(line).Deleted);
  EXPECT_TRUE(board.Selection().Empty());
  // Delete also resets the group angle, and with every object deleted, SelectAll has nothing left
  // to select.
  EXPECT_EQ(board.Selection().GroupAngle, 0);
  EXPECT_FALSE(Enabled(TCommandId::SelectAll));
}

TEST_F(ClipboardTest, TheMenuOffersWhatCanBeDoneNow) {
  struct Row {
    TCommandId Id;
    bool Empty, Objects, Selected, Copied;
  };
  // With an empty note; objects, nothing selected; one selected; after a copy, nothing selected.
  const std::vector<Row> rows = {
      {TCommandId::Cut, false, false, true, false},          {TCommandId::Copy, false, false, true, false},
      {TCommandId::Paste, false, false, false, true},        {TCommandId::Delete, false, false, true, false},
      {TCommandId::SelectAll, false, true, true, true},      {TCommandId::ResetShape, false, false, true, false},
      {TCommandId::BringToFront, false, false, true, false},
  };
  // Takes a pointer to one Row member, which picks the column for the current state, and compares
  // every listed command's enabled state with it.
  auto check = [&](bool Row::*state, const char* what) {
    SCOPED_TRACE(what);
    for (const Row& r : rows) EXPECT_EQ(Enabled(r.Id), r.*state) << CommandOf(r.Id).Name;
  };
  check(&Row::Empty, "empty note");
  AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, kBoard);
  check(&Row::Objects, "objects, none selected");
  Click({120, 120});
  check(&Row::Selected, "one selected");
  RunCommand(board, TCommandId::Copy);
  RunCommand(board, TCommandId::Deselect);
  check(&Row::Copied, "copied, none selected");
  // A new presentation empties the clipboard.
  doc().Clear();
  EXPECT_TRUE(board.Clipboard().Empty());
}

TEST_F(ClipboardTest, APasteLooksAsAFullCompositeOfTheNote) {
  for (int i = 0; i < 8; ++i) AddStroke(doc(), {{20 + 40 * i, 40}, {45 + 40 * i, 200}, {20 + 40 * i, 260}}, kBoard, 5);
  AddFigure(doc(), okFilledEllipse, {120, 120, 80, 60}, kBoard, 30);
  board.Redraw(true, false);
  RunCommand(board, TCommandId::SelectAll);
  RunCommand(board, TCommandId::Copy);
  RunCommand(board, TCommandId::Paste);
  // After the paste, the back buffer must match a full composite of the note pixel for pixel.
  EXPECT_EQ(board.BackBuffer(), FullComposite());
}

}  // namespace
}  // namespace inkora
