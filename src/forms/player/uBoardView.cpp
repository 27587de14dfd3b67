/*
 * TBoardView paints a frame it only points to, scaled to fit the widget with its aspect kept and
 * centred, with grey around it. The caller must keep that image alive until the next SetFrame or
 * ClearFrame. SetFrame repaints only the changed frame rectangle, mapped to widget pixels, unless
 * the frame size changed. A corner widget sits at the bottom right of the frame area. TVideoView
 * keeps its own QImage and repaints all of it, letterboxed in black.
 */
#include "forms/player/uBoardView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

const QColor kSurround(48, 48, 48);

// size scaled to fit into area, its aspect kept, centred.
QRect fitted(QSize size, const QRect& area) {
  if (size.isEmpty() || area.isEmpty()) return {};
  // Example: a 1600 x 1200 frame in a 1000 x 1000 area scales to 1000 x 750. With top = (1000 -
  // 750) / 2, the result is QRect(0, 125, 1000, 750).
  const QSize s = size.scaled(area.size(), Qt::KeepAspectRatio);
  return QRect(area.left() + (area.width() - s.width()) / 2, area.top() + (area.height() - s.height()) / 2,
               s.width(), s.height());
}

}  // namespace

TBoardView::TBoardView(QWidget* parent) : QWidget(parent) {
  // paintEvent fills every exposed pixel, either with surround or with frame, so Qt need not clear
  // the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 120);
}

void TBoardView::SetFrame(const QImage* frame, const QRect& changed) {
  FFrame = frame;
  const QSize size = frame ? frame->size() : QSize();
  // A new size moves the target rectangle, so the whole widget is repainted and the corner widget
  // is placed again.
  if (size != FFrameSize) {
    FFrameSize = size;
    PlaceCorner();
    update();
    return;
  }
  if (!changed.isEmpty()) update(ToWidget(changed));
}

void TBoardView::ClearFrame() {
  FFrame = nullptr;
  FFrameSize = {};
  update();
}

QRect TBoardView::TargetRect() const { return fitted(FFrameSize, rect()); }

QRect TBoardView::ToWidget(const QRect& frameRect) const {
  const QRect target = TargetRect();
  if (target.isEmpty() || FFrameSize.isEmpty()) return {};
  const double sx = double(target.width()) / FFrameSize.width(), sy = double(target.height()) / FFrameSize.height();
  // Example: a 1600 x 1200 frame in an 800 x 600 target at 0,0 gives sx = 0.5. Frame columns 101
  // to 200 map to floor(50.5) = 50 and ceil(100.5) = 101.
  const int left = target.left() + int(std::floor(frameRect.left() * sx));
  const int top = target.top() + int(std::floor(frameRect.top() * sy));
  const int right = target.left() + int(std::ceil((frameRect.right() + 1) * sx));
  const int bottom = target.top() + int(std::ceil((frameRect.bottom() + 1) * sy));
  // One pixel more around: smooth scaling reads the neighbours.
  return QRect(QPoint(left - 1, top - 1), QPoint(right, bottom)).intersected(target);
}

void TBoardView::SetCornerWidget(QWidget* corner, QSize aspect) {
  FCorner = corner;
  FCornerAspect = aspect;
  if (FCorner) {
    FCorner->setParent(this);
    FCorner->show();
    FCorner->raise();
  }
  PlaceCorner();
}

void TBoardView::PlaceCorner() {
  if (!FCorner) return;
  // Before any frame arrives, the corner widget is placed against the whole widget.
  const QRect board = TargetRect().isEmpty() ? rect() : TargetRect();
  const QSize aspect = FCornerAspect.isEmpty() ? QSize(4, 3) : FCornerAspect;
  // The corner widget is at most a quarter of the board's width and a third of its height, with
  // 4:3 as the default shape. On an 800 x 600 board it is 200 x 150, and its last pixel sits 8 px
  // inside the board's right and bottom edges.
  const QSize s = aspect.scaled(QSize(board.width() / 4, board.height() / 3), Qt::KeepAspectRatio);
  constexpr int kMargin = 8;
  FCorner->setGeometry(board.right() - kMargin - s.width() + 1, board.bottom() - kMargin - s.height() + 1, s.width(),
                       s.height());
}

void TBoardView::resizeEvent(QResizeEvent*) { PlaceCorner(); }

void TBoardView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect target = TargetRect();
  const QRegion surround = QRegion(event->rect()).subtracted(target);
  for (const QRect& r : surround) p.fillRect(r, kSurround);
  // Without a frame, the board area is painted grey like the surround.
  if (!FFrame || target.isEmpty()) {
    p.fillRect(event->rect().intersected(target), kSurround);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Only the exposed part of the frame is scaled.
  const QRect exposed = event->rect().intersected(target);
  if (exposed.isEmpty()) return;
  const double sx = double(FFrame->width()) / target.width(), sy = double(FFrame->height()) / target.height();
  const QRectF source((exposed.left() - target.left()) * sx, (exposed.top() - target.top()) * sy,
                      exposed.width() * sx, exposed.height() * sy);
  // Enlarging or 1:1 scaling is drawn directly with smooth scaling.
  if (sx <= 1.0 && sy <= 1.0) {
    p.drawImage(QRectF(exposed), *FFrame, source);
    return;
  }
  // Shrinking: the frame's whole pixels behind the exposed part, averaged
  // down, so that a thin stroke stays one line instead of breaking up.
  const QRect whole = source.toAlignedRect().intersected(FFrame->rect());
  // The whole source pixels map to a screen rectangle that can reach past the exposed part, so
  // drawing is clipped to the exposed part below.
  const QRectF onScreen(target.left() + whole.left() / sx, target.top() + whole.top() / sy, whole.width() / sx,
                        whole.height() / sy);
  // At least 1 x 1, so that scaled() always gets a usable size.
  const QSize size(std::max(1, int(std::lround(onScreen.width()))), std::max(1, int(std::lround(onScreen.height()))));
  p.setClipRect(exposed);
  p.drawImage(onScreen, FFrame->copy(whole).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

TVideoView::TVideoView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TVideoView::SetFrame(const QImage& frame) {
  FFrame = frame;
  update();
}

void TVideoView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The parts outside the fitted frame stay black.
  p.fillRect(rect(), Qt::black);
  if (FFrame.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(fitted(FFrame.size(), rect()), FFrame);
}

}  // namespace inkora
