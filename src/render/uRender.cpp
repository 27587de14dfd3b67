#include "render/uRender.h"

#include "base/uLang.h"
#include "render/uPictureCache.h"
#include "render/uStrokeRaster.h"

#include <QDir>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace inkora {

QTransform PixelCentreShift() { return QTransform::fromTranslate(0.5, 0.5); }

TPixelCentres::TPixelCentres(QPainter& g) : G(g), FSaved(g.worldTransform()) {
  G.setWorldTransform(PixelCentreShift() * FSaved);
}

TPixelCentres::~TPixelCentres() { G.setWorldTransform(FSaved); }

int ClickDotDiameter(int32_t width) { return std::max(1, RoundEven(width / 2.0)); }

QRect DrawClickDot(QPainter& g, QPoint p, int32_t width, TColor color) {
  const int d = ClickDotDiameter(width);
  const QRectF circle(p.x() - d / 2.0, p.y() - d / 2.0, d, d);
  const QRect touched = circle.adjusted(-d - 1, -d - 1, d + 1, d + 1).toAlignedRect();
  // The outline of a circle of diameter d, d wide, is the disc of diameter
  // 2d: into a bitmap the rasteriser draws it as a line of no length, round
  // and even on every side.
  QRect clip;
  if (QImage* image = RasterTarget(g, clip)) {
    const TPointS at[2] = {{float(p.x()), float(p.y())}, {float(p.x()), float(p.y())}};
    FillPolyline(*image, clip, at, g.worldTransform(), 2.0 * d, ToQColor(color));
    return touched;
  }
  g.setPen(QPen(ToQColor(color), d));
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(circle);
  return touched;
}

QTransform ObjectTransform(const TDrawObj& obj, QSize target) {
  if (obj.Angle == 0) return {};
  const TRectS r = ScaleToBoard(obj.Bounds, obj.BoardWidth, obj.BoardHeight, target);
  const float cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
  QTransform t;
  t.translate(cx, cy);
  t.rotate(obj.Angle);
  t.translate(-cx, -cy);
  return t;
}

TArrowBarbs ArrowBarbs(QPoint S, QPoint E) {
  constexpr float kHeadLength = 20, kHalfWidth = 30 / 2.0f;
  const float dx = float(E.x() - S.x()), dy = float(E.y() - S.y());
  const float L = std::sqrt(dx * dx + dy * dy);
  const double t = std::atan2(double(dy), double(dx));
  const double c = std::cos(t), s = std::sin(t), along = L - kHeadLength;
  return {S + QPoint(RoundEven(along * c - kHalfWidth * s), RoundEven(along * s + kHalfWidth * c)),
          S + QPoint(RoundEven(along * c + kHalfWidth * s), RoundEven(along * s - kHalfWidth * c))};
}

namespace {

// Strokes a collected path, through fill (the fast rasteriser) into a plain
// bitmap and through the painter's stroker, given the path by makePath,
// anywhere else.
template <class Fill, class MakePath>
void strokeCollected(QPainter& g, int32_t width, QColor color, Fill fill, MakePath makePath) {
  QRect clip;
  if (QImage* image = RasterTarget(g, clip)) {
    fill(*image, clip, g.worldTransform());
    return;
  }
  g.strokePath(makePath(), QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

}  // namespace

void StrokeCollectedPath(QPainter& g, const QPainterPath& path, int32_t width, QColor color) {
  if (path.elementCount() < 2) return;
  strokeCollected(
      g, width, color,
      [&](QImage& image, const QRect& clip, const QTransform& t) { FillPolyline(image, clip, path, t, width, color); },
      [&] { return path; });
}

void StrokeCollectedPath(QPainter& g, std::span<const TPointS> points, int32_t width, QColor color) {
  if (points.size() < 2) return;
  strokeCollected(
      g, width, color,
      [&](QImage& image, const QRect& clip, const QTransform& t) { FillPolyline(image, clip, points, t, width, color); },
      [&] {
        QPainterPath path;
        path.moveTo(points[0].X, points[0].Y);
        for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].X, points[i].Y);
        return path;
      });
}

