// The board as a whole: input routed to the tool of the current code, the
// changes a stroke makes to the document, redraws, overlays and the command
// table.
#include "fakes.h"
#include "../support/boardFixtures.h"
#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/tools/uFigureTool.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "render/uNoteCompose.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace inkora {
namespace {

void drag(TBoard& board, QPoint from, QPoint to) {
  board.pbMouseDown(TMouseButton::Left, ssLeft, from.x(), from.y());
  board.pbMouseMove(ssLeft, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
  board.pbMouseMove(ssLeft, to.x(), to.y());
  board.pbMouseUp(TMouseButton::Left, 0, to.x(), to.y());
}

TEST(BoardRedraw, RecompositesTheNoteFromItsObjectsAndShowsIt) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  Parts(board).Tools.SetPenWidth(3);
  board.SetBoardSize({300, 200});
  board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 100);
  for (int x = 40; x <= 280; x += 20) board.pbMouseMove(ssLeft, x, 100);
  board.pbMouseUp(TMouseButton::Left, 0, 280, 100);
  const QImage live = board.BackBuffer().copy();

  Parts(board).Canvas.BackBuffer().fill(Qt::white);
  rig.host.Shown.clear();
  board.Redraw(true, true);
  // The replayed stroke covers the same pixels as the live one.
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      differing += test::IsDark(live.pixel(x, y)) != test::IsDark(board.BackBuffer().pixel(x, y));
  EXPECT_LT(differing, 20);
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(280, 100)));
  ASSERT_FALSE(rig.host.Shown.empty());
  EXPECT_EQ(rig.host.Shown.back(), QRect(0, 0, 300, 200));
  EXPECT_GE(rig.host.UpdateNowCalls, 2);
}

// A redraw strokes the note's strokes from the smoothed paths the board
// keeps; a change to a stroke drops its paths before anything redraws.
TEST(BoardRedraw, KeptStrokePathsFollowTheDocument) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  Parts(board).Tools.SetPenWidth(5);
  board.SetBoardSize({300, 200});
  drag(board, {20, 100}, {280, 60});
  drag(board, {30, 30}, {200, 180});
  board.Redraw(true, true);
  EXPECT_EQ(Parts(board).Canvas.StrokePaths().StrokeCount(), 2u);

  auto replayed = [&] {
    TComposeContext ctx = board.Canvas().Context(rig.settings, board.Doc().WorkFolder());
    ctx.PathCache = nullptr;
    QImage img(board.BackBuffer().size(), board.BackBuffer().format());
    CompositeNote(img, board.Doc(), board.Doc().CurNote(), ctx);
    return img;
  };
  // Moving a stroke's samples recomposites at once from the change.
  Parts(board).Doc.MoveSamples(0, {0, 40});
  EXPECT_EQ(Parts(board).Canvas.StrokePaths().StrokeCount(), 1u);
  board.Redraw(true, true);
  EXPECT_TRUE(board.BackBuffer() == replayed());
  Parts(board).Doc.Clear();
  EXPECT_EQ(Parts(board).Canvas.StrokePaths().StrokeCount(), 0u);
}

TEST(BoardInput, EachToolCodeHasItsToolAndCursor) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  const struct {
    uint8_t Code;
    TBoardCursor Cursor;
  } rows[] = {
      {tcFreePen, TBoardCursor::Pen},       {tcBrushPen, TBoardCursor::Pen},   {tcLine, TBoardCursor::Cross},
      {tcFilledEllipse, TBoardCursor::Cross}, {tcSingleArrow, TBoardCursor::Cross}, {tcSelect, TBoardCursor::Hand},
      {tcObjectEraser, TBoardCursor::Hand}, {tcAreaEraser, TBoardCursor::Cross}, {tcZoomRect, TBoardCursor::Cross},
      {tcMoveAll, TBoardCursor::Move},      {tcPlaceImage, TBoardCursor::Arrow}, {200, TBoardCursor::Arrow},
  };
  std::set<const ITool*> figureTools;
  for (const auto& r : rows) {
    Parts(board).Tools.SetTool(r.Code);
    EXPECT_EQ(&board.CurrentTool(), &board.Tool(r.Code));
    board.pbMouseMove(0, 10, 10);  // hover
    EXPECT_EQ(rig.host.Cursor, r.Cursor) << int(r.Code);
  }
  // One figure tool per figure code, each making its own kind.
  for (uint8_t code = tcLine; code <= tcSingleArrow; ++code) {
    figureTools.insert(&board.Tool(code));
    EXPECT_NE(dynamic_cast<const TFigureTool*>(&board.Tool(code)), nullptr) << int(code);
  }
  EXPECT_EQ(figureTools.size(), 7u);
}

