/*
 * Tests the note collection of a board: starting a presentation, adding and inserting notes on
 * various papers, turning between notes, replacing a note's background and rebuilding the note
 * caches. Each test checks the document's note index, cache index and object list, and the
 * rendered back buffer. The fixture sets up work, cache and paper folders in a temporary
 * directory, writes flat-colour paper pictures and sizes the board to 400x300. It then starts an
 * empty presentation, so every test begins on one plain note. Failed loads are checked through the
 * errors the recording host collects.
 */
#include "engine/notes/uNoteCollection.h"
#include "engine/uBoard.h"
#include "engine/zoom/uZoom.h"
#include "fakes.h"
#include "../support/testFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

class NotesTest : public ::testing::Test {
 protected:
  // The folders must exist before SetFolders and StartEmptyPresentation, because starting writes
  // note 1's picture into the work folder, as the first test checks.
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("paper"));
    // Paper pictures in a lossless format under their .gif names: read by content.
    const std::pair<const char*, QColor> papers[] = {
        {"BlackBoard.gif", QColor(20, 70, 40)}, {"MusicNote.gif", QColor(250, 250, 240)},
        {"EnglishNote.gif", QColor(240, 240, 255)}, {"ManuScript_j.gif", QColor(255, 230, 230)},
        {"ManuScript_k.gif", QColor(230, 255, 230)}, {"GraphNote.gif", QColor(220, 235, 255)}};
    // Each paper is one flat colour, so a single sampled pixel shows which picture was drawn.
    for (const auto& [name, color] : papers) {
      QImage img(64, 36, QImage::Format_RGB32);
      img.fill(color);
      ASSERT_TRUE(img.save(dir.filePath(QString("paper/") + name), "PNG"));
    }
    // 400x300 is the size later expected as each object's BoardWidth and as the size of a stored
    // cache picture.
    board.SetBoardSize({400, 300});
    Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
    notes.StartEmptyPresentation();
  }

  // Draws a stroke on the current note, so it owns an object.
  int Scribble() {
    // The stroke runs from (50,50) to (150,90), and tests sample (150,90) to see it. The returned
    // index relies on the stroke being appended as the last object.
    Parts(board).Tools.SetTool(tcFreePen);
    Parts(board).Tools.SetPenWidth(5);
    board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 50);
    board.pbMouseMove(ssLeft, 150, 90);
    board.pbMouseUp(TMouseButton::Left, 0, 150, 90);
    return doc.ObjCount() - 1;
  }

  // Counts over the whole object list, all notes included, so tests can tell whether a turn
  // appended another okNoteChange event.
  int EventCount(uint8_t kind) const {
    return int(std::count_if(doc.ObjList().begin(), doc.ObjList().end(),
                             [&](const TDrawObj& o) { return o.Kind == kind; }));
  }

  // The object created last.
  const TDrawObj& Last() const { return doc.ObjList().back(); }

  // Declaration order matters: dir is built before rig, which takes its paper path, and the
  // references after rig point into it.
  QTemporaryDir dir;
  test::TBoardRig rig{TBoardSetup{.PaperFolder = dir.filePath("paper")}};
  TBoard& board = rig.board;
  test::TRecordingHost& host = rig.host;
  const TDocument& doc = board.Doc();
  TNoteCollection& notes = Parts(board).Notes;
};

// The key is "d_", seventeen digits and ".bmp". The cache index is still empty because note 1 has
// not been left yet. The two objects are the note's background and its change event.
TEST_F(NotesTest, ANewPresentationHasOnePlainNote) {
  ASSERT_EQ(notes.Count(), 1);
  EXPECT_EQ(doc.CurNote(), 1);
  const QString key = doc.NoteIndex()[0];
  EXPECT_TRUE(QRegularExpression("^d_\\d{17}\\.bmp$").match(key).hasMatch()) << key.toStdString();
  EXPECT_EQ(doc.CurNoteKey(), key);
  EXPECT_TRUE(QFileInfo::exists(doc.WorkFolder() + key));
  EXPECT_TRUE(doc.CacheIndex().isEmpty());
  ASSERT_EQ(doc.ObjCount(), 2);
  EXPECT_EQ(doc.ObjList()[0].Kind, okNoteBackground);
  EXPECT_EQ(doc.ObjList()[1].Kind, okNoteChange);
  for (const TDrawObj& o : doc.ObjList()) {
    EXPECT_EQ(o.NoteNo, 1);
    EXPECT_EQ(o.PlainNote, 1);
    EXPECT_EQ(o.NoteKey, key);
    EXPECT_EQ(o.BoardWidth, 400);
  }
  EXPECT_TRUE(notes.CanMoveAll());
  EXPECT_EQ(board.BackBuffer().pixel(10, 10), qRgb(255, 255, 255));
}

