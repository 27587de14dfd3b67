#include "render/uStrokeRaster.h"

#include <QPaintEngine>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace inkora {

namespace {

// Scratch buffers reused between strokes on the same thread.
struct TScratch {
  std::vector<uint8_t> Mask;     // coverage 0..255 over the stroke's box
  std::vector<int> RowMin, RowMax;  // touched columns per row, for blending and clearing
};

TScratch& scratch() {
  thread_local TScratch s;
  return s;
}

// The columns (relative to a, in pixel-centre units) of the row at height py
// (relative to a) that lie within R of the segment from a to a + (dx, dy):
// the capsule is convex, so they form one interval, the hull of what its two
// end discs and its band cover. len is the segment's length, sqrt(len2), and
// invDx, invDy are 1 / dx and 1 / dy (0 for a zero): the ends come out a
// rounding off the exact ones, which the callers' margins allow for.
// Without discs it is the band alone, reaching endSlack past each end.
// False when the row misses it.
inline bool capsuleRow(double py, double dx, double dy, double len2, double len, double invDx, double invDy, double R,
                       double& lo, double& hi, bool discs = true, double endSlack = 0) {
  lo = 1e300;
  hi = -1e300;
  auto disc = [&](double cx, double cy) {
    const double q = py - cy;
    if (q * q >= R * R) return;
    const double h = std::sqrt(R * R - q * q);
    lo = std::min(lo, cx - h);
    hi = std::max(hi, cx + h);
  };
  if (discs) {
    disc(0, 0);
    disc(dx, dy);
  }
  if (len2 > 0) {
    double blo = -1e300, bhi = 1e300;
    auto within = [&](double coef, double inv, double from, double to) {  // from < coef * px < to
      if (coef > 0) {
        blo = std::max(blo, from * inv);
        bhi = std::min(bhi, to * inv);
      } else if (coef < 0) {
        blo = std::max(blo, to * inv);
        bhi = std::min(bhi, from * inv);
      } else if (!(from < 0 && 0 < to)) {
        bhi = -1e300;
      }
    };
    within(dx, invDx, -py * dy - endSlack * len, len2 - py * dy + endSlack * len);  // 0 <= t <= 1
    within(dy, invDy, py * dx - R * len, py * dx + R * len);   // |distance from the line| < R
    if (blo <= bhi) {
      lo = std::min(lo, blo);
      hi = std::max(hi, bhi);
    }
  }
  return lo <= hi;
}

inline uint32_t blendPremultiplied(uint32_t dst, uint32_t src, uint32_t cov) {
  // src is premultiplied; cov 0..255 scales it, the rest of dst shows through.
  const uint32_t sa = ((src >> 24) * cov + 127) / 255;
  const uint32_t inv = 255 - sa;
  auto ch = [&](int shift) {
    const uint32_t s = (((src >> shift) & 0xFF) * cov + 127) / 255;
    const uint32_t d = ((dst >> shift) & 0xFF) * inv / 255;
    return std::min<uint32_t>(255, s + d) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

// How far, in pixels, a point may lie off the straight line through its
// neighbours and still be merged into it.
constexpr double kMergeTolerance = 0.02;
// How far inside r - 0.5 a pixel centre must lie to be taken as fully
// covered without measuring it: far beyond any rounding of its distance.
constexpr double kInnerMargin = 1e-4;
// floor and ceil of values well within int's range, without the library's
// rounding sequence (the baseline instruction set has no rounding instruction).
inline int floorToInt(double v) {
  const int i = int(v);
  return i > v ? i - 1 : i;
}
inline int ceilToInt(double v) {
  const int i = int(v);
  return i < v ? i + 1 : i;
}

// How far past a row's span a pixel centre may lie and still be measured:
// far beyond any rounding of the span's ends.
constexpr double kSpanSlack = 0.01;
// Inner spans narrower than about this many pixels do not pay for working
// them out: their pixels take the quick test for full cover anyway.
constexpr double kInnerMin = 1.5;

// At most this many points are merged into one segment.
constexpr size_t kMaxMerged = 32;

// Whether b lies on the segment a-c within kMergeTolerance, between its ends.
bool inLine(QPointF a, QPointF b, QPointF c) {
  const double dx = c.x() - a.x(), dy = c.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return false;
  const double bx = b.x() - a.x(), by = b.y() - a.y();
  const double cross = dx * by - dy * bx;
  if (cross * cross > kMergeTolerance * kMergeTolerance * len2) return false;
  const double along = dx * bx + dy * by;
  return along >= 0 && along <= len2;
}

}  // namespace

bool CanRasterStrokes(const QImage& target) {
  return target.format() == QImage::Format_ARGB32_Premultiplied ||
         target.format() == QImage::Format_RGB32;
}

QImage* RasterTarget(QPainter& g, QRect& clip) {
  QPaintDevice* device = g.device();
  if (!device || device->devType() != QInternal::Image || !g.paintEngine() ||
      g.paintEngine()->type() != QPaintEngine::Raster || g.compositionMode() != QPainter::CompositionMode_SourceOver ||
      g.opacity() != 1.0)
    return nullptr;
  auto* image = static_cast<QImage*>(device);
  if (!CanRasterStrokes(*image)) return nullptr;
  clip = image->rect();
  if (!g.hasClipping()) return image;
  // The clip in device pixels, when it is one rectangle (a band or an area
  // being recomposited).
  const QTransform world = g.worldTransform();
  g.setWorldTransform(QTransform());
  const QRegion region = g.clipRegion();
  g.setWorldTransform(world);
  if (region.isEmpty()) {
    clip = QRect();  // clipped away: nothing to draw
    return image;
  }
  if (region.rectCount() != 1) return nullptr;
  clip &= region.boundingRect();
  return image;
}

namespace {

// A polyline mapped to device pixels with the points that lie in line merged:
// segment i runs from Pts[i - 1] to Pts[i] when LineTo[i], Radius[i] each
// side of its line.
struct TMapped {
  std::vector<QPointF> Pts;
  std::vector<bool> LineTo;
  std::vector<double> Radius;
  QRectF Box;  // of the points
  double MaxRadius = 0;
  bool Flat = false;  // lines end flat where they end, without round caps or joins
};

TMapped& mapped() {
  thread_local TMapped m;
  return m;
}

// Maps the polyline of n points: point(i) gives each, isLineTo(i) whether a
// line leads to it (else it starts a new one), widthOf(i) that line's width.
// A smoothed stroke arrives as many short segments, most of them in line
// with the one before: a point that lies within kMergeTolerance of the line
// from the last point kept to the next one (of the same width) is left out,
// so each pixel is visited by far fewer segments.
template <class Point, class LineTo, class WidthOf>
void mapPolyline(int n, Point point, LineTo isLineTo, WidthOf widthOf, const QTransform& transform, TMapped& out) {
  out.Pts.clear();
  out.LineTo.clear();
  out.Radius.clear();
  out.MaxRadius = 0;
  thread_local std::vector<QPointF> merged;  // points left out since the last segment's start
  merged.clear();
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 0; i < n; ++i) {
    const bool eLineTo = isLineTo(i);
    const double r = eLineTo ? widthOf(i) / 2 : 0.0;
    const QPointF p = transform.map(point(i));
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
    const size_t k = out.Pts.size();
    if (eLineTo && k >= 2 && out.LineTo[k - 1] && out.Radius[k - 1] == r && merged.size() < kMaxMerged) {
      // The last point and every one already left out must stay on the longer line.
      merged.push_back(out.Pts[k - 1]);
      const bool straight =
          std::all_of(merged.begin(), merged.end(), [&](QPointF m) { return inLine(out.Pts[k - 2], m, p); });
      if (straight) {
        out.Pts[k - 1] = p;
        continue;
      }
    }
    merged.clear();
    out.Pts.push_back(p);
    out.LineTo.push_back(eLineTo);
    out.Radius.push_back(r);
    if (eLineTo) out.MaxRadius = std::max(out.MaxRadius, r);
  }
  out.Box = n > 0 ? QRectF(QPointF(x0, y0), QPointF(x1, y1)) : QRectF();
}

// The device pixels the mapped polyline can touch, inside clip and target.
QRect mappedArea(const TMapped& m, const QRect& clip, const QImage& target) {
  if (m.Pts.size() < 2 || m.MaxRadius <= 0) return {};
  const double reach = m.MaxRadius + 1;
  return QRect(QPoint(int(std::floor(m.Box.left() - reach)), int(std::floor(m.Box.top() - reach))),
               QPoint(int(std::ceil(m.Box.right() + reach)), int(std::ceil(m.Box.bottom() + reach))))
      .intersected(clip)
      .intersected(target.rect());
}

// Works out into the scratch mask over area the cover of each pixel by the
// mapped polyline: the largest over all its segments, so joins and
// self-crossings are not counted twice. Pixel centres lie at +0.5.
void coverMapped(const TMapped& mp, const QRect& area, QImage& target, TScratch& s) {
  auto* line0 = reinterpret_cast<uint32_t*>(target.bits());
  const size_t stride = size_t(target.bytesPerLine()) / 4;
  const int w = area.width(), h = area.height();
  if (s.Mask.size() < size_t(w) * h) s.Mask.assign(size_t(w) * h, 0);
  if (s.RowMin.size() < size_t(h)) {
    s.RowMin.resize(h);
    s.RowMax.resize(h);
  }
  std::fill(s.RowMin.begin(), s.RowMin.begin() + h, w);
  std::fill(s.RowMax.begin(), s.RowMax.begin() + h, -1);

  for (size_t i = 1; i < mp.Pts.size(); ++i) {
    const double r = mp.Radius[i];
    if (!mp.LineTo[i] || r <= 0) continue;
    const double reach = r + 1;
    const QPointF a = mp.Pts[i - 1], b = mp.Pts[i];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    if (mp.Flat && len2 == 0) continue;  // a flat line of no length covers nothing
    const double invLen2 = len2 > 0 ? 1.0 / len2 : 0.0;
    const double len = std::sqrt(len2);
    const double invDx = dx != 0 ? 1.0 / dx : 0.0, invDy = dy != 0 ? 1.0 / dy : 0.0;
    // Squared distances beyond which a pixel is not touched, and within which
    // it is fully covered: only the ring between needs a square root. A line
    // thinner than a pixel covers at most its width of one.
    const double outer2 = (r + 0.5) * (r + 0.5);
    const double inner2 = r >= 0.5 && !mp.Flat ? (r - 0.5) * (r - 0.5) : -1.0;
    const double innerR = mp.Flat ? 0.0 : r - 0.5 - kInnerMargin;
    const double widest = std::min(1.0, 2 * r);
    const int sx0 = std::max(area.left(), int(std::floor(std::min(a.x(), b.x()) - reach)));
    const int sx1 = std::min(area.right(), int(std::ceil(std::max(a.x(), b.x()) + reach)));
    const int sy0 = std::max(area.top(), int(std::floor(std::min(a.y(), b.y()) - reach)));
    const int sy1 = std::min(area.bottom(), int(std::ceil(std::max(a.y(), b.y()) + reach)));
    for (int y = sy0; y <= sy1; ++y) {
      const int row = y - area.top();
      uint8_t* m = s.Mask.data() + size_t(row) * w - area.left();
      const double py = y + 0.5 - a.y();
      double lo, hi;
      if (!capsuleRow(py, dx, dy, len2, len, invDx, invDy, r + 0.5, lo, hi, !mp.Flat, mp.Flat ? 0.5 : 0.0)) continue;
      // The pixels whose centres lie in [lo, hi], with kSpanSlack to spare
      // for rounding: the exact test below decides.
      const int xs = std::max(sx0, ceilToInt(lo + a.x() - 0.5 - kSpanSlack));
      const int xe = std::min(sx1, floorToInt(hi + a.x() - 0.5 + kSpanSlack));
      if (xs > xe) continue;
      // The pixels this row will blend are fetched while the mask is worked out.
      __builtin_prefetch(line0 + size_t(y) * stride + xs, 1, 3);
      __builtin_prefetch(line0 + size_t(y) * stride + xe, 1, 3);
      // Pixel centres a little deeper than r - 0.5 inside the capsule are
      // fully covered whatever the rounding of their distance: they are set
      // without it, and only the edge pixels each side are measured.
      int ixs = xe + 1, ixe = xe;
      double ilo, ihi;
      if (innerR > kInnerMin && capsuleRow(py, dx, dy, len2, len, invDx, invDy, innerR, ilo, ihi)) {
        ixs = std::max(xs, ceilToInt(ilo + a.x() - 0.5));
        ixe = std::min(xe, floorToInt(ihi + a.x() - 0.5));
        if (ixs > ixe) {
          ixs = xe + 1;
          ixe = xe;
        }
      }
      int touchedMin = w, touchedMax = -1;
      if (ixs <= ixe) {
        std::memset(m + ixs, 255, size_t(ixe - ixs + 1));
        touchedMin = ixs - area.left();
        touchedMax = ixe - area.left();
      }
      for (int x = xs; x <= xe; ++x) {
        if (x == ixs) {
          x = ixe;
          continue;
        }
        // Covered fully by an earlier segment: nothing to add, already counted.
        if (m[x] == 255) continue;
        const double px = x + 0.5 - a.x();
        if (mp.Flat) {
          // The band's cover across its line, cut square half a pixel past each end.
          const double along = (px * dx + py * dy) / len, across = std::fabs(px * dy - py * dx) / len;
          const double cov = std::min({r + 0.5 - across, widest, along + 0.5, len - along + 0.5});
          if (cov <= 0) continue;
          const uint8_t c = cov >= 1 ? 255 : uint8_t(cov * 255 + 0.5);
          if (c > m[x]) m[x] = c;
          touchedMin = std::min(touchedMin, x - area.left());
          touchedMax = std::max(touchedMax, x - area.left());
          continue;
        }
        const double t = std::clamp((px * dx + py * dy) * invLen2, 0.0, 1.0);
        const double ex = px - t * dx, ey = py - t * dy;
        const double d2 = ex * ex + ey * ey;
        if (d2 >= outer2) continue;
        uint8_t c = 255;
        if (d2 > inner2) {
          const double cov = std::min(r + 0.5 - std::sqrt(d2), widest);
          if (cov <= 0) continue;
          c = cov >= 1 ? 255 : uint8_t(cov * 255 + 0.5);
        }
        if (c > m[x]) m[x] = c;
        touchedMin = std::min(touchedMin, x - area.left());
        touchedMax = std::max(touchedMax, x - area.left());
      }
      if (touchedMax >= 0) {
        s.RowMin[row] = std::min(s.RowMin[row], touchedMin);
        s.RowMax[row] = std::max(s.RowMax[row], touchedMax);
      }
    }
  }
}

// Blends the scratch mask over area into target in one colour and clears it
// for the next stroke. With cover (one byte per target pixel, what earlier
// pieces of the same stroke covered) a pixel only takes what its new cover
// adds to the old one, and cover keeps the larger.
void blendMask(QImage& target, const QRect& area, TScratch& s, QColor color, uint8_t* cover) {
  auto* line0 = reinterpret_cast<uint32_t*>(target.bits());
  const size_t stride = size_t(target.bytesPerLine()) / 4;
  const int w = area.width(), h = area.height();
  const uint32_t src = qPremultiply(color.rgba());
  const bool opaqueTarget = target.format() == QImage::Format_RGB32;
  for (int row = 0; row < h; ++row) {
    if (s.RowMax[row] < 0) continue;
    uint32_t* line = line0 + size_t(area.top() + row) * stride + area.left();
    uint8_t* m = s.Mask.data() + size_t(row) * w;
    uint8_t* old = cover ? cover + size_t(area.top() + row) * size_t(target.width()) + area.left() : nullptr;
    for (int x = s.RowMin[row]; x <= s.RowMax[row]; ++x) {
      uint32_t c = m[x];
      if (c == 0) continue;
      m[x] = 0;
      if (old) {
        const uint32_t before = old[x];
        if (c <= before) continue;
        old[x] = uint8_t(c);
        // Over a pixel already covered by `before` of the colour, adding
        // (c - before) / (255 - before) of it gives c in all.
        if (before > 0) c = ((c - before) * 255 + (255 - before) / 2) / (255 - before);
      }
      uint32_t out = c == 255 && qAlpha(src) == 255 ? src : blendPremultiplied(line[x], src, c);
      if (opaqueTarget) out |= 0xFF000000u;
      line[x] = out;
    }
  }
}

template <class Point, class LineTo, class WidthOf>
void fillPolyline(QImage& target, const QRect& clip, int n, Point point, LineTo isLineTo, WidthOf widthOf,
                  const QTransform& transform, QColor color) {
  if (n < 2 || !CanRasterStrokes(target)) return;
  TMapped& m = mapped();
  mapPolyline(n, point, isLineTo, widthOf, transform, m);
  m.Flat = false;
  const QRect area = mappedArea(m, clip, target);
  if (area.isEmpty()) return;
  TScratch& s = scratch();
  coverMapped(m, area, target, s);
  blendMask(target, area, s, color, nullptr);
}

}  // namespace

void FillPolyline(QImage& target, const QRect& clip, const QPainterPath& path,
                  const QTransform& transform, double width, QColor color) {
  if (width <= 0) return;
  fillPolyline(
      target, clip, path.elementCount(), [&](int i) { return QPointF(path.elementAt(i)); },
      [&](int i) { return path.elementAt(i).isLineTo(); }, [&](int) { return width; }, transform, color);
}

void FillPolyline(QImage& target, const QRect& clip, std::span<const TPointS> points,
                  const QTransform& transform, double width, QColor color) {
  if (width <= 0) return;
  fillPolyline(
      target, clip, int(points.size()), [&](int i) { return QPointF(points[i].X, points[i].Y); },
      [](int i) { return i > 0; }, [&](int) { return width; }, transform, color);
}

void FillPolyline(QImage& target, const QRect& clip, std::span<const TPointS> points, std::span<const float> widths,
                  const QTransform& transform, QColor color) {
  fillPolyline(
      target, clip, int(std::min(points.size(), widths.size())),
      [&](int i) { return QPointF(points[i].X, points[i].Y); }, [](int i) { return i > 0; },
      [&](int i) { return double(widths[i]); }, transform, color);
}

// ---- TLiveStroke ----

bool TLiveStroke::Draw(QPainter& g, std::span<const QPointF> points, double width, QColor color, bool flat) {
  QRect clip;
  QImage* image = RasterTarget(g, clip);
  if (!image) return false;
  if (points.size() < 2 || width <= 0) return true;
  const QTransform transform = g.worldTransform();
  if (image->constBits() != FBits || image->size() != FSize) {
    // Another bitmap: nothing of this stroke is on it yet.
    FCover.assign(size_t(image->width()) * size_t(image->height()), 0);
    FBits = image->constBits();
    FSize = image->size();
    FTouched = QRect();
  } else if (transform != FTransform) {
    // The window moved under the stroke: what it covered lies elsewhere now.
    Reset();
  }
  FTransform = transform;
  TMapped& m = mapped();
  mapPolyline(
      int(points.size()), [&](int i) { return points[size_t(i)]; }, [](int i) { return i > 0; },
      [&](int) { return width; }, transform, m);
  m.Flat = flat;
  const QRect area = mappedArea(m, clip, *image);
  if (area.isEmpty()) return true;
  TScratch& s = scratch();
  coverMapped(m, area, *image, s);
  blendMask(*image, area, s, color, FCover.data());
  FTouched |= area;
  return true;
}

void TLiveStroke::Reset() {
  if (FTouched.isEmpty()) return;
  const QRect r = FTouched & QRect(QPoint(0, 0), FSize);
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memset(FCover.data() + size_t(y) * size_t(FSize.width()) + r.left(), 0, size_t(r.width()));
  FTouched = QRect();
}

}  // namespace inkora
