#include "engine/replay/uReplayRenderer.h"

namespace inkora {

TReplayRenderer::TReplayRenderer(const TLectureReplay& replay) : FReplay(replay) {}

const QImage& TReplayRenderer::FrameAt(double t, QRect* changed) {
  if (!FValid || t != FTime) {
    FFrame = FReplay.FrameAt(t);
    if (changed) *changed = FFrame.rect();
  } else if (changed) {
    *changed = QRect();
  }
  FValid = true;
  FTime = t;
  return FFrame;
}

void TReplayRenderer::Invalidate() { FValid = false; }

}  // namespace inkora
