/*
 * Builds the recording type dialog in code: three radio buttons in a group box, each enabled as
 * the offer allows, plus OK and Cancel. The choice is kept from the buttons' clicks, not read from
 * the checked button when the dialog closes.
 */
#include "forms/recording/uSelRecType.h"

#include "base/uLang.h"
#include "forms/shell/uLangForms.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace inkora {

TfrmSelRecType::TfrmSelRecType(const TRecTypeOffer& offer, QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmSelRecType");
  setWindowTitle(Str(kSelRecTypeTitle));
  ApplyFont(this);

  gbRecType = new QGroupBox(Str(kSelRecTypeTitle), this);
  gbRecType->setObjectName("gbRecType");
  auto* types = new QVBoxLayout(gbRecType);
  // Each type's Tag is the choice it stands for.
  const auto addType = [this, types](const char* name, TTextKey caption, int tag, bool enabled) {
    auto* rb = new QRadioButton(Str(caption), gbRecType);
    rb->setObjectName(name);
    rb->setProperty("Tag", tag);
    rb->setEnabled(enabled);
    connect(rb, &QRadioButton::clicked, this, [this, tag] { FChoice = tag; });
    types->addWidget(rb);
    return rb;
  };
  rbAudio = addType("rbAudio", kSelRecTypeAudio, 1, offer.Audio);
  rbVideo = addType("rbVideo", kSelRecTypeVideo, 2, offer.Video);
  rbScreen = addType("rbScreen", kSelRecTypeScreen, 3, offer.Screen);
  // Checking sound matches FChoice's starting 1; setChecked emits no clicked, so FChoice stays as
  // it is.
  rbAudio->setChecked(true);

  btnOk = new QPushButton(Str(kCommonOk), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton(Str(kCommonCancel), this);
  btnCancel->setObjectName("btnCancel");
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbRecType);
  layout->addLayout(buttons);
}

}  // namespace inkora
