// The camera preview window: each frame drawn where the capture graph says,
// filling the window or fitted into it with its aspect, the rest black.
#include "forms/recording/uPreviewWindow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace inkora {
namespace {

TEST(PreviewWindow, FrameFillsOrKeepsItsAspectWithBlackAround) {
  TPreviewWindow w;
  w.resize(800, 400);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QImage frame(640, 480, QImage::Format_RGB888);
  frame.fill(Qt::red);

  const QColor black(Qt::black), red(Qt::red);
  struct Row {
    bool Keep;
    QPoint Inside, Outside;  // a point on the frame, one beside it (or none)
  };
  const Row rows[] = {
      {true, QPoint(400, 200), QPoint(60, 200)},  // 533x400 at x 133
      {false, QPoint(5, 5), QPoint(-1, -1)},      // fills the window
      {true, QPoint(660, 395), QPoint(670, 10)},  // the right edge at 666
  };
  for (const Row& r : rows) {
    w.ShowPreviewFrame(frame, PreviewTarget(w.OwnerSize(), frame.size(), r.Keep));
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.pixelColor(r.Inside), red) << r.Keep;
    if (r.Outside.x() >= 0) {
      EXPECT_EQ(shown.pixelColor(r.Outside), black) << r.Keep;
    }
  }
  EXPECT_EQ(w.Target(), QRect(133, 0, 533, 400));
  // The recording ended: nothing shows.
  w.ClearPreview();
  EXPECT_EQ(w.grab().toImage().pixelColor(400, 200), black);
}

}  // namespace
}  // namespace inkora
