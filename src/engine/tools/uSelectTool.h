// The select tool: a press on a handle starts a resize or a turn, inside
// the selection a move, on an object selects it (Shift alone adds it) and
// starts its move, on the menu handle opens the popup menu, and on nothing
// starts a rubber band. While dragging it shows the frame where it would
// go; the release applies the move, resize or turn through the document.
#pragma once

#include "engine/editing/uTransforms.h"
#include "engine/tools/uTool.h"
#include "render/uFigureBand.h"

#include <QPolygon>

namespace inkora {

class TSelectTool final : public ITool {
 public:
  explicit TSelectTool(TToolContext& ctx) : C(ctx) {}

  void Press(const TPointerEvent& e) override;
  void Move(const TPointerEvent& e) override;
  void Release(const TPointerEvent& e) override;
  void Hover(const TPointerEvent& e) override;
  bool PressEnded() const override { return FPressEnded; }
  void Cancel() override;
  // The hand, or the cursor of the handle under the pointer.
  TBoardCursor Cursor() const override;
  void PaintOverlay(QPainter& g, const QRect& area) const override;

  // The frame polygon shown while a move, resize or turn is dragged; empty otherwise.
  QPolygon DraggedFrame() const;
  // The handle under the pointer at the last hover or press: a handle number
  // of the selection, kHandleInside, or -1 for none.
  int HoverHandle() const { return FHover; }
  const TFigureBand& Band() const { return FBand; }

 private:
  // Shows what the feedback covered and covers now.
  void ShowFeedback(const QRect& before);
  QRect FeedbackArea() const;
  // What the press started: a rubber band, or a move, resize or turn.
  enum class TMode : uint8_t { Band, Move, Resize, Rotate };

  void StartFrameDrag(TMode mode);
  void EndDrag();

  TToolContext& C;
  int FHover = -1;
  TMode FMode = TMode::Band;
  TFrameDrag FDrag;          // the move, resize or turn being dragged
  QPoint FDown;
  QPoint FCur;
  bool FFrameShown = false;  // a move, resize or turn is being dragged
  bool FTurned = false;      // the turn has left the press's 10-pixel square
  bool FMoved = false;       // the pointer left the press point during this drag
  bool FPressEnded = false;
  bool FBanding = false;     // the press was on nothing: a rubber band follows
  TFigureBand FBand;         // the rubber band
};

}  // namespace inkora
