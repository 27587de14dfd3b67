// The print dialog: its texts, the printers in order with the chosen one
// selected, the range fields enabled only with "Select notes", and the board
// menu's "Print note" that opens it.
#include "forms/board/uBoardWindow.h"
#include "../support/boardProbe.h"
#include "forms/exchange/uPrintNotes.h"
#include "base/uLang.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// Builds a dialog request from the printer names, the index of the printer to preselect and the
// note count that bounds the range fields.
TPrintDialogRequest request(QStringList printers, int index, int notes) {
  TPrintDialogRequest r;
  r.Printers = std::move(printers);
  r.PrinterIndex = index;
  r.NoteCount = notes;
  return r;
}

// Both range fields must share one enabled state; a mismatch fails the test through EXPECT_EQ, and
// the first field's state is returned either way.
bool rangeEnabled(const TfrmPrint& form) {
  EXPECT_EQ(form.edtFirstPage->isEnabled(), form.edtLastPage->isEnabled());
  return form.edtFirstPage->isEnabled();
}

TEST(PrintForm, ListsThePrintersAndTheNotesWithTheCurrentNoteChosen) {
  // Three printers with index 1 and five notes: "Lab" is preselected, the fields span notes 1 to
  // 5, and "Print current note" is checked.
  TfrmPrint form(request({"Office", "Lab", "Hall"}, 1, 5));
  EXPECT_EQ(form.windowTitle(), Str(kPrintTitle));
  EXPECT_EQ(form.gbSelPrint->title(), Str(kPrintGroup));
  EXPECT_EQ(form.lblPrint->text(), Str(kPrintPrinter));
  EXPECT_EQ(form.rbCurPage->text(), Str(kPrintCurrentNote));
  EXPECT_EQ(form.rbEntirePage->text(), Str(kPrintAll));
  EXPECT_EQ(form.rbSelPage->text(), Str(kPrintSelectNotes));
  EXPECT_EQ(form.btnOk->text(), Str(kCommonOk));
  EXPECT_EQ(form.btnCancel->text(), Str(kCommonCancel));

  // Asserted so that the loop below never reads an item the combo box lacks.
  ASSERT_EQ(form.cbPrinters->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.cbPrinters->itemText(i), QStringList({"Office", "Lab", "Hall"})[i]);
  EXPECT_EQ(form.cbPrinters->currentIndex(), 1);
  EXPECT_TRUE(form.rbCurPage->isChecked());
  EXPECT_TRUE(form.btnOk->isEnabled());
  // Each field's bounds are 1 and NoteCount, and they open at those bounds: first 1, last 5.
  for (QSpinBox* field : {form.edtFirstPage, form.edtLastPage}) {
    EXPECT_EQ(field->minimum(), 1);
    EXPECT_EQ(field->maximum(), 5);
  }
  EXPECT_EQ(form.edtFirstPage->value(), 1);
  EXPECT_EQ(form.edtLastPage->value(), 5);

  // With nothing touched, Choice reports the current note on the preselected printer.
  const TPrintChoice c = form.Choice();
  EXPECT_EQ(c.Range, TPrintRange::Current);
  EXPECT_EQ(c.PrinterIndex, 1);
}

TEST(PrintForm, TheRangeFieldsFollowSelectNotes) {
  TfrmPrint form(request({"Office"}, 0, 4));
  form.show();
  EXPECT_FALSE(rangeEnabled(form));
  // Only clicking "Select notes" enables the fields.
  form.rbSelPage->click();
  EXPECT_TRUE(rangeEnabled(form));
  // Both 2 and 3 lie within 1 to 4, so Choice hands them back unchanged.
  form.edtFirstPage->setValue(2);
  form.edtLastPage->setValue(3);
  TPrintChoice c = form.Choice();
  EXPECT_EQ(c.Range, TPrintRange::Selected);
  EXPECT_EQ(c.First, 2);
  EXPECT_EQ(c.Last, 3);
  // "Print current note" greys them again; so does "Print all".
  form.rbCurPage->click();
  EXPECT_FALSE(rangeEnabled(form));
  form.rbSelPage->click();
  form.rbEntirePage->click();
  EXPECT_FALSE(rangeEnabled(form));
  EXPECT_EQ(form.Choice().Range, TPrintRange::All);
  // The fields keep to the notes there are.
  form.edtLastPage->setValue(9);
  EXPECT_EQ(form.edtLastPage->value(), 4);
}

TEST(PrintForm, WithoutPrintersNothingCanBeConfirmed) {
  // An empty printer list leaves OK disabled, while Cancel stays enabled so the dialog can still
  // be closed.
  TfrmPrint form(request({}, 0, 1));
  EXPECT_EQ(form.cbPrinters->count(), 0);
  EXPECT_FALSE(form.btnOk->isEnabled());
  EXPECT_TRUE(form.btnCancel->isEnabled());
}

TEST(PrintForm, TheBoardMenuItemOpensTheDialogAndHandsBackTheChoice) {
  TSettings settings;
  TBoardWindow window(settings);
  TfrmCanvas& form = window.Form();
  // Asserted before the action is used, since a null action would be dereferenced below.
  QAction* item = form.CommandAction(TCommandId::PrintNote);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->objectName(), "mnuPrintNote");
  EXPECT_EQ(item->text(), Str(kMenuPrintNote));
  EXPECT_TRUE(item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_P)));
  const QList<QAction*> menu = form.BoardMenu()->actions();
  const qsizetype at = menu.indexOf(item);
  // Greater than 0 means the item is in the menu and not its first entry; it must also come after
  // "Save As".
  ASSERT_GT(at, 0);
  EXPECT_GT(at, menu.indexOf(form.CommandAction(TCommandId::SaveAs)));
  // Recording greys the item, and stopping enables it again.
  Parts(form.Board()).Clock.SetRecState(rsRecording);
  EXPECT_FALSE(item->isEnabled());
  Parts(form.Board()).Clock.SetRecState(rsStopped);
  EXPECT_TRUE(item->isEnabled());

  // The dialog is answered as a user would: all notes on the last printer.
  bool answered = false;
  // A zero-delay single shot runs once an event loop spins, which is inside the modal dialog
  // opened below. It picks printer 2 and "Print all", then clicks OK. If no modal dialog is found,
  // answered stays false and the check after the call fails.
  QTimer::singleShot(0, &form, [&] {
    auto* dialog = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->cbPrinters->setCurrentIndex(2);
    dialog->rbEntirePage->click();
    dialog->btnOk->click();
    answered = true;
  });
  TPrintChoice choice;
  // PrintDialog returns true on OK and fills choice from the dialog's fields.
  ASSERT_TRUE(window.Prompts().PrintDialog(request({"Office", "Lab", "Hall"}, 0, 3), choice));
  EXPECT_TRUE(answered);
  EXPECT_EQ(choice.PrinterIndex, 2);
  EXPECT_EQ(choice.Range, TPrintRange::All);
}

}  // namespace
}  // namespace inkora
