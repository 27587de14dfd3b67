// A lesson of picture notes on a 16:9 board, each with a red stroke on a
// green mark of its 4:3 picture, and the check that a picture of a note
// shows the stroke on the mark.
#pragma once

#include "engine/notes/uNoteCollection.h"
#include "boardProbe.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"

#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace inkora::test {

inline constexpr QSize kPictureBoard(640, 360);  // 16:9

inline bool IsMark(QRgb c) { return qGreen(c) > 120 && qRed(c) < 100 && qBlue(c) < 100; }
inline bool IsRedInk(QRgb c) { return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110; }

inline QRect BoxOf(const QImage& img, bool (*match)(QRgb)) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (match(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// The red stroke lies on the green mark: its ink is inside the mark (give or
// take the edge of its pen) and centred on it.
inline void ExpectOnMark(const QImage& img, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_FALSE(img.isNull());
  const QRect mark = BoxOf(img, IsMark), ink = BoxOf(img, IsRedInk);
  ASSERT_FALSE(mark.isEmpty()) << "no mark";
  ASSERT_FALSE(ink.isEmpty()) << "no ink";
  const int slack = 2 + mark.width() / 10;
  EXPECT_TRUE(mark.adjusted(-slack, -slack, slack, slack).contains(ink))
      << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " off the mark "
      << mark.x() << "," << mark.y() << " " << mark.width() << "x" << mark.height();
  EXPECT_LE(std::abs(ink.center().x() - mark.center().x()), mark.width() / 4);
  EXPECT_LE(std::abs(ink.center().y() - mark.center().y()), mark.height() / 4);
}

// A grey picture with a green square around (3/4, 1/4) of it.
inline QString MarkedPicture(const QString& path, QSize size, int markSide) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(qRgb(190, 190, 210));
  QPainter g(&picture);
  const QPoint centre(size.width() * 3 / 4, size.height() / 4);
  g.fillRect(QRect(centre - QPoint(markSide / 2, markSide / 2), QSize(markSide, markSide)), QColor(0, 200, 0));
  g.end();
  EXPECT_TRUE(picture.save(path));
  return path;
}

// A short red stroke across the middle of the mark as the board shows it.
inline void DrawOnMark(TBoard& board) {
  const QRect mark = BoxOf(board.BackBuffer(), IsMark);
  ASSERT_FALSE(mark.isEmpty());
  const QPoint c = mark.center();
  Parts(board).Tools.SetColorIndex(9);  // red
  Parts(board).Tools.SetPenWidth(3);
  board.pbMouseDown(TMouseButton::Left, ssLeft, c.x() - 5, c.y());
  board.pbMouseMove(ssLeft, c.x(), c.y());
  board.pbMouseUp(TMouseButton::Left, 0, c.x() + 5, c.y());
}

// On a fresh presentation of a board of kPictureBoard's size, three notes
// written to project: note 1 a 4:3 picture smaller than the board (shown at
// its own size), note 2 a large 4:3 photo (shrunk into the board), both
// drawn on while the lesson runs; note 3 the same photo with a stroke as
// earlier versions stored it when it was drawn on the reopened note, which
// then had the photo's own size: on the photo's mark, in the photo's pixels.
inline void MakePictureLesson(TBoard& board, const QString& folder, const QString& project) {
  const struct {
    QSize Picture;
    int Mark;
  } pictures[] = {{{400, 300}, 40}, {{1600, 1200}, 120}};
  for (size_t i = 0; i < std::size(pictures); ++i) {
    if (i > 0) {
      ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
    }
    Parts(board).Notes.SetNoteBackground(MarkedPicture(folder + QString("/picture%1.png").arg(i + 1),
                                                  pictures[i].Picture, pictures[i].Mark));
    ASSERT_EQ(board.BackBuffer().size(), kPictureBoard);
    DrawOnMark(board);
    ExpectOnMark(board.BackBuffer(), "on the board, note " + std::to_string(i + 1));
  }
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  Parts(board).Notes.SetNoteBackground(MarkedPicture(folder + "/picture3.png", {1600, 1200}, 120));
  TDrawObj o;
  o.Kind = okFreePen;
  o.DrawClass = dcStroke;
  o.NoteNo = 3;
  o.BoardWidth = 1600;
  o.BoardHeight = 1200;
  o.Color = 0x0000FF;  // red
  o.Width = 3;
  o.Bounds = o.OrgBounds = {1180, 300, 40, 0};
  o.Corners = o.OrgCorners = RectCorners(o.Bounds);
  const int id = Parts(board).Doc.AppendObject(o);
  for (const QPoint p : {QPoint(1180, 300), QPoint(1200, 300), QPoint(1220, 300)}) {
    TPoints s;
    s.PtKind = p.x() == 1180 ? pkFirst : p.x() == 1220 ? pkLast : pkMiddle;
    s.Pt = s.OrgPt = s.SparePt = p;
    Parts(board).Doc.AppendSample(id, s);
  }
  ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);
}

}  // namespace inkora::test