void StrokeCollectedPath(QPainter& g, std::span<const TPointS> points, std::span<const float> widths, QColor color) {
  if (points.size() < 2 || widths.size() < points.size()) return;
  QRect clip;
  if (QImage* image = RasterTarget(g, clip)) {
    FillPolyline(*image, clip, points, widths, g.worldTransform(), color);
    return;
  }
  // Elsewhere (a printer, a PDF page) line by line: runs of one width as one path.
  QPen pen(color, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  size_t from = 0;
  while (from + 1 < points.size()) {
    size_t to = from + 1;
    while (to + 1 < points.size() && widths[to + 1] == widths[from + 1]) ++to;
    if (widths[from + 1] > 0) {
      QPainterPath run;
      run.moveTo(points[from].X, points[from].Y);
      for (size_t i = from + 1; i <= to; ++i) run.lineTo(points[i].X, points[i].Y);
      pen.setWidthF(widths[from + 1]);
      g.strokePath(run, pen);
    }
    from = to;
  }
}

namespace {

QRectF toQRect(const TRectS& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }

// Draws picture into rect under the painter's transform. Into a bitmap, a
// picture that is scaled or turned is first drawn alone into a layer over
// the device pixels it covers and then laid down unscaled: the painter
// works out scaled and turned pictures from where its clip starts, and a
// note recomposited only in part must look exactly as one drawn whole.
void drawPicture(QPainter& g, const QRectF& rect, const QImage& picture) {
  const QTransform t = g.worldTransform();
  const QRectF device = t.mapRect(rect);
  QPaintDevice* target = g.device();
  const bool plain = t.type() <= QTransform::TxTranslate && device == QRectF(device.toRect()) &&
                     device.size() == QSizeF(picture.size());
  if (plain || !target || target->devType() != QInternal::Image) {
    g.drawImage(rect, picture);
    return;
  }
  const QRect box = device.toAlignedRect().intersected(QRect(0, 0, target->width(), target->height()));
  if (box.isEmpty()) return;
  QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lg(&layer);
    lg.setRenderHints(g.renderHints());
    lg.setTransform(t * QTransform::fromTranslate(-box.x(), -box.y()));
    lg.drawImage(rect, picture);
  }
  g.save();
  g.setWorldTransform(QTransform());
  g.drawImage(box.topLeft(), layer);
  g.restore();
}

// The free pen's replay through the smoother, the path of each stroke
// collected whole: done(path, its last point, whether it ended where it began).
// A stroke still being drawn (a replayed lecture at a time within it) ends at
// its last sample, as if the pen were lifted there.
template <class Done>
void replayFreePen(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target, TSmoothPen& smoother,
                   Done&& done) {
  QPoint first, last;
  model.ForEachSample(obj.ObjId, [&](const TPoints& s) {
    const QPoint p = ScaleToBoard(s.Pt, obj.BoardWidth, obj.BoardHeight, target);
    last = p;
    switch (s.PtKind) {
      case pkFirst:
        smoother.Color = obj.Color;
        smoother.Width = obj.Width;
        smoother.Mode = smLines;
        smoother.Pressure = obj.Pressure != 0;
        smoother.DrawAtOnce = false;
        smoother.Begin(&g, p.x(), p.y());
        first = p;
        break;
      case pkMiddle:
        if (smoother.Active()) smoother.AddPoint(p.x(), p.y());
        break;
      case pkLast:
        if (smoother.Active()) done(smoother.EndCollected(p.x(), p.y()), p, p == first);
        break;
    }
  });
  if (smoother.Active()) done(smoother.EndCollected(last.x(), last.y()), last, last == first);
  smoother.Abandon();
}

// Normal free pen: replayed through the smoother with the path collected and
// drawn once at the end.
void drawFreePen(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target,
                 TSmoothPen& smoother) {
  replayFreePen(g, model, obj, target, smoother, [&](const QPainterPath& path, QPoint last, bool dot) {
    StrokeCollectedPath(g, path, obj.Width, ToQColor(obj.Color));
    if (dot) DrawClickDot(g, last, obj.Width, obj.Color);
  });
}

// Appends a collected path to paths as one piece; false when its elements
// are not a move and lines at single-precision points.
bool appendPiece(TStrokePaths& paths, const QPainterPath& path, bool dot, QPoint dotAt) {
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const TPointS p{float(e.x), float(e.y)};
    if (e.isMoveTo() != (i == 0) || (i > 0 && !e.isLineTo()) || double(p.X) != e.x || double(p.Y) != e.y)
      return false;
    paths.Points.push_back(p);
  }
  paths.Pieces.push_back({uint32_t(paths.Points.size()), dot, dotAt});
  return true;
}

// A free-pen stroke drawn from its collected paths: the pixels the replay gives.
void drawStrokePaths(QPainter& g, const TDrawObj& obj, const TStrokePaths& paths) {
  uint32_t start = 0;
  for (const TStrokePaths::TPiece& piece : paths.Pieces) {
    StrokeCollectedPath(g, std::span(paths.Points).subspan(start, piece.End - start), obj.Width,
                        ToQColor(obj.Color));
    if (piece.Dot) DrawClickDot(g, piece.DotAt, obj.Width, obj.Color);
    start = piece.End;
  }
}

