#include "forms/toolbars/uPenWidth.h"

#include "engine/tools/uToolChoice.h"
#include "engine/uBoard.h"

#include <QVBoxLayout>

namespace inkora {

TfrmPenWidth::TfrmPenWidth(TBoard& board, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), FBoard(board) {
  setObjectName("frmPenWidth");
  resize(48, 161);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 6, 4, 6);
  janTracker1 = new QSlider(Qt::Vertical, this);
  janTracker1->setObjectName("janTracker1");
  janTracker1->setRange(1, 10);
  janTracker1->setInvertedAppearance(true);  // value 1, the thickest pen, at the top
  janTracker1->setPageStep(1);
  layout->addWidget(janTracker1, 0, Qt::AlignHCenter);
  connect(janTracker1, &QSlider::valueChanged, this, [this](int v) { FBoard.Tools().SetPenWidth(11 - v); });
  connect(janTracker1, &QSlider::sliderReleased, this, [this] {
    close();
    FBoard.Choice().FigureButtonClick();
  });
}

void TfrmPenWidth::ShowWidth() {
  const QSignalBlocker quiet(janTracker1);
  janTracker1->setValue(11 - FBoard.Tools().PenWidth());
}

}  // namespace inkora
