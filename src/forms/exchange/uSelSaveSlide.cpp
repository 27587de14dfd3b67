/*
 * A dialog that edits a TSaveNoteChoice. The constructor fills the fields from the given choice,
 * and Choice() reads them back. OK hands that choice and the note count to CheckSaveNoteChoice,
 * together with FPrompts. FPrompts starts as the dialog's own message boxes, and SetPrompts can
 * replace it. The check's answer decides whether the dialog accepts or stays open with focus on
 * one field.
 */
#include "forms/exchange/uSelSaveSlide.h"

#include "base/uLang.h"
#include "engine/exchange/uSaveNotes.h"
#include "forms/shell/uLangForms.h"
#include "forms/shell/uMessageBox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace inkora {

namespace {

// Message boxes parented to the dialog, so they stay over it.
class TDialogBoxes final : public IUserPrompts {
 public:
  explicit TDialogBoxes(QWidget* parent) : Parent(parent) {}
  // The box takes the dialog's title as its caption. FBoxes is a member of the dialog, so Parent
  // lives as long as this object does.
  void ShowError(const QString& message) override { QMessageBox::warning(Parent, Parent->windowTitle(), message); }
  TModalResult BoardMessageDlg(const QString& text, TMsgDlgType type, uint32_t buttons) override {
    return RunMessageBox(Parent, text, type, buttons);
  }

 private:
  QWidget* Parent;
};

// The edit drops every "." the user types or pastes; the cursor stays
// where the text went. Only the file name refuses dots (the extension is the
// format's): a folder is any path, "Kurs 2.1" or "/media/usb" alike.
void refuseDots(QLineEdit* edit) {
  // textEdited fires only on user edits, not on setText, so the setText below does not run this
  // handler again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    if (!text.contains(u'.')) return;
    // Each dot before the cursor moves the cursor one place left. For example, with "ab.c.d" and
    // the cursor at 5, left(5) is "ab.c.", which holds two dots. The text becomes "abcd" and the
    // cursor lands at 3, between c and d.
    const int pos = edit->cursorPosition() - int(text.left(edit->cursorPosition()).count(u'.'));
    edit->setText(QString(text).remove(u'.'));
    edit->setCursorPosition(pos);
  });
}

}  // namespace

