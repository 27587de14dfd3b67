// The free pen: a smoothed line of the chosen width and colour, or, with the
// transparent mode on, a highlighter stroke shown live at alpha 127.
#pragma once

#include "engine/tools/uStrokeTool.h"
#include "render/uSmoothPen.h"
#include "render/uStrokeRaster.h"

#include <QImage>
#include <QPainter>
#include <QPen>

namespace inkora {

class TFreePenTool final : public TStrokeTool {
 public:
  explicit TFreePenTool(TToolContext& ctx) : TStrokeTool(ctx) {}
  ~TFreePenTool() override;

  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  void Release(const TPointerEvent& e) override;
  void Cancel() override;
  void PaintOverlay(QPainter& g, const QRect& area) const override;

  // The live transparent stroke, drawn opaque into a layer of its own and shown
  // over BackBuffer at alpha 127 until the release renders it into BackBuffer.
  bool LiveLayerActive() const { return FLiveActive; }
  const QImage& LiveLayer() const { return FLiveLayer; }

 private:
  void TransparentBegin(QPoint p);
  void TransparentMove(QPoint p);
  void TransparentEnd(QPoint p);

  TSmoothPen FSmoother;
  bool FTransparentStroke = false;

  QImage FLiveLayer;
  QPoint FLiveOrigin;  // where the layer lies in the note
  QPainter FLivePainter;
  QPen FLivePen;
  bool FLiveActive = false;
  QRect FLiveTouched;
  QPoint FLivePrev2, FLivePrev;
  int FLiveCount = 0;
  TLiveStroke FLiveCover;  // what the layer's stroke covers, so no pixel takes it twice
};

}  // namespace inkora