// Brush pen with pressure: dabs whose radius follows each sample's width.
void drawPressureBrush(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target,
                       TSmoothPen& smoother) {
  const double cap = obj.Width * double(2.1f);
  model.ForEachSample(obj.ObjId, [&](const TPoints& s) {
    const QPoint p = ScaleToBoard(s.Pt, obj.BoardWidth, obj.BoardHeight, target);
    if (s.PtKind == pkFirst) {
      smoother.Color = obj.Color;
      smoother.Width = obj.Width;
      smoother.Mode = smPressureDabs;
      smoother.Pressure = true;
      smoother.DrawAtOnce = true;
      smoother.PrevWidth = 0;
      smoother.NewWidth = 0;
      smoother.Begin(&g, p.x(), p.y());
    } else if (s.PtKind == pkMiddle && smoother.Active()) {
      smoother.NewWidth = std::min(double(s.PressWidth), cap);
      smoother.AddPoint(p.x(), p.y());
      smoother.PrevWidth = smoother.NewWidth;
    }
  });
  smoother.Abandon();
}

// The width a mouse-brush sample gives the next segment: a pen of width 0 (or
// less) draws one pixel wide.
float brushWidth(const TPoints& s) { return s.BrushWidth > 0 ? s.BrushWidth : 1.0f; }

// Brush pen with the mouse: each segment at the width stored with the sample
// before it, the whole stroke drawn as one.
void drawMouseBrush(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target) {
  std::vector<TPointS> points;
  std::vector<float> widths;
  points.reserve(size_t(model.SampleCount(obj.ObjId)));
  widths.reserve(points.capacity());
  const QColor color = ToQColor(obj.Color);
  float width = 0;
  QPoint first;
  auto flush = [&] {
    StrokeCollectedPath(g, points, widths, color);
    points.clear();
    widths.clear();
  };
  model.ForEachSample(obj.ObjId, [&](const TPoints& s) {
    const QPoint p = ScaleToBoard(s.Pt, obj.BoardWidth, obj.BoardHeight, target);
    switch (s.PtKind) {
      case pkFirst:
        flush();
        points.push_back({float(p.x()), float(p.y())});
        widths.push_back(0);
        width = brushWidth(s);
        first = p;
        break;
      case pkMiddle:
        if (points.empty()) break;
        points.push_back({float(p.x()), float(p.y())});
        widths.push_back(width);
        width = brushWidth(s);
        break;
      case pkLast:
        flush();
        if (p == first) DrawClickDot(g, p, obj.Width, obj.Color);
        break;
    }
  });
  flush();
}

