#include "render/uStrokeRaster.h"
#include "../support/pictureChecks.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace inkora {
namespace {

QImage white(QSize size = {200, 120}) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

QPainterPath zigzag() {
  QPainterPath p;
  p.moveTo(20, 60);
  for (int i = 1; i <= 16; ++i) p.lineTo(20 + i * 10, i % 2 ? 30 : 90);
  return p;
}

TEST(StrokeRaster, DrawsRoundCappedLinesOfTheWidth) {
  QImage img = white();
  QPainterPath p;
  p.moveTo(50, 60);
  p.lineTo(150, 60);
  FillPolyline(img, img.rect(), p, {}, 10, Qt::blue);
  EXPECT_EQ(img.pixel(100, 60), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(100, 56), qRgb(0, 0, 255));    // inside the 10-pixel width
  EXPECT_EQ(img.pixel(100, 67), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(153, 60), qRgb(0, 0, 255));    // round cap past the end
  EXPECT_EQ(img.pixel(153, 64), qRgb(255, 255, 255));  // but not a square one
  EXPECT_EQ(img.pixel(40, 60), qRgb(255, 255, 255));
}

TEST(StrokeRaster, CoversWhatThePaintersStrokerCovers) {
  QImage ours = white(), qt = white();
  FillPolyline(ours, ours.rect(), zigzag(), {}, 3, Qt::black);
  {
    QPainter g(&qt);
    g.setRenderHint(QPainter::Antialiasing);
    g.strokePath(zigzag(), QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  int inked = 0, disagree = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const int a = qRed(ours.pixel(x, y)), b = qRed(qt.pixel(x, y));
      inked += b < 128;
      disagree += std::abs(a - b) > 96;
    }
  EXPECT_GT(inked, 500);
  EXPECT_LT(disagree, inked / 20);
}

// A smoothed stroke comes as many short segments; those in line are drawn
// as one, and a curve keeps its shape.
TEST(StrokeRaster, ManyShortSegmentsDrawAsTheLineOrCurveTheyFollow) {
  auto worst = [](const QImage& a, const QImage& b) {
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) d = std::max(d, std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))));
    return d;
  };
  QPainterPath one, many;
  one.moveTo(20.25, 30.5);
  one.lineTo(180.25, 90.5);
  many.moveTo(20.25, 30.5);
  for (int i = 1; i <= 160; ++i) many.lineTo(20.25 + i, 30.5 + i * 60.0 / 160);
  QImage a = white(), b = white();
  FillPolyline(a, a.rect(), one, {}, 7, Qt::black);
  FillPolyline(b, b.rect(), many, {}, 7, Qt::black);
  EXPECT_LE(worst(a, b), 2);

  // A circle of 400 steps against the same circle of 4,000: the merging
  // may not cut its corners.
  QPainterPath coarse, fine;
  for (int i = 0; i <= 4000; ++i) {
    const double t = i * 2 * 3.14159265358979 / 4000;
    const QPointF p(100 + 45 * std::cos(t), 60 + 45 * std::sin(t));
    if (i == 0) {
      coarse.moveTo(p);
      fine.moveTo(p);
    } else {
      fine.lineTo(p);
      if (i % 10 == 0) coarse.lineTo(p);
    }
  }
  QImage c = white(), f = white();
  FillPolyline(c, c.rect(), coarse, {}, 3, Qt::black);
  FillPolyline(f, f.rect(), fine, {}, 3, Qt::black);
  EXPECT_LE(worst(c, f), 8);
}

TEST(StrokeRaster, TranslucentStrokesTintCrossingsOnce) {
  QImage img = white();
  QPainterPath p;
  p.moveTo(20, 20);
  p.lineTo(180, 100);
  p.lineTo(180, 20);
  p.lineTo(20, 100);  // crosses the first line at (100, 60)
  FillPolyline(img, img.rect(), p, {}, 8, QColor(0, 0, 0, 127));
  EXPECT_NEAR(qRed(img.pixel(100, 60)), 128, 2);
  EXPECT_NEAR(qRed(img.pixel(60, 40)), 128, 2);
  EXPECT_NEAR(qRed(img.pixel(180, 20)), 128, 2);  // the join
}

TEST(StrokeRaster, MapsThroughTheTransformAndStaysInsideTheClip) {
  QImage img = white();
  QPainterPath p;
  p.moveTo(0, 0);
  p.lineTo(0, 80);
  QTransform t;
  t.translate(100, 60);
  t.rotate(-90);  // the vertical line becomes horizontal, from (100, 60) to the right
  FillPolyline(img, QRect(0, 0, 150, 120), p, t, 4, Qt::black);
  EXPECT_EQ(img.pixel(130, 60), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(100, 90), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(155, 60), qRgb(255, 255, 255));  // clipped at x = 150
  EXPECT_EQ(img.pixel(149, 60), qRgb(0, 0, 0));

  // Far outside the image, and a lone point: nothing drawn, nothing read out of bounds.
  QPainterPath far;
  far.moveTo(-5000, -5000);
  far.lineTo(-4000, -4000);
  FillPolyline(img, img.rect(), far, {}, 10, Qt::black);
  QPainterPath dot;
  dot.moveTo(10, 10);
  FillPolyline(img, img.rect(), dot, {}, 10, Qt::black);
  EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
}


// Drawn a piece at a time while it is made, a stroke takes each pixel's
// cover once: it looks as the stroke drawn whole, joints included.
TEST(StrokeRaster, ALiveStrokeDrawnPieceByPieceLooksAsTheWholeStroke) {
  const QPainterPath path = zigzag();
  for (const double width : {1.0, 2.0, 3.0, 7.5}) {
    QImage whole = white(), live = white();
    FillPolyline(whole, whole.rect(), path, {}, width, Qt::black);
    TLiveStroke stroke;
    {
      QPainter g(&live);
      for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF piece[2] = {path.elementAt(i - 1), path.elementAt(i)};
        ASSERT_TRUE(stroke.Draw(g, piece, width, Qt::black));
      }
    }
    int worst = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) worst = std::max(worst, std::abs(qRed(live.pixel(x, y)) - qRed(whole.pixel(x, y))));
    EXPECT_LE(worst, 2) << width;
  }
  // Into anything but a plain bitmap the caller draws itself.
  QImage mono(20, 20, QImage::Format_Mono);
  QPainter g(&mono);
  const QPointF piece[2] = {{2, 2}, {18, 18}};
  EXPECT_FALSE(TLiveStroke().Draw(g, piece, 3, Qt::black));
}

}  // namespace
}  // namespace inkora
