// The print dialog: the printer and the notes to print (the current one, all
// of them, or a range first ~ last).
#pragma once

#include "engine/ports/uUserPrompts.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace inkora {

class TfrmPrint final : public QDialog {
  Q_OBJECT
 public:
  // The printers listed in request's order with request.PrinterIndex
  // selected; the range fields run from 1 to the number of notes. Without
  // printers OK stays disabled.
  explicit TfrmPrint(const TPrintDialogRequest& request, QWidget* parent = nullptr);

  // What is chosen now.
  TPrintChoice Choice() const;

  // The range fields are enabled with "Select notes" only.
  void rbSelPageClick();
  void rbCurPageClick();

  QGroupBox* gbSelPrint = nullptr;
  QLabel* lblPrint = nullptr;
  QComboBox* cbPrinters = nullptr;
  QRadioButton* rbCurPage = nullptr;
  QRadioButton* rbEntirePage = nullptr;
  QRadioButton* rbSelPage = nullptr;
  QSpinBox* edtFirstPage = nullptr;
  QLabel* lblTilde = nullptr;
  QSpinBox* edtLastPage = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void EnableRange(bool enabled);
};

}  // namespace inkora
