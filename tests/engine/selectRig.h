// A board with the select tool current and the pointer moves a teacher
// makes with it.
#pragma once

#include "engine/tools/uSelectTool.h"
#include "engine/uBoard.h"
#include "render/uNoteCompose.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkora::test {

inline constexpr QSize kSelectBoard(400, 300);

class SelectRig : public ::testing::Test {
 protected:
  void SetUp() override {
    board.SetBoardSize(kSelectBoard);
    Parts(board).Doc.SetCurrentNote(1);
    Parts(board).Tools.SetTool(tcSelect);
  }
  void Click(QPoint p, TShiftState mods = 0) {
    board.pbMouseDown(TMouseButton::Left, ssLeft | mods, p.x(), p.y());
    board.pbMouseUp(TMouseButton::Left, mods, p.x(), p.y());
  }
  // Press at from, move half way and on to to, release there.
  void Drag(QPoint from, QPoint to) { DragThrough(from, {(from + to) / 2, to}); }
  void DragThrough(QPoint from, std::initializer_list<QPoint> path) {
    board.pbMouseDown(TMouseButton::Left, ssLeft, from.x(), from.y());
    QPoint last = from;
    for (const QPoint& p : path) {
      board.pbMouseMove(ssLeft, p.x(), p.y());
      last = p;
    }
    board.pbMouseUp(TMouseButton::Left, 0, last.x(), last.y());
  }
  void Hover(QPoint p) { board.pbMouseMove(0, p.x(), p.y()); }
  // The handle the select tool found under the pointer last.
  int HoverHandle() const { return static_cast<const TSelectTool&>(board.Tool(tcSelect)).HoverHandle(); }
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> ids;
    for (const TSelObjInfo& s : board.Selection().SelList) ids.push_back(s.SelObj);
    return ids;
  }
  TDocument& doc() { return Parts(board).Doc; }
  // The current note composited whole from the document, as the board
  // would show it after a full redraw.
  QImage FullComposite() {
    QImage whole(board.BackBuffer().size(), QImage::Format_ARGB32_Premultiplied);
    CompositeNote(whole, board.Doc(), board.Doc().CurNote(),
                  {board.Settings(), board.Doc().WorkFolder(), board.Canvas().ZoomFactor()});
    return whole;
  }
  const TDrawObj& obj(int id) { return *board.Doc().Obj(id); }

  TBoardRig rig;
  TBoard& board = rig.board;
};

}  // namespace inkora::test
