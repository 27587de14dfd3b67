// Pictures placed as image objects: the fit, centring, the copy in the work
// folder, the load-picture command's three answers, and images moved and
// deleted like any object.
#include "engine/editing/uImagePlacing.h"
#include "../support/boardProbe.h"
#include "engine/zoom/uZoom.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/uCommands.h"
#include "../support/testFiles.h"
#include "selectRig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

TEST(FitImage, ShrinksWhatDoesNotFitKeepingItsProportions) {
  struct Case {
    QSize Picture, Form, Placed;
  };
  // Each case is picture, form and expected size, with the scale set by the tighter side. For
  // 3000x1000 in 1280x1024 the width gives 1280/3000, and 1000 at that scale is 426.7, rounded to
  // 427. For 800x2000 the height gives 1024/2000, and 800 becomes 409.6, so 410. The 640x480 case
  // shows a picture that already fits is not enlarged.
  for (const Case& c : std::vector<Case>{{{3000, 1000}, {1280, 1024}, {1280, 427}},
                                         {{800, 2000}, {1280, 1024}, {410, 1024}},
                                         {{640, 480}, {1280, 1024}, {640, 480}},
                                         {{2560, 3000}, {1280, 1024}, {874, 1024}},
                                         {{2560, 1500}, {1280, 1024}, {1280, 750}}}) {
    // The streamed picture size names the failing case in the test output.
    EXPECT_EQ(FitImage(c.Picture, c.Form), c.Placed) << c.Picture.width() << "x" << c.Picture.height();
  }
}

// Each test gets a fresh temporary folder holding work, cache and pictures/other, a board of
// test::kSelectBoard and the select tool.
class ImageTest : public test::SelectRig {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
    // pictures/other holds a second file with the same name as one in pictures.
    ASSERT_TRUE(QDir(dir.path()).mkpath("pictures/other"));
    Parts(board).Canvas.SetFormSize(test::kSelectBoard);
    board.SetBoardSize(test::kSelectBoard);
    // Pictures placed on the board are copied into the work folder, which WorkFiles counts.
    Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
    Parts(board).Notes.StartEmptyPresentation();
    Parts(board).Tools.SetTool(tcSelect);
  }
  // Writes a solid-colour PNG into pictures/ and returns its path. It uses EXPECT_TRUE because
  // gtest's ASSERT macros can only be used in functions returning void.
  QString Picture(const QString& name, QColor color, QSize size = {80, 40}) {
    const QString path = dir.filePath("pictures/" + name);
    EXPECT_TRUE(test::WriteAll(path, test::EncodedPicture(color, size, "PNG")));
    return path;
  }
  // Counts the files in the work folder whose names match a wildcard pattern.
  int WorkFiles(const QString& pattern) {
    return int(QDir(dir.filePath("work")).entryList({pattern}, QDir::Files).size());
  }
  QTemporaryDir dir;
};

