/*
 * Draws a seek bar over a duration in 100-ns units: a groove inset on each side, its played part,
 * ticks at note changes and a round handle. Times map to x linearly along the groove and back. A
 * press seeks at once, a drag moves the handle and reports Scrubbed times, and the release seeks
 * again where it ends.
 */
#include "forms/player/uSeekBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {
constexpr int64_t kSecond = 10000000;
// The handle's radius is kInset - 1, so the handle stays inside the widget at both ends of the
// groove.
constexpr int kInset = 8;
constexpr int kGrooveHeight = 6;
}  // namespace

QString PlayerTimeText(int64_t position) {
  // Whole seconds, rounded down; a negative position counts as 0. 3725 s gives 1:02:05 and 65 s
  // gives 1:05.
  const int64_t total = std::max<int64_t>(0, position) / kSecond;
  const int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
  const QChar zero(u'0');
  if (h > 0) return QString("%1:%2:%3").arg(h).arg(m, 2, 10, zero).arg(s, 2, 10, zero);
  return QString("%1:%2").arg(m).arg(s, 2, 10, zero);
}

TSeekBar::TSeekBar(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TSeekBar::SetDuration(int64_t duration) {
  FDuration = std::max<int64_t>(0, duration);
  update();
}

void TSeekBar::SetPosition(int64_t position) {
  const int64_t p = std::clamp<int64_t>(position, 0, FDuration);
  if (p == FPosition) return;
  const int before = XOf(FPosition);
  FPosition = p;
  const int after = XOf(FPosition);
  // Only the stretch between the old and the new handle changes.
  update(QRect(QPoint(std::min(before, after) - kInset, 0), QPoint(std::max(before, after) + kInset, height())));
}

void TSeekBar::SetMarks(std::vector<int64_t> marks) {
  FMarks = std::move(marks);
  update();
}

QRect TSeekBar::Groove() const {
  return QRect(kInset, (height() - kGrooveHeight) / 2, std::max(1, width() - 2 * kInset), kGrooveHeight);
}

int64_t TSeekBar::TimeAt(int x) const {
  const QRect g = Groove();
  // The groove's left edge gives 0 and its last pixel gives the duration; x beyond either end is
  // clamped.
  const double f = std::clamp(double(x - g.left()) / double(std::max(1, g.width() - 1)), 0.0, 1.0);
  return int64_t(std::llround(f * double(FDuration)));
}

int TSeekBar::XOf(int64_t time) const {
  const QRect g = Groove();
  // With no duration every time sits at the groove's left.
  if (FDuration <= 0) return g.left();
  const double f = std::clamp(double(time) / double(FDuration), 0.0, 1.0);
  return g.left() + int(std::lround(f * (g.width() - 1)));
}

QSize TSeekBar::sizeHint() const { return {400, 24}; }
QSize TSeekBar::minimumSizeHint() const { return {60, 24}; }

void TSeekBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect g = Groove();
  const QPalette& pal = palette();
  p.setPen(Qt::NoPen);
  p.setBrush(pal.color(QPalette::Mid));
  p.drawRoundedRect(g, 3, 3);
  QRect played = g;
  played.setRight(XOf(FPosition));
  p.setBrush(pal.color(QPalette::Highlight));
  p.drawRoundedRect(played, 3, 3);
  // The note changes: a tick through the groove.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 140, 0), 2));
  for (int64_t m : FMarks) {
    const int x = XOf(m);
    p.drawLine(x, g.top() - 5, x, g.bottom() + 5);
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(pal.color(QPalette::Dark), 1));
  p.setBrush(pal.color(QPalette::Button));
  p.drawEllipse(QPoint(XOf(FPosition), height() / 2), kInset - 1, kInset - 1);
}

void TSeekBar::mousePressEvent(QMouseEvent* event) {
  // A press on a bar with no duration does nothing, and no drag starts.
  if (event->button() != Qt::LeftButton || FDuration <= 0) return;
  FDragging = true;
  Q_EMIT SeekRequested(TimeAt(event->position().toPoint().x()));
}

void TSeekBar::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  if (FDuration > 0)
    QToolTip::showText(event->globalPosition().toPoint(), PlayerTimeText(TimeAt(x)), this, QRect(), 2000);
  if (FDragging) {
    // The handle moves here at once rather than waiting for the window's Show.
    SetPosition(TimeAt(x));
    Q_EMIT Scrubbed(TimeAt(x));
  }
}

void TSeekBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !FDragging) return;
  FDragging = false;
  Q_EMIT SeekRequested(TimeAt(event->position().toPoint().x()));
}

}  // namespace inkora