TEST(BoardInput, AStrokeReachesTheDocumentAsOneObjectWithItsSamples) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  board.SetBoardSize({300, 200});
  std::vector<TChangeKind> kinds;
  QObject::connect(&board.Doc(), &TDocument::Changed, [&](const TDocChange& c) { kinds.push_back(c.Kind); });
  QSignalSpy modified(&board, &TBoard::ModifiedChanged);

  drag(board, {20, 20}, {120, 60});
  const std::vector<TChangeKind> expected{TChangeKind::ObjectAdded, TChangeKind::SampleAdded,
                                          TChangeKind::SampleAdded, TChangeKind::SampleAdded,
                                          TChangeKind::SampleAdded, TChangeKind::ObjectReplaced};
  EXPECT_EQ(kinds, expected);
  ASSERT_EQ(board.Doc().ObjCount(), 1);
  EXPECT_EQ(Parts(board).Doc.SampleCount(0), 4);
  EXPECT_EQ(board.Doc().Obj(0)->P2, QPoint(120, 60));
  EXPECT_EQ(modified.count(), 1);
  EXPECT_FALSE(board.Drawing());

  // During a recording with timeline the press belongs to the lecture.
  Parts(board).Doc.SetModified(false);
  Parts(board).Clock.SetRecState(rsRecording);
  kinds.clear();
  drag(board, {20, 100}, {120, 100});
  EXPECT_EQ(kinds.front(), TChangeKind::ObjectAdded);
  EXPECT_FALSE(board.Doc().ProjectState().Modified);
}

TEST(BoardInput, ReplacingTheBitmapOrClearingThePresentationEndsADrag) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  board.SetBoardSize({300, 200});
  Parts(board).Tools.SetTool(tcRectangle);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 20);
  board.pbMouseMove(ssLeft, 80, 80);
  const auto& figure = static_cast<const TFigureTool&>(board.Tool(tcRectangle));
  EXPECT_NE(figure.Band().Kind, TBandKind::None);
  board.SetBoardSize({400, 300});
  EXPECT_FALSE(board.Drawing());
  EXPECT_EQ(figure.Band().Kind, TBandKind::None);
  board.pbMouseUp(TMouseButton::Left, 0, 80, 80);
  EXPECT_EQ(board.Doc().ObjCount(), 0);

  // A stroke cut off by a new bitmap is no half-made object: it is deleted.
  for (uint8_t pen : {tcFreePen, tcBrushPen}) {
    Parts(board).Tools.SetTool(pen);
    const int before = board.Doc().ObjCount();
    board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 20);
    board.pbMouseMove(ssLeft, 60, 40);
    board.SetBoardSize({400, 300});
    board.pbMouseUp(TMouseButton::Left, 0, 60, 40);
    ASSERT_EQ(board.Doc().ObjCount(), before + 1) << int(pen);
    EXPECT_TRUE(board.Doc().ObjList().back().Deleted) << int(pen);
  }

  // Emptying the presentation mid-stroke leaves the bitmap as it was: the
  // cut-off stroke is not drawn on to anywhere.
  Parts(board).Tools.SetTool(tcFreePen);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 150);
  board.pbMouseMove(ssLeft, 100, 30);
  board.pbMouseMove(ssLeft, 180, 150);
  const QImage drawn = board.BackBuffer().copy();
  Parts(board).Doc.Clear();
  EXPECT_FALSE(board.Drawing());
  EXPECT_EQ(board.BackBuffer(), drawn);
  board.pbMouseMove(ssLeft, 90, 20);  // a move after the end draws nothing and stores nothing
  EXPECT_EQ(board.Doc().ObjCount(), 0);
  EXPECT_TRUE(board.Doc().PtList().empty());
}

