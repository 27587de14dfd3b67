// A fast rasteriser for the thick polylines of freehand strokes: the union of
// round-capped segments (round caps and round joins), antialiased by the
// distance of each pixel centre from the polyline, blended in one colour.
// A full note redraw spends most of its time stroking such polylines; this
// does the same job without building and filling an outline path per stroke.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include "model/uTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace inkora {

// True when FillPolyline can draw into this image.
bool CanRasterStrokes(const QImage& target);
// The bitmap g paints into when the rasteriser can draw for g (a bitmap it
// can draw into, painted source-over and opaque, clipped to at most one
// rectangle), with that rectangle in device pixels in clip; null otherwise.
QImage* RasterTarget(QPainter& g, QRect& clip);

// Draws the lines of path (moveTo/lineTo elements; a lone moveTo draws
// nothing) mapped by transform, width pixels wide, into target inside clip.
void FillPolyline(QImage& target, const QRect& clip, const QPainterPath& path,
                  const QTransform& transform, double width, QColor color);
// The same for one polyline through points: the pixels come out exactly as
// for a path that moves to the first point and draws lines to the rest.
void FillPolyline(QImage& target, const QRect& clip, std::span<const TPointS> points,
                  const QTransform& transform, double width, QColor color);
// The same with a width for each line: the line to points[i] is widths[i]
// wide (widths[0] is not used). Where lines of different widths meet, the
// pixels take the cover of the wider, not the sum.
void FillPolyline(QImage& target, const QRect& clip, std::span<const TPointS> points, std::span<const float> widths,
                  const QTransform& transform, QColor color);

// A stroke drawn piece by piece while it is made. Each piece raises the
// cover of the pixels it reaches to what the whole stroke gives them and
// adds nothing where an earlier piece covered as much: the stroke ends up as
// FillPolyline draws it at once, and the joints between pieces are not
// covered twice. Holds one byte per pixel of the bitmap it draws into.
class TLiveStroke {
 public:
  // Draws the lines through points, width wide, in color, through g (its
  // bitmap, transform and clip): round-capped and round-joined, or with flat
  // ends and no joins. False when g cannot be drawn into this way; the
  // caller then draws with g itself.
  bool Draw(QPainter& g, std::span<const QPointF> points, double width, QColor color, bool flat = false);
  // Forgets what the stroke covered: the next piece starts a new stroke.
  void Reset();

 private:
  std::vector<uint8_t> FCover;  // per pixel of the bitmap, row by row
  const uchar* FBits = nullptr;
  QSize FSize;
  QTransform FTransform;
  QRect FTouched;  // where FCover may be non-zero
};

}  // namespace inkora
