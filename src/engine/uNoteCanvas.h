// The note canvas: the note bitmap BackBuffer that tools draw into while they
// work, the painter they draw with, the size of a note at 100 %, and the
// view over it (zoom factor and scroll positions).
//
// At 100 % BackBuffer holds the whole note. A zoomed note is never held
// whole (at 10x a screen-sized note would take 830 MB): BackBuffer then
// holds only the window of it that the board shows, and the note at 100 %
// is kept aside as it was (Actual). Every position tools and objects use is
// a position in the whole note at the current zoom, whose size is Size();
// the painter maps it onto the window.
#pragma once

#include "model/uSettings.h"
#include "model/uTypes.h"
#include "render/uNoteCompose.h"
#include "render/uStrokePathCache.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>

namespace inkora {

class TNoteCanvas {
 public:
  TNoteCanvas() = default;
  TNoteCanvas(const TNoteCanvas&) = delete;
  TNoteCanvas& operator=(const TNoteCanvas&) = delete;

  // The pixels held: the whole note at 100 %, the window of a zoomed note.
  const QImage& BackBuffer() const { return FBackBuffer; }
  QImage& BackBuffer() { return FBackBuffer; }
  // The whole note at the current zoom, in its pixels.
  QSize Size() const { return FNoteSize; }
  int Width() const { return FNoteSize.width(); }
  int Height() const { return FNoteSize.height(); }
  // Where BackBuffer lies in the note: all of it at 100 %.
  QRect Window() const { return QRect(FOrigin, FBackBuffer.size()); }
  QPoint Origin() const { return FOrigin; }
  // The note at 100 %: its size, and while zoomed its picture as it was
  // when the zoom began (whoever edits the note at zoom brings it up to date).
  QSize BaseSize() const { return FBaseSize; }
  QImage& Actual() { return FZoomFactor == 1.0f ? FBackBuffer : FActual; }

  // An antialiased painter on BackBuffer in note pixels, opened on first use
  // and kept open until EndPainting, so a stroke draws every segment through
  // one painter.
  QPainter& Painter();
  bool Painting() const { return FPainter.isActive(); }
  void EndPainting();

  // Called before BackBuffer is replaced, so a stroke in progress ends
  // rather than drawing into a bitmap that is gone.
  void SetBeforeReplace(std::function<void()> handler) { FBeforeReplace = std::move(handler); }
  // Called after BackBuffer was replaced: whoever shows it takes its size.
  void SetReplaced(std::function<void()> handler) { FReplaced = std::move(handler); }

  // A new BackBuffer of this size (device pixels) in the plain-note colour,
  // the whole note at 100 %.
  void Reset(QSize size);
  // This picture becomes BackBuffer (at the picture's size), the whole note at 100 %.
  void Replace(const QImage& picture);

  // Shows the note at zoom, noteSize big, through a window of windowSize
  // (at most the note) whose top-left lies at origin or as near as the note
  // allows; from 100 % the whole note is kept aside as Actual. The window's
  // pixels are not drawn: the caller composites them.
  void ShowZoomed(float zoom, QSize noteSize, QSize windowSize, QPoint origin);
  // Back to 100 %: Actual becomes BackBuffer again.
  void ShowActual();
  // Moves a zoomed note's window to origin (or as near as the note allows)
  // and keeps the pixels the old and new window share; returns the part of
  // the new window (note pixels) that the caller must composite.
  QRegion MoveWindow(QPoint origin);

  // The board form in device pixels: the size of a note at 100 %.
  QSize FormSize() const { return FFormSize; }
  void SetFormSize(QSize size) { FFormSize = size; }
  // The size a new or recomposed note takes: FormSize once known.
  QSize NoteSize() const { return FFormSize.isValid() ? FFormSize : FBackBuffer.size(); }

  TColor PlainNoteColor() const { return FPlainNoteColor; }
  void SetPlainNoteColor(TColor color) { FPlainNoteColor = color; }

  float ZoomFactor() const { return FZoomFactor; }
  // How a composite fills BackBuffer: at the zoom, the window of the note.
  // The smoothed paths of the strokes last composited into BackBuffer, so a
  // redraw need not replay them; whoever changes the document drops what
  // the change makes wrong (TStrokePathCache::Invalidate).
  TStrokePathCache& StrokePaths() const { return *FStrokePaths; }
  TComposeContext Context(const TSettings& settings, const QString& workFolder) const {
    TComposeContext ctx{settings, workFolder, FZoomFactor};
    ctx.PathCache = FStrokePaths.get();
    if (FZoomFactor != 1.0f) {
      ctx.NoteSize = FNoteSize;
      ctx.Origin = FOrigin;
    }
    return ctx;
  }
  int32_t HScroll() const { return FHScroll; }
  int32_t VScroll() const { return FVScroll; }
  void SetScroll(int32_t h, int32_t v) {
    FHScroll = h;
    FVScroll = v;
  }

 private:
  // The window's top-left for a wanted one, within the note.
  QPoint ClampOrigin(QPoint origin) const;
  void Replaced();
  // The whole note at 100 % becomes BackBuffer (a plain page of the base size for none).
  void ShowWhole(QImage note);

  QImage FBackBuffer;
  QImage FActual;  // while zoomed: the note at 100 %
  QSize FNoteSize{1, 1};
  QSize FBaseSize{1, 1};
  QPoint FOrigin;
  QPainter FPainter;
  std::function<void()> FBeforeReplace;
  std::function<void()> FReplaced;
  QSize FFormSize;
  TColor FPlainNoteColor = 0xFFFFFF;
  float FZoomFactor = 1.0f;
  std::unique_ptr<TStrokePathCache> FStrokePaths = std::make_unique<TStrokePathCache>();
  int32_t FHScroll = 0, FVScroll = 0;
};

}  // namespace inkora