// A right click (or the stylus's barrel button) during a drag opens the
// menu, which takes the pointer: the press ends there. What the drag drew is
// kept whole as a release at the last position leaves it; a band that acts
// only at its release neither erases nor zooms. Every command runs again at once.
TEST(BoardInput, TheMenuOpenedDuringADragEndsThePress) {
  struct Case {
    const char* Name;
    uint8_t Tool;
    bool Kept;
  };
  const Case cases[] = {{"free pen", tcFreePen, true},
                        {"brush pen", tcBrushPen, true},
                        {"rectangle", tcRectangle, true},
                        {"area eraser", tcAreaEraser, false},
                        {"zoom rectangle", tcZoomRect, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TBoardRig rig;
    TBoard& board = rig.board;
    board.SetBoardSize({300, 200});
    Parts(board).Doc.SetCurrentNote(1);
    const int inBand = test::AddStroke(Parts(board).Doc, {{100, 100}, {110, 110}}, {300, 200});
    Parts(board).Tools.SetTool(c.Tool);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 20);
    board.pbMouseMove(ssLeft, 60, 50);
    board.pbMouseMove(ssLeft, 150, 150);
    board.pbMouseDown(TMouseButton::Right, ssLeft | ssRight, 150, 150);
    EXPECT_EQ(rig.host.PopupCalls, 1);
    EXPECT_FALSE(board.Drawing());
    EXPECT_TRUE(CommandEnabled(board, CommandOf(TCommandId::SelectClick)));
    EXPECT_FALSE(board.Doc().Obj(inBand)->Deleted);
    EXPECT_EQ(board.Canvas().ZoomFactor(), 1.0f);
    ASSERT_EQ(board.Doc().ObjCount(), c.Kept ? 2 : 1);
    if (c.Kept) {
      const TDrawObj& made = *board.Doc().Obj(1);
      EXPECT_FALSE(made.Deleted);
      EXPECT_EQ(made.P2, QPoint(150, 150));
    }
    // The left release that follows the menu changes nothing more.
    board.pbMouseUp(TMouseButton::Left, 0, 150, 150);
    EXPECT_EQ(board.Doc().ObjCount(), c.Kept ? 2 : 1);
    EXPECT_EQ(board.Canvas().ZoomFactor(), 1.0f);
  }
}

TEST(BoardOverlays, TheCurrentToolsBandIsPaintedOverTheNote) {
  test::TBoardRig rig;
  TBoard& board = rig.board;
  board.SetBoardSize({200, 200});
  Parts(board).Tools.SetTool(tcLine);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 20, 100);
  board.pbMouseMove(ssLeft, 180, 100);
  QImage shown = board.BackBuffer().copy();
  {
    QPainter g(&shown);
    board.PaintOverlays(g, shown.rect());
  }
  EXPECT_EQ(board.BackBuffer().pixel(100, 100), qRgb(255, 255, 255));  // the band is no ink
  int dark = 0;
  for (int x = 20; x <= 180; ++x) dark += test::IsDark(shown.pixel(x, 100));
  EXPECT_GT(dark, 40);  // dotted
  EXPECT_LT(dark, 160);
  // Only within the area asked for.
  QImage clipped = board.BackBuffer().copy();
  {
    QPainter g(&clipped);
    board.PaintOverlays(g, QRect(0, 0, 60, 200));
  }
  for (int x = 61; x < 200; ++x) EXPECT_FALSE(test::IsDark(clipped.pixel(x, 100))) << x;
}

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board.SetBoardSize({320, 240});
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("base")));
    ASSERT_TRUE(Parts(board).Project.ResetProject());
  }
  QTemporaryDir dir;
  test::TBoardRig rig{TBoardSetup{.PaperFolder = dir.path()}};
  TBoard& board = rig.board;
};

