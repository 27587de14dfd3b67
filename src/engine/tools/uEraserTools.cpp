#include "engine/tools/uEraserTools.h"

#include "engine/editing/uErasing.h"

namespace inkora {

void TObjectEraserTool::Press(const TPointerEvent& e) {
  TEditContext edit = C.Edit();
  EraseObjectAt(edit, e.Pos);
}

void TAreaEraserTool::ShowBand(const TFigureBand& band) {
  const QRect area = BandArea(FBand) | BandArea(band);
  FBand = band;
  if (!area.isEmpty()) C.View.ShowRect(area);
}

void TAreaEraserTool::Press(const TPointerEvent& e) {
  FDown = FCur = e.Pos;
  ShowBand({});
}

void TAreaEraserTool::Move(const TPointerEvent& e) {
  FCur = e.Pos;
  ShowBand({TBandKind::Rectangle, FDown, FCur});
}

void TAreaEraserTool::Release(const TPointerEvent&) {
  ShowBand({});
  TEditContext edit = C.Edit();
  EraseInBand(edit, FDown, FCur);
}

void TAreaEraserTool::Cancel() { ShowBand({}); }

void TAreaEraserTool::PaintOverlay(QPainter& g, const QRect& area) const { DrawFigureBand(g, FBand, area); }

}  // namespace inkora
