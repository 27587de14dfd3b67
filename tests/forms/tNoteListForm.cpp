// The note list dialog: it opens at once with blank frames that fill in as
// thumbnails arrive, deletes and moves notes as the teacher answers, hides
// what a recording forbids, and opens from the bar's button.
#include "../engine/fakes.h"
#include "../engine/strokedNotes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "forms/board/uBoardWindow.h"
#include "forms/notes/uNoteList.h"
#include "forms/toolbars/uDockedBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace inkora {
namespace {

using R = TModalResult;

// Each test gets five stroked notes in a temporary folder, their thumbnails cached, and a fresh
// note-list session over the board's note and project parts.
class NoteListFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure while building the notes ends SetUp, and gtest then skips the test body.
    ASSERT_NO_FATAL_FAILURE(test::MakeStrokedNotes(board, dir.filePath("base"), 5));
    // Cached thumbnails let the dialog load rows from files; the first test removes one to force
    // composing.
    Parts(board).Notes.StoreNoteCache(5);
    // Made here rather than in a member initializer because it needs the notes built above.
    session = std::make_unique<TNoteListSession>(parts, Parts(board).Notes, Parts(board).Project);
  }

  QStringList Captions(const TfrmNoteList& f) const {
    QStringList c;
    // Row texts of lv1 in display order.
    for (int i = 0; i < f.lv1->count(); ++i) c << f.lv1->item(i)->text();
    return c;
  }
  static QImage Icon(const TfrmNoteList& f, int i) {
    // Rendered at kNoteThumbSize and converted to RGB32, so two icons compare pixel by pixel
    // whatever their source format.
    return f.lv1->item(i)->icon().pixmap(kNoteThumbSize).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Centre of a row in lv1's viewport coordinates, used as a click or drop point.
  static QPoint Center(const TfrmNoteList& f, int i) { return f.lv1->visualItemRect(f.lv1->item(i)).center(); }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::TRecordingHost& host = rig.host;
  const TDocument& doc = board.Doc();
  // Members initialise in declaration order, so rig, board and doc exist before this context is
  // taken by value; session stays empty until SetUp.
  TNoteListContext parts = Parts(board).NoteList;
  std::unique_ptr<TNoteListSession> session;
};

TEST_F(NoteListFormTest, OpensAtOnceAndComposesMissingThumbnails) {
  // Note 2's thumbnail file: entry 1 of the cache index, appended to the cache folder.
  const QString cache = doc.CacheFolder() + doc.CacheIndex()[1];
  ASSERT_TRUE(QFile::remove(cache));
  TfrmNoteList f(*session);
  // The captions exist right after construction, before the dialog is shown or any thumbnail is
  // composed.
  EXPECT_EQ(Captions(f), (QStringList{"Note1", "Note2", "Note3", "Note4", "Note5"}));
  EXPECT_EQ(f.size(), QSize(771, 645));
  EXPECT_EQ(f.windowTitle(), Str(kNoteListTitle));
  EXPECT_EQ(f.btnDel->text(), Str(kNoteListDelete));
  EXPECT_EQ(f.btnClose->text(), Str(kCommonClose));
  EXPECT_EQ(f.btnDel->geometry(), QRect(604, 612, 75, 25));
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_TRUE(f.btnDel->isVisible());
  // Polls up to ten seconds for the background composing to finish; the file is expected back
  // afterwards.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.ThumbnailsPending() == 0; }, 10000));
  EXPECT_TRUE(QFileInfo::exists(cache));
  // Note 2's stroke (y = 100 of 240) shows in its framed thumbnail.
  const QImage two = Icon(f, 1);
  // The top-left pixel is the black frame; (160, 100) lies on the stroke and (160, 10) above it.
  EXPECT_EQ(two.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_NE(two.pixel(160, 100), two.pixel(160, 10));
  // Must match a thumbnail rendered straight from the restored cache file at 320 by 240.
  EXPECT_EQ(two, NoteThumbnail(doc, 2, cache, rig.settings, {320, 240}));
}

TEST_F(NoteListFormTest, DeleteRecaptionsAndADropMovesTheThumbnail) {
  TfrmNoteList f(*session);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.ThumbnailsPending() == 0; }, 10000));
  // Kept to show that thumbnails travel with their notes, not with row positions.
  const QImage third = Icon(f, 2), fifth = Icon(f, 4);

  f.lv1->item(1)->setSelected(true);
  f.lv1->item(3)->setSelected(true);
  // Notes 2 and 4 are selected, and a single Yes confirms deleting both.
  host.Answers = {R::Yes};
  QTest::mouseClick(f.btnDel, Qt::LeftButton);
  // After deleting, the rows read with a space, unlike the captions on opening, and the old fifth
  // note's thumbnail sits in row 3.
  EXPECT_EQ(Captions(f), (QStringList{"Note 1", "Note 2", "Note 3"}));
  EXPECT_EQ(Icon(f, 2), fifth);
  EXPECT_EQ(doc.NoteCount(), 3);
  EXPECT_TRUE(f.isVisible());

  // Onto itself: refused, nothing asked; onto note 3: moved there.
  EXPECT_FALSE(f.lv1DragOver(0, Center(f, 0)));
  f.lv1DragDrop(0, Center(f, 0));
  EXPECT_EQ(host.Questions.size(), 1u);
  EXPECT_TRUE(f.lv1DragOver(0, Center(f, 2)));
  const QImage first = Icon(f, 0);
  host.Answers = {R::Yes};
  // Note 1 onto row 3: the others shift up, so row 1 shows the old third thumbnail and row 3 the
  // old first, current and selected.
  f.lv1DragDrop(0, Center(f, 2));
  EXPECT_EQ(host.Questions.back(), Str(kMsgReorderNotes));
  EXPECT_EQ(Captions(f), (QStringList{"Note1", "Note2", "Note3"}));
  EXPECT_EQ(Icon(f, 0), third);
  EXPECT_EQ(Icon(f, 2), first);
  EXPECT_EQ(f.lv1->currentRow(), 2);
  EXPECT_TRUE(f.lv1->item(2)->isSelected());
}

