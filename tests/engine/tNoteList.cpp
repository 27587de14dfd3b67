// The note list: deleting, reordering and jumping through the session, the
// close rule, the recording restrictions and thumbnails made on demand.
#include "engine/notes/uNoteList.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "fakes.h"
#include "strokedNotes.h"
#include "../support/boardFixtures.h"
#include "../support/markedLanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace inkora {
namespace {

using R = TModalResult;
using TDel = TNoteListSession::TDeleteResult;

class NoteListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five notes, each with one stroke lower down than the note before.
    std::vector<int> strokes;
    ASSERT_NO_FATAL_FAILURE(test::MakeStrokedNotes(board, dir.filePath("base"), 5, &strokes));
    for (int n = 1; n <= 5; ++n) {
      stroke[n] = strokes[size_t(n)];
      keys << doc.NoteIndex()[n - 1];
    }
  }

  // Runs the note list with this script as the teacher's actions.
  void Visit(std::function<void(TNoteListSession&)> script) {
    host.NoteListScript = std::move(script);
    ASSERT_TRUE(RunCommand(board, TCommandId::NoteList));
  }
  int NoteOf(int objId) const { return doc.Obj(objId)->NoteNo; }
  bool Deleted(int objId) const { return doc.Obj(objId)->Deleted != 0; }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::TRecordingHost& host = rig.host;
  const TDocument& doc = board.Doc();
  int stroke[6] = {};
  QStringList keys;
};

TEST_F(NoteListTest, DeletingNotesTwoAndFourRenumbersTheRestAndRemovesTheirFiles) {
  QStringList caches;
  const int objects = doc.ObjCount();
  Visit([&](TNoteListSession& s) {
    caches = doc.CacheIndex();
    ASSERT_EQ(caches.size(), 5);  // the note shown was stored before the list opened
    host.Answers = {R::No, R::Yes};
    EXPECT_EQ(s.Delete({1, 3}), TDel::Nothing);  // No: nothing goes
    EXPECT_EQ(doc.NoteCount(), 5);
    EXPECT_EQ(s.Delete({3, 1}), TDel::Deleted);
    EXPECT_TRUE(s.NotesChanged());
  });
  EXPECT_EQ(host.Questions, (std::vector<QString>{Str(kMsgDeleteSelectedNote), Str(kMsgDeleteSelectedNote)}));
  EXPECT_EQ(host.QuestionButtons.back(), uint32_t(mbYes | mbNo));
  EXPECT_EQ(doc.NoteIndex(), (QStringList{keys[0], keys[2], keys[4]}));
  EXPECT_EQ(doc.CacheIndex(), (QStringList{caches[0], caches[2], caches[4]}));
  for (int k : {1, 3}) {
    EXPECT_FALSE(QFileInfo::exists(doc.WorkFolder() + keys[k]));
    EXPECT_FALSE(QFileInfo::exists(doc.CacheFolder() + caches[k]));
  }
  for (int k : {0, 2, 4}) EXPECT_TRUE(QFileInfo::exists(doc.WorkFolder() + keys[k]));
  // The former note 5 is note 3; the strokes of the notes that went are
  // deleted; nothing is appended but the board's own note events.
  EXPECT_EQ(NoteOf(stroke[5]), 3);
  EXPECT_EQ(NoteOf(stroke[3]), 2);
  EXPECT_TRUE(Deleted(stroke[2]) && Deleted(stroke[4]));
  EXPECT_FALSE(Deleted(stroke[1]) || Deleted(stroke[3]) || Deleted(stroke[5]));
  EXPECT_EQ(doc.ObjCount(), objects);
  EXPECT_TRUE(doc.ProjectState().Modified);
  // Nothing clicked: note 1 is shown afterwards.
  EXPECT_EQ(doc.CurNote(), 1);
  EXPECT_EQ(doc.CurNoteKey(), keys[0]);
  EXPECT_EQ(NoteListCaption(2, true), "Note 3");
  EXPECT_EQ(NoteListCaption(2, false), "Note3");
}

