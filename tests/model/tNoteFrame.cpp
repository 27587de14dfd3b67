// A note's size and its picture's place: the board the note was made on,
// the picture fitted into it; and what earlier versions drew on a picture
// note shown at the picture's own size, moved onto the picture.
#include "model/uNoteFrame.h"

#include <gtest/gtest.h>

namespace inkora {
namespace {

TDrawObj PageObject(int note, QSize board, bool deleted = false) {
  TDrawObj o;
  o.Kind = okNoteBackground;
  o.NoteNo = note;
  o.BoardWidth = board.width();
  o.BoardHeight = board.height();
  o.Deleted = deleted;
  return o;
}

TEST(NoteFrame, TheNoteHasItsBoardsSizeAndThePictureIsFittedIn) {
  const QSize board(640, 360), none;
  const struct {
    const char* What;
    std::vector<TDrawObj> Objects;
    QSize Picture, Size;
    QRect Place;
  } cases[] = {
      {"a 4:3 picture smaller than the board", {PageObject(1, board)}, {400, 300}, board, {120, 30, 400, 300}},
      {"a 4:3 photo larger than the board", {PageObject(1, board)}, {1600, 1200}, board, {80, 0, 480, 360}},
      {"a paper page of the board's size", {PageObject(1, board)}, board, board, {0, 0, 640, 360}},
      {"a page made on a larger screen", {PageObject(1, {1280, 720})}, {1280, 720}, {1280, 720}, {0, 0, 1280, 720}},
      {"a picture that cannot be read", {PageObject(1, board)}, none, board, {}},
      {"no page object: the picture's size", {PageObject(2, board)}, {800, 600}, {800, 600}, {0, 0, 800, 600}},
      {"only a deleted page object", {PageObject(1, board, true)}, {800, 600}, {800, 600}, {0, 0, 800, 600}},
      {"a page object without a size", {PageObject(1, {-1, -1})}, {800, 600}, {800, 600}, {0, 0, 800, 600}},
      {"neither: the fallback", {}, none, {320, 200}, {}},
      {"a page object asking too much", {PageObject(1, {100000, 50000})}, {16384, 8192}, {8192, 4096},
       {0, 0, 8192, 4096}},
  };
  for (const auto& c : cases) {
    const TNoteFrame frame = NoteFrame(c.Objects, 1, c.Picture, {320, 200});
    EXPECT_EQ(frame.Size, c.Size) << c.What;
    EXPECT_EQ(frame.Picture, c.Place) << c.What;
  }
}

TEST(NoteFrame, OnlyWhatWasDrawnOnThePictureAloneIsMovedOntoIt) {
  const QSize note(640, 360), photo(1600, 1200);
  auto drawnOn = [](QSize board) {
    TDrawObj o;
    o.Kind = okLine;
    o.NoteNo = 1;
    o.BoardWidth = board.width();
    o.BoardHeight = board.height();
    return o;
  };
  EXPECT_TRUE(DrawnOnPictureAlone(drawnOn(photo), photo, note));
  EXPECT_TRUE(DrawnOnPictureAlone(drawnOn({1920, 1440}), photo, note));   // at 120 %
  EXPECT_FALSE(DrawnOnPictureAlone(drawnOn(note), photo, note));          // on the board
  EXPECT_FALSE(DrawnOnPictureAlone(drawnOn({1280, 720}), photo, note));   // on the board at 200 %
  EXPECT_FALSE(DrawnOnPictureAlone(drawnOn({800, 600}), photo, note));    // pasted from a smaller note
  EXPECT_FALSE(DrawnOnPictureAlone(drawnOn(note), note, note));           // a paper page
  EXPECT_FALSE(DrawnOnPictureAlone(drawnOn({1280, 720}), {1280, 720}, note));  // the picture fills the note
  TDrawObj page = drawnOn(photo);
  page.Kind = okNoteBackground;
  EXPECT_FALSE(DrawnOnPictureAlone(page, photo, note));

  // A line from the photo's centre to its bottom right corner, and a stroke
  // across its top left quarter, land on the photo where the note shows it
  // (480 x 360 at x 80); what was drawn on the board stays.
  std::vector<TDrawObj> objects{PageObject(1, note), drawnOn(photo), drawnOn(photo), drawnOn(note)};
  for (size_t i = 0; i < objects.size(); ++i) objects[i].ObjId = int32_t(i);
  objects[1].P1 = objects[1].OrgP1 = objects[1].LineP1 = {800, 600};
  objects[1].P2 = objects[1].OrgP2 = objects[1].LineP2 = {1600, 1200};
  objects[1].Bounds = objects[1].OrgBounds = {800, 600, 800, 600};
  objects[1].Corners = objects[1].OrgCorners = RectCorners(objects[1].Bounds);
  objects[2].Kind = okFreePen;
  objects[3].P1 = {10, 20};
  std::vector<TPoints> samples(2);
  samples[0].ObjId = samples[1].ObjId = 2;
  samples[0].Pt = samples[0].OrgPt = {0, 0};
  samples[1].Pt = samples[1].OrgPt = {400, 300};
  EXPECT_EQ(ReframePictureNotes(objects, samples, 1, [&](int n) { return n == 1 ? photo : QSize(); }), 2);
  EXPECT_EQ(objects[1].P1, QPoint(320, 180));
  EXPECT_EQ(objects[1].P2, QPoint(560, 360));
  EXPECT_EQ(objects[1].LineP2, QPoint(560, 360));
  EXPECT_FLOAT_EQ(objects[1].Bounds.X, 320);
  EXPECT_FLOAT_EQ(objects[1].Bounds.Width, 240);
  EXPECT_FLOAT_EQ(objects[1].Corners[2].Y, 360);
  EXPECT_EQ(QSize(objects[1].BoardWidth, objects[1].BoardHeight), note);
  EXPECT_EQ(samples[0].Pt, QPoint(80, 0));
  EXPECT_EQ(samples[1].Pt, QPoint(200, 90));
  EXPECT_EQ(samples[1].OrgPt, QPoint(200, 90));
  EXPECT_EQ(objects[3].P1, QPoint(10, 20));
  // Done once: the moved objects now have the note's board, and a note
  // drawn on at 100 % and at 200 % does not even have its picture read.
  int asked = 0;
  objects.push_back(drawnOn({1280, 720}));
  objects.back().ObjId = int32_t(objects.size() - 1);
  EXPECT_EQ(ReframePictureNotes(objects, samples, 1, [&](int) { ++asked; return photo; }), 0);
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace inkora
