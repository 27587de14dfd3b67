#include "forms/board/uPaintBox.h"

#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "forms/toolbars/uDockedBar.h"
#include "render/uNoteCompose.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTabletEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

// The pen cursor: a pencil whose tip is the hot spot.
QCursor makePenCursor() {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(1, 30);
  p.rotate(-45);
  QPainterPath body;
  body.addRect(QRectF(9, -3.5, 26, 7));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xF2, 0xC1, 0x4E));
  p.drawPath(body);
  QPainterPath tip;
  tip.moveTo(0, 0);
  tip.lineTo(9, -3.5);
  tip.lineTo(9, 3.5);
  tip.closeSubpath();
  p.setBrush(QColor(0xE8, 0xD3, 0xB0));
  p.drawPath(tip);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(1.5, 0), 1.5, 1.2);
  p.end();
  return QCursor(pix, 1, 30);
}

// The turning cursor of the selection's rotation handle: an arc of three
// quarters with an arrow head, its hot spot in the middle.
QCursor makeRotateCursor() {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(7, 7, 18, 18);
  QPainterPath arc;
  arc.arcMoveTo(ring, 110);
  arc.arcTo(ring, 110, 270);
  const QPointF end = arc.currentPosition();
  QPainterPath head;
  head.moveTo(end + QPointF(-5, -4));
  head.lineTo(end + QPointF(5, -1));
  head.lineTo(end + QPointF(-1, 6));
  head.closeSubpath();
  for (const auto& [color, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{QColor(Qt::black), 2.0}}) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setBrush(color);
    p.drawPath(head);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
  p.end();
  return QCursor(pix, 16, 16);
}

TShiftState shiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return TMouseButton::Left;
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    default: return TMouseButton::Other;
  }
}

}  // namespace

int StylusPressure(const QTabletEvent& event) {
  const bool touching = event.type() == QEvent::TabletPress ||
                        (event.type() == QEvent::TabletMove && (event.buttons() & Qt::LeftButton));
  if (!touching) return kNoPressure;
  return int(std::lround(std::clamp(event.pressure(), 0.0, 1.0) * kMaxPenPressure));
}

TPaintBox::TPaintBox(TBoard& board, const TSettings& settings, QWidget* parent)
    : QWidget(parent), FBoard(board), FSettings(settings) {
  setObjectName("pb");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);  // hover sets the tool's cursor
  FPenCursor = makePenCursor();
  FRotateCursor = makeRotateCursor();
  setCursor(FPenCursor);
}

QPoint TPaintBox::BoardPos(const QPointF& logical) const {
  const qreal r = Ratio();
  return QPoint(int(std::floor(logical.x() * r)), int(std::floor(logical.y() * r)));
}

// ---- IBoardView ----

void TPaintBox::ShowRect(const QRect& r) {
  const qreal ratio = Ratio();
  const QRect logical = QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                            .toAlignedRect()
                            .intersected(rect());
  if (logical.isEmpty()) return;
  FPending += logical;
  update(logical);
}

void TPaintBox::UpdateNow() {
  if (FPending.isEmpty()) return;
  repaint(FPending);
}

void TPaintBox::SetPaintCursor(TBoardCursor cursor) {
  switch (cursor) {
    case TBoardCursor::Pen: setCursor(FPenCursor); break;
    case TBoardCursor::Cross: setCursor(Qt::CrossCursor); break;
    case TBoardCursor::Hand: setCursor(Qt::PointingHandCursor); break;
    case TBoardCursor::Move: setCursor(Qt::SizeAllCursor); break;
    case TBoardCursor::SizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
    case TBoardCursor::SizeNESW: setCursor(Qt::SizeBDiagCursor); break;
    case TBoardCursor::Rotate: setCursor(FRotateCursor); break;
    case TBoardCursor::Arrow: setCursor(Qt::ArrowCursor); break;
  }
}

// ---- painting ----

void TPaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (const QRect& r : event->region()) PaintArea(painter, r);
}

