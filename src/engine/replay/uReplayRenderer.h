// The frames of a replayed lecture as its clock moves: whoever shows the
// lecture (the player's window, the video export) asks for the board at each
// media time and learns which part of the picture changed since the frame
// before, so that only that part is painted or encoded again.
//
// The renderer keeps the note it shows as a small document of the objects
// present (with the samples shown) and the frame composited from it. The
// next frame compares each object of the note with what it showed: strokes
// that grew get their new samples, a new object at the top is appended, and
// only the union of where the changed objects were and are is composited
// again (exactly as a composite of the whole note gives it). Anything else
// (an object erased, moved or appearing under others, a sample count going
// back) rebuilds the document but still recomposites only that union; a
// note change, a zoom or a scroll recomposites the whole frame. The frames
// are the replay's FrameAt at every time, pixel for pixel.
#pragma once

#include "engine/replay/uLectureReplay.h"

#include <QImage>
#include <QRect>

#include <vector>

namespace inkora {

class TReplayRenderer {
 public:
  // The replay must outlive the renderer.
  explicit TReplayRenderer(const TLectureReplay& replay);

  // The board at media time t (seconds), at the lecture's form size. changed
  // (when given) receives the part that differs from the frame returned
  // before; the whole frame for the first one and after Invalidate. The
  // reference stays valid until the next call. The next frame is drawn into
  // the same picture: a copy kept by the caller makes it copy the picture
  // whole first.
  const QImage& FrameAt(double t, QRect* changed = nullptr);

  // The next frame is made whole (after the replay's files changed).
  void Invalidate();

 private:
  // One object of the note as the frame shows it.
  struct TShown {
    int32_t Id = -1;      // in the replay
    int32_t Detail = -1;  // the snapshot it shows (DetailAt)
    int Samples = 0;      // samples shown
    QRect Reach;          // where it can draw, in note pixels
  };

  // The note's document and what it shows, afresh for t.
  void Rebuild(double t, const TLectureReplay::TSampleTables* tables);
  // Where the object with this local id draws, in note pixels.
  QRect ReachOf(int32_t local) const;
  // Brings the note's document from FTime to t on the same view; returns
  // the damaged area in note pixels, or false when the whole frame must be
  // composited again.
  bool Update(double t, const TLectureReplay::TSampleTables* tables, QRect& damage);

  const TLectureReplay& FReplay;
  QImage FFrame;
  bool FValid = false;
  double FTime = 0;
  TReplayView FView;
  bool FHadSamples = false;
  QSize FNoteSize;  // the whole (zoomed) note's size in pixels
  QRect FWindow;    // the part of the note the frame shows
  TDocument FNote;
  std::vector<TShown> FShown;  // by local id
};

}  // namespace inkora
