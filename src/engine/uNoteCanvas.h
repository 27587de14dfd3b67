// The note canvas: the note bitmap BackBuffer that tools draw into while they
// work, the painter they draw with, the size of a note at 100 %, and the
// view over it (zoom factor and scroll positions).
#pragma once

#include "model/uTypes.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <functional>

namespace inkora {

class TNoteCanvas {
 public:
  TNoteCanvas() = default;
  TNoteCanvas(const TNoteCanvas&) = delete;
  TNoteCanvas& operator=(const TNoteCanvas&) = delete;

  const QImage& BackBuffer() const { return FBackBuffer; }
  QImage& BackBuffer() { return FBackBuffer; }
  QSize Size() const { return FBackBuffer.size(); }
  int Width() const { return FBackBuffer.width(); }
  int Height() const { return FBackBuffer.height(); }

  // An antialiased painter on BackBuffer, opened on first use and kept open
  // until EndPainting, so a stroke draws every segment through one painter.
  QPainter& Painter();
  bool Painting() const { return FPainter.isActive(); }
  void EndPainting();

  // Called before BackBuffer is replaced, so a stroke in progress ends
  // rather than drawing into a bitmap that is gone.
  void SetBeforeReplace(std::function<void()> handler) { FBeforeReplace = std::move(handler); }
  // Called after BackBuffer was replaced: whoever shows it takes its size.
  void SetReplaced(std::function<void()> handler) { FReplaced = std::move(handler); }

  // A new BackBuffer of this size (device pixels) in the plain-note colour.
  void Reset(QSize size);
  // This picture becomes BackBuffer (at the picture's size).
  void Replace(const QImage& picture);

  // The board form in device pixels: the size of a note at 100 %.
  QSize FormSize() const { return FFormSize; }
  void SetFormSize(QSize size) { FFormSize = size; }
  // The size a new or recomposed note takes: FormSize once known.
  QSize NoteSize() const { return FFormSize.isValid() ? FFormSize : FBackBuffer.size(); }

  TColor PlainNoteColor() const { return FPlainNoteColor; }
  void SetPlainNoteColor(TColor color) { FPlainNoteColor = color; }

  float ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(float zoom) { FZoomFactor = zoom; }
  int32_t HScroll() const { return FHScroll; }
  int32_t VScroll() const { return FVScroll; }
  void SetScroll(int32_t h, int32_t v) {
    FHScroll = h;
    FVScroll = v;
  }

 private:
  QImage FBackBuffer;
  QPainter FPainter;
  std::function<void()> FBeforeReplace;
  std::function<void()> FReplaced;
  QSize FFormSize;
  TColor FPlainNoteColor = 0xFFFFFF;
  float FZoomFactor = 1.0f;
  int32_t FHScroll = 0, FVScroll = 0;
};

}  // namespace inkora
