// The save-note dialog: the folder (typed or browsed), the base file name,
// the format (BMP, PNG, JPG or one PDF) and whether the current note or
// every note is saved. Its OK button runs the checks of the save (missing
// folder, files that would be replaced) and closes only when they pass.
#pragma once

#include "engine/ports/uSaveNoteChoice.h"
#include "engine/ports/uUserPrompts.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace inkora {

class TfrmSelSlideSave final : public QDialog {
  Q_OBJECT
 public:
  // Opens on choice for a presentation of noteCount notes.
  TfrmSelSlideSave(const TSaveNoteChoice& choice, int noteCount, QWidget* parent = nullptr);
  ~TfrmSelSlideSave() override;

  // What the fields say now.
  TSaveNoteChoice Choice() const;
  // The questions of the OK checks; by default message boxes over this dialog.
  void SetPrompts(IUserPrompts* prompts) { FPrompts = prompts; }

  QLineEdit* edtFolderName = nullptr;
  QPushButton* btnFolder = nullptr;
  QLineEdit* edtFileName = nullptr;
  QGroupBox* gbSelFileType = nullptr;
  QRadioButton* rbBmp = nullptr;
  QRadioButton* rbPng = nullptr;
  QRadioButton* rbJpg = nullptr;
  QRadioButton* rbPdf = nullptr;
  QGroupBox* gbSelSlide = nullptr;
  QRadioButton* gbCurrSlide = nullptr;
  QRadioButton* gbEntireSlide = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

  void btnOkClick();
  void btnFolderClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int FNoteCount;
  std::unique_ptr<IUserPrompts> FBoxes;  // message boxes over the dialog
  IUserPrompts* FPrompts;
};

}  // namespace inkora