TEST(NoteListCaptions, ComeFromTheStringTable) {
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  EXPECT_EQ(NoteListCaption(2, false), "<100>Note3");
  EXPECT_EQ(NoteListCaption(2, true), "<101>Note 3");
}

TEST_F(NoteListTest, DeleteWithNoneOrAllSelected) {
  Visit([&](TNoteListSession& s) {
    EXPECT_EQ(s.Delete({}), TDel::Nothing);
    host.Answers = {R::No};
    EXPECT_EQ(s.Delete({0, 1, 2, 3, 4}), TDel::Nothing);
  });
  EXPECT_EQ(host.Questions, (std::vector<QString>{Str(kMsgNoNoteSelected), Str(kMsgDeleteAllNotes)}));
  EXPECT_EQ(host.QuestionButtons, (std::vector<uint32_t>{mbOK, mbYes | mbNo}));
  EXPECT_EQ(doc.NoteCount(), 5);

  const QString oldWork = doc.WorkFolder() + keys[2];
  host.Answers = {R::Yes};
  Visit([&](TNoteListSession& s) { EXPECT_EQ(s.Delete({4, 3, 2, 1, 0}), TDel::DeletedAll); });
  // A new presentation with one plain note.
  ASSERT_EQ(doc.NoteCount(), 1);
  EXPECT_TRUE(doc.NoteIndex()[0].startsWith("d_"));
  ASSERT_EQ(doc.ObjCount(), 2);
  EXPECT_EQ(doc.ObjList()[0].Kind, okNoteBackground);
  EXPECT_EQ(doc.CurNote(), 1);
  EXPECT_FALSE(QFileInfo::exists(oldWork));
}

TEST_F(NoteListTest, DroppingNoteOneOnNoteThreeGivesTheOrderTwoThreeOne) {
  // A stroke erased on note 2 keeps its number when the notes move.
  for (int i = 0; i < 3; ++i) Parts(board).Notes.PrevNote();
  ASSERT_EQ(doc.CurNote(), 2);
  const int32_t erased = stroke[2];
  Parts(board).Doc.MarkDeleted(std::span(&erased, 1));
  const int extra = test::AddFigure(Parts(board).Doc, okRectangle, {10, 10, 30, 30});  // note 1

  Visit([&](TNoteListSession& s) {
    // Onto itself or outside the list: nothing is asked.
    EXPECT_FALSE(s.CanDrop(0, 0));
    EXPECT_FALSE(s.Drop(0, 0));
    EXPECT_FALSE(s.Drop(0, 7));
    EXPECT_TRUE(host.Questions.empty());
    host.Answers = {R::No, R::Yes};
    EXPECT_TRUE(s.CanDrop(0, 2));
    EXPECT_FALSE(s.Drop(0, 2));
    EXPECT_EQ(doc.NoteIndex(), keys);
    EXPECT_TRUE(s.Drop(0, 2));
  });
  EXPECT_EQ(host.Questions, (std::vector<QString>{Str(kMsgReorderNotes), Str(kMsgReorderNotes)}));
  EXPECT_EQ(doc.NoteIndex(), (QStringList{keys[1], keys[2], keys[0], keys[3], keys[4]}));
  EXPECT_EQ(NoteOf(stroke[1]), 3);
  EXPECT_EQ(NoteOf(extra), 3);
  EXPECT_EQ(NoteOf(stroke[3]), 2);
  EXPECT_EQ(NoteOf(stroke[4]), 4);
  EXPECT_EQ(NoteOf(stroke[2]), 2);  // deleted: keeps its number
  ASSERT_EQ(doc.CacheIndex().size(), 5);
  // The board stays at its place in the list: note 2 is now the former note 3.
  EXPECT_EQ(doc.CurNote(), 2);
  EXPECT_EQ(doc.CurNoteKey(), keys[2]);
  EXPECT_TRUE(doc.ProjectState().Modified);
}