TEST_F(ImageTest, APictureIsPlacedCentredCopiedOnceAndDrawnAtOnce) {
  const QString red = Picture("photo.png", Qt::red);
  TEditContext e = Parts(board).Edit;
  doc().SetModified(false);
  const int a = PlaceImage(e, kCentred, red);
  ASSERT_GE(a, 0);
  // The board is 400x300, so an 80x40 picture centred on it starts at ((400-80)/2, (300-40)/2) =
  // (160, 130).
  EXPECT_EQ(obj(a).Bounds, (TRectS{160, 130, 80, 40}));
  EXPECT_EQ(obj(a).Corners, RectCorners(obj(a).Bounds));
  EXPECT_EQ(obj(a).FileName, "photo.png");
  EXPECT_EQ(obj(a).BoardWidth, 400);
  EXPECT_TRUE(doc().ProjectState().Modified);
  // The note's centre lies inside the picture and is already red in the back buffer, with no
  // further repaint.
  EXPECT_EQ(board.BackBuffer().pixel(200, 150), QColor(Qt::red).rgb());

  // The same file again shares the copy; another picture of the same name gets its own.
  const int b = PlaceImage(e, {10, 10}, red);
  EXPECT_EQ(obj(b).FileName, "photo.png");
  EXPECT_EQ(obj(b).Bounds.X, 10);
  // Placing the same source file again reuses the existing copy rather than adding a second one.
  EXPECT_EQ(WorkFiles("photo*"), 1);
  const QString otherPath = dir.filePath("pictures/other/photo.png");
  ASSERT_TRUE(test::WriteAll(otherPath, test::EncodedPicture(Qt::blue, {80, 40}, "PNG")));
  const int c = PlaceImage(e, {300, 250}, otherPath);
  // A different file with the same name gets its own copy under another name in the work folder.
  EXPECT_NE(obj(c).FileName, "photo.png");
  EXPECT_EQ(WorkFiles("photo*"), 2);
  // Placing the blue picture leaves the red one drawn.
  EXPECT_EQ(board.BackBuffer().pixel(200, 150), QColor(Qt::red).rgb());
  EXPECT_EQ(board.BackBuffer().pixel(320, 260), QColor(Qt::blue).rgb());
}

TEST_F(ImageTest, APictureThatCannotBeReadIsReportedAndNothingIsAdded) {
  const QString broken = dir.filePath("pictures/broken.png");
  ASSERT_TRUE(test::WriteAll(broken, "not a picture"));
  const int before = doc().ObjCount();
  Parts(board).Tools.SetTool(tcPlaceImage);
  Parts(board).Tools.SetPendingImage(broken);
  // With the place-image tool, one press places the pending picture.
  board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 50);
  EXPECT_FALSE(board.Drawing());  // the press ends where it placed (or failed to)
  EXPECT_EQ(doc().ObjCount(), before);
  ASSERT_EQ(rig.host.Errors.size(), 1u);
  EXPECT_TRUE(rig.host.Errors[0].contains("broken.png"));
}

TEST_F(ImageTest, ImagesAreMovedTurnedAndDeletedLikeAnyObject) {
  Parts(board).Tools.SetTool(tcPlaceImage);
  Parts(board).Tools.SetPendingImage(Picture("p.png", Qt::green));
  board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 60);
  // The new object is the last one in the list.
  const int id = doc().ObjCount() - 1;
  ASSERT_EQ(obj(id).Kind, okImage);
  // A picture placed with the mouse starts at the press point rather than centred.
  EXPECT_EQ(obj(id).Bounds, (TRectS{50, 60, 80, 40}));
  Parts(board).Tools.SetTool(tcSelect);
  Click({90, 80});
  // The click at (90, 80) lies inside the picture and selects it. The drag of (100, 50) moves it
  // from (50, 60) to (150, 110).
  Drag({90, 80}, {190, 130});
  EXPECT_EQ(obj(id).Bounds, (TRectS{150, 110, 80, 40}));
  RunCommand(board, TCommandId::Delete);
  EXPECT_TRUE(obj(id).Deleted);
}

// Answering Yes makes each chosen picture the background of its own new note: the one note plus
// three gives four, and the last is current.
TEST_F(ImageTest, LoadingPicturesAsBackgroundsMakesANoteForEach) {
  const QStringList files{Picture("a.png", Qt::red), Picture("b.png", Qt::green), Picture("c.png", Qt::blue)};
  rig.host.FilesChoices.push_back(files);
  rig.host.Answers.push_back(TModalResult::Yes);
  ASSERT_TRUE(RunCommand(board, TCommandId::LoadImages));
  ASSERT_EQ(rig.host.OpenDialogs.size(), 1u);
  EXPECT_TRUE(rig.host.OpenDialogs[0].Filter.startsWith("All|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf"));
  ASSERT_EQ(rig.host.Questions.size(), 1u);
  EXPECT_EQ(rig.host.Questions[0], "Selected image is set as background for new note.");
  EXPECT_EQ(rig.host.QuestionButtons[0], uint32_t(mbYes | mbNo | mbCancel));
  ASSERT_EQ(doc().NoteCount(), 4);
  EXPECT_EQ(doc().CurNote(), 4);
  // Each new note shows its picture as its background (the note's last one blue).
  EXPECT_EQ(board.BackBuffer().pixel(200, 150), QColor(Qt::blue).rgb());
}

