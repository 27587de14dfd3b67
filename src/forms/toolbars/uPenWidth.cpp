#include "forms/toolbars/uPenWidth.h"

#include "engine/uCommands.h"
#include "engine/uBoard.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace inkora {

namespace {

// The slider says when the mouse lets go of it, wherever the press was: on
// the handle (a drag) or in the groove (a step toward the click).
class TWidthSlider final : public QSlider {
 public:
  TWidthSlider(std::function<void()> released, QWidget* parent)
      : QSlider(Qt::Vertical, parent), FReleased(std::move(released)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QSlider::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) FReleased();
  }

 private:
  std::function<void()> FReleased;
};

}  // namespace

TfrmPenWidth::TfrmPenWidth(TBoard& board, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), FBoard(board) {
  setObjectName("frmPenWidth");
  resize(48, 161);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 6, 4, 6);
  // Letting go of the slider returns to the pen or figure.
  janTracker1 = new TWidthSlider(
      [this] {
        close();
        RunCommand(FBoard, TCommandId::FigureClick);
      },
      this);
  janTracker1->setObjectName("janTracker1");
  janTracker1->setRange(1, 10);
  janTracker1->setInvertedAppearance(true);  // value 1, the thickest pen, at the top
  janTracker1->setPageStep(1);
  layout->addWidget(janTracker1, 0, Qt::AlignHCenter);
  connect(janTracker1, &QSlider::valueChanged, this, [this](int v) { FBoard.SetPenWidth(11 - v); });
}

void TfrmPenWidth::ShowWidth() {
  const QSignalBlocker quiet(janTracker1);
  janTracker1->setValue(11 - FBoard.Tools().PenWidth());
}

}  // namespace inkora
