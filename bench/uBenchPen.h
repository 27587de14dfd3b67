// The freehand benchmarks' board: a screen image the board paints its
// changed rectangles onto, as the board window does, and handwriting-like
// strokes to draw.
#pragma once

#include "engine/uBoard.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace inkora::bench {

inline const QSize kBoardSize(1920, 1080);
inline constexpr int kSamplesPerStroke = 200;
// The sample list is emptied between strokes once it holds this many samples,
// well inside the capacity the presentation reserves, so memory stays bounded.
inline constexpr size_t kModelSampleLimit = 32768;
// Strokes drawn before measuring, so one-time growth of Qt's buffers is not
// charged to the samples.
inline constexpr int kWarmUpStrokes = 3;

// The board window as far as a stroke needs it: ShowRect paints the rectangle
// of BackBuffer onto the screen image at once, as the window's paint does.
class TScreenHost final : public IBoardView, public IUserPrompts {
 public:
  TScreenHost() : FScreen(kBoardSize, QImage::Format_ARGB32_Premultiplied) {
    FScreen.fill(Qt::white);
    FPainter.begin(&FScreen);
  }

  void Attach(const TBoard& board) { FBoard = &board; }

  void ShowRect(const QRect& r) override {
    FPainter.drawImage(QRectF(r), FBoard->BackBuffer(), QRectF(r));
  }
  void UpdateNow() override {}
  void ShowPopupMenu() override {}
  void SetPaintCursor(TBoardCursor) override {}
  void ShowError(const QString&) override {}

 private:
  const TBoard* FBoard = nullptr;
  QImage FScreen;
  QPainter FPainter;
};

// One stroke: the press, then kSamplesPerStroke moves; the release is at the last move.
using TStroke = std::array<QPoint, kSamplesPerStroke + 1>;

// Handwriting-like strokes: each is a word of joined loops (a prolate cycloid
// whose loop height varies from letter to letter) sampled every 2 to 6 px of
// path, as a pointer reports a hand moving at varying speed. The words are
// laid out in rows over the board.
inline std::vector<TStroke> HandwritingStrokes() {
  constexpr double kAdvance = 5.0;   // px forward per radian
  constexpr double kLoop = 14.0;     // loop radius; larger than kAdvance, so it loops
  constexpr double kWordPitchX = 340, kWordPitchY = 80, kMarginX = 80, kMarginY = 80;
  const int columns = int((kBoardSize.width() - 2 * kMarginX) / kWordPitchX);
  const int rows = int((kBoardSize.height() - 2 * kMarginY) / kWordPitchY) + 1;

  std::vector<TStroke> strokes;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const double x0 = kMarginX + col * kWordPitchX, y0 = kMarginY + row * kWordPitchY;
      const double phase = 0.9 * strokes.size();
      auto at = [&](double t) {
        const double height = kLoop * (1.0 + 0.4 * std::sin(0.23 * t + phase));
        return QPointF(x0 + kAdvance * t - kLoop * std::sin(t), y0 - height * std::cos(t));
      };
      TStroke s;
      QPointF prev = at(0);
      s[0] = prev.toPoint();
      double travelled = 0;
      double t = 0;
      for (int i = 1; i <= kSamplesPerStroke; ++i) {
        const double step = 4.0 + 2.0 * std::sin(0.7 * i + phase);
        while (travelled < step) {
          t += 0.005;
          const QPointF p = at(t);
          travelled += std::hypot(p.x() - prev.x(), p.y() - prev.y());
          prev = p;
        }
        travelled = 0;
        s[i] = prev.toPoint();
      }
      strokes.push_back(s);
    }
  }
  return strokes;
}

inline const std::vector<TStroke>& Strokes() {
  static const std::vector<TStroke> strokes = HandwritingStrokes();
  return strokes;
}

}  // namespace inkora::bench
