// Finding objects on the board: the object under a point and the objects a
// rubber band touches. Every object is tested where it is drawn: its
// geometry scaled to the board and turned by its angle about the centre of
// its scaled bounds. Positions are BackBuffer pixels of a board of size board.
#pragma once

#include "model/uDocument.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace inkora {

// How far from its line a stroke, a line or an arrow is still hit (half a
// 20-pixel pen), and an outline rectangle or ellipse (half a 10-pixel pen).
inline constexpr double kStrokeHitReach = 10;
inline constexpr double kOutlineHitReach = 5;

// Whether obj, drawn on a board of size board, is under p.
bool ObjectHit(const TDocument& doc, const TDrawObj& obj, QSize board, QPoint p);

// Whether p lies in the region obj fills or would fill: the turned
// rectangle of an image or (filled) rectangle, the turned ellipse of an
// (filled) ellipse. False for other kinds.
bool InsideShape(const TDrawObj& obj, QSize board, QPoint p);

// The topmost live object of note under p (the last in ObjList); -1 for none.
// Note backgrounds and events are never hit.
int32_t HitTest(const TDocument& doc, int32_t note, QSize board, QPoint p);

// The rubber band's rectangle from two corners given in any order: the
// smaller coordinates are its left and top, the larger its right and bottom.
struct TBandRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  static TBandRect From(QPoint a, QPoint b);
  bool IsEmpty() const { return Left >= Right || Top >= Bottom; }
};

// Whether the band touches obj: images and ellipses as their inscribed
// ellipse, rectangles as their rectangle, lines and arrows by any part of
// their segment, strokes by a sample inside the band (its right and bottom
// edges excluded). A band without area touches nothing.
bool TouchedByBand(const TDocument& doc, const TDrawObj& obj, QSize board, const TBandRect& band);

// The live drawable objects of note the band touches, topmost first.
std::vector<int32_t> ObjectsInBand(const TDocument& doc, int32_t note, QSize board, QPoint p1, QPoint p2);

}  // namespace inkora