TEST_F(CommandTest, EveryCommandIsNamedOnceAndHasItsTextInTheLanguageTable) {
  std::set<TCommandId> inBars;
  const std::function<void(std::span<const TBarItem>)> collect = [&](std::span<const TBarItem> items) {
    for (const TBarItem& item : items) {
      inBars.insert(item.Id);
      collect(item.Submenu());
    }
  };
  for (const std::span<const TBarItem> bar : AllBars()) collect(bar);
  const auto listed = [&](TCommandId id) { return inBars.count(id) > 0; };
  std::set<std::string> names;
  for (const TCommand& c : Commands()) {
    EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
    EXPECT_EQ(&CommandOf(c.Id), &c);
    EXPECT_EQ(FindCommand(c.Name), &c);
    EXPECT_TRUE(c.Run || c.Opens != TPanel::None) << c.Name;
    EXPECT_TRUE(c.Caption || c.Hint) << c.Name;
    if (c.Caption) {
      EXPECT_FALSE(Str(c.Caption).isEmpty()) << c.Name;
    }
    if (c.Hint) {
      EXPECT_FALSE(Str(c.Hint).isEmpty()) << c.Name;
    }
    // A command is reached by its keys, its place in a bar or menu, or its
    // group's sub-toolbar.
    EXPECT_TRUE(listed(c.Id) || !CommandKeys(c).isEmpty() || c.Group != 0) << c.Name;
  }
  EXPECT_EQ(FindCommand("mnuNothing"), nullptr);
}

TEST_F(CommandTest, NoteKeysTurnTheNotesOnlyWhereThereIsOneToTurnTo) {
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  ASSERT_EQ(board.Doc().CurNote(), 2);
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::NextNote)));
  EXPECT_FALSE(RunCommand(board, TCommandId::NextNote));
  EXPECT_TRUE(RunCommand(board, TCommandId::PrevNote));
  EXPECT_EQ(board.Doc().CurNote(), 1);
  EXPECT_FALSE(RunCommand(board, TCommandId::PrevNote));
  // Nothing runs while a stroke is being drawn.
  board.pbMouseDown(TMouseButton::Left, ssLeft, 40, 40);
  EXPECT_FALSE(RunCommand(board, TCommandId::NextNote));
  board.pbMouseUp(TMouseButton::Left, 0, 40, 40);
  EXPECT_TRUE(RunCommand(board, TCommandId::NextNote));
  EXPECT_EQ(board.Doc().CurNote(), 2);
}

TEST_F(CommandTest, SaveIsEnabledByTheSaveItemOfTheMenuInUse) {
  const TCommand& save = CommandOf(TCommandId::Save);
  EXPECT_TRUE(CommandEnabled(board, save));  // a new presentation
  const QString file = dir.filePath("lesson.ikp");
  for (int pos : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(pos);
    rig.settings.ToolbarPos = pos;
    drag(board, {20, 20}, {60, 60});  // any change enables both
    EXPECT_TRUE(CommandEnabled(board, save));
    ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
    EXPECT_FALSE(CommandEnabled(board, save));
    // The other menu's item stays as it was.
    rig.settings.ToolbarPos = pos <= 2 ? 5 : 1;
    EXPECT_TRUE(CommandEnabled(board, save));
  }
  // Close asks whoever runs the session.
  QSignalSpy close(&board, &TBoard::CloseRequested);
  EXPECT_TRUE(RunCommand(board, TCommandId::Close));
  EXPECT_EQ(close.count(), 1);
}

}  // namespace
}  // namespace inkora
