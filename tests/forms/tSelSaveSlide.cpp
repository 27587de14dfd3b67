// The save-note dialog: its fields as it opens, the name that refuses dots,
// its OK checks, and the board menu's "Save note" item.
#include "../engine/fakes.h"
#include "base/uLang.h"
#include "forms/board/uBoardWindow.h"
#include "forms/exchange/uSelSaveSlide.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// The choice the dialog opens with: the given folder, the name "noname", JPEG and the current note
// only.
TSaveNoteChoice Offered(const QString& folder) { return {folder, "noname", TNoteFileFormat::Jpg, false}; }

TEST(SelSlideSave, OpensWithItsTextsJpegTheCurrentNoteAndTheNameSelected) {
  QTemporaryDir dir;
  TfrmSelSlideSave form(Offered(dir.path()), 3);
  EXPECT_EQ(form.windowTitle(), Str(kSaveNoteTitle));
  EXPECT_EQ(form.gbSelFileType->title(), Str(kSaveNoteFormat));
  EXPECT_EQ(form.rbBmp->text(), Str(kSaveNoteBmp));
  EXPECT_EQ(form.rbPdf->text(), Str(kInkoraPdf));
  EXPECT_EQ(form.gbEntireSlide->text(), Str(kSaveNoteAll));
  EXPECT_EQ(form.btnOk->text(), Str(kCommonOk));
  EXPECT_EQ(form.btnCancel->text(), Str(kCommonCancel));
  EXPECT_TRUE(form.rbJpg->isChecked());
  EXPECT_TRUE(form.gbCurrSlide->isChecked());
  EXPECT_EQ(form.edtFolderName->text(), dir.path());
  // Focus and selection are checked only once the window is active, because before that no widget
  // holds the focus.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), form.edtFileName);
  EXPECT_EQ(form.edtFileName->selectedText(), "noname");

  // What the fields say is the choice.
  form.rbPdf->setChecked(true);
  form.gbEntireSlide->setChecked(true);
  const TSaveNoteChoice c = form.Choice();
  EXPECT_EQ(c.Format, TNoteFileFormat::Pdf);
  EXPECT_TRUE(c.AllNotes);
  EXPECT_EQ(c.FileName, "noname");
}

// The name refuses dots, typed or pasted; the folder takes any path, and OK
// uses it as typed: no new folder is offered for a path with dots.
TEST(SelSlideSave, TheNameRefusesDotsAndTheFolderTakesAnyPath) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("Kurs 2.1");
  ASSERT_TRUE(QDir().mkpath(folder));
  test::TRecordingHost prompts;
  TfrmSelSlideSave form(Offered("/tmp"), 1);
  form.SetPrompts(&prompts);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct Case {
    QLineEdit* Edit;
    QString Typed, Pasted;
  };
  // Typing "a.b" gives "ab" in the name and "a.b" in the folder. Pasting "c.d.e" at position 1
  // gives "a"+"cde"+"b" in the name, with the cursor at 1+3=4, and "a"+"c.d.e"+"b" in the folder,
  // with the cursor at 1+5=6.
  const Case cases[] = {{form.edtFileName, "ab", "acdeb"}, {form.edtFolderName, "a.b", "ac.d.e.b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Edit->objectName().toStdString());
    // The field is cleared and focused so the typed keys land in an empty field.
    c.Edit->clear();
    c.Edit->setFocus();
    QTest::keyClicks(c.Edit, "a.b");
    EXPECT_EQ(c.Edit->text(), c.Typed);
    QApplication::clipboard()->setText("c.d.e");
    c.Edit->setCursorPosition(1);
    c.Edit->paste();
    EXPECT_EQ(c.Edit->text(), c.Pasted);
    EXPECT_EQ(c.Edit->cursorPosition(), c.Edit == form.edtFileName ? 4 : 6);
  }

  form.edtFolderName->clear();
  form.edtFolderName->setFocus();
  // The folder is typed with a trailing slash, and Choice reports it without one. No question is
  // asked, because the folder exists.
  QTest::keyClicks(form.edtFolderName, folder + "/");
  form.edtFileName->setText("lesson");
  QTest::mouseClick(form.btnOk, Qt::LeftButton);
  EXPECT_TRUE(prompts.Questions.empty());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Choice().Folder, folder);
}

TEST(SelSlideSave, OkClosesOnlyWhenTheChecksPass) {
  QTemporaryDir dir;
  test::TRecordingHost prompts;
  // The offered folder ends in a separator, which OK drops, as shown after the overwrite question
  // below.
  TfrmSelSlideSave form(Offered(dir.path() + "/"), 2);
  form.SetPrompts(&prompts);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // No name: the message, the focus on the name, still open.
  form.edtFileName->clear();
  // An empty name gives exactly one message, and the dialog stays open and unaccepted.
  QTest::mouseClick(form.btnOk, Qt::LeftButton);
  EXPECT_EQ(prompts.Questions, std::vector<QString>{Str(kMsgNameAndFolderMissing)});
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(QApplication::focusWidget(), form.edtFileName);

  // The name exists: No keeps the dialog open, with the separator already dropped.
  form.edtFileName->setText("lesson");
  // A file with the name and the JPEG extension is created so that the overwrite question comes
  // up.
  ASSERT_TRUE(QFile(dir.filePath("lesson.jpg")).open(QIODevice::WriteOnly));
  // The prompt host is set to answer No to the next question.
  prompts.Answers = {TModalResult::No};
  QTest::mouseClick(form.btnOk, Qt::LeftButton);
  // back() is used because the earlier missing-name message is still in the list.
  EXPECT_EQ(prompts.Questions.back(), Str(kMsgOverwrite));
  EXPECT_EQ(form.edtFolderName->text(), dir.path());
  EXPECT_TRUE(form.isVisible());

  // Yes closes it with OK.
  prompts.Answers = {TModalResult::Yes};
  // Answering Yes to the same question accepts and hides the dialog.
  QTest::mouseClick(form.btnOk, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Choice().Folder, dir.path());
}

TEST(SelSlideSave, TheBoardMenuOffersSaveNoteAfterSaveAs) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  QStringList names;
  // Separators are skipped so that only named items are compared in order.
  for (QAction* a : form.BoardMenu()->actions())
    if (!a->isSeparator()) names << a->objectName();
  // Guards the first five names before they are compared.
  ASSERT_GE(names.size(), 5);
  EXPECT_EQ(names.mid(0, 5), (QStringList{"mnuNew", "mnuOpen", "mnuSave", "mnuSaveas", "mnuSaveNote"}));
  EXPECT_EQ(form.CommandAction(TCommandId::SaveNote)->text(), Str(kMenuSaveNote));
  // Ctrl+E is among the item's shortcuts.
  EXPECT_TRUE(form.CommandAction(TCommandId::SaveNote)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_E)));
}

}  // namespace
}  // namespace inkora
