// The paint box: the board's view. It shows BackBuffer with the tool's and
// the selection's overlays and the note counter, repaints what the engine
// shows, and turns mouse, stylus and wheel input into board calls.
#pragma once

#include "engine/ports/uBoardView.h"
#include "engine/uPointerInput.h"
#include "model/uSettings.h"

#include <QCursor>
#include <QRegion>
#include <QWidget>

class QTabletEvent;

namespace inkora {

class TBoard;

// The pressure a stylus event brings, scaled to 0..kMaxPenPressure: a press,
// or a move with the pen in contact; kNoPressure for a pen in the air or
// lifted.
int StylusPressure(const QTabletEvent& event);

class TPaintBox final : public QWidget, public IBoardView {
  Q_OBJECT
 public:
  // board: what is shown and what the pointer drives. settings: the tool
  // bar's position, which the note counter keeps clear of.
  TPaintBox(TBoard& board, const TSettings& settings, QWidget* parent = nullptr);

  // IBoardView
  void ShowRect(const QRect& r) override;
  void UpdateNow() override;
  void ShowPopupMenu() override { Q_EMIT PopupMenuWanted(); }
  void SetPaintCursor(TBoardCursor cursor) override;

  // Device pixels per paint-box pixel.
  qreal Ratio() const { return devicePixelRatioF(); }
  // A paint-box position in BackBuffer pixels.
  QPoint BoardPos(const QPointF& logical) const;
  // The view scrolled: the note counter moves with the visible part.
  void FollowNoteCounter();

 Q_SIGNALS:
  // The engine opens the board's popup menu at the mouse cursor.
  void PopupMenuWanted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
  // Ctrl + wheel zooms at the pointer; the wheel alone scrolls.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void PaintArea(QPainter& painter, const QRect& logicalRect);
  // Where the note counter is drawn: the top right of the visible part.
  QRect NoteCounterBox() const;
  void DrawNoteCounter(QPainter& painter);
  // The stylus pressure the mouse event carries: that of the stylus event it
  // was made from; none for a mouse.
  int TakePressure(const QMouseEvent& event);

  TBoard& FBoard;
  const TSettings& FSettings;
  QCursor FPenCursor;
  QCursor FRotateCursor;
  QRegion FPending;  // shown rectangles not yet painted, in paint-box pixels
  QRect FCounterBox;  // where the note counter was last drawn, paint-box pixels
  int FWheelSteps = 0;  // wheel turn not yet used for a zoom step, in eighths of a degree
  int FStylusPressure = kNoPressure;  // of the stylus event whose mouse event comes next
};

}  // namespace inkora
