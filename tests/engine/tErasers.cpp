// The object eraser, the area eraser and erase all, through the board's
// pointer entry points: whole objects are marked deleted, images never.
#include "engine/editing/uErasing.h"
#include "../support/boardProbe.h"
#include "render/uNoteCompose.h"
#include "../support/boardFixtures.h"
#include "selectRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkora {
namespace {

using test::AddFigure;
using test::AddStroke;

// The select rig's board size, handed to every AddStroke and AddFigure call below.
constexpr QSize kBoard = test::kSelectBoard;

// Adds two probes over the rig's document: the erase events it holds and the deleted flag of one
// object.
class EraserTest : public test::SelectRig {
 protected:
  // The erase events in the list, as (target, kind) in order.
  std::vector<int32_t> EraseTargets() {
    // Scans the whole object list, so erase events for every note are counted, in the order they
    // were appended; only okErase events count, so an okEraseAll event is left out.
    std::vector<int32_t> t;
    for (const TDrawObj& o : doc().ObjList())
      if (o.Kind == okErase) t.push_back(o.TargetId);
    return t;
  }
  // Any nonzero Deleted value counts as erased.
  bool Deleted(int id) { return obj(id).Deleted != 0; }
};

// The under stroke at y 150 and the over stroke at y 120 both cross the image's box from (100,
// 100) to (200, 200); only the over stroke was added after the image, so only it lies above it.
TEST_F(EraserTest, TheObjectEraserSparesImagesAndErasesWhatLiesOverThem) {
  const int under = AddStroke(doc(), {{120, 150}, {180, 150}}, kBoard);
  const int image = AddFigure(doc(), okImage, {100, 100, 100, 100}, kBoard);
  const int over = AddStroke(doc(), {{110, 120}, {190, 120}}, kBoard);
  Parts(board).Tools.SetTool(tcObjectEraser);

  Click({150, 150});  // the image is on top here: nothing happens
  EXPECT_FALSE(Deleted(under) || Deleted(image));
  EXPECT_TRUE(EraseTargets().empty());

  // Cleared so that the Modified check below proves the erase itself marked the project.
  doc().SetModified(false);
  Click({150, 120});
  EXPECT_TRUE(Deleted(over));
  EXPECT_FALSE(Deleted(image));
  ASSERT_EQ(EraseTargets(), std::vector<int32_t>{over});
  // The erase event is appended last, on the current note, with BoardWidth -1 and ObjId equal to
  // its own index.
  const TDrawObj& event = doc().ObjList().back();
  EXPECT_EQ(event.EventCode, okErase);
  EXPECT_EQ(event.NoteNo, 1);
  EXPECT_EQ(event.BoardWidth, -1);
  EXPECT_EQ(event.ObjId, doc().ObjCount() - 1);
  EXPECT_TRUE(doc().ProjectState().Modified);
  // One click erases one object: a second one there finds the image.
  Click({150, 120});
  // The over stroke is already marked deleted, so the second click reaches the image and appends
  // no second erase event.
  EXPECT_EQ(EraseTargets().size(), 1u);
}

// Outline figures are erased only when the band meets their outline, filled ones also from inside,
// strokes when the band holds one of their samples, and images never.
TEST_F(EraserTest, TheAreaEraserErasesWhatItsBandTouches) {
  struct Case {
    const char* Name;
    std::function<int(TDocument&)> Make;
    QPoint From, To;
    bool Erased;
  };
  // The figure box is 50, 50, 300, 200: the inner band (150, 100)-(250, 200) stays clear of every
  // edge, while (30, 100)-(80, 200) crosses the left edge at x 50.
  const std::vector<Case> cases = {
      {"a band inside an outline rectangle", [](TDocument& d) { return AddFigure(d, okRectangle, {50, 50, 300, 200}, kBoard); },
       {150, 100}, {250, 200}, false},
      {"a band inside an outline ellipse", [](TDocument& d) { return AddFigure(d, okEllipse, {50, 50, 300, 200}, kBoard); },
       {150, 100}, {250, 200}, false},
      {"a band across an outline rectangle's edge",
       [](TDocument& d) { return AddFigure(d, okRectangle, {50, 50, 300, 200}, kBoard); }, {30, 100}, {80, 200}, true},
      {"a band inside a filled rectangle",
       [](TDocument& d) { return AddFigure(d, okFilledRectangle, {50, 50, 300, 200}, kBoard); }, {150, 100}, {250, 200},
       true},
      {"a band round one sample of a stroke",
       [](TDocument& d) { return AddStroke(d, {{20, 20}, {200, 150}, {380, 280}}, kBoard); }, {190, 140}, {210, 160},
       true},
      {"a band over an image", [](TDocument& d) { return AddFigure(d, okImage, {50, 50, 300, 200}, kBoard); },
       {10, 10}, {390, 290}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an empty document on note 1, so ids and erase events belong to this
    // case alone.
    doc().Clear();
    doc().SetCurrentNote(1);
    const int id = c.Make(doc());
    Parts(board).Tools.SetTool(tcAreaEraser);
    Drag(c.From, c.To);
    EXPECT_EQ(Deleted(id), c.Erased);
    EXPECT_EQ(EraseTargets(), c.Erased ? std::vector<int32_t>{id} : std::vector<int32_t>{});
  }
}

TEST_F(EraserTest, AnErasedAreaLooksAsAFullCompositeOfWhatIsLeft) {
  // Stroke i has its middle sample at (35 + 30i, 200): the band's x range 100..190 holds i = 3, 4
  // and 5 (x 125, 155, 185), while i = 2 and i = 6 (x 95 and 215) fall outside it.
  for (int i = 0; i < 12; ++i) AddStroke(doc(), {{20 + 30 * i, 40}, {35 + 30 * i, 200}, {20 + 30 * i, 260}}, kBoard, 4);
  // The back buffer holds all twelve strokes before the erase, so the comparison below tests what
  // the erase repainted.
  board.Redraw(true, false);
  Parts(board).Tools.SetTool(tcAreaEraser);
  rig.host.Shown.clear();
  Drag({100, 190}, {190, 210});  // round the middle samples of three strokes
  EXPECT_EQ(EraseTargets().size(), 3u);
  // The erase leaves no holes where strokes crossed: the back buffer matches a composite of the
  // remaining objects built from scratch.
  EXPECT_EQ(board.BackBuffer(), FullComposite());
}

TEST_F(EraserTest, EraseAllLeavesImagesAndAddsOneEvent) {
  const int image = AddFigure(doc(), okImage, {10, 10, 50, 50}, kBoard);
  const int stroke = AddStroke(doc(), {{100, 100}, {150, 150}}, kBoard);
  const int line = AddFigure(doc(), okLine, {200, 200, 50, 50}, kBoard);
  // A copy of the stroke moved to note 2 shows that EraseAll touches only the current note.
  TDrawObj other = obj(stroke);
  other.NoteNo = 2;
  const int elsewhere = doc().AppendObject(other);
  // Counted so the check below proves exactly one object was appended.
  const int before = doc().ObjCount();
  TEditContext e = Parts(board).Edit;
  EraseAll(e);
  EXPECT_FALSE(Deleted(image));
  EXPECT_TRUE(Deleted(stroke) && Deleted(line));
  EXPECT_FALSE(Deleted(elsewhere));
  ASSERT_EQ(doc().ObjCount(), before + 1);
  EXPECT_EQ(doc().ObjList().back().Kind, okEraseAll);
  EXPECT_EQ(doc().ObjList().back().NoteNo, 1);
  // EraseAll records a single okEraseAll event rather than one okErase event per object.
  EXPECT_TRUE(EraseTargets().empty());
}

}  // namespace
}  // namespace inkora
