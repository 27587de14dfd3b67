// Moving, resizing, turning and resetting the selected objects, and moving
// every object of a note at once. A drag only moves the frame polygons the
// select tool shows, which it keeps in a TFrameDrag; the apply at the release
// changes the objects through the document in one change, which redraws the
// board, and the selection's group geometry with them. Positions are
// BackBuffer pixels.
#pragma once

#include "engine/editing/uEditContext.h"

#include <QPoint>

#include <array>
#include <vector>

namespace inkora {

// A move or turn is applied only once the release is further than this
// from the press in x or in y.
inline constexpr int kDragThreshold = 10;

// Whether p is far enough from down for a move or a turn to count.
bool BeyondDragThreshold(QPoint down, QPoint p);

// The clockwise angle, in degrees 0..360 from straight up, of the
// direction from c to p, snapped to 0, 90, 180 and 270 within 5 degrees.
float CursorAngle(QPoint c, QPoint p);

// A drag of the selection's frame from the press to the release, kept by
// the tool that drags. Nothing of it reaches the selection until it is
// applied, so a drag given up or cancelled leaves the selection as it was.
struct TFrameDrag {
  QPoint Anchor;    // where the drag began
  int Handle = -1;  // the corner handle a resize drags
  // Each selected object's frame in selection order: its Corners on the
  // board, rounded, as the drag moved, resized or turned them.
  std::vector<std::array<QPoint, 4>> Frames;
  std::array<QPoint, 4> GroupStart{};  // a group's outline when the drag began
  std::array<QPoint, 4> Group{};       // a group's outline as dragged
  // The snapped angle a turn has reached: the one object's new Angle, or the
  // group's new GroupAngle.
  float Angle = 0;
};

// Starts a drag of the frame at anchor (handle: the corner a resize drags):
// the frames come from the objects' Corners and the group's outline from the
// selection.
TFrameDrag BeginFrameDrag(TEditContext& e, QPoint anchor, int handle = -1);

// The frame polygons follow the pointer.
void DragMove(TEditContext& e, TFrameDrag& d, QPoint p);
// Resizes the single selected object's frame with the drag's corner handle;
// false when the step is refused (the pointer crossed the opposite edges, a
// stroke of two samples or fewer, no single object).
bool DragResize(TEditContext& e, TFrameDrag& d, QPoint p);
void DragRotate(TEditContext& e, TFrameDrag& d, QPoint p);

// Whether a resize of the selection is refused: a stroke with two samples
// or fewer cannot be resized.
bool ResizeRefused(const TEditContext& e);

// The applies at the release of a drag; each is one change of the document.
void ApplyMove(TEditContext& e, const TFrameDrag& d, QPoint p);
void ApplyResize(TEditContext& e, const TFrameDrag& d);
void ApplyRotate(TEditContext& e, const TFrameDrag& d);

// Moves the selection by delta board pixels as a drag would (the keys): by
// the nearest whole number of each object's stored units, and by at least
// one, so that a nudge on a zoomed note still moves.
void MoveSelectionBy(TEditContext& e, QPoint delta);

// Puts every selected object back to the geometry it was created with and
// empties the selection.
void ResetShape(TEditContext& e);

// The move-all press: every object of the note is selected from where it
// is. Then each call moves them all by p minus the press point anchor from
// there; final ends the move and makes the new places their base.
void BeginMoveAll(TEditContext& e);
void MoveAll(TEditContext& e, QPoint anchor, QPoint p, bool final);

}  // namespace inkora
