// The player's seek bar: the lecture's length as a groove, the part played
// filled, a mark at every note change, the time under the pointer as a
// tooltip while hovering. A press asks for that time; a drag shows the times
// it passes and asks for the one where it is released.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace inkora {

// A media time (100-ns units) as "m:ss", or "h:mm:ss" from one hour on.
QString PlayerTimeText(int64_t position);

class TSeekBar final : public QWidget {
  Q_OBJECT
 public:
  explicit TSeekBar(QWidget* parent = nullptr);

  // Times are 100-ns units.
  void SetDuration(int64_t duration);
  void SetPosition(int64_t position);
  void SetMarks(std::vector<int64_t> marks);
  int64_t Duration() const { return FDuration; }
  int64_t Position() const { return FPosition; }
  const std::vector<int64_t>& Marks() const { return FMarks; }

  // The time at a point of the bar, and the x of a time.
  int64_t TimeAt(int x) const;
  int XOf(int64_t time) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  // Go to this time (a press, the end of a drag).
  void SeekRequested(qint64 position);
  // The pointer drags the handle over this time.
  void Scrubbed(qint64 position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The groove, inset so that the handle's ends stay inside the widget.
  QRect Groove() const;

  int64_t FDuration = 0;
  int64_t FPosition = 0;
  std::vector<int64_t> FMarks;
  bool FDragging = false;
};

}  // namespace inkora