void TPaintBox::PaintArea(QPainter& painter, const QRect& logicalRect) {
  const qreal r = Ratio();
  // Note pixels; BackBuffer holds the window of them the engine rendered.
  const QRectF source(logicalRect.x() * r, logicalRect.y() * r, logicalRect.width() * r,
                      logicalRect.height() * r);
  const QRect window = FBoard.Canvas().Window();
  if (!window.contains(source.toAlignedRect()))
    painter.fillRect(logicalRect, ToQColor(FBoard.Canvas().PlainNoteColor()));
  painter.drawImage(QRectF(logicalRect), FBoard.BackBuffer(), source.translated(-window.topLeft()));
  // The tool's and the selection's overlays, in BackBuffer pixels.
  painter.save();
  painter.setClipRect(logicalRect, Qt::IntersectClip);
  painter.scale(1 / r, 1 / r);
  FBoard.PaintOverlays(painter, source.toAlignedRect());
  painter.restore();
  DrawNoteCounter(painter);
  FPending -= logicalRect;
}

QRect TPaintBox::NoteCounterBox() const {
  TCounterLayout layout;
  layout.FormSize = window()->size();
  layout.ToolbarPos = FSettings.ToolbarPos;
  layout.TopPanelHeight = kBarHeight;
  layout.RightPanelWidth = kBarWidth;
  layout.ZoomFactor = FBoard.Canvas().ZoomFactor();
  layout.BufferHeight = int(FBoard.Canvas().Height() / Ratio());
  // From the board window onto the paint box, wherever the view is scrolled to.
  const QPoint anchor = mapFrom(window(), NoteCounterAnchor(layout));
  QFont font("Tahoma");
  font.setPixelSize(28);
  font.setBold(true);
  // The counter stays clear of a bar docked at the top or the right.
  return QRect(anchor.x() - 400, anchor.y(), 400, QFontMetrics(font).height());
}

// "current/count" at the top right of the visible part of the paint box,
// clear of the tool bars.
void TPaintBox::DrawNoteCounter(QPainter& painter) {
  FCounterBox = NoteCounterBox();
  QFont font("Tahoma");
  font.setPixelSize(28);
  font.setBold(true);
  painter.save();
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(FCounterBox, Qt::AlignRight | Qt::AlignTop,
                   NoteCounterText(FBoard.Doc().CurNote(), FBoard.Doc().NoteCount()));
  painter.restore();
}

void TPaintBox::FollowNoteCounter() {
  // The note counter stays at the top right of what is visible.
  const QRect counter = NoteCounterBox();
  if (counter != FCounterBox) {
    update(FCounterBox);
    update(counter);
  }
}

// ---- input ----

// A stylus in contact leaves its event unaccepted, so Qt makes the matching
// mouse event at once; that one carries the pressure into the board. A press
// of the mouse itself carries none and starts no pressure stroke.
int TPaintBox::TakePressure(const QMouseEvent& event) {
  const QPointingDevice* device = event.pointingDevice();
  const bool mouse = device && device->type() == QInputDevice::DeviceType::Mouse;
  const int pressure = mouse ? kNoPressure : FStylusPressure;
  FStylusPressure = kNoPressure;
  return pressure;
}

void TPaintBox::tabletEvent(QTabletEvent* event) {
  FStylusPressure = StylusPressure(*event);
  event->ignore();
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  const int pressure = TakePressure(*event);
  const QPoint p = BoardPos(event->position());
  FBoard.pbMouseDown(buttonOf(event->button()), shiftOf(event->buttons(), event->modifiers()), p.x(), p.y(),
                     pressure);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  const int pressure = TakePressure(*event);
  const QPoint p = BoardPos(event->position());
  FBoard.pbMouseMove(shiftOf(event->buttons(), event->modifiers()), p.x(), p.y(), pressure);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  TakePressure(*event);
  const QPoint p = BoardPos(event->position());
  FBoard.pbMouseUp(buttonOf(event->button()), shiftOf(event->buttons(), event->modifiers()), p.x(), p.y());
}

void TPaintBox::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    // The scroll box around the paint box scrolls a zoomed or extended note.
    if (parentWidget()) QCoreApplication::sendEvent(parentWidget(), event);
    return;
  }
  event->accept();
  // One zoom step per notch; a touchpad's small turns add up. At the
  // limits the wheel just stops.
  FWheelSteps += event->angleDelta().y();
  while (std::abs(FWheelSteps) >= 120) {
    const bool in = FWheelSteps > 0;
    FWheelSteps += in ? -120 : 120;
    const int step = FBoard.Zoom().WheelStep(in);
    FBoard.SetZoomAnchor(BoardPos(event->position()));
    if (step == 0 || !RunCommand(FBoard, TCommandId(int(TCommandId::Zoom1) + step - 1))) {
      FBoard.ClearZoomAnchor();
      FWheelSteps = 0;
      break;
    }
  }
}

}  // namespace inkora
