// Drawing stored objects into a note bitmap.
#pragma once

#include "model/uDocument.h"
#include "render/uPicture.h"
#include "render/uSmoothPen.h"
#include "render/uStrokePathCache.h"
#include "model/uTypes.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTransform>

namespace inkora {

// Coordinates put pixel centres on whole numbers: a 1-pixel line along
// y = 400 is pixel row 400, crisp and black, and a sample drawn where the
// pointer was lands on the pixel under it. The painter puts pixel centres at
// +0.5, so strokes and figures go through this half-pixel shift at the
// drawing boundary, after an object's own turn and before the target's
// mapping. Pictures are not shifted: they cover whole pixels.
QTransform PixelCentreShift();

// While it lives, what is drawn through g is shifted onto whole-number pixel
// centres (for a painter that maps note pixels to device pixels by a
// translation, as the board's does).
class TPixelCentres {
 public:
  explicit TPixelCentres(QPainter& g);
  ~TPixelCentres();
  TPixelCentres(const TPixelCentres&) = delete;
  TPixelCentres& operator=(const TPixelCentres&) = delete;

 private:
  QPainter& G;
  QTransform FSaved;
};

// Diameter of the click dot of a pen of this width: max(1, round(width / 2)).
int ClickDotDiameter(int32_t width);
// A circle outline of that diameter drawn with a pen as wide, centred on p:
// a round dot about as wide as the pen. Returns the rectangle it touched.
QRect DrawClickDot(QPainter& g, QPoint p, int32_t width, TColor color);

// Rotation of an object about the centre of its bounds scaled to the target.
QTransform ObjectTransform(const TDrawObj& obj, QSize target);

// Barbs of an arrow head at E for the shaft S -> E: head length 20 and width
// 30 pixels of the target. For a shaft shorter than 20 the barbs lie behind S.
struct TArrowBarbs {
  QPoint A, B;
};
TArrowBarbs ArrowBarbs(QPoint S, QPoint E);

// Strokes a collected freehand path: round caps and joins, width pixels wide.
// Into a plain bitmap this uses the fast stroke rasteriser; elsewhere
// (printers, clipped or translucent painters) the painter's own stroker.
void StrokeCollectedPath(QPainter& g, const QPainterPath& path, int32_t width, QColor color);
// The same for the path through points (a move to the first, lines to the rest).
void StrokeCollectedPath(QPainter& g, std::span<const TPointS> points, int32_t width, QColor color);
// The same with a width for each line (the line to points[i] is widths[i]
// wide): one stroke, whose joints are covered once.
void StrokeCollectedPath(QPainter& g, std::span<const TPointS> points, std::span<const float> widths, QColor color);

// Draws one object into a bitmap of size target (BackBuffer, or an export or
// print bitmap): geometry scaled from the object's board size, rotated about
// the centre of its scaled bounds. Kinds 1..10; other kinds draw nothing.
// Images are read from workFolder. smoother replays free-pen and pressure
// strokes; with paths, a free-pen stroke whose replay paths holds is drawn
// from them, and one it lacks is replayed and stored there.
void DrawObject(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target,
                const QString& workFolder, TSmoothPen& smoother, TStrokePathCache* paths = nullptr);

// Why an image object's picture cannot be drawn into a target of this size
// ("Cannot read the picture NAME." and the reason); empty when it can, and
// for other kinds.
QString ImageObjectProblem(const TDrawObj& obj, QSize target, const QString& workFolder);

// The paths a free-pen stroke's replay strokes into a target of this size,
// with its click dots; null when one of them cannot be held exactly.
std::shared_ptr<const TStrokePaths> CollectStrokePaths(const TDocument& model, const TDrawObj& obj, QSize target,
                                                       TSmoothPen& smoother);

// A transparent free-pen stroke from its samples: one path through every
// sample at alpha 127 with round caps and joins; a two-sample stroke is a
// filled circle of the stroke's width on its last sample.
void DrawTransparentFreePen(QPainter& g, const TDocument& model, const TDrawObj& obj,
                            QSize target);

}  // namespace inkora