TfrmSelSlideSave::TfrmSelSlideSave(const TSaveNoteChoice& choice, int noteCount, QWidget* parent)
    : QDialog(parent), FNoteCount(noteCount), FBoxes(std::make_unique<TDialogBoxes>(this)), FPrompts(FBoxes.get()) {
  setObjectName("TfrmSelSlideSave");
  setWindowTitle(Str(kSaveNoteTitle));
  ApplyFont(this);

  auto* lblFolder = new QLabel(Str(kSaveNoteFolder), this);
  edtFolderName = new QLineEdit(choice.Folder, this);
  edtFolderName->setObjectName("edtFolderName");
  btnFolder = new QPushButton(QStringLiteral("..."), this);
  btnFolder->setObjectName("btnFolder");
  btnFolder->setToolTip(Str(kInkoraSelectDirectory));
  auto* lblFileName = new QLabel(Str(kSaveNoteFileName), this);
  edtFileName = new QLineEdit(choice.FileName, this);
  edtFileName->setObjectName("edtFileName");
  lblFolder->setBuddy(edtFolderName);
  lblFileName->setBuddy(edtFileName);
  refuseDots(edtFileName);

  gbSelFileType = new QGroupBox(Str(kSaveNoteFormat), this);
  gbSelFileType->setObjectName("gbSelFileType");
  rbBmp = new QRadioButton(Str(kSaveNoteBmp), gbSelFileType);
  rbPng = new QRadioButton(Str(kSaveNotePng), gbSelFileType);
  rbJpg = new QRadioButton(Str(kSaveNoteJpg), gbSelFileType);
  rbPdf = new QRadioButton(Str(kInkoraPdf), gbSelFileType);
  rbBmp->setObjectName("rbBmp");
  rbPng->setObjectName("rbPng");
  rbJpg->setObjectName("rbJpg");
  rbPdf->setObjectName("rbPdf");
  auto* types = new QHBoxLayout(gbSelFileType);
  for (QRadioButton* rb : {rbBmp, rbPng, rbJpg, rbPdf}) types->addWidget(rb);
  // Choice() reads Jpg whenever none of the other three buttons is checked.
  switch (choice.Format) {
    case TNoteFileFormat::Bmp: rbBmp->setChecked(true); break;
    case TNoteFileFormat::Png: rbPng->setChecked(true); break;
    case TNoteFileFormat::Pdf: rbPdf->setChecked(true); break;
    case TNoteFileFormat::Jpg: rbJpg->setChecked(true); break;
  }

  gbSelSlide = new QGroupBox(Str(kSaveNoteSelectNotes), this);
  gbSelSlide->setObjectName("gbSelSlide");
  gbCurrSlide = new QRadioButton(Str(kSaveNoteCurrentNote), gbSelSlide);
  gbEntireSlide = new QRadioButton(Str(kSaveNoteAll), gbSelSlide);
  gbCurrSlide->setObjectName("gbCurrSlide");
  gbEntireSlide->setObjectName("gbEntireSlide");
  auto* range = new QVBoxLayout(gbSelSlide);
  range->addWidget(gbCurrSlide);
  range->addWidget(gbEntireSlide);
  (choice.AllNotes ? gbEntireSlide : gbCurrSlide)->setChecked(true);

  btnOk = new QPushButton(Str(kCommonOk), this);
  btnCancel = new QPushButton(Str(kCommonCancel), this);
  btnOk->setObjectName("btnOk");
  btnCancel->setObjectName("btnCancel");
  // Enter in either line edit presses OK and so runs the checks. Cancel never becomes the default
  // button when it has focus.
  btnOk->setDefault(true);
  btnOk->setAutoDefault(true);
  btnCancel->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(lblFolder, 0, 0);
  grid->addWidget(edtFolderName, 0, 1);
  grid->addWidget(btnFolder, 0, 2);
  grid->addWidget(lblFileName, 1, 0);
  grid->addWidget(edtFileName, 1, 1, 1, 2);
  grid->setColumnMinimumWidth(1, 280);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(gbSelFileType);
  layout->addWidget(gbSelSlide);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &TfrmSelSlideSave::btnOkClick);
  // Cancel closes without any check.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnFolder, &QPushButton::clicked, this, &TfrmSelSlideSave::btnFolderClick);
}

TfrmSelSlideSave::~TfrmSelSlideSave() = default;

TSaveNoteChoice TfrmSelSlideSave::Choice() const {
  TSaveNoteChoice c;
  c.Folder = edtFolderName->text();
  c.FileName = edtFileName->text();
  c.Format = rbBmp->isChecked()   ? TNoteFileFormat::Bmp
             : rbPng->isChecked() ? TNoteFileFormat::Png
             : rbPdf->isChecked() ? TNoteFileFormat::Pdf
                                  : TNoteFileFormat::Jpg;
  c.AllNotes = gbEntireSlide->isChecked();
  return c;
}

void TfrmSelSlideSave::showEvent(QShowEvent* event) {
  // Focus is set after the base class has shown the dialog. Selecting the whole name lets typing
  // replace it.
  QDialog::showEvent(event);
  edtFileName->setFocus();
  edtFileName->selectAll();
}

void TfrmSelSlideSave::btnFolderClick() {
  QString folder = QFileDialog::getExistingDirectory(this, Str(kInkoraSelectDirectory), edtFolderName->text());
  // An empty result means the folder browser was cancelled, and the field keeps its text.
  if (folder.isEmpty()) return;
  // A browsed folder always ends in "/"; a typed folder is kept as typed.
  if (!folder.endsWith(u'/')) folder += u'/';
  edtFolderName->setText(folder);
}

void TfrmSelSlideSave::btnOkClick() {
  TSaveNoteChoice choice = Choice();
  const TSaveNoteCheck check = CheckSaveNoteChoice(choice, FNoteCount, *FPrompts);
  // The check may change choice.Folder. It is written back before the switch, so the field shows
  // it even when the dialog stays open.
  edtFolderName->setText(choice.Folder);
  switch (check) {
    case TSaveNoteCheck::Accept: accept(); break;
    case TSaveNoteCheck::FocusFileName: edtFileName->setFocus(); break;
    case TSaveNoteCheck::FocusFolder: edtFolderName->setFocus(); break;
    // The check asked its questions and the dialog stays as it is, with focus unchanged.
    case TSaveNoteCheck::Stay: break;
  }
}

}  // namespace inkora
