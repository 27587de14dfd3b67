// The tool interface: every tool code is one class behind ITool, held in the
// tool registry. The board routes pointer input to the current tool; a tool
// sees the narrow TToolContext (the editing parts, the screen, the tablet and
// the zoom), never the board.
#pragma once

#include "engine/editing/uEditContext.h"
#include "engine/ports/uScreenPixels.h"
#include "engine/uPointerInput.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <cstdint>

namespace inkora {

class TZoom;

// What a tool works on: the parts the editing operations change, and what
// single tools need besides.
struct TToolContext : TEditContext {
  IScreenPixels* Screen = nullptr;    // for the automatic colour; none in tests and on the command line
  TZoom* Zoom = nullptr;              // the zoom-rectangle tool's zoom; none in tests of other tools

  // The colour a new object gets; with the automatic colour chosen the
  // screen is sampled first.
  TColor TakeColor();
  // What the editing operations of a tool work on.
  TEditContext Edit() const { return *this; }
};

class ITool {
 public:
  virtual ~ITool() = default;
  // The left button went down, moved with it held, and came up.
  virtual void Press(const TPointerEvent& e) = 0;
  virtual void Move(const TPointerEvent& e) = 0;
  virtual void Release(const TPointerEvent& e) = 0;
  // True right after a press that ended there (it opened a menu): no drag
  // or release follows it.
  virtual bool PressEnded() const { return false; }
  // The pointer moves with no button held.
  virtual void Hover(const TPointerEvent&) {}
  // Ends whatever the tool has in progress without finishing it (the note
  // bitmap is replaced, the presentation cleared).
  virtual void Cancel() {}
  // Whether a drag that is interrupted (a menu opens over it) is finished
  // where it is, keeping what it drew or moved so far; false for a tool that
  // only acts at the release, whose interrupted drag is cancelled.
  virtual bool FinishesInterruptedDrag() const { return true; }
  // The document was emptied or replaced: whatever the tool had in progress
  // belongs to a presentation that is gone.
  virtual void DocumentReplaced() { Cancel(); }
  virtual TBoardCursor Cursor() const = 0;
  // Draws what the tool shows over BackBuffer (a rubber band, a live
  // stroke) within area; the painter's transform maps BackBuffer pixels to
  // its device.
  virtual void PaintOverlay(QPainter&, const QRect& /*area*/) const {}
};

}  // namespace inkora
