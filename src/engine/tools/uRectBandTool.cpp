/*
 * Keeps the rubber band for band tools: the press clears it, each move sets it from the press to
 * the pointer, and the release clears it and passes all three points to Finished.
 */
#include "engine/tools/uRectBandTool.h"

namespace inkora {

void TRectBandTool::ShowBand(const TFigureBand& band) {
  // The old and new areas are joined, so the area the band leaves is shown again too.
  const QRect area = BandArea(FBand) | BandArea(band);
  FBand = band;
  if (!area.isEmpty()) C.View.ShowRect(area);
}

void TRectBandTool::Press(const TPointerEvent& e) {
  FDown = FCur = e.Pos;
  ShowBand({});
}

void TRectBandTool::Move(const TPointerEvent& e) {
  FCur = e.Pos;
  ShowBand({TBandKind::Rectangle, FDown, FCur});
}

void TRectBandTool::Release(const TPointerEvent& e) {
  ShowBand({});
  Finished(FDown, FCur, e.Pos);
}

void TRectBandTool::Cancel() { ShowBand({}); }

void TRectBandTool::PaintOverlay(QPainter& g, const QRect& area) const { DrawFigureBand(g, FBand, area); }

}  // namespace inkora
