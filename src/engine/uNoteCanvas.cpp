#include "engine/uNoteCanvas.h"

#include <algorithm>
#include <cstring>

namespace inkora {

QPainter& TNoteCanvas::Painter() {
  if (!FPainter.isActive()) {
    FPainter.begin(&FBackBuffer);
    FPainter.setRenderHint(QPainter::Antialiasing);
    if (!FOrigin.isNull()) FPainter.translate(-FOrigin);
  }
  return FPainter;
}

void TNoteCanvas::EndPainting() {
  if (FPainter.isActive()) FPainter.end();
}

void TNoteCanvas::Replaced() {
  if (FReplaced) FReplaced();
}

void TNoteCanvas::ShowWhole(QImage note) {
  if (FBeforeReplace) FBeforeReplace();
  EndPainting();
  FBackBuffer = std::move(note);
  if (FBackBuffer.isNull()) {
    FBackBuffer = QImage(FBaseSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    FBackBuffer.fill(ToQColor(FPlainNoteColor));
  }
  FActual = QImage();
  FZoomFactor = 1.0f;
  FOrigin = {};
  FNoteSize = FBaseSize = FBackBuffer.size();
  Replaced();
}

void TNoteCanvas::Reset(QSize size) {
  QImage note(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  note.fill(ToQColor(FPlainNoteColor));
  ShowWhole(std::move(note));
}

void TNoteCanvas::Replace(const QImage& picture) {
  ShowWhole(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QPoint TNoteCanvas::ClampOrigin(QPoint origin) const {
  return {std::clamp(origin.x(), 0, std::max(0, FNoteSize.width() - FBackBuffer.width())),
          std::clamp(origin.y(), 0, std::max(0, FNoteSize.height() - FBackBuffer.height()))};
}

void TNoteCanvas::ShowZoomed(float zoom, QSize noteSize, QSize windowSize, QPoint origin) {
  if (FBeforeReplace) FBeforeReplace();
  EndPainting();
  if (FZoomFactor == 1.0f) {
    FBaseSize = FBackBuffer.size();
    FActual = std::move(FBackBuffer);
    FBackBuffer = QImage();
  }
  FZoomFactor = zoom;
  FNoteSize = noteSize.expandedTo(QSize(1, 1));
  const QSize window = windowSize.boundedTo(FNoteSize).expandedTo(QSize(1, 1));
  // The window's bitmap is reused from step to step: a zoom allocates nothing.
  if (FBackBuffer.size() != window) FBackBuffer = QImage(window, QImage::Format_ARGB32_Premultiplied);
  FOrigin = ClampOrigin(origin);
  Replaced();
}

void TNoteCanvas::ShowActual() {
  if (FZoomFactor != 1.0f) ShowWhole(std::move(FActual));
}

QRegion TNoteCanvas::MoveWindow(QPoint origin) {
  const QPoint to = ClampOrigin(origin);
  if (to == FOrigin) return {};
  const QRect old = Window();
  FOrigin = to;
  // A stroke in progress goes on drawing through its painter, now onto the moved window.
  if (FPainter.isActive()) FPainter.setWorldTransform(QTransform::fromTranslate(-to.x(), -to.y()));
  const QRect now = Window();
  const QRect kept = old & now;
  if (kept.isEmpty()) return now;
  // The shared part moves within the bitmap; rows are walked away from the
  // direction they move so none is overwritten before it is read.
  const QPoint from = kept.topLeft() - old.topLeft(), into = kept.topLeft() - now.topLeft();
  const qsizetype bpl = FBackBuffer.bytesPerLine();
  const size_t bytes = size_t(kept.width()) * 4;
  uchar* bits = FBackBuffer.bits();
  auto moveRow = [&](int r) {
    std::memmove(bits + (into.y() + r) * bpl + into.x() * 4, bits + (from.y() + r) * bpl + from.x() * 4, bytes);
  };
  if (into.y() > from.y())
    for (int r = kept.height() - 1; r >= 0; --r) moveRow(r);
  else
    for (int r = 0; r < kept.height(); ++r) moveRow(r);
  // What came into view: a strip along one or two edges.
  return QRegion(now) - QRegion(kept);
}

}  // namespace inkora
