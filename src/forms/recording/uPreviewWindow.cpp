#include "forms/recording/uPreviewWindow.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace inkora {

TPreviewWindow::TPreviewWindow(QWidget* parent)
    : QWidget(parent, parent ? Qt::WindowFlags() : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmPreviewVideo");
  // Every pixel is painted: no background fill before each frame.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewWindow::ShowPreviewFrame(const QImage& frame, const QRect& target) {
  // Where the previous frame does not cover the new target, the black border
  // must be painted again.
  const QRect dirty = FTarget == target ? target : rect();
  FFrame = frame;
  FTarget = target;
  update(dirty);
}

void TPreviewWindow::ClearPreview() {
  FFrame = QImage();
  FTarget = QRect();
  update();
}

void TPreviewWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRegion border = QRegion(event->rect()) - QRegion(FFrame.isNull() ? QRect() : FTarget);
  for (const QRect& r : border) p.fillRect(r, Qt::black);
  if (!FFrame.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FTarget, FFrame);
  }
}

void TPreviewWindow::mousePressEvent(QMouseEvent* event) {
  FDragging = true;
  FGrip = event->position().toPoint();
}

void TPreviewWindow::mouseMoveEvent(QMouseEvent* event) {
  if (FDragging) move(pos() + event->position().toPoint() - FGrip);
}

void TPreviewWindow::mouseReleaseEvent(QMouseEvent*) { FDragging = false; }

}  // namespace inkora
