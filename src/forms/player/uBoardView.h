// The replayed board scaled to fit its widget with its aspect kept, on a
// dark surround. A new frame repaints only the part that changed. The
// camera picture of a video lecture can sit in its bottom-right corner.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace inkora {

class TBoardView final : public QWidget {
  Q_OBJECT
 public:
  explicit TBoardView(QWidget* parent = nullptr);

  // frame must stay valid and unchanged until the next call (the renderer's
  // frame is kept, not copied). changed: the part of the frame that differs
  // from the one before; a new size repaints everything.
  void SetFrame(const QImage* frame, const QRect& changed);
  void ClearFrame();
  const QImage* Frame() const { return FFrame; }

  // Where the frame sits in the widget.
  QRect TargetRect() const;
  // A part of the frame in widget coordinates (rounded outwards).
  QRect ToWidget(const QRect& frameRect) const;

  // A widget kept in the bottom-right corner of the board (nullptr: none).
  void SetCornerWidget(QWidget* corner, QSize aspect);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceCorner();

  const QImage* FFrame = nullptr;
  QSize FFrameSize;
  QWidget* FCorner = nullptr;
  QSize FCornerAspect;
};

// The camera picture of a video lecture, scaled to fit with its aspect kept.
class TVideoView final : public QWidget {
  Q_OBJECT
 public:
  explicit TVideoView(QWidget* parent = nullptr);
  void SetFrame(const QImage& frame);
  const QImage& Frame() const { return FFrame; }
  QSize sizeHint() const override { return {320, 240}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FFrame;
};

}  // namespace inkora
