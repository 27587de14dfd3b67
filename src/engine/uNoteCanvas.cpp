#include "engine/uNoteCanvas.h"

namespace inkora {

QPainter& TNoteCanvas::Painter() {
  if (!FPainter.isActive()) {
    FPainter.begin(&FBackBuffer);
    FPainter.setRenderHint(QPainter::Antialiasing);
  }
  return FPainter;
}

void TNoteCanvas::EndPainting() {
  if (FPainter.isActive()) FPainter.end();
}

void TNoteCanvas::Reset(QSize size) {
  if (FBeforeReplace) FBeforeReplace();
  EndPainting();
  FBackBuffer = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  FBackBuffer.fill(ToQColor(FPlainNoteColor));
  if (FReplaced) FReplaced();
}

void TNoteCanvas::Replace(const QImage& picture) {
  if (FBeforeReplace) FBeforeReplace();
  EndPainting();
  FBackBuffer = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (FReplaced) FReplaced();
}

}  // namespace inkora
