// A tool that drags a rectangular rubber band over the note and acts on it
// at the release (the area eraser, the zoom rectangle).
#pragma once

#include "engine/tools/uTool.h"
#include "render/uFigureBand.h"

namespace inkora {

class TRectBandTool : public ITool {
 public:
  explicit TRectBandTool(TToolContext& ctx) : C(ctx) {}
  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  void Release(const TPointerEvent& e) override;
  void Cancel() override;
  // The band acts only at its release: a right click confirms neither an
  // erase nor a zoom.
  bool FinishesInterruptedDrag() const override { return false; }
  TBoardCursor Cursor() const override { return TBoardCursor::Cross; }
  void PaintOverlay(QPainter& g, const QRect& area) const override;

  const TFigureBand& Band() const { return FBand; }

 protected:
  // The drag ended: it went down at down, the band was last shown to
  // shown, and the button came up at released.
  virtual void Finished(QPoint down, QPoint shown, QPoint released) = 0;

  TToolContext& C;

 private:
  // Shows the band's new area and the one it leaves.
  void ShowBand(const TFigureBand& band);

  QPoint FDown;
  QPoint FCur;
  TFigureBand FBand;
};

}  // namespace inkora