TEST_F(NoteListTest, WhileRecordingNotesStayButDoubleClickStillJumps) {
  Parts(board).Clock.SetRecState(rsRecording);
  Parts(board).Clock.SetRecClock(12.5);
  const int objects = doc.ObjCount(), lowered = host.Lowered, raised = host.Raised;
  Visit([&](TNoteListSession& s) {
    EXPECT_FALSE(s.CanEdit());
    EXPECT_EQ(s.Delete({1}), TDel::Nothing);
    EXPECT_FALSE(s.CanDrop(0, 2));
    EXPECT_FALSE(s.Drop(0, 2));
    EXPECT_TRUE(s.DoubleClick(1));
  });
  EXPECT_TRUE(host.Questions.empty());
  EXPECT_EQ(doc.NoteIndex(), keys);
  EXPECT_EQ(doc.CurNote(), 2);
  // The note shown after the dialog is announced as a note change.
  ASSERT_EQ(doc.ObjCount(), objects + 1);
  const TDrawObj& event = doc.ObjList().back();
  EXPECT_EQ(event.Kind, okNoteChange);
  EXPECT_EQ(event.NoteNo, 2);
  EXPECT_EQ(event.NoteKey, keys[1]);
  EXPECT_DOUBLE_EQ(event.Time, 12.5);
  EXPECT_EQ(event.BoardWidth, 320);

  // Without a recording no event is added.
  Parts(board).Clock.SetRecState(rsStopped);
  Visit([](TNoteListSession&) {});
  EXPECT_EQ(doc.ObjCount(), objects + 1);
  EXPECT_EQ(host.Lowered, lowered + 2);
  EXPECT_EQ(host.Raised, raised + 2);
}

TEST_F(NoteListTest, AfterDeletionsTheClickedOrJumpedNoteIsShown) {
  // The last item clicked, the last two notes deleted: the new last note.
  host.Answers = {R::Yes};
  Visit([&](TNoteListSession& s) {
    s.Click(4);
    EXPECT_EQ(s.Delete({3, 4}), TDel::Deleted);
  });
  EXPECT_EQ(doc.NoteCount(), 3);
  EXPECT_EQ(doc.CurNote(), 3);
  EXPECT_EQ(doc.CurNoteKey(), keys[2]);
  // The board shows note 3: its stroke, not note 5's.
  EXPECT_NE(board.BackBuffer().pixel(160, 20 + 40 * 3), board.BackBuffer().pixel(160, 5));
  EXPECT_EQ(board.BackBuffer().pixel(160, 20 + 40 * 5), board.BackBuffer().pixel(160, 5));

  // The first item clicked, the last note deleted: note 1, not the place the board had.
  host.Answers = {R::Yes};
  Visit([&](TNoteListSession& s) {
    s.Click(0);
    EXPECT_EQ(s.Delete({2}), TDel::Deleted);
  });
  EXPECT_EQ(doc.NoteCount(), 2);
  EXPECT_EQ(doc.CurNote(), 1);

  // A jump after a deletion wins over the click.
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  host.Answers = {R::Yes};
  Visit([&](TNoteListSession& s) {
    s.Click(0);
    EXPECT_EQ(s.Delete({0}), TDel::Deleted);
    EXPECT_TRUE(s.DoubleClick(1));
  });
  EXPECT_EQ(doc.CurNote(), 2);

  // Without deletions the board keeps the note it had.
  Visit([&](TNoteListSession& s) { s.Click(0); });
  EXPECT_EQ(doc.CurNote(), 2);
}

