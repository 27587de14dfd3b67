// Automatic pen colour: a colour that contrasts with what is on screen.
#pragma once

#include "engine/ports/uScreenPixels.h"
#include "model/uTypes.h"


namespace inkora {

// The grid of samples: x = 20 i, y = 15 j for i, j = 1..50.
inline constexpr int kAutoGridCount = 50;
inline constexpr int kAutoGridDx = 20;
inline constexpr int kAutoGridDy = 15;

// Counts of the sample classes; exposed for tests.
struct TAutoColorCounts {
  int White = 0, Black = 0, Red = 0, Green = 0, Blue = 0;
};

// Classifies one read pixel ($00BBGGRR, or 0xFFFFFFFF for a point off the display).
void ClassifyScreenSample(uint32_t c, TAutoColorCounts& counts);
// The contrasting colour for these counts.
TColor ChooseAutoColor(const TAutoColorCounts& counts);
// Samples the display and returns the contrasting colour.
TColor AutoPenColor(IScreenPixels& screen);

}  // namespace inkora
