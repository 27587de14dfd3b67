#include "engine/tools/uFreePenTool.h"

#include "render/uRender.h"

#include <algorithm>

namespace inkora {

namespace {
// Transparent free pen: drawn this much wider than the chosen width.
constexpr int kTransparentExtraWidth = 5;
}  // namespace

TFreePenTool::~TFreePenTool() { Cancel(); }

void TFreePenTool::Cancel() {
  DropStroke();
  // Reset, not ended: ending would draw the rest of the stroke.
  FSmoother = TSmoothPen();
  C.Canvas.EndPainting();
  if (FLivePainter.isActive()) FLivePainter.end();
  FLiveCover.Reset();
  FLiveActive = false;
  FTransparentStroke = false;
}

void TFreePenTool::Press(const TPointerEvent& e) {
  if (C.Tools.TransMode() == 1) {
    TransparentBegin(e.Pos);
    return;
  }
  FTransparentStroke = false;
  BeginStroke(e.Pos, 0, false);
  FSmoother.Color = C.TakeColor();
  FSmoother.Width = C.Tools.PenWidth();
  FSmoother.Mode = smLines;
  FSmoother.Pressure = false;
  FSmoother.DrawAtOnce = true;
  FSmoother.Begin(&C.Canvas.Painter(), e.Pos.x(), e.Pos.y());
}

void TFreePenTool::Move(const TPointerEvent& e) {
  if (FTransparentStroke) {
    TransparentMove(e.Pos);
    return;
  }
  if (!FSmoother.Active()) return;
  GrowBox(e.Pos);
  AppendSample(pkMiddle, e.Pos, 0, 0);
  {
    const TPixelCentres centres(C.Canvas.Painter());
    FSmoother.AddPoint(e.Pos.x(), e.Pos.y());
  }
  const QRect changed = FSmoother.TakeDirtyRect();
  if (!changed.isEmpty()) C.View.ShowRect(changed);
}

void TFreePenTool::Release(const TPointerEvent& e) {
  if (FTransparentStroke) {
    TransparentEnd(e.Pos);
    return;
  }
  if (!FSmoother.Active()) return;
  const QPoint p = e.Pos;
  EndStroke(p, C.Tools.PenWidth(), p, 0, 0);
  {
    const TPixelCentres centres(C.Canvas.Painter());
    FSmoother.End(p.x(), p.y(), false);
  }
  FinishShow(p, FSmoother.TakeDirtyRect());
  C.View.UpdateNow();
}

// ---- transparent ----

void TFreePenTool::TransparentBegin(QPoint p) {
  FTransparentStroke = true;
  BeginStroke(p, 0, false);
  const TColor color = C.TakeColor();
  // The layer covers what BackBuffer holds (a zoomed note's window), in note pixels.
  if (FLiveLayer.size() != C.Canvas.BackBuffer().size()) {
    FLiveLayer = QImage(C.Canvas.BackBuffer().size(), QImage::Format_ARGB32_Premultiplied);
    FLiveLayer.fill(Qt::transparent);
  }
  FLiveOrigin = C.Canvas.Origin();
  FLivePainter.begin(&FLiveLayer);
  FLivePainter.setRenderHint(QPainter::Antialiasing);
  FLivePainter.translate(-FLiveOrigin);
  FLivePainter.setWorldTransform(PixelCentreShift(), true);
  // Opaque in the layer; the layer is shown at alpha 127, so crossings of the
  // stroke with itself keep one even tint, as the finished stroke has.
  FLivePen = QPen(ToQColor(color), C.Tools.PenWidth() + kTransparentExtraWidth, Qt::SolidLine, Qt::FlatCap,
                  Qt::RoundJoin);
  FLivePainter.setPen(FLivePen);
  FLivePainter.setBrush(Qt::NoBrush);
  FLiveTouched = QRect();
  FLiveCover.Reset();
  FLivePrev = FLivePrev2 = p;
  FLiveCount = 1;
  FLiveActive = true;
}

void TFreePenTool::TransparentMove(QPoint p) {
  GrowBox(p);
  AppendSample(pkMiddle, p, 0, 0);
  if (p == FLivePrev) return;
  // The new segment with a flat end, joined round to the one before it. Into
  // the layer each pixel takes the cover of the whole stroke once, as the
  // finished stroke has; elsewhere the painter draws the last two segments.
  const QPointF segment[2] = {FLivePrev, p}, joint[2] = {FLivePrev, FLivePrev};
  const double width = FLivePen.widthF();
  if (FLiveCover.Draw(FLivePainter, segment, width, FLivePen.color(), true)) {
    if (FLiveCount >= 2) FLiveCover.Draw(FLivePainter, joint, width, FLivePen.color());
  } else if (FLiveCount >= 2) {
    const QPoint pts[3] = {FLivePrev2, FLivePrev, p};
    FLivePainter.drawPolyline(pts, 3);
  } else {
    FLivePainter.drawLine(FLivePrev, p);
  }
  const QRect changed = SegmentRect(FLivePrev, p, FLivePen.widthF()) |
                        (FLiveCount >= 2 ? SegmentRect(FLivePrev2, FLivePrev, FLivePen.widthF()) : QRect());
  FLiveTouched |= changed;
  FLivePrev2 = FLivePrev;
  FLivePrev = p;
  ++FLiveCount;
  C.View.ShowRect(changed);
}

void TFreePenTool::TransparentEnd(QPoint p) {
  FTransparentStroke = false;
  const int32_t stroke = FStroke;
  EndStroke(p, C.Tools.PenWidth() + kTransparentExtraWidth, p, 0, 0);
  if (FLivePainter.isActive()) FLivePainter.end();
  FLiveCover.Reset();
  // Clear what the live stroke touched so the layer is ready for the next one.
  {
    QPainter clear(&FLiveLayer);
    clear.setCompositionMode(QPainter::CompositionMode_Clear);
    clear.fillRect(FLiveTouched.translated(-FLiveOrigin), Qt::transparent);
  }
  FLiveActive = false;
  if (const TDrawObj* done = C.Doc.Obj(stroke))
    DrawTransparentFreePen(C.Canvas.Painter(), C.Doc, *done, C.Canvas.Size());
  C.Canvas.EndPainting();
  C.View.ShowRect(GrownBox() | FLiveTouched);
  C.View.UpdateNow();
}

void TFreePenTool::PaintOverlay(QPainter& g, const QRect& area) const {
  if (!FLiveActive) return;
  g.save();
  g.setOpacity(kTransparentAlpha / 255.0);
  g.drawImage(area, FLiveLayer, area.translated(-FLiveOrigin));
  g.restore();
}

}  // namespace inkora