// A transparent free-pen stroke in the painter's current transform.
void drawTransparentStroke(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target) {
  QPainterPath path;
  QPoint last;
  int count = 0;
  model.ForEachSample(obj.ObjId, [&](const TPoints& s) {
    last = ScaleToBoard(s.Pt, obj.BoardWidth, obj.BoardHeight, target);
    if (count++ == 0)
      path.moveTo(last);
    else
      path.lineTo(last);
  });
  if (count == 0) return;
  const QColor color = ToQColor(obj.Color, kTransparentAlpha);
  if (count == 2) {
    g.setPen(Qt::NoPen);
    g.setBrush(color);
    g.drawEllipse(QPointF(last), obj.Width / 2.0, obj.Width / 2.0);
  } else {
    g.strokePath(path, QPen(color, obj.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
}

// The picture of an image object. Only a bare file name inside the work
// folder is read. Metafiles and SVG drawings are drawn at the size they take,
// so they stay sharp.
QImage imagePicture(const TDrawObj& obj, const QRectF& bounds, const QString& workFolder, QString* why) {
  if (obj.FileName.isEmpty() || obj.FileName.contains('/') || obj.FileName == "..") return {};
  return CachedPicture(QDir(workFolder).filePath(obj.FileName), why, bounds.size().toSize());
}

}  // namespace

QString ImageObjectProblem(const TDrawObj& obj, QSize target, const QString& workFolder) {
  if (obj.Kind != okImage) return {};
  const QRectF bounds = toQRect(ScaleToBoard(obj.Bounds, obj.BoardWidth, obj.BoardHeight, target));
  QString why;
  if (!imagePicture(obj, bounds, workFolder, &why).isNull()) return {};
  return Str(kInkoraCannotReadPicture).arg(obj.FileName) + (why.isEmpty() ? QString() : "\n" + why);
}

void DrawObject(QPainter& g, const TDocument& model, const TDrawObj& obj, QSize target,
                const QString& workFolder, TSmoothPen& smoother, TStrokePathCache* paths) {
  if (obj.Kind < okImage || obj.Kind > okSingleArrow) return;
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  // Pictures cover whole pixels; strokes and figures are drawn onto
  // whole-number pixel centres.
  g.setTransform(obj.Kind == okImage ? ObjectTransform(obj, target) : ObjectTransform(obj, target) * PixelCentreShift(),
                 true);
  const QColor color = ToQColor(obj.Color, obj.Transparent ? kTransparentAlpha : kOpaqueAlpha);
  const QRectF bounds = toQRect(ScaleToBoard(obj.Bounds, obj.BoardWidth, obj.BoardHeight, target));
  const QPoint p1 = ScaleToBoard(obj.P1, obj.BoardWidth, obj.BoardHeight, target);
  const QPoint p2 = ScaleToBoard(obj.P2, obj.BoardWidth, obj.BoardHeight, target);
  const QPen outline(color, obj.Width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  switch (obj.Kind) {
    case okImage: {
      const QImage img = imagePicture(obj, bounds, workFolder, nullptr);
      if (!img.isNull()) drawPicture(g, bounds, img);
      break;
    }
    case okFreePen:
      // The object's turn is already on the painter: drawn once, turned once.
      if (obj.Transparent) {
        drawTransparentStroke(g, model, obj, target);
      } else if (paths) {
        std::shared_ptr<const TStrokePaths> held = paths->Find(model, obj, target);
        if (!held) {
          held = CollectStrokePaths(model, obj, target, smoother);
          paths->Store(obj.ObjId, held);
        }
        if (held)
          drawStrokePaths(g, obj, *held);
        else
          drawFreePen(g, model, obj, target, smoother);
      } else {
        drawFreePen(g, model, obj, target, smoother);
      }
      break;
    case okBrushPen:
      if (obj.Pressure)
        drawPressureBrush(g, model, obj, target, smoother);
      else
        drawMouseBrush(g, model, obj, target);
      break;
    case okLine: {
      // As the freehand strokes: one round-capped line on whole-number pixel centres.
      const TPointS ends[2] = {{float(p1.x()), float(p1.y())}, {float(p2.x()), float(p2.y())}};
      StrokeCollectedPath(g, ends, obj.Width, color);
      break;
    }
    case okRectangle:
      g.setPen(outline);
      g.setBrush(Qt::NoBrush);
      g.drawRect(bounds);
      break;
    case okFilledRectangle: {
      // Filled as a path: under a turn, the painter's rectangle fill steps
      // its edges from the clip's top and so rounds differently when only
      // part of the note is recomposited.
      QPainterPath rect;
      rect.addPolygon(QPolygonF(bounds));
      rect.closeSubpath();
      g.fillPath(rect, color);
      break;
    }
    case okEllipse:
      g.setPen(outline);
      g.setBrush(Qt::NoBrush);
      g.drawEllipse(bounds);
      break;
    case okFilledEllipse:
      g.setPen(Qt::NoPen);
      g.setBrush(color);
      g.drawEllipse(bounds);
      break;
    case okDoubleArrow:
    case okSingleArrow: {
      QPainterPath path;
      path.moveTo(p1);
      path.lineTo(p2);
      const TArrowBarbs end = ArrowBarbs(p1, p2);
      path.moveTo(end.A);
      path.lineTo(p2);
      path.lineTo(end.B);
      if (obj.Kind == okDoubleArrow) {
        const TArrowBarbs start = ArrowBarbs(p2, p1);
        path.moveTo(start.A);
        path.lineTo(p1);
        path.lineTo(start.B);
      }
      // One path: where shaft and barbs meet, nothing is covered twice.
      StrokeCollectedPath(g, path, obj.Width, color);
      break;
    }
  }
  g.restore();
}

std::shared_ptr<const TStrokePaths> CollectStrokePaths(const TDocument& model, const TDrawObj& obj, QSize target,
                                                       TSmoothPen& smoother) {
  // The replay of drawFreePen, keeping each path it would stroke.
  auto paths = std::make_shared<TStrokePaths>();
  paths->Target = target;
  paths->BoardWidth = obj.BoardWidth;
  paths->BoardHeight = obj.BoardHeight;
  paths->Pressure = obj.Pressure;
  paths->SampleCount = model.SampleCount(obj.ObjId);
  paths->Points.reserve(size_t(paths->SampleCount) * 2);
  QPainter g;  // the smoother needs a target to count as started; it draws nothing while collecting
  bool exact = true;
  replayFreePen(g, model, obj, target, smoother, [&](const QPainterPath& path, QPoint last, bool dot) {
    // A path StrokeCollectedPath would leave out is kept empty: the dot may still follow.
    exact = exact && appendPiece(*paths, path.elementCount() < 2 ? QPainterPath() : path, dot, last);
  });
  if (!exact) return nullptr;
  paths->Points.shrink_to_fit();
  paths->Pieces.shrink_to_fit();
  return paths;
}

void DrawTransparentFreePen(QPainter& g, const TDocument& model, const TDrawObj& obj,
                            QSize target) {
  g.save();
  g.setTransform(ObjectTransform(obj, target) * PixelCentreShift(), true);
  drawTransparentStroke(g, model, obj, target);
  g.restore();
}

}  // namespace inkora
