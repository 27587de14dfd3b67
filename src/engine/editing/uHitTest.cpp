/*
 * Finds the live drawable objects of a note under a point or touched by a rubber band. Objects are
 * visited from the end of ObjList backwards, so the first hit is the topmost. Point tests turn the
 * point back through the inverse of ObjectTransform and test the unturned geometry scaled to the
 * board; band tests turn the geometry forward and meet it with the axis-aligned band. Strokes are
 * tested by the samples the document holds for them.
 */
#include "engine/editing/uHitTest.h"

#include "render/uRender.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace inkora {

namespace {

// Drawable means a kind in the enum range okImage through okSingleArrow, ends included.
bool isDrawable(const TDrawObj& o) { return o.Kind >= okImage && o.Kind <= okSingleArrow; }

// The live drawable objects of note from the topmost down, until f says stop.
template <class F>
void forEachFromTop(const TDocument& doc, int32_t note, F&& f) {
  const auto& objs = doc.ObjList();
  for (auto it = objs.rbegin(); it != objs.rend(); ++it)
    if (it->NoteNo == note && !it->Deleted && isDrawable(*it) && f(*it)) return;
}

QRectF boardBounds(const TDrawObj& o, QSize board) {
  const TRectS r = ScaleToBoard(o.Bounds, o.BoardWidth, o.BoardHeight, board);
  return QRectF(r.X, r.Y, r.Width, r.Height);
}

// A line's or arrow's ends on the board, unturned.
std::pair<QPointF, QPointF> lineEnds(const TDrawObj& o, QSize board) {
  return {QPointF(ScaleToBoard(o.P1, o.BoardWidth, o.BoardHeight, board)),
          QPointF(ScaleToBoard(o.P2, o.BoardWidth, o.BoardHeight, board))};
}

// Squared distance from p to the segment a-b.
double segmentDistance2(QPointF p, QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  // t projects p onto the segment, clamped to its ends; a zero-length segment uses t = 0. Example:
  // a=(0,0), b=(10,0), p=(15,3) gives t = 1.5, clamped to 1, so 5*5 + 3*3 = 34.
  double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.x() - (a.x() + t * dx), ey = p.y() - (a.y() + t * dy);
  return ex * ex + ey * ey;
}

// Distance from p to the outline of r.
double rectOutlineDistance(QPointF p, const QRectF& r) {
  const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  const double dx = std::max({l - p.x(), 0.0, p.x() - rt});
  const double dy = std::max({t - p.y(), 0.0, p.y() - b});
  // Outside, the distance is to the nearest edge or corner: r=(0,0,100,50), p=(103,54) gives
  // hypot(3,4) = 5. Inside, it is the gap to the closest side: p=(10,20) gives 10.
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return std::min({p.x() - l, rt - p.x(), p.y() - t, b - p.y()});
}

bool insideRect(QPointF p, const QRectF& r) {
  return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

bool insideEllipse(QPointF p, const QRectF& r) {
  const double rx = r.width() / 2, ry = r.height() / 2;
  // A bounds without width or height contains nothing.
  if (rx <= 0 || ry <= 0) return false;
  const double x = (p.x() - r.center().x()) / rx, y = (p.y() - r.center().y()) / ry;
  return x * x + y * y <= 1.0;
}

// The stroke's samples on the board, unturned, through the callback until it says stop.
template <class F>
void forEachBoardSample(const TDocument& doc, const TDrawObj& o, QSize board, F&& f) {
  bool stop = false;
  doc.ForEachSample(o.ObjId, [&](const TPoints& s) {
    // ForEachSample cannot be stopped, so once f says stop the remaining samples are passed over
    // without calling it.
    if (!stop) stop = f(QPointF(ScaleToBoard(s.Pt, o.BoardWidth, o.BoardHeight, board)));
  });
}

// Whether the segment a-b has a point inside the closed rectangle r
// (Liang-Barsky clipping).
bool segmentMeetsRect(QPointF a, QPointF b, const QRectF& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this edge lies wholly outside when it starts beyond the edge (q < 0);
    // otherwise this edge sets no limit on t.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p enters across the edge and raises t0; a positive p leaves and lowers t1; an
    // empty range from t0 to t1 means no common point.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

bool InsideShape(const TDrawObj& obj, QSize board, QPoint p) {
  const QRectF r = boardBounds(obj, board);
  const QPointF q = ObjectTransform(obj, board).inverted().map(QPointF(p));
  switch (obj.Kind) {
    case okImage:
    case okRectangle:
    case okFilledRectangle: return insideRect(q, r);
    case okEllipse:
    case okFilledEllipse: return insideEllipse(q, r);
    default: return false;
  }
}

bool ObjectHit(const TDocument& doc, const TDrawObj& obj, QSize board, QPoint p) {
  const QRectF r = boardBounds(obj, board);
  // Tested in the object's own, unturned frame: the point is turned back.
  const QPointF q = ObjectTransform(obj, board).inverted().map(QPointF(p));
  switch (obj.Kind) {
    case okImage:
    case okFilledRectangle: return insideRect(q, r);
    case okFilledEllipse: return insideEllipse(q, r);
    case okRectangle: return rectOutlineDistance(q, r) <= kOutlineHitReach;
    case okEllipse: {
      QPainterPath ellipse;
      ellipse.addEllipse(r);
      QPainterPathStroker pen;
      // A pen twice the reach wide covers kOutlineHitReach on each side of the ellipse line.
      pen.setWidth(2 * kOutlineHitReach);
      return pen.createStroke(ellipse).contains(q);
    }
    case okFreePen:
    case okBrushPen: {
      constexpr double reach2 = kStrokeHitReach * kStrokeHitReach;
      bool hit = false, first = true;
      QPointF last;
      forEachBoardSample(doc, obj, board, [&](QPointF s) {
        // The first sample is tested as a point, then each sample as a segment from the one
        // before; hit ends true only if the walk stopped on a hit, and false for a stroke without
        // samples.
        hit = segmentDistance2(q, first ? s : last, s) <= reach2;
        first = false;
        last = s;
        return hit;
      });
      return hit;
    }
    case okLine:
    case okDoubleArrow:
    case okSingleArrow: {
      const auto [a, b] = lineEnds(obj, board);
      return segmentDistance2(q, a, b) <= kStrokeHitReach * kStrokeHitReach;
    }
    default: return false;
  }
}

int32_t HitTest(const TDocument& doc, int32_t note, QSize board, QPoint p) {
  int32_t hit = -1;
  // Stopping at the first object hit yields the topmost; hit stays -1 when none is hit.
  forEachFromTop(doc, note, [&](const TDrawObj& o) {
    if (ObjectHit(doc, o, board, p)) hit = o.ObjId;
    return hit >= 0;
  });
  return hit;
}

TBandRect TBandRect::From(QPoint a, QPoint b) {
  // Example: corners (30,10) and (5,40) give Left 5, Top 10, Right 30, Bottom 40.
  return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

bool TouchedByBand(const TDocument& doc, const TDrawObj& obj, QSize board, const TBandRect& band) {
  if (band.IsEmpty()) return false;
  const QRectF q(band.Left, band.Top, band.Right - band.Left, band.Bottom - band.Top);
  const QRectF r = boardBounds(obj, board);
  const QTransform turn = ObjectTransform(obj, board);
  switch (obj.Kind) {
    case okImage:
    case okEllipse:
    case okFilledEllipse: {
      QPainterPath ellipse;
      ellipse.addEllipse(r);
      // The shape is turned forward rather than the band turned back, since the band is
      // axis-aligned on the board.
      return turn.map(ellipse).intersects(q);
    }
    case okRectangle:
    case okFilledRectangle: {
      QPainterPath rect;
      rect.addPolygon(turn.map(QPolygonF(r)));
      rect.closeSubpath();
      return rect.intersects(q);
    }
    case okFreePen:
    case okBrushPen: {
      bool inside = false;
      forEachBoardSample(doc, obj, board, [&](QPointF s) {
        const QPointF t = turn.map(s);
        // Right and bottom are exclusive here, unlike the closed rectangle q that the other kinds
        // are tested against.
        inside = band.Left <= t.x() && t.x() < band.Right && band.Top <= t.y() && t.y() < band.Bottom;
        return inside;
      });
      return inside;
    }
    case okLine:
    case okDoubleArrow:
    case okSingleArrow: {
      const auto [a, b] = lineEnds(obj, board);
      return segmentMeetsRect(turn.map(a), turn.map(b), q);
    }
    default: return false;
  }
}

std::vector<int32_t> ObjectsInBand(const TDocument& doc, int32_t note, QSize board, QPoint p1, QPoint p2) {
  const TBandRect band = TBandRect::From(p1, p2);
  std::vector<int32_t> ids;
  forEachFromTop(doc, note, [&](const TDrawObj& o) {
    if (TouchedByBand(doc, o, board, band)) ids.push_back(o.ObjId);
    // Returning false keeps the walk going, so every live drawable object of the note is tested,
    // topmost first.
    return false;
  });
  return ids;
}

}  // namespace inkora
