#include "engine/tools/uZoomRectTool.h"

#include "engine/zoom/uZoom.h"

namespace inkora {

void TZoomRectTool::ShowBand(const TFigureBand& band) {
  const QRect area = BandArea(FBand) | BandArea(band);
  FBand = band;
  if (!area.isEmpty()) C.View.ShowRect(area);
}

void TZoomRectTool::Press(const TPointerEvent& e) {
  FDown = e.Pos;
  ShowBand({});
}

void TZoomRectTool::Move(const TPointerEvent& e) { ShowBand({TBandKind::Rectangle, FDown, e.Pos}); }

void TZoomRectTool::Release(const TPointerEvent& e) {
  ShowBand({});
  if (C.Zoom) C.Zoom->ZoomRectFinish(FDown, e.Pos);
}

void TZoomRectTool::Cancel() { ShowBand({}); }

void TZoomRectTool::PaintOverlay(QPainter& g, const QRect& area) const { DrawFigureBand(g, FBand, area); }

}  // namespace inkora
