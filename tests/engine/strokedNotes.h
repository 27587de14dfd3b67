// A fresh presentation of notes in a work area under base, each with one
// thick stroke drawn across it, lower down on each note than on the one
// before (note n at y = 20 + 40 n on a 320 x 240 board).
#pragma once

#include "engine/notes/uNoteCollection.h"
#include "../support/boardProbe.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace inkora::test {

// strokes[n] is note n's stroke (index 0 unused).
inline void MakeStrokedNotes(TBoard& board, const QString& base, int count, std::vector<int>* strokes = nullptr) {
  board.SetBoardSize({320, 240});
  Parts(board).Canvas.SetFormSize({320, 240});
  Parts(board).Project.Folders = TWorkFolders(base + "/");
  ASSERT_TRUE(QDir().mkpath(base));
  ASSERT_TRUE(Parts(board).Project.ResetProject());
  if (strokes) strokes->assign(size_t(count) + 1, -1);
  for (int n = 1; n <= count; ++n) {
    if (n > 1) ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
    const int y = 20 + 40 * n;
    Parts(board).Tools.SetPenWidth(6);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 40, y);
    board.pbMouseMove(ssLeft, 160, y);
    board.pbMouseUp(TMouseButton::Left, 0, 280, y);
    if (strokes) (*strokes)[size_t(n)] = board.Doc().ObjCount() - 1;
  }
  ASSERT_EQ(board.Doc().NoteCount(), count);
}

}  // namespace inkora::test
