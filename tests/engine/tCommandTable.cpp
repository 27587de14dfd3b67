// The command table and the bars' layouts: every id has its row, every bar
// and menu lists commands its renderer can show, a group button stands for
// an item of its group and runs the item whose hint and picture it shows,
// and the position items dock the tool bar through the board.
#include "fakes.h"
#include "../support/boardProbe.h"
#include "base/uLang.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "engine/tools/uToolChoice.h"
#include "engine/zoom/uZoom.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace inkora {
namespace {

void checkList(std::span<const TBarItem> items, bool menu) {
  std::set<TCommandId> ids;
  for (const TBarItem& item : items) {
    ASSERT_LT(size_t(item.Id), kCommandCount);
    const TCommand& c = CommandOf(item.Id);
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(ids.insert(item.Id).second) << "listed twice";
    EXPECT_TRUE(c.Run || c.Opens != TPanel::None) << "does nothing";
    EXPECT_EQ(c.Opens == TPanel::Submenu, !item.Submenu().empty());
    if (menu) {
      EXPECT_TRUE(c.Caption);
      EXPECT_FALSE(item.Has(bfArrow) || item.Has(bfPanelByArrow));
    } else {
      // A button shows a picture and a hint; its arrow opens the panel its
      // command opens, and the panel's place counts from the arrow only
      // when there is one.
      EXPECT_TRUE(*c.Picture || c.Current);
      EXPECT_TRUE(c.Hint);
      EXPECT_FALSE(item.Has(bfSeparator) || item.Has(bfHidden));
      if (item.Has(bfArrow)) {
        EXPECT_TRUE(*c.Arrow);
        EXPECT_TRUE(c.Opens == TPanel::SubToolbar || c.Opens == TPanel::PenWidth);
      }
      if (item.Has(bfPanelByArrow)) {
        EXPECT_TRUE(item.Has(bfArrow));
      }
    }
    checkList(item.Submenu(), true);
  }
}

TEST(CommandTable, RowIIsTheCommandOfIdIAndEveryBarListsCommandsItCanShow) {
  ASSERT_EQ(Commands().size(), kCommandCount);
  for (size_t i = 0; i < kCommandCount; ++i) {
    const TCommand& c = Commands()[i];
    EXPECT_EQ(size_t(c.Id), i) << c.Name;
    EXPECT_EQ(&CommandOf(TCommandId(i)), &c);
    // An item that can be unavailable says why.
    if (c.Available) {
      EXPECT_FALSE(Str(c.UnavailableHint).isEmpty()) << c.Name;
    }
  }
  {
    SCOPED_TRACE("docked bar");
    checkList(DockedBarItems(), false);
  }
  {
    SCOPED_TRACE("board menu");
    checkList(BoardMenuItems(), true);
  }
  {
    SCOPED_TRACE("popup menu");
    checkList(PopupMenuItems(), true);
  }
}

// Whatever its Tag on either bar, and whether or not a tool of its group is
// current, a group button stands for an item of its group, and a click runs
// an item with the hint it shows and, unless it shows the current tool, the
// picture it shows.
TEST(CommandTable, EveryGroupButtonRunsTheItemItShows) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  for (const TCommand& group : Commands()) {
    if (group.Group == 0 || group.Tag != 0) continue;
    SCOPED_TRACE(group.Name);
    ASSERT_NE(group.Current, nullptr);
    EXPECT_EQ(group.Opens, TPanel::SubToolbar);
    int items = 0;
    for (const TCommand& c : Commands())
      if (c.Group == group.Group) items = std::max(items, c.Tag);
    ASSERT_GT(items, 0);
    for (const int pos : {1, 3})
      for (const uint8_t tool : {uint8_t(tcFreePen), uint8_t(tcSelect), uint8_t(tcAreaEraser), uint8_t(tcZoomRect)})
        for (int tag = 0; tag <= items + 1; ++tag) {
          SCOPED_TRACE(testing::Message() << "bar " << pos << ", tool " << int(tool) << ", Tag " << tag);
          rig.settings.ToolbarPos = pos;
          Parts(board).Tools.SetTool(tool);
          Parts(board).Tools.SetGroupTag(TToolGroup(group.Group), tag);
          const TCurrentItem now = group.Current(board);
          const TCommand& hint = CommandOf(now.Hint);
          EXPECT_EQ(hint.Group, group.Group);
          EXPECT_TRUE(*now.Picture);
          if (!now.Runs) continue;
          const TCommand& runs = CommandOf(*now.Runs);
          EXPECT_EQ(runs.Group, group.Group);
          EXPECT_GT(runs.Tag, 0);
          EXPECT_EQ(runs.Hint, hint.Hint);
          if (!now.Selected) {
            EXPECT_STREQ(now.Picture, runs.Picture);
          }
        }
  }
}

