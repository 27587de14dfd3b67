#include "forms/overlay/uNavigator.h"

#include "engine/uBoard.h"
#include "engine/zoom/uZoom.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {
int roundOf(double v) { return RoundEven(v); }
}  // namespace

TfrmNavi::TfrmNavi(TBoard& board, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FBoard(board) {
  setObjectName("frmNavi");
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x57, 0x57, 0x57));
  setPalette(dark);
  setCursor(Qt::SizeAllCursor);
  imgNavigator = new QLabel(this);
  imgNavigator->setObjectName("imgNavigator");
  imgNavigator->setGeometry(kImageLeft, kImageTop, kImageWidth, kImageHeight);
  imgNavigator->setCursor(Qt::PointingHandCursor);
  imgNavigator->installEventFilter(this);
  Timer1.setObjectName("Timer1");
  Timer1.setSingleShot(true);
  Timer1.setInterval(100);
  connect(&Timer1, &QTimer::timeout, this, &TfrmNavi::TimerRefresh);
  // Scrolling the board moves the frame, except while the frame itself is dragged.
  connect(&FBoard.Zoom(), &TZoom::ScrollChanged, this, [this] {
    if (!FDragging && isVisible()) RefreshView();
  });
  // Whatever changed the note (a stroke, a paste, a delete, a move by the
  // keys) reaches the thumbnail with the next refresh.
  connect(&FBoard, &TBoard::ShownNoteChanged, this, [this] {
    FNoteChanged = true;
    if (!Timer1.isActive()) Timer1.start();
  });
}

void TfrmNavi::TimerRefresh() {
  if (FNoteChanged) {
    // A drag on the board (a move of the whole note) is followed once it ends.
    if (FBoard.Drawing() || FDragging) {
      Timer1.start();
      return;
    }
    FNoteChanged = false;
    SetView();
  }
  RefreshView();
}

void TfrmNavi::SetView() {
  const QImage& note = FBoard.NoteOverview();
  if (note.isNull() || note.width() <= 0 || note.height() <= 0) return;
  // The box takes the note's shape within 160 x 120.
  int w = kImageWidth, h = kImageHeight;
  if (note.width() > note.height())
    h = std::clamp(roundOf(double(note.height()) * kImageWidth / note.width()), 1, kImageHeight);
  else
    w = std::clamp(roundOf(double(note.width()) * h / note.height()), 1, kImageWidth);
  FColor = note.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  // The grey picture is darker than the note: (R + 3 G + B) / 8.
  FGrey = QImage(FColor.size(), QImage::Format_RGB32);
  for (int y = 0; y < FColor.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(FColor.constScanLine(y));
    QRgb* to = reinterpret_cast<QRgb*>(FGrey.scanLine(y));
    for (int x = 0; x < FColor.width(); ++x) {
      const int g = (qRed(from[x]) + 3 * qGreen(from[x]) + qBlue(from[x])) / 8;
      to[x] = qRgb(g, g, g);
    }
  }
  imgNavigator->setGeometry((kWidth - w) / 2, (kHeight - h) / 2, w, h);
  imgNavigator->setPixmap(QPixmap::fromImage(FGrey));
}

// Note pixels (a size or a scroll position) in thumbnail pixels. The frame
// measures the part of the note the board's view shows, which a docked bar
// and the scroll bars make smaller than the screen.
QPointF TfrmNavi::ToThumbnail(double x, double y) const {
  const QSize note = FBoard.Canvas().Size();
  if (note.isEmpty()) return {};
  return {x * FColor.width() / note.width(), y * FColor.height() / note.height()};
}

QSize TfrmNavi::ViewSize() const {
  const QSize box = FBoard.Zoom().ViewportSize();
  const QPointF view = ToThumbnail(box.width(), box.height());
  if (view.isNull()) return FColor.size();
  return QSize(roundOf(view.x()), roundOf(view.y())).boundedTo(FColor.size());
}

void TfrmNavi::RefreshView() {
  if (FColor.isNull()) return;
  const QPointF at = ToThumbnail(FBoard.Canvas().HScroll(), FBoard.Canvas().VScroll());
  FView = QRect(QPoint(roundOf(at.x()), roundOf(at.y())), ViewSize());
  ShowView();
}

void TfrmNavi::CentreViewOn(QPoint p) {
  const QSize view = ViewSize();
  const int left = std::clamp(p.x() - view.width() / 2, 0, std::max(0, FColor.width() - view.width()));
  const int top = std::clamp(p.y() - view.height() / 2, 0, std::max(0, FColor.height() - view.height()));
  FView = QRect(QPoint(left, top), view);
}

void TfrmNavi::ShowView() {
  QImage shown = FGrey.copy();
  {
    QPainter g(&shown);
    const QRect part = FView & FColor.rect();
    g.drawImage(part.topLeft(), FColor, part);
    g.setPen(Qt::black);
    g.setBrush(Qt::NoBrush);
    g.drawRect(FView.adjusted(0, 0, -1, -1));
  }
  imgNavigator->setPixmap(QPixmap::fromImage(shown));
}

bool TfrmNavi::eventFilter(QObject* watched, QEvent* event) {
  if (watched != imgNavigator || FColor.isNull()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      // The frame goes where the press is; the board does not scroll yet.
      FDragging = true;
      CentreViewOn(e->position().toPoint());
      ShowView();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (!FDragging || !(e->buttons() & Qt::LeftButton)) break;
      const QPoint at = e->position().toPoint();
      CentreViewOn(at);
      ShowView();
      // The board follows the frame: the view is centred on the note point
      // under the pointer, as far as the note reaches, so the frame at an
      // edge of the thumbnail brings the board to that edge of the note.
      const QSize note = FBoard.Canvas().Size(), view = FBoard.Zoom().ViewportSize();
      const int h = roundOf(double(at.x()) * note.width() / FColor.width() - view.width() / 2.0);
      const int v = roundOf(double(at.y()) * note.height() / FColor.height() - view.height() / 2.0);
      FBoard.NavigatorScroll(h, v);
      return true;
    }
    case QEvent::MouseButtonRelease:
      FDragging = false;
      return true;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmNavi::mousePressEvent(QMouseEvent* event) {
  // A press beside the thumbnail drags the window.
  if (event->button() == Qt::LeftButton) {
    FMovingWindow = true;
    FWindowGrab = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
}

void TfrmNavi::mouseMoveEvent(QMouseEvent* event) {
  if (FMovingWindow && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - FWindowGrab);
  else FMovingWindow = false;
}

void TfrmNavi::closeEvent(QCloseEvent* event) {
  // Closed only by the zoom returning to 100 %.
  if (FBoard.Zoom().Zoomed()) event->ignore();
  else event->accept();
}

}  // namespace inkora
