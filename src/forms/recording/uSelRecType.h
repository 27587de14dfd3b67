// The recording type dialog: sound only, camera with sound, or the whole
// screen. A type the machine cannot record (no microphone, no camera) is
// offered greyed; sound is the type checked when the dialog opens.
#pragma once

#include "engine/ports/uUserPrompts.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace inkora {

class TfrmSelRecType final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelRecType(const TRecTypeOffer& offer, QWidget* parent = nullptr);

  // The Tag of the type chosen last: 1 sound, 2 camera, 3 screen.
  int Choice() const { return FChoice; }

  QGroupBox* gbRecType = nullptr;
  QRadioButton* rbAudio = nullptr;
  QRadioButton* rbVideo = nullptr;
  QRadioButton* rbScreen = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  int FChoice = 1;
};

}  // namespace inkora
