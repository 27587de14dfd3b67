// The rubber band of a figure being dragged: the figure as it would be,
// drawn over the note as a dotted line until the release creates it.
#pragma once

#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <cstdint>

namespace inkora {

// The band's area is its box grown by this much.
inline constexpr int kBandMargin = 3;

enum class TBandKind : uint8_t { None, Line, Rectangle, Ellipse, DoubleArrow, SingleArrow };

// The rubber band of a figure being dragged, in BackBuffer pixels.
struct TFigureBand {
  TBandKind Kind = TBandKind::None;
  QPoint From;  // DownPt
  QPoint To;    // CurPt
};

// The band shape of a tool code; None for tools that are no figures.
TBandKind BandKindOf(uint8_t tool);

// Bounding box of everything the band draws (arrow barbs included), each
// pixel included; null for no band.
QRect BandBox(const TFigureBand& band);
// BandBox grown by kBandMargin; empty for no band.
QRect BandArea(const TFigureBand& band);

// Draws the band as a dotted 1-pixel line: black dots on a white line, so it
// shows on a note of any colour. Coordinates are BackBuffer pixels; the
// painter's transform maps them to its device.
void DrawFigureBand(QPainter& g, const TFigureBand& band);
// The same within clip only (a tool's overlay painted for one area).
void DrawFigureBand(QPainter& g, const TFigureBand& band, const QRect& clip);

// A frame being dragged (moved, resized or turned), drawn the same way, and
// the area it covers.
void DrawBandPolygon(QPainter& g, const QPolygon& polygon);
QRect BandPolygonArea(const QPolygon& polygon);

}  // namespace inkora