TEST_F(NoteListFormTest, WhileRecordingDeleteIsHiddenAndDropsRefusedButDoubleClickJumps) {
  // Set before the dialog is constructed.
  Parts(board).Clock.SetRecState(rsRecording);
  TfrmNoteList f(*session);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_FALSE(f.btnDel->isVisible());
  EXPECT_FALSE(f.lv1DragOver(0, Center(f, 2)));
  f.lv1DragDrop(0, Center(f, 2));
  EXPECT_TRUE(host.Questions.empty());
  // The single click selects row 2 first; the double-click then jumps to note 2, accepts the
  // dialog and hides it.
  QTest::mouseClick(f.lv1->viewport(), Qt::LeftButton, {}, Center(f, 1));
  QTest::mouseDClick(f.lv1->viewport(), Qt::LeftButton, {}, Center(f, 1));
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(doc.CurNote(), 2);
}

TEST(NoteListBoard, TheBarButtonOpensTheListOfEveryNote) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.SetToolbarPos(1);
  QTemporaryDir dir;
  Parts(form.Board()).Project.Folders = TWorkFolders(dir.path() + "/");
  ASSERT_TRUE(Parts(form.Board()).Project.ResetProject());
  // A reset project has one note; this adds a second, matching the Note1 and Note2 the list should
  // show.
  ASSERT_TRUE(Parts(form.Board()).Notes.NewNote(pkPlainNote));
  TImageButton* button = form.Bar(false)->Button("btnPaperList");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), Str(kHintNoteList));
  // The zoom group follows the button.
  EXPECT_EQ(form.Bar(false)->Button("btnZoom")->x(), button->x() + button->width() + 4);

  QStringList seen;
  QWidget* activeAfterQuestion = nullptr;
  QString message;
  // Polls every 20 ms until a message box is the active modal widget, keeps its text and presses
  // OK; the std::function lets the lambda reschedule itself.
  std::function<void()> closeBox = [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text();
      box->button(QMessageBox::Ok)->click();
    } else {
      QTimer::singleShot(20, closeBox);
    }
  };
  // Runs inside the list's modal loop, which the button click below starts, polling until the list
  // is the active modal widget.
  std::function<void()> closeList = [&] {
    if (auto* list = qobject_cast<TfrmNoteList*>(QApplication::activeModalWidget())) {
      for (int i = 0; i < list->lv1->count(); ++i) seen << list->lv1->item(i)->text();
      // Delete with nothing selected: the board's message box, then the list
      // keeps its place above the board.
      QTimer::singleShot(0, closeBox);
      list->btnDel->click();
      QTest::qWaitFor([&] { return QApplication::activeWindow() != nullptr; }, 2000);
      activeAfterQuestion = QApplication::activeWindow();
      EXPECT_EQ(activeAfterQuestion, list);
      list->btnClose->click();
    } else {
      QTimer::singleShot(20, closeList);
    }
  };
  // Queued first, since the click opens the modal list and does not return until closeList closes
  // it.
  QTimer::singleShot(0, closeList);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(seen, (QStringList{"Note1", "Note2"}));
  EXPECT_EQ(message, Str(kMsgNoNoteSelected));
  // Opening and closing the list leaves the current note where it was.
  EXPECT_EQ(form.Board().Doc().CurNote(), 2);
}

// A project handed over by a second start while a dialog is open over the
// board waits, and opens once the dialog is closed.
TEST(NoteListBoard, AProjectHandedOverWhileADialogIsOpenOpensOnceItCloses) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTemporaryDir dir;
  TBoard& board = form.Board();
  Parts(board).Project.Folders = TWorkFolders(dir.path() + "/");
  ASSERT_TRUE(Parts(board).Project.ResetProject());
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  const QString other = dir.filePath("other.ikp");
  // The saved file holds two notes; resetting afterwards returns the board to one, so the count
  // shows when the hand-over lands.
  ASSERT_TRUE(Parts(board).Project.WriteProject(other).Ok);
  ASSERT_TRUE(Parts(board).Project.ResetProject());

  bool waited = false;
  // While the box is modal, the second start's request must wait, leaving HandOverWaiting true and
  // the board still at one note.
  std::function<void()> handOver = [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Parts(board).Project.OnFileFromSecondStart(scOpenFile, other);
      waited = Parts(board).Project.HandOverWaiting() && board.Doc().NoteCount() == 1;
      box->button(QMessageBox::Ok)->click();
    } else {
      QTimer::singleShot(20, handOver);
    }
  };
  QTimer::singleShot(0, handOver);
  // Blocks in the box's modal loop until handOver presses OK.
  Parts(board).Prompts.BoardMessageDlg("A question", TMsgDlgType::Information, mbOK);
  EXPECT_TRUE(waited);
  EXPECT_EQ(board.Doc().NoteCount(), 1);
  // The waiting project opens some time after the box closes, so the count is polled for up to
  // five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return board.Doc().NoteCount() == 2; }, 5000));
  // The opened project's path is stored absolute.
  EXPECT_EQ(board.Doc().ProjectState().ProjectPath, QFileInfo(other).absoluteFilePath());
  EXPECT_FALSE(Parts(board).Project.HandOverWaiting());
}

}  // namespace
}  // namespace inkora
