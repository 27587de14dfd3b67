#include "render/uStrokeRaster.h"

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
// False when the row misses it.
inline bool capsuleRow(double py, double dx, double dy, double len2, double len, double invDx, double invDy, double R,
                       double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  auto disc = [&](double cx, double cy) {
    const double q = py - cy;
    if (q * q >= R * R) return;
    const double h = std::sqrt(R * R - q * q);
    lo = std::min(lo, cx - h);
    hi = std::max(hi, cx + h);
  };
  disc(0, 0);
  disc(dx, dy);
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
    within(dx, invDx, -py * dy, len2 - py * dy);               // 0 <= t <= 1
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

namespace {

// The polyline of n points: point(i) gives each, lineTo(i) whether a line
// leads to it (else the point starts a new one).
template <class Point, class LineTo>
void fillPolyline(QImage& target, const QRect& clip, int n, Point point, LineTo isLineTo,
                  const QTransform& transform, double width, QColor color) {
  if (n < 2 || width <= 0 || !CanRasterStrokes(target)) return;
  const double r = width / 2;
  const double reach = r + 1;

  // Mapped points and their box. A smoothed stroke arrives as many short
  // segments, most of them in line with the one before: a point that lies
  // within kMergeTolerance of the line from the last point kept to the next
  // one is left out, so each pixel is visited by far fewer segments.
  thread_local std::vector<QPointF> pts;
  thread_local std::vector<bool> lineTo;
  thread_local std::vector<QPointF> merged;  // points left out since the last segment's start
  pts.clear();
  lineTo.clear();
  merged.clear();
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 0; i < n; ++i) {
    const bool eLineTo = isLineTo(i);
    const QPointF p = transform.map(point(i));
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
    const size_t k = pts.size();
    if (eLineTo && k >= 2 && lineTo[k - 1] && merged.size() < kMaxMerged) {
      // The last point and every one already left out must stay on the longer line.
      merged.push_back(pts[k - 1]);
      const bool straight =
          std::all_of(merged.begin(), merged.end(), [&](QPointF m) { return inLine(pts[k - 2], m, p); });
      if (straight) {
        pts[k - 1] = p;
        continue;
      }
    }
    merged.clear();
    pts.push_back(p);
    lineTo.push_back(eLineTo);
  }
  const QRect area = QRect(QPoint(int(std::floor(x0 - reach)), int(std::floor(y0 - reach))),
                           QPoint(int(std::ceil(x1 + reach)), int(std::ceil(y1 + reach))))
                         .intersected(clip)
                         .intersected(target.rect());
  if (area.isEmpty()) return;

  TScratch& s = scratch();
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

  // Coverage of each pixel: the largest over all segments, so joins and
  // self-crossings are not blended twice.
  for (size_t i = 1; i < pts.size(); ++i) {
    if (!lineTo[i]) continue;
    const QPointF a = pts[i - 1], b = pts[i];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    const double invLen2 = len2 > 0 ? 1.0 / len2 : 0.0;
    const double len = std::sqrt(len2);
    const double invDx = dx != 0 ? 1.0 / dx : 0.0, invDy = dy != 0 ? 1.0 / dy : 0.0;
    // Squared distances beyond which a pixel is not touched, and within which
    // it is fully covered: only the ring between needs a square root.
    const double outer2 = (r + 0.5) * (r + 0.5);
    const double inner2 = r >= 0.5 ? (r - 0.5) * (r - 0.5) : -1.0;
    const double innerR = r - 0.5 - kInnerMargin;
    const int sx0 = std::max(area.left(), int(std::floor(std::min(a.x(), b.x()) - reach)));
    const int sx1 = std::min(area.right(), int(std::ceil(std::max(a.x(), b.x()) + reach)));
    const int sy0 = std::max(area.top(), int(std::floor(std::min(a.y(), b.y()) - reach)));
    const int sy1 = std::min(area.bottom(), int(std::ceil(std::max(a.y(), b.y()) + reach)));
    for (int y = sy0; y <= sy1; ++y) {
      const int row = y - area.top();
      uint8_t* m = s.Mask.data() + size_t(row) * w - area.left();
      const double py = y + 0.5 - a.y();
      double lo, hi;
      if (!capsuleRow(py, dx, dy, len2, len, invDx, invDy, r + 0.5, lo, hi)) continue;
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
        const double t = std::clamp((px * dx + py * dy) * invLen2, 0.0, 1.0);
        const double ex = px - t * dx, ey = py - t * dy;
        const double d2 = ex * ex + ey * ey;
        if (d2 >= outer2) continue;
        uint8_t c = 255;
        if (d2 > inner2) {
          const double cov = r + 0.5 - std::sqrt(d2);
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

  // Blend the covered spans and clear them for the next stroke.
  const uint32_t src = qPremultiply(color.rgba());
  const bool opaqueTarget = target.format() == QImage::Format_RGB32;
  for (int row = 0; row < h; ++row) {
    if (s.RowMax[row] < 0) continue;
    uint32_t* line = line0 + size_t(area.top() + row) * stride + area.left();
    uint8_t* m = s.Mask.data() + size_t(row) * w;
    for (int x = s.RowMin[row]; x <= s.RowMax[row]; ++x) {
      if (m[x] == 0) continue;
      uint32_t out = m[x] == 255 && qAlpha(src) == 255 ? src : blendPremultiplied(line[x], src, m[x]);
      if (opaqueTarget) out |= 0xFF000000u;
      line[x] = out;
      m[x] = 0;
    }
  }
}

}  // namespace

void FillPolyline(QImage& target, const QRect& clip, const QPainterPath& path,
                  const QTransform& transform, double width, QColor color) {
  fillPolyline(
      target, clip, path.elementCount(), [&](int i) { return QPointF(path.elementAt(i)); },
      [&](int i) { return path.elementAt(i).isLineTo(); }, transform, width, color);
}

void FillPolyline(QImage& target, const QRect& clip, std::span<const TPointS> points,
                  const QTransform& transform, double width, QColor color) {
  fillPolyline(
      target, clip, int(points.size()), [&](int i) { return QPointF(points[i].X, points[i].Y); },
      [](int i) { return i > 0; }, transform, width, color);
}

}  // namespace inkora
