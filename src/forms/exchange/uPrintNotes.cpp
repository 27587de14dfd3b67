/*
 * Builds the modal print dialog from a request and reads the user's answer back. The constructor
 * fills the printer list, the three range choices and the two note fields. The radio buttons'
 * clicks enable the note fields only while the selected-notes choice is made. Choice then reports
 * the printer index, the range kind and both field values.
 */
#include "forms/exchange/uPrintNotes.h"

#include "base/uLang.h"
#include "forms/shell/uLangForms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace inkora {

TfrmPrint::TfrmPrint(const TPrintDialogRequest& request, QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmPrint");
  setWindowTitle(Str(kPrintTitle));
  setModal(true);
  ApplyFont(this);

  gbSelPrint = new QGroupBox(Str(kPrintGroup), this);
  gbSelPrint->setObjectName("gbSelPrint");
  lblPrint = new QLabel(Str(kPrintPrinter), gbSelPrint);
  lblPrint->setObjectName("lblPrint");
  cbPrinters = new QComboBox(gbSelPrint);
  cbPrinters->setObjectName("cbPrinters");
  cbPrinters->addItems(request.Printers);
  // An empty printer list leaves no current index (currentIndex is -1), and OK is disabled below;
  // otherwise the asked-for index is clamped, so 7 with three printers selects the last one, index
  // 2.
  if (!request.Printers.isEmpty())
    cbPrinters->setCurrentIndex(std::clamp(request.PrinterIndex, 0, int(request.Printers.size()) - 1));
  lblPrint->setBuddy(cbPrinters);

  rbCurPage = new QRadioButton(Str(kPrintCurrentNote), gbSelPrint);
  rbCurPage->setObjectName("rbCurPage");
  rbEntirePage = new QRadioButton(Str(kPrintAll), gbSelPrint);
  rbEntirePage->setObjectName("rbEntirePage");
  rbSelPage = new QRadioButton(Str(kPrintSelectNotes), gbSelPrint);
  rbSelPage->setObjectName("rbSelPage");
  rbCurPage->setChecked(true);

  // At least one note is assumed, so a note count of 0 still gives fields with the range 1..1
  // rather than an empty range.
  const int count = std::max(1, request.NoteCount);
  auto makeField = [&](const char* name, int value) {
    auto* field = new QSpinBox(gbSelPrint);
    field->setObjectName(name);
    field->setRange(1, count);
    field->setValue(value);
    return field;
  };
  edtFirstPage = makeField("edtFirstPage", 1);
  // The fields start out spanning every note, from 1 to count.
  edtLastPage = makeField("edtLastPage", count);
  lblTilde = new QLabel(QStringLiteral("~"), gbSelPrint);
  lblTilde->setObjectName("lblTilde");

  auto* range = new QHBoxLayout;
  range->addWidget(rbSelPage);
  range->addWidget(edtFirstPage);
  range->addWidget(lblTilde);
  range->addWidget(edtLastPage);
  range->addStretch();
  auto* group = new QGridLayout(gbSelPrint);
  group->addWidget(lblPrint, 0, 0);
  group->addWidget(cbPrinters, 0, 1);
  group->addWidget(rbCurPage, 1, 0, 1, 2);
  group->addWidget(rbEntirePage, 2, 0, 1, 2);
  group->addLayout(range, 3, 0, 1, 2);
  group->setColumnStretch(1, 1);

  btnOk = new QPushButton(Str(kCommonOk), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnOk->setEnabled(!request.Printers.isEmpty());
  btnCancel = new QPushButton(Str(kCommonCancel), this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbSelPrint);
  layout->addLayout(buttons);

  connect(rbSelPage, &QRadioButton::clicked, this, &TfrmPrint::rbSelPageClick);
  connect(rbCurPage, &QRadioButton::clicked, this, &TfrmPrint::rbCurPageClick);
  // All notes, like the current note, needs no range, so it shares the handler that disables the
  // fields.
  connect(rbEntirePage, &QRadioButton::clicked, this, &TfrmPrint::rbCurPageClick);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The current note is checked at start, so the range fields begin disabled to match.
  EnableRange(false);
  setMinimumWidth(360);
}

void TfrmPrint::EnableRange(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(edtFirstPage), static_cast<QWidget*>(lblTilde),
                     static_cast<QWidget*>(edtLastPage)})
    w->setEnabled(enabled);
}

void TfrmPrint::rbSelPageClick() { EnableRange(true); }
void TfrmPrint::rbCurPageClick() { EnableRange(false); }

TPrintChoice TfrmPrint::Choice() const {
  TPrintChoice c;
  c.PrinterIndex = cbPrinters->currentIndex();
  // Selected takes precedence over All, and Current is the fallback when neither of them is
  // checked.
  c.Range = rbSelPage->isChecked()      ? TPrintRange::Selected
            : rbEntirePage->isChecked() ? TPrintRange::All
                                        : TPrintRange::Current;
  // First and Last are returned for every range kind, including Current and All.
  c.First = edtFirstPage->value();
  c.Last = edtLastPage->value();
  return c;
}

}  // namespace inkora
