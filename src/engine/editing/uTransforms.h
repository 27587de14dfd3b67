// Moving, resizing, turning and resetting the selected objects, and moving
// every object of a note at once. A drag only moves the frame polygons the
// select tool shows (FramePts, GroupPoly); the apply at the release changes
// the objects through the document in one change, which redraws the board.
// Positions are BackBuffer pixels.
#pragma once

#include "engine/editing/uEditContext.h"

#include <QPoint>

namespace inkora {

// A move or turn is applied only once the release is further than this
// from the press in x or in y.
inline constexpr int kDragThreshold = 10;

// Whether p is far enough from down for a move or a turn to count.
bool BeyondDragThreshold(QPoint down, QPoint p);

// The clockwise angle, in degrees 0..360 from straight up, of the
// direction from c to p, snapped to 0, 90, 180 and 270 within 5 degrees.
float CursorAngle(QPoint c, QPoint p);

// Starts a drag of the frame: every record's FramePts come from its
// object's Corners again and the group polygon is remembered.
void BeginFrameDrag(TEditContext& e);

// The frame polygons follow the pointer.
void DragMove(TEditContext& e, QPoint p);
// Resizes the single selected object's frame with the corner handle in
// HoverHandle; false when the step is refused (the pointer crossed the
// opposite edges, a stroke of two samples or fewer, no single object).
bool DragResize(TEditContext& e, QPoint p);
void DragRotate(TEditContext& e, QPoint p);

// Whether a resize of the selection is refused: a stroke with two samples
// or fewer cannot be resized.
bool ResizeRefused(const TEditContext& e);

// The applies at the release of a drag; each is one change of the document.
void ApplyMove(TEditContext& e, QPoint p);
void ApplyResize(TEditContext& e, QPoint p);
void ApplyRotate(TEditContext& e);

// Moves the selection by delta board pixels as a drag would (the keys): by
// the nearest whole number of each object's stored units, and by at least
// one, so that a nudge on a zoomed note still moves.
void MoveSelectionBy(TEditContext& e, QPoint delta);

// Puts every selected object back to the geometry it was created with and
// empties the selection.
void ResetShape(TEditContext& e);

// The move-all press at p: every object of the note is selected from where
// it is. Then each call moves them all by p minus the press point from
// there; final ends the move and makes the new places their base.
void BeginMoveAll(TEditContext& e, QPoint p);
void MoveAll(TEditContext& e, QPoint p, bool final);

}  // namespace inkora
