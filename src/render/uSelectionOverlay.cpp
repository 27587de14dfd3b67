#include "render/uSelectionOverlay.h"

#include <QFont>
#include <QPen>
#include <QPolygon>
#include <QRectF>

namespace inkora {

namespace {

QRectF toQRectF(const TRectS& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }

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

void DrawSelectionOverlay(QPainter& g, TSelection& sel, const TDocument& model,
                          QSize boardSize) {
  if (sel.Empty()) return;
  g.save();
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setPen(QPen(Qt::black, 1));
  if (sel.Count() == 1) {
    if (const auto h = StoreSingleHandles(sel.SelList.front(), model, boardSize)) {
      g.setBrush(Qt::NoBrush);
      g.drawPolygon(QPolygon({h->Frame[0], h->Frame[1], h->Frame[2], h->Frame[3]}));
      g.setBrush(Qt::white);
      for (int n : {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft})
        g.drawRect(toQRectF(h->Rects[n]));
      drawRotateHandle(g, h->Rects[kHandleRotate]);
      drawMenuHandle(g, h->Rects[kHandleMenu]);
    }
  } else if (const auto h = StoreGroupHandles(sel, model, boardSize)) {
    g.setBrush(Qt::NoBrush);
    if (sel.GroupAngle == 0)
      g.drawRect(toQRectF(h->Box));
    else
      g.drawPolygon(
          QPolygon({sel.GroupPoly[0], sel.GroupPoly[1], sel.GroupPoly[2], sel.GroupPoly[3]}));
    drawRotateHandle(g, h->Rects[kHandleRotate]);
    drawMenuHandle(g, h->Rects[kHandleMenu]);
  }
  g.restore();
}

}  // namespace inkora
