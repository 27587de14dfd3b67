/*
 * Maps the engine's message type and button flags onto a QMessageBox, runs it modally and maps the
 * pressed button back.
 */
#include "forms/shell/uMessageBox.h"

#include <QMessageBox>

namespace inkora {

TModalResult RunMessageBox(QWidget* parent, const QString& text, TMsgDlgType type, uint32_t buttons) {
  QMessageBox box(parent);
  if (parent) box.setWindowTitle(parent->windowTitle());
  box.setText(text);
  switch (type) {
    case TMsgDlgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgDlgType::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgDlgType::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgDlgType::Confirmation: box.setIcon(QMessageBox::Question); break;
  }
  QMessageBox::StandardButtons set;
  // Flags combine: mbYes | mbNo gives Yes and No buttons.
  if (buttons & mbYes) set |= QMessageBox::Yes;
  if (buttons & mbNo) set |= QMessageBox::No;
  if (buttons & mbOK) set |= QMessageBox::Ok;
  if (buttons & mbCancel) set |= QMessageBox::Cancel;
  box.setStandardButtons(set);
  // Any other result, Cancel included, answers Cancel.
  switch (box.exec()) {
    case QMessageBox::Yes: return TModalResult::Yes;
    case QMessageBox::No: return TModalResult::No;
    case QMessageBox::Ok: return TModalResult::Ok;
    default: return TModalResult::Cancel;
  }
}

}  // namespace inkora
