// The window the camera preview shows in during a video recording: the
// capture graph hands it each frame (on the interface thread) with the
// rectangle to draw it into; the rest of the window stays black. Made as a
// top-level window (no parent) it is borderless and stays on top, and any
// mouse button drags it.
#pragma once

#include "engine/ports/uCaptureGraph.h"

#include <QImage>
#include <QWidget>

namespace inkora {

class TPreviewWindow final : public QWidget, public IPreviewOwner {
  Q_OBJECT
 public:
  explicit TPreviewWindow(QWidget* parent = nullptr);

  QSize OwnerSize() const override { return size(); }
  void ShowPreviewFrame(const QImage& frame, const QRect& target) override;
  void ClearPreview() override;

  const QImage& Frame() const { return FFrame; }
  QRect Target() const { return FTarget; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FDragging = false;
  QPoint FGrip;  // where the drag took the window, in its own pixels
  QImage FFrame;
  QRect FTarget;
};

}  // namespace inkora
