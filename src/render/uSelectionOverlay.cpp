/*
 * Draws the frame and handles of the current selection and reports the rectangle they cover, so a
 * redraw of that area clears them. A single object shows its own possibly turned frame, four
 * corner handles, a rotate handle and a menu handle. A group shows its box when unturned, or its
 * turned outline, plus the rotate and menu handles. SelectionOverlayArea must include everything
 * DrawSelectionOverlay can paint.
 */
#include "render/uSelectionOverlay.h"

#include <QFont>
#include <QPen>
#include <QPolygon>
#include <QRectF>

namespace inkora {

namespace {

QRectF toQRectF(const TRectS& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }

// Rounds outward, so a fractional rect is covered: 10.5,10.5 6x6 becomes 10,10 7x7.
QRect toRect(const TRectS& r) { return toQRectF(r).toAlignedRect(); }

// Bounding box of the four corners, which also covers a turned frame.
QRect polygonArea(const std::array<QPoint, 4>& p) { return QPolygon({p[0], p[1], p[2], p[3]}).boundingRect(); }

// The frame's line and the handles' outlines reach this far beyond their geometry.
constexpr int kFramePenReach = 2;

void drawRotateHandle(QPainter& g, const TRectS& r) {
  g.setBrush(QColor::fromRgba(0xFF00FF00));
  g.drawEllipse(toQRectF(r));
}

void drawMenuHandle(QPainter& g, const TRectS& r) {
  g.setBrush(QColor::fromRgba(0xFF00FFFF));
  g.drawRect(toQRectF(r));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(10);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::NoAntialias);
  g.save();
  g.setFont(font);
  g.setPen(Qt::red);
  g.drawText(toQRectF(r), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("M"));
  g.restore();
}

}  // namespace

void DrawSelectionOverlay(QPainter& g, const TSelection& sel, const TDocument& model, QSize boardSize) {
  if (sel.Empty()) return;
  g.save();
  // Without antialiasing, frame and handle edges are hard one-pixel lines.
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(QPen(Qt::black, 1));
  if (sel.Count() == 1) {
    if (const auto h = SingleHandlesOf(sel.SelList.front(), model, boardSize)) {
      g.setBrush(Qt::NoBrush);
      g.drawPolygon(QPolygon({h->Frame[0], h->Frame[1], h->Frame[2], h->Frame[3]}));
      g.setBrush(Qt::white);
      for (int n : {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft})
        g.drawRect(toQRectF(h->Rects[n]));
      drawRotateHandle(g, h->Rects[kHandleRotate]);
      drawMenuHandle(g, h->Rects[kHandleMenu]);
    }
  } else if (const auto f = GroupFrameOf(sel, model, boardSize)) {
    g.setBrush(Qt::NoBrush);
    if (sel.GroupAngle == 0)
      g.drawRect(toQRectF(f->Handles.Box));
    else
      g.drawPolygon(QPolygon({f->Outline[0], f->Outline[1], f->Outline[2], f->Outline[3]}));
    drawRotateHandle(g, f->Handles.Rects[kHandleRotate]);
    drawMenuHandle(g, f->Handles.Rects[kHandleMenu]);
  }
  g.restore();
}

QRect SelectionOverlayArea(const TSelection& sel, const TDocument& model, QSize boardSize) {
  QRect area;
  if (sel.Count() == 1) {
    if (const auto h = SingleHandlesOf(sel.SelList.front(), model, boardSize)) {
      area = polygonArea(h->Frame);
      for (int n : {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft, kHandleRotate, kHandleMenu})
        area |= toRect(h->Rects[n]);
    }
  } else if (sel.Count() > 1) {
    // Unions both the box and the outline, since either may be drawn depending on GroupAngle.
    if (const auto f = GroupFrameOf(sel, model, boardSize))
      area = toRect(f->Handles.Box) | polygonArea(f->Outline) | toRect(f->Handles.Rects[kHandleRotate]) |
             toRect(f->Handles.Rects[kHandleMenu]);
  }
  // An empty QRect adjusted by 2 on each side would become a 4x4 area at the origin, so an empty
  // area is returned unchanged.
  return area.isEmpty() ? area : area.adjusted(-kFramePenReach, -kFramePenReach, kFramePenReach, kFramePenReach);
}

}  // namespace inkora