TEST_F(NoteListTest, ANoteWithoutCachePictureGetsItsThumbnailComposed) {
  Visit([&](TNoteListSession&) {});
  const QString cache = doc.CacheFolder() + doc.CacheIndex()[1];
  const QImage stored = NoteThumbnail(doc, 2, cache, rig.settings, {320, 240});
  ASSERT_TRUE(QFile::remove(cache));

  const QImage made = NoteThumbnail(doc, 2, cache, rig.settings, {320, 240});
  ASSERT_EQ(made.size(), kNoteThumbSize);
  EXPECT_TRUE(QFileInfo::exists(cache));  // stored for the next visit
  EXPECT_EQ(made, NoteThumbnail(doc, 2, cache, rig.settings, {320, 240}));
  // The same stroke as the picture the board stored (drawn live, so edges may differ).
  const QRect ink = test::InkBox(made.copy(1, 1, 318, 238)), storedInk = test::InkBox(stored.copy(1, 1, 318, 238));
  ASSERT_FALSE(ink.isEmpty());
  for (int d : {ink.left() - storedInk.left(), ink.top() - storedInk.top(), ink.right() - storedInk.right(),
                ink.bottom() - storedInk.bottom()})
    EXPECT_LE(std::abs(d), 2) << d;
  // A black frame, the stroke of note 2 (y = 100 of 240) inside it.
  EXPECT_EQ(made.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(made.pixel(319, 120), qRgb(0, 0, 0));
  EXPECT_NE(made.pixel(160, 100), made.pixel(160, 10));

  // Through the worker threads: every note arrives; nothing after a Stop.
  ASSERT_TRUE(QFile::remove(cache));
  TNoteThumbnails thumbs(doc, rig.settings, {320, 240});
  std::map<int, QImage> got;
  QObject::connect(&thumbs, &TNoteThumbnails::Ready, [&](int i, const QImage& img) { got[i] = img; });
  thumbs.Request({0, 1, 2, 3, 4});
  ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs.Pending() == 0; }, 10000));
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1], made);
  got.clear();
  thumbs.Request({0, 1});
  thumbs.Stop();
  QTest::qWait(50);
  EXPECT_TRUE(got.empty());
}

// A project handed over by a second start while the list is open waits
// until the list closes: the list keeps working on the notes it shows, and
// the handed-over project opens afterwards.
TEST_F(NoteListTest, AProjectHandedOverWhileTheListIsOpenWaitsUntilItCloses) {
  const QString other = dir.filePath("other.ikp");
  {
    test::TBoardRig second;
    ASSERT_NO_FATAL_FAILURE(test::MakeStrokedNotes(second.board, dir.filePath("second"), 2));
    ASSERT_TRUE(Parts(second.board).Project.WriteProject(other).Ok);
  }
  int loaded = 0;
  QObject::connect(&board.Doc(), &TDocument::Changed,
                   [&](const TDocChange& c) { loaded += c.Kind == TChangeKind::Loaded; });
  // Yes: delete the chosen note; No: do not save before the other opens.
  host.Answers = {R::Yes, R::No};
  Visit([&](TNoteListSession& s) {
    s.Thumbnails().Request({0, 1, 2, 3, 4});
    Parts(board).Project.OnFileFromSecondStart(scOpenFile, other);
    EXPECT_TRUE(Parts(board).Project.HandOverWaiting());
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(doc.NoteIndex(), keys);
    EXPECT_EQ(s.Delete({1}), TDel::Deleted);
    EXPECT_EQ(doc.NoteIndex(), (QStringList{keys[0], keys[2], keys[3], keys[4]}));
  });
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(Parts(board).Project.HandOverWaiting());
  EXPECT_EQ(host.Questions.back(), Str(kMsgSaveChanges));
  EXPECT_EQ(doc.NoteCount(), 2);
  EXPECT_EQ(doc.ProjectState().ProjectPath, QFileInfo(other).absoluteFilePath());
  EXPECT_FALSE(doc.ProjectState().Modified);
}

// The thumbnail workers read the document: any change of it stops them
// before it is made, and nothing they made arrives afterwards.
TEST_F(NoteListTest, AChangeOfTheDocumentStopsTheThumbnailWorkersFirst) {
  // Without cache pictures every thumbnail is composed from the document.
  for (const QString& name : doc.CacheIndex()) QFile::remove(doc.CacheFolder() + name);
  TNoteThumbnails thumbs(doc, rig.settings, {320, 240});
  int got = 0;
  QObject::connect(&thumbs, &TNoteThumbnails::Ready, [&](int, const QImage&) { ++got; });
  thumbs.Request({0, 1, 2, 3, 4});
  ASSERT_EQ(thumbs.Pending(), 5);
  // A new presentation empties the lists the workers read.
  ASSERT_TRUE(Parts(board).Project.ResetProject());
  EXPECT_EQ(thumbs.Pending(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(got, 0);
  // Requested again, they are made from the document as it is now.
  thumbs.Request({0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs.Pending() == 0; }, 10000));
  EXPECT_EQ(got, 1);
}

}  // namespace
}  // namespace inkora