TEST(CommandTable, AGroupButtonsClickRunsTheItemItsTagNamesAndNothingForOthers) {
  struct Case {
    TCommandId Button;
    TToolGroup Group;
    int Tag;
    uint8_t Tool;  // current after the click
  };
  const Case cases[] = {
      {TCommandId::FigureClick, tgFigures, 3, tcLine},
      {TCommandId::FigureClick, tgFigures, 9, tcSingleArrow},
      {TCommandId::EraserClick, tgErasers, 3, tcAreaEraser},
      {TCommandId::SelectClick, tgSelect, 1, tcSelect},
      {TCommandId::ZoomClick, tgZoom, 3, tcZoomRect},
      // Tags that name nothing a click can run: the pen stays.
      {TCommandId::ZoomClick, tgZoom, 4, tcFreePen},
      {TCommandId::EraserClick, tgErasers, 4, tcFreePen},
      {TCommandId::ColorClick, tgColors, 10, tcFreePen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CommandOf(c.Button).Name << " Tag " << c.Tag);
    test::TBoardRig rig;
    TBoard& board = rig.board;
    board.SetBoardSize({320, 240});
    Parts(board).Tools.SetGroupTag(c.Group, c.Tag);
    EXPECT_TRUE(RunCommand(board, c.Button));
    EXPECT_EQ(board.Tools().CurTool(), c.Tool);
    EXPECT_EQ(board.Tools().ColorIndex(), 0);
    EXPECT_FLOAT_EQ(board.Zoom().Factor(), 1.0f);
  }
}

TEST(CommandTable, ThePositionItemsDockTheBarThroughTheBoard) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  board.SetBoardSize({320, 240});
  QSignalSpy docked(&board, &TBoard::ToolbarPosChanged);
  struct Case {
    TCommandId Item;
    int Pos;
  };
  const Case items[] = {{TCommandId::DockBottom, 1}, {TCommandId::DockTop, 2}, {TCommandId::DockLeft, 3},
                        {TCommandId::DockRight, 4}};
  // Floating docks at the bottom until the round bar exists: Bottom is not offered.
  rig.settings.ToolbarPos = 1;
  ASSERT_TRUE(board.SetToolbarPos(5));
  EXPECT_EQ(docked.takeLast().at(0).toInt(), 5);
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::DockBottom)));
  for (const Case& c : {items[1], items[2], items[3], items[0]}) {
    SCOPED_TRACE(c.Pos);
    Parts(board).Choice.ChooseSelectMode(1);
    EXPECT_TRUE(RunCommand(board, c.Item));
    EXPECT_EQ(rig.settings.ToolbarPos, c.Pos);
    EXPECT_EQ(docked.takeLast().at(0).toInt(), c.Pos);
    EXPECT_EQ(board.Tools().CurTool(), tcFreePen);  // back to the figure button's pen
    for (const Case& other : items) EXPECT_EQ(CommandEnabled(board, CommandOf(other.Item)), other.Pos != c.Pos);
  }
  // The position in use and positions out of range change nothing.
  EXPECT_FALSE(RunCommand(board, TCommandId::DockBottom));
  EXPECT_FALSE(board.SetToolbarPos(1));
  EXPECT_FALSE(board.SetToolbarPos(0));
  EXPECT_FALSE(board.SetToolbarPos(6));
  EXPECT_TRUE(docked.isEmpty());
  EXPECT_EQ(rig.settings.ToolbarPos, 1);
  // The submenu waits while a recording with timeline runs.
  EXPECT_TRUE(CommandEnabled(board, CommandOf(TCommandId::ToolbarPosition)));
  Parts(board).Clock.SetRecState(rsRecording);
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::ToolbarPosition)));
}

}  // namespace
}  // namespace inkora
