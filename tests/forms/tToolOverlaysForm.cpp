// The board form shows the tools' overlays over the note: what the form
// paints is BackBuffer with the current tool's overlay on top.
#include "engine/uBoard.h"
#include "../support/boardProbe.h"
#include "forms/board/uBoardWindow.h"
#include "forms/board/uPaintBox.h"
#include "model/uSettings.h"
#include "../support/mouseEvents.h"
#include "../support/pictureChecks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace inkora {
namespace {

using test::ChangedBox;
using test::send;

TEST(FigureForm, TheBandShowsOverTheNoteWhileDraggingAndGoesWithAShortLine) {
  for (QRgb note : {qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
    SCOPED_TRACE(testing::Message() << std::hex << note);
    TSettings settings;
    TBoardWindow window(settings);
    TfrmCanvas& form = window.Form();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The form has placed the board and made its bitmap; the note is painted
    // in one colour so the band must stand out from it.
    TBoard& board = form.Board();
    Parts(board).Tools.SetTool(tcLine);
    Parts(board).Canvas.BackBuffer().fill(note);
    const int objects = board.Doc().ObjCount();
    QWidget* pb = form.PaintBox();
    pb->repaint();

    send(pb, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(pb, QEvent::MouseMove, {300, 100}, Qt::NoButton, Qt::LeftButton);
    const QImage during = pb->grab().toImage();
    int contrast = 0;  // pixels of the band's row that stand out from the note
    for (int x = 120; x <= 280; ++x)
      if ((during.pixel(x, 100) & 0xFFFFFF) != (note & 0xFFFFFF)) ++contrast;
    EXPECT_GE(contrast, 40);
    EXPECT_EQ(during.pixel(200, 110), note);
    EXPECT_EQ(board.BackBuffer().pixel(200, 100), note);

    // Back to within ten pixels of the press: nothing is created.
    send(pb, QEvent::MouseMove, {108, 104}, Qt::NoButton, Qt::LeftButton);
    send(pb, QEvent::MouseButtonRelease, {108, 104}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(board.Doc().ObjCount(), objects);
    const QImage after = pb->grab().toImage();
    EXPECT_TRUE(ChangedBox(after.copy(80, 80, 240, 40), note).isEmpty());
    form.close();
  }
}

}  // namespace
}  // namespace inkora
