// The pen-width slider: a narrow column with the thickest pen at its top.
// Moving it sets the width at once; letting go of it, after a drag of its
// handle or a click in its groove, returns to the pen or figure; a click
// elsewhere closes it.
#pragma once

#include <QSlider>
#include <QWidget>

namespace inkora {

class TBoard;

class TfrmPenWidth final : public QWidget {
  Q_OBJECT
 public:
  TfrmPenWidth(TBoard& board, QWidget* parent = nullptr);
  // Shows the current width (slider value 11 - width).
  void ShowWidth();
  QSlider* janTracker1 = nullptr;

 private:
  TBoard& FBoard;
};

}  // namespace inkora
