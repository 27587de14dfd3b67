// The navigator: a small window that stays on top of the zoomed board and
// shows the whole note as a thumbnail, grey and darker outside the part the
// board shows and in colour inside it, framed. Dragging on the thumbnail
// scrolls the board live; a press alone only moves the frame; the window
// itself is dragged by its dark border. It exists only while the note is
// zoomed and will not close before the zoom is back at 100 %. The
// thumbnails follow every change of the note the board shows.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace inkora {

class TBoard;

class TfrmNavi final : public QWidget {
  Q_OBJECT
 public:
  // The form's and the thumbnail box's sizes.
  static constexpr int kWidth = 211, kHeight = 139;
  static constexpr int kImageLeft = 25, kImageTop = 10, kImageWidth = 160, kImageHeight = 120;

  TfrmNavi(TBoard& board, QWidget* parent);

  // Takes the whole note afresh: the thumbnail box fitted to its shape, the
  // colour and the grey thumbnails, centred in the form.
  void SetView();
  // Shows the grey thumbnail with the board's visible part in colour, framed.
  void RefreshView();
  // Starts the timer that refreshes the view once, 100 ms later.
  void StartTimer() { Timer1.start(); }

  QLabel* Image() const { return imgNavigator; }
  const QImage& ColorThumbnail() const { return FColor; }
  const QImage& GreyThumbnail() const { return FGrey; }
  // The visible part in thumbnail pixels.
  QRect ViewRect() const { return FView; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointF ToThumbnail(double x, double y) const;
  // The size of the part of the note the board shows, in thumbnail pixels.
  QSize ViewSize() const;
  // The rectangle centred on p, kept within the thumbnail.
  void CentreViewOn(QPoint p);
  // The grey thumbnail with the view's part in colour and its frame.
  void ShowView();
  // The timer's refresh: the thumbnails taken afresh first when the note changed.
  void TimerRefresh();

  TBoard& FBoard;
  QLabel* imgNavigator = nullptr;
  QTimer Timer1;
  QImage FColor, FGrey;
  QRect FView;
  bool FDragging = false;     // the left button went down on the thumbnail
  QPoint FWindowGrab;         // where the form was grabbed, for dragging it
  bool FMovingWindow = false;
  bool FNoteChanged = false;  // the note changed since the thumbnails were taken
};

}  // namespace inkora
