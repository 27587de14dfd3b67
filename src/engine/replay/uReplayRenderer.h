// The frames of a replayed lecture as its clock moves: whoever shows the
// lecture (the player's window, the video export) asks for the board at each
// media time and learns which part of the picture changed since the frame
// before, so that only that part is painted or encoded again.
#pragma once

#include "engine/replay/uLectureReplay.h"

#include <QImage>
#include <QRect>

namespace inkora {

class TReplayRenderer {
 public:
  // The replay must outlive the renderer.
  explicit TReplayRenderer(const TLectureReplay& replay);

  // The board at media time t (seconds), at the lecture's form size. changed
  // (when given) receives the part that differs from the frame returned
  // before; the whole frame for the first one and after Invalidate. The
  // reference stays valid until the next call.
  const QImage& FrameAt(double t, QRect* changed = nullptr);

  // The next frame is made whole (after the replay's files changed).
  void Invalidate();

 private:
  const TLectureReplay& FReplay;
  QImage FFrame;
  bool FValid = false;
  double FTime = 0;
};

}  // namespace inkora