// Blackboard is the only paper here that keeps a "d_" key and allows move-all. Manuscript on the
// default rig draws the _k colour, while the rig with LangId 1041 draws the _j colour.
TEST_F(NotesTest, PaperKindsDrawTheirPictureAndNameTheirKey) {
  struct Case {
    int kind;
    QRgb pixel;
    bool dPrefix;
  };
  const Case cases[] = {{pkBlackboard, qRgb(20, 70, 40), true},      {pkMusicNote, qRgb(250, 250, 240), false},
                        {pkEnglishNote, qRgb(240, 240, 255), false}, {pkManuscript, qRgb(230, 255, 230), false},
                        {pkGraphNote, qRgb(220, 235, 255), false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(notes.NewNote(c.kind)) << c.kind;
    EXPECT_EQ(board.BackBuffer().pixel(200, 150), c.pixel) << c.kind;
    EXPECT_EQ(doc.CurNoteKey().startsWith("d_"), c.dPrefix) << c.kind;
    EXPECT_EQ(notes.CanMoveAll(), c.dPrefix) << c.kind;
    EXPECT_EQ(Last().PlainNote, 0);
  }
  {
    // Japanese systems get the Japanese grid.
    test::TBoardRig japanese{TBoardSetup{.PaperFolder = dir.filePath("paper"), .LangId = 1041}};
    // This rig has its own board and folders, so its note does not count toward the fixture's
    // notes.
    ASSERT_TRUE(QDir(dir.path()).mkpath("work_j"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache_j"));
    japanese.board.SetBoardSize({400, 300});
    Parts(japanese.board).Doc.SetFolders(dir.filePath("work_j") + "/", dir.filePath("cache_j") + "/");
    Parts(japanese.board).Notes.StartEmptyPresentation();
    ASSERT_TRUE(Parts(japanese.board).Notes.NewNote(pkManuscript));
    EXPECT_EQ(japanese.board.BackBuffer().pixel(200, 150), qRgb(255, 230, 230));
  }
  ASSERT_TRUE(notes.NewNote(pkManuscript));
  EXPECT_EQ(board.BackBuffer().pixel(200, 150), qRgb(230, 255, 230));
  // The total of seven is the first note, five from the loop and this manuscript note.
  EXPECT_EQ(notes.Count(), 7);
  EXPECT_EQ(doc.CurNote(), 7);

  // With the paper picture gone, NewNote fails, reports an error and leaves the count at 7.
  QFile::remove(dir.filePath("paper/GraphNote.gif"));
  EXPECT_FALSE(notes.NewNote(pkGraphNote));  // reported, nothing changed
  EXPECT_EQ(notes.Count(), 7);
  EXPECT_FALSE(host.Errors.empty());
}

// Inserting after note 3 makes a new note 4 and shifts the objects of the old notes 4 and 5 to 5
// and 6.
TEST_F(NotesTest, ANoteInsertedInTheMiddleRenumbersTheLaterNotes) {
  for (int i = 0; i < 4; ++i) notes.NewNote(pkPlainNote);  // five notes, the last shown
  // Because of the comma operator, PrevNote runs first, moving from note 5 to note 4, before
  // Scribble draws there.
  const int onFour = (notes.PrevNote(), Scribble());      // note 4
  notes.NextNote();
  const int onFive = Scribble();
  notes.PrevNote();
  notes.PrevNote();
  ASSERT_EQ(doc.CurNote(), 3);

  ASSERT_TRUE(notes.NewNote(pkPlainNote));
  EXPECT_EQ(doc.CurNote(), 4);
  EXPECT_EQ(notes.Count(), 6);
  EXPECT_EQ(doc.ObjList()[onFour].NoteNo, 5);
  EXPECT_EQ(doc.ObjList()[onFive].NoteNo, 6);
  EXPECT_TRUE(doc.CurNoteKey().startsWith("d_"));
  // The index is zero-based, so [3] is the inserted note 4. Its cache picture is written at once.
  EXPECT_EQ(doc.CacheIndex()[3], doc.NoteIndex()[3]);  // its cache picture is named by its key
  EXPECT_TRUE(QFileInfo::exists(doc.CacheFolder() + doc.NoteIndex()[3]));
}

// Note 1's cache entry is stored when NewNote leaves it. Note 2's entry appears only when it is
// left, under a name that does not start with "d_".
TEST_F(NotesTest, AnAppendedNoteGetsItsCachePictureWhenFirstLeft) {
  ASSERT_TRUE(notes.NewNote(pkPlainNote));
  EXPECT_EQ(doc.CacheIndex().size(), 1);  // note 1's, stored when it was left
  notes.PrevNote();
  ASSERT_EQ(doc.CacheIndex().size(), 2);
  EXPECT_FALSE(doc.CacheIndex()[1].startsWith("d_"));
  EXPECT_TRUE(QFileInfo::exists(doc.CacheFolder() + doc.CacheIndex()[1]));
}

// Turning past either end appends no change event and keeps the current note.
TEST_F(NotesTest, TurningShowsEachNoteAsItWasLeftAndStopsAtTheEnds) {
  Scribble();
  ASSERT_TRUE(notes.NewNote(pkBlackboard));
  const int changes = EventCount(okNoteChange);
  notes.NextNote();  // already on the last note
  EXPECT_EQ(doc.CurNote(), 2);
  EXPECT_EQ(EventCount(okNoteChange), changes);

  notes.PrevNote();
  EXPECT_EQ(doc.CurNote(), 1);
  // The stroke drawn before leaving note 1 is shown again when turning back to it.
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(150, 90)));  // the stroke is back
  EXPECT_EQ(Last().Kind, okNoteChange);
  EXPECT_EQ(Last().NoteNo, 1);
  const int afterPrev = EventCount(okNoteChange);
  notes.PrevNote();  // already on note 1
  EXPECT_EQ(EventCount(okNoteChange), afterPrev);

  notes.NextNote();
  EXPECT_EQ(board.BackBuffer().pixel(200, 150), qRgb(20, 70, 40));
  EXPECT_EQ(doc.CurNoteKey(), doc.NoteIndex()[1]);
}

// Zooming to 200% doubles the canvas to 800x600. Leaving the note resets the zoom to 1.0 and
// stores the picture at 400x300.
TEST_F(NotesTest, LeavingAZoomedNoteStoresItAtActualSize) {
  ASSERT_TRUE(notes.NewNote(pkPlainNote));
  Parts(board).Zoom.ZoomCommand(zs200);
  ASSERT_EQ(board.Canvas().Size(), QSize(800, 600));
  notes.PrevNote();
  EXPECT_EQ(board.Canvas().ZoomFactor(), 1.0f);
  const QImage stored(doc.CacheFolder() + doc.CacheIndex()[1]);
  EXPECT_EQ(stored.size(), QSize(400, 300));
  EXPECT_EQ(board.BackBuffer().size(), QSize(400, 300));
}

// The new background gets a key without a "d" prefix, the old work file is deleted and move-all
// ends. The existing strokes keep their note number.
TEST_F(NotesTest, ANewBackgroundReplacesTheKeyAndEndsMoveAll) {
  const int stroke = Scribble();
  QImage pic(200, 100, QImage::Format_RGB32);
  pic.fill(Qt::red);
  ASSERT_TRUE(pic.save(dir.filePath("photo.jpg"), "PNG"));
  const QString oldKey = doc.CurNoteKey();

  notes.SetNoteBackground(dir.filePath("photo.jpg"));
  const QString key = doc.NoteIndex()[0];
  EXPECT_NE(key, oldKey);
  EXPECT_FALSE(key.startsWith("d"));
  EXPECT_FALSE(QFileInfo::exists(doc.WorkFolder() + oldKey));
  EXPECT_TRUE(QFileInfo::exists(doc.WorkFolder() + key));
  EXPECT_EQ(doc.ObjList()[0].NoteKey, key);
  EXPECT_FALSE(notes.CanMoveAll());
  // Smaller than the note: centred at its own size on white; the stroke on top.
  EXPECT_EQ(board.BackBuffer().pixel(250, 120), qRgb(255, 0, 0));
  EXPECT_EQ(board.BackBuffer().pixel(200, 250), qRgb(255, 255, 255));
  EXPECT_EQ(board.BackBuffer().pixel(50, 150), qRgb(255, 255, 255));
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(150, 90)));
  EXPECT_EQ(doc.ObjList()[stroke].NoteNo, 1);

  // A file that cannot be read leaves the key as it was and reports an error.
  notes.SetNoteBackground(dir.filePath("missing.png"));  // reported, nothing changed
  EXPECT_EQ(doc.NoteIndex()[0], key);
  EXPECT_FALSE(host.Errors.empty());
}

