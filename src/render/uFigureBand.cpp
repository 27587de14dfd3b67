/*
 * Works out and draws the dotted preview of a figure or frame being dragged. BandKindOf maps a
 * tool to a shape; BandBox and BandArea give the pixels the preview covers, arrow barbs from
 * ArrowBarbs included, and the drawing functions paint the outline through drawDotted.
 */
#include "render/uFigureBand.h"

#include "model/uTypes.h"
#include "render/uRender.h"

#include <QPen>

#include <algorithm>

namespace inkora {

namespace {

// The corner points of everything the band draws.
int bandPoints(const TFigureBand& band, QPoint (&pts)[6]) {
  // At most six points: both ends, two head barbs for either arrow, two tail barbs for a double
  // arrow.
  int n = 0;
  pts[n++] = band.From;
  pts[n++] = band.To;
  if (band.Kind == TBandKind::SingleArrow || band.Kind == TBandKind::DoubleArrow) {
    const TArrowBarbs head = ArrowBarbs(band.From, band.To);
    pts[n++] = head.A;
    pts[n++] = head.B;
  }
  if (band.Kind == TBandKind::DoubleArrow) {
    const TArrowBarbs tail = ArrowBarbs(band.To, band.From);
    pts[n++] = tail.A;
    pts[n++] = tail.B;
  }
  return n;
}

}  // namespace

QRect BandBox(const TFigureBand& band) {
  // No band gives a default QRect, which is null, so BandArea can test isNull.
  if (band.Kind == TBandKind::None) return {};
  QPoint pts[6];
  const int n = bandPoints(band, pts);
  int minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, pts[i].x());
    maxX = std::max(maxX, pts[i].x());
    minY = std::min(minY, pts[i].y());
    maxY = std::max(maxY, pts[i].y());
  }
  // The two-corner QRect includes both corners: a line from (10,20) to (14,20) gives width 5,
  // height 1.
  return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

namespace {

// The box is built from mins and maxes, so a drag up or left still gives a positive rectangle.
void drawBandShape(QPainter& g, const TFigureBand& band) {
  // Corners From and To both lie on the outline.
  const QRectF box(
      QPointF(std::min(band.From.x(), band.To.x()), std::min(band.From.y(), band.To.y())),
      QPointF(std::max(band.From.x(), band.To.x()), std::max(band.From.y(), band.To.y())));
  switch (band.Kind) {
    case TBandKind::None: break;
    case TBandKind::Line: g.drawLine(band.From, band.To); break;
    case TBandKind::Rectangle: g.drawRect(box); break;
    case TBandKind::Ellipse: g.drawEllipse(box); break;
    case TBandKind::DoubleArrow: {
      const TArrowBarbs tail = ArrowBarbs(band.To, band.From);
      const QPoint pts[3] = {tail.A, band.From, tail.B};
      g.drawPolyline(pts, 3);
    }
      // The double arrow draws its tail barbs, then falls through for the shaft and head it shares
      // with the single arrow.
      [[fallthrough]];
    case TBandKind::SingleArrow: {
      g.drawLine(band.From, band.To);
      const TArrowBarbs head = ArrowBarbs(band.From, band.To);
      const QPoint pts[3] = {head.A, band.To, head.B};
      g.drawPolyline(pts, 3);
      break;
    }
  }
}

}  // namespace

TBandKind BandKindOf(uint8_t tool) {
  switch (tool) {
    case tcLine: return TBandKind::Line;
    // Filled and outline tools share a shape, since the band has no brush.
    case tcRectangle:
    case tcFilledRectangle: return TBandKind::Rectangle;
    case tcEllipse:
    case tcFilledEllipse: return TBandKind::Ellipse;
    case tcDoubleArrow: return TBandKind::DoubleArrow;
    case tcSingleArrow: return TBandKind::SingleArrow;
    default: return TBandKind::None;
  }
}

QRect BandArea(const TFigureBand& band) {
  const QRect box = BandBox(band);
  if (box.isNull()) return {};
  // E.g. a box at (10,20) of 5 by 1 grows to (7,17) of 11 by 7.
  return box.adjusted(-kBandMargin, -kBandMargin, kBandMargin, kBandMargin);
}

namespace {

// Draws a shape twice: a white line, then black dots on it.
template <class F>
void drawDotted(QPainter& g, F&& shape) {
  g.save();
  // Without antialiasing both passes hit the same whole pixels, so black dots sit on the white
  // line.
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setBrush(Qt::NoBrush);
  // Width 0 is a cosmetic pen: one device pixel at any scale.
  g.setPen(QPen(Qt::white, 0, Qt::SolidLine));
  shape();
  g.setPen(QPen(Qt::black, 0, Qt::DotLine));
  shape();
  g.restore();
}

}  // namespace

void DrawFigureBand(QPainter& g, const TFigureBand& band) {
  if (band.Kind == TBandKind::None) return;
  drawDotted(g, [&] { drawBandShape(g, band); });
}

void DrawFigureBand(QPainter& g, const TFigureBand& band, const QRect& clip) {
  if (band.Kind == TBandKind::None) return;
  g.save();
  // IntersectClip narrows any clip already set; restore drops it again.
  g.setClipRect(clip, Qt::IntersectClip);
  DrawFigureBand(g, band);
  g.restore();
}

void DrawBandPolygon(QPainter& g, const QPolygon& polygon) {
  if (polygon.isEmpty()) return;
  drawDotted(g, [&] { g.drawPolygon(polygon); });
}

QRect BandPolygonArea(const QPolygon& polygon) {
  if (polygon.isEmpty()) return {};
  return polygon.boundingRect().adjusted(-kBandMargin, -kBandMargin, kBandMargin, kBandMargin);
}

}  // namespace inkora