// Answering No places each picture centred on the current note. The 60x30 picture lands at (170,
// 135) and the 40x20 one at (180, 140). The tool returns to select, with only the first picture
// selected.
TEST_F(ImageTest, LoadingPicturesOntoTheNotePlacesThemCentredWithTheFirstSelected) {
  const QStringList files{Picture("a.png", Qt::red, {60, 30}), Picture("b.png", Qt::green, {40, 20})};
  rig.host.FilesChoices.push_back(files);
  rig.host.Answers.push_back(TModalResult::No);
  RunCommand(board, TCommandId::LoadImages);
  const int n = doc().ObjCount();
  EXPECT_EQ(obj(n - 2).Bounds, (TRectS{170, 135, 60, 30}));
  EXPECT_EQ(obj(n - 1).Bounds, (TRectS{180, 140, 40, 20}));
  EXPECT_EQ(board.Tools().CurTool(), tcSelect);
  EXPECT_EQ(Selected(), std::vector<int32_t>{n - 2});

  // Cancel, and a cancelled dialog, change nothing.
  rig.host.FilesChoices.push_back(files);
  rig.host.Answers.push_back(TModalResult::Cancel);
  RunCommand(board, TCommandId::LoadImages);
  // This second run has no queued file choice, so it stands for a dialog left without choosing.
  RunCommand(board, TCommandId::LoadImages);
  EXPECT_EQ(doc().ObjCount(), n);
  EXPECT_EQ(doc().NoteCount(), 1);
}

// Placed while zoomed, a picture lands centred in the part of the note the
// board shows, and never starts outside the note.
TEST_F(ImageTest, APicturePlacedWhileZoomedIsCentredInTheVisiblePartOfTheNote) {
  // At 200 % the note is 800x600 and the board shows the window from Scroll, of board size. With
  // scroll (300, 200) an 80x40 picture becomes 160x80, centred at (300+120, 200+110) = (420, 310).
  // A 400x300 picture fills the whole note, so it starts at (0, 0) whatever the scroll.
  struct Case {
    QSize Picture;
    QPoint Scroll;
    TRectS Placed;  // at 200 % the picture takes twice its size
  };
  const Case cases[] = {
      {{80, 40}, {0, 0}, {120, 110, 160, 80}},
      {{80, 40}, {300, 200}, {420, 310, 160, 80}},
      {{200, 100}, {400, 300}, {400, 350, 400, 200}},
      {{400, 300}, {0, 0}, {0, 0, 800, 600}},  // as big as the note: all of it
      {{400, 300}, {400, 300}, {0, 0, 800, 600}},
  };
  int k = 0;
  for (const Case& c : cases) {
    Parts(board).Zoom.ZoomCommand(zs200);
    Parts(board).Zoom.SetScroll(c.Scroll.x(), c.Scroll.y());
    ASSERT_EQ(board.Canvas().Window(), QRect(c.Scroll, test::kSelectBoard));
    TEditContext e = Parts(board).Edit;
    // A new file name for each case keeps every picture a fresh source.
    const int id = PlaceImage(e, kCentred, Picture(QString("z%1.png").arg(++k), Qt::red, c.Picture));
    ASSERT_GE(id, 0);
    EXPECT_EQ(obj(id).Bounds, c.Placed) << k;
    EXPECT_EQ(obj(id).BoardWidth, 800);
    // Going back to 100 % makes every case start from the same zoom.
    Parts(board).Zoom.ZoomTo100();
  }
}

}  // namespace
}  // namespace inkora