// After a rebuild, the cache names equal the note keys. Only two files remain, so the earlier
// cache pictures under other names are gone.
TEST_F(NotesTest, RebuildRendersEveryNoteFromItsBackgroundAndObjects) {
  Scribble();
  ASSERT_TRUE(notes.NewNote(pkBlackboard));
  notes.PrevNote();
  notes.RebuildNoteCaches();
  EXPECT_EQ(doc.CacheIndex(), doc.NoteIndex());
  const QImage first(doc.CacheFolder() + doc.NoteIndex()[0]);
  const QImage second(doc.CacheFolder() + doc.NoteIndex()[1]);
  EXPECT_TRUE(test::IsDark(first.pixel(150, 90)));
  EXPECT_EQ(second.pixel(150, 90), qRgb(20, 70, 40));
  EXPECT_EQ(QDir(doc.CacheFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(NotesTest, ABackgroundThatCannotBeReadIsSaidOnceNotHiddenAsAWhiteNote) {
  ASSERT_TRUE(notes.NewNote(pkPlainNote));
  // The caches are rebuilt in on-demand mode, so turning to note 1 must read its damaged work
  // picture.
  notes.RebuildNoteCaches(TNoteCollection::CacheOnDemand);
  // Note 1's picture is damaged: no reader can decode it.
  ASSERT_TRUE(test::WriteAll(doc.WorkFolder() + doc.NoteIndex()[0], "not a picture at all"));
  // The errors are cleared so the count below measures only the turn.
  host.Errors.clear();
  notes.PrevNote();
  ASSERT_EQ(doc.CurNote(), 1);
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_TRUE(host.Errors[0].contains(doc.NoteIndex()[0])) << host.Errors[0].toStdString();
  // The note still shows, white, and turning back to it does not ask again.
  EXPECT_EQ(board.BackBuffer().pixel(10, 10), qRgb(255, 255, 255));
  // Leaving and returning to note 1 does not report the damage a second time.
  notes.NextNote();
  notes.PrevNote();
  EXPECT_EQ(host.Errors.size(), 1u);
}

// Each field of the stamp is zero-padded: year, month, day, hour, minute, second, then three
// digits of milliseconds. LangId 1041 picks the _j manuscript and 1042 the _k one, and a plain
// note has no paper file.
TEST(StampName, IsSeventeenDigitsOfLocalTime) {
  EXPECT_EQ(StampName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89))), "20260304050607089");
  EXPECT_EQ(PaperFileName(pkManuscript, 1041), "ManuScript_j.gif");
  EXPECT_EQ(PaperFileName(pkManuscript, 1042), "ManuScript_k.gif");
  EXPECT_EQ(PaperFileName(pkPlainNote, 1033), "");
}

}  // namespace
}  // namespace inkora
