// The redraw policy: every change of the note, whoever makes it, leaves the
// note bitmap as a full composite of the note and shows every pixel it
// changed; a note switch shows the whole note once; whoever follows the note
// elsewhere hears of each finished change once.
#include "engine/editing/uClipboard.h"
#include "engine/editing/uErasing.h"
#include "engine/editing/uImagePlacing.h"
#include "engine/editing/uTransforms.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/uCommands.h"
#include "../support/boardFixtures.h"
#include "../support/boardProbe.h"
#include "../support/testFiles.h"
#include "selectRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegion>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddStroke;

constexpr QSize kBoard = test::kSelectBoard;

class RedrawTest : public test::SelectRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
    Parts(board).Canvas.SetFormSize(kBoard);
    board.SetBoardSize(kBoard);
    doc().SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
    Parts(board).Notes.StartEmptyPresentation();
    for (int i = 0; i < 6; ++i)
      Coloured(AddStroke(doc(), {{20 + 40 * i, 40}, {45 + 40 * i, 200}, {20 + 40 * i, 260}}, kBoard, 5), 0x000000);
    rect = Coloured(AddFigure(doc(), okFilledRectangle, {100, 100, 60, 40}, kBoard), 0x0000FF);
    Coloured(AddFigure(doc(), okFilledEllipse, {220, 120, 80, 60}, kBoard, 30), 0x00FF00);
    Parts(board).Tools.SetTool(tcSelect);
    board.Redraw(true, false);
    Settle();
  }
  int Coloured(int id, TColor color) {
    TDrawObj o = *doc().Obj(id);
    o.Color = color;
    doc().ReplaceObject(id, o);
    return id;
  }
  // Lets the selection's frame be shown, as the event loop does after each operation.
  static void Settle() { QCoreApplication::processEvents(); }
  TEditContext Edit() { return Parts(board).Edit; }
  QString Picture() {
    const QString path = dir.filePath("photo.png");
    EXPECT_TRUE(test::WriteAll(path, test::EncodedPicture(Qt::red, {80, 40}, "PNG")));
    return path;
  }
  // The pixels of after that differ from before outside what was shown.
  int ChangedUnshown(const QImage& before, const QImage& after) const {
    QRegion shown;
    for (const QRect& r : rig.host.Shown) shown += r;
    int n = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (before.pixel(x, y) != after.pixel(x, y) && !shown.contains(QPoint(x, y))) ++n;
    return n;
  }

  QTemporaryDir dir;
  int rect = -1;
};

TEST_F(RedrawTest, EveryChangeLeavesAFullCompositeAndShowsWhatItChanged) {
  struct Row {
    const char* Name;
    std::function<void()> Prepare, Act;
  };
  const auto selectRect = [this] { Click({130, 120}); };
  const Row rows[] = {
      {"paste", [&] { selectRect(); RunCommand(board, TCommandId::Copy); },
       [this] { RunCommand(board, TCommandId::Paste); }},
      {"image placed", {}, [this] {
         TEditContext e = Edit();
         ASSERT_GE(PlaceImage(e, {150, 110}, Picture()), 0);
       }},
      {"delete", selectRect, [this] { RunCommand(board, TCommandId::Delete); }},
      {"cut", selectRect, [this] { RunCommand(board, TCommandId::Cut); }},
      {"object erased", {}, [this] {
         TEditContext e = Edit();
         ASSERT_TRUE(EraseObjectAt(e, {130, 120}));
       }},
      {"arrow keys move", selectRect, [this] { RunCommand(board, TCommandId::MoveRightFar); }},
      {"a drag moves", {}, [this] { Drag({130, 120}, {190, 170}); }},
      {"shape reset",
       [&] {
         selectRect();
         RunCommand(board, TCommandId::MoveRightFar);
       },
       [this] { RunCommand(board, TCommandId::ResetShape); }},
      {"a transparent figure drawn by its tool",
       [this] {
         Parts(board).Tools.SetTransMode(1);
         Parts(board).Tools.SetTool(tcFilledRectangle);
       },
       [this] { Drag({60, 60}, {200, 160}); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    SetUp();
    if (r.Prepare) r.Prepare();
    Settle();
    rig.host.Shown.clear();
    const QImage before = board.BackBuffer().copy();
    const int objects = doc().ObjCount();
    r.Act();
    Settle();
    EXPECT_NE(board.BackBuffer(), before);
    EXPECT_TRUE(doc().ObjCount() >= objects);
    EXPECT_EQ(board.BackBuffer(), FullComposite());
    EXPECT_EQ(ChangedUnshown(before, board.BackBuffer()), 0);
  }
}

// Whoever shows the note elsewhere (the navigator) hears of each finished
// change of the current note once, and of nothing else.
TEST_F(RedrawTest, EachFinishedChangeOfTheNoteIsAnnouncedOnce) {
  QSignalSpy changed(&board, &TBoard::ShownNoteChanged);
  Parts(board).Tools.SetTool(tcFreePen);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 280);
  for (int x = 60; x <= 200; x += 10) board.pbMouseMove(ssLeft, x, 280);
  EXPECT_EQ(changed.count(), 0);  // a stroke still being drawn
  board.pbMouseUp(TMouseButton::Left, 0, 200, 280);
  EXPECT_EQ(changed.count(), 1);

  Parts(board).Tools.SetTool(tcLine);
  Drag({50, 20}, {300, 20});
  EXPECT_EQ(changed.count(), 2);

  Parts(board).Tools.SetTool(tcSelect);
  Click({130, 120});
  RunCommand(board, TCommandId::Copy);
  RunCommand(board, TCommandId::Paste);
  EXPECT_EQ(changed.count(), 3);
  RunCommand(board, TCommandId::Delete);
  EXPECT_EQ(changed.count(), 4);

  // An event, a change of another note, a selection: nothing shown changed.
  doc().AppendObject(NoteEvent(doc(), okZoom, 0));
  TDrawObj other = *doc().Obj(rect);
  other.NoteNo = 2;
  doc().AppendObject(other);
  Click({130, 120});
  Settle();
  EXPECT_EQ(changed.count(), 4);
}

// A note shown (turned to, or back) is shown whole once, as its new bitmap,
// recomposited by nobody, and shows its objects as a full composite does;
// the frame of a selection on the note left goes with it.
TEST_F(RedrawTest, ANoteSwitchShowsTheWholeNoteOnce) {
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  TDrawObj onTwo = *doc().Obj(rect);
  onTwo.NoteNo = 2;
  doc().AppendObject(onTwo);
  board.Redraw(true, false);
  Parts(board).Notes.PrevNote();
  Parts(board).Tools.SetTool(tcSelect);
  Click({130, 120});
  ASSERT_FALSE(board.Selection().Empty());
  Settle();

  QSignalSpy replaced(&board, &TBoard::BackBufferReplaced);
  for (bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "previous");
    replaced.clear();
    rig.host.Shown.clear();
    rig.host.UpdateNowCalls = 0;
    if (next) Parts(board).Notes.NextNote();
    else Parts(board).Notes.PrevNote();
    Settle();
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_TRUE(rig.host.Shown.empty());
    EXPECT_EQ(rig.host.UpdateNowCalls, 0);
    EXPECT_EQ(board.BackBuffer(), FullComposite());
  }
}

}  // namespace
}  // namespace inkora
