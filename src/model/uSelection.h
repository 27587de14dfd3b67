// The selection: which objects are selected and the group's geometry when
// several are selected together; plus the geometry of its handles, worked out
// from the selection and the objects whenever it is needed (the overlay draws
// it, a hover tests it). A drag of the selection in progress is no part of
// it: the tool that drags keeps it until the release applies it. Coordinates are
// BackBuffer pixels.
#pragma once

#include "model/uDocument.h"
#include "model/uTypes.h"

#include <optional>

#include <QObject>
#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

namespace inkora {

// Handle numbers: corners clockwise from the top left, then the rotation and
// the menu handle. Arrays of handle areas are indexed by these numbers;
// index 0 and the numbers in between are unused.
inline constexpr int kHandleTopLeft = 1;
inline constexpr int kHandleTopRight = 3;
inline constexpr int kHandleBottomRight = 5;
inline constexpr int kHandleBottomLeft = 7;
inline constexpr int kHandleRotate = 9;
inline constexpr int kHandleMenu = 11;
using THandleRects = std::array<TRectS, 12>;

// Every handle area is a square of this side centred on its point.
inline constexpr int kHandleSize = 10;
// The frame lies this far outside the object's bounds.
inline constexpr int kFrameMargin = 5;
// The rotation handle sits this far above the middle of the top edge, the
// menu handle this far to the right of it.
inline constexpr int kRotateHandleRise = 20;
inline constexpr int kMenuHandleShift = 15;

// One selected object.
class TSelObjInfo {
 public:
  int32_t SelObj = -1;                // ObjId; ObjList can grow, so no pointer
  TRectS StartBounds;                 // its Bounds when selected, moved with the group
  float StartAngle = 0;               // its Angle when selected
};

// The smallest and largest corner coordinates of the selected objects.
struct TGroupExtent {
  QPoint Min;
  QPoint Max;
  bool IsEmpty() const { return Min.x() > Max.x() || Min.y() > Max.y(); }
};

class TSelection final : public QObject {
  Q_OBJECT
 public:
  TSelection() = default;

  // Appends objId with its bounds and angle as they are now. An id that
  // names no object, or one already selected, is not added; returns whether
  // it was.
  bool AddToSelection(const TDocument& model, int32_t objId);
  // Empties the selection and resets the group angle.
  void ClearSelection();
  bool IsSelected(int32_t objId) const;

  bool Empty() const { return SelList.empty(); }
  int Count() const { return int(SelList.size()); }

  // Over the rounded, board-mapped Corners of every selected object that
  // still exists; empty when none does.
  TGroupExtent GroupBox(const TDocument& model, QSize boardSize) const;

  std::vector<TSelObjInfo> SelList;  // in selection order
  // A group's turn so far; the objects carry it in their Angle. It stays while
  // the group stays selected and changes only when a turn is applied.
  float GroupAngle = 0;
  std::array<QPoint, 4> GroupCorners{};  // the unrotated group box, clockwise from top left
  std::array<QPoint, 4> GroupPoly{};     // the group outline as drawn

 Q_SIGNALS:
  // Objects joined or left the selection.
  void Changed();
};

// p turned by angleDegrees about c, rounded half to even. y grows downwards,
// so a positive angle turns clockwise on screen.
QPoint RotatePoint(QPoint p, QPoint c, double angleDegrees);

// Whether p lies in rect, edges included.
bool PointInHandle(const TRectS& rect, QPoint p);

// The handle area centred on p.
TRectS HandleRectAt(QPoint p);

// The geometry of one selected object's overlay.
struct TSingleHandles {
  std::array<QPoint, 4> Frame{};  // frame corners turned by the angle, clockwise from top left
  QPoint Centre;
  QPoint Rotate;         // centre of handle 9
  QPoint Menu;           // centre of handle 11
  THandleRects Rects{};  // 1, 3, 5, 7, 9 and 11
};
// bounds are the object's bounds on the board; the frame is them grown by
// kFrameMargin, turned by angle about its rounded centre.
TSingleHandles ComputeSingleHandles(const TRectS& bounds, float angle);

// The geometry of the group overlay.
struct TGroupHandles {
  TRectS Box;                       // the extent grown by kFrameMargin
  std::array<QPoint, 4> Corners{};  // Box's corners, clockwise from top left
  QPoint Centre;
  QPoint Rotate;
  QPoint Menu;
  THandleRects Rects{};  // 9 and 11 only
};
// Handles 9 and 11 turned by groupAngle about the box centre.
TGroupHandles ComputeGroupHandles(const TGroupExtent& extent, float groupAngle);

// The group's handle geometry with its outline as drawn: the box while the
// group is unturned, GroupPoly once it is turned.
struct TGroupFrame {
  TGroupHandles Handles;
  std::array<QPoint, 4> Outline{};
};

// The handle geometry of the one selected object; none when it is gone.
std::optional<TSingleHandles> SingleHandlesOf(const TSelObjInfo& s, const TDocument& model, QSize boardSize);
// The group's frame; none when no selected object is left.
std::optional<TGroupFrame> GroupFrameOf(const TSelection& sel, const TDocument& model, QSize boardSize);

// The handle areas of the selection as the overlay draws them: 1, 3, 5, 7,
// 9 and 11 of a single object, 9 and 11 of a group; all empty without a
// selection or when nothing selected is left.
THandleRects SelectionHandleRects(const TSelection& sel, const TDocument& model, QSize boardSize);

// A drag of the group's frame begins: GroupCorners and, while the group is
// unturned, GroupPoly take the group's box.
void TakeGroupOutline(TSelection& sel, const TDocument& model, QSize boardSize);

}  // namespace inkora
