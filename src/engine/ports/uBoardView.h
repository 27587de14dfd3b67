// The window that shows the board: what the engine asks of it to bring the
// note bitmap and the tool overlays on screen. The board form implements it;
// tests implement it with recorded calls.
#pragma once

#include <QRect>

namespace inkora {

// The paint-box cursors: SizeNWSE and SizeNESW the diagonal sizing arrows
// of the selection's corner handles, Rotate the program's turning cursor.
enum class TBoardCursor { Arrow, Pen, Cross, Hand, Move, SizeNWSE, SizeNESW, Rotate };

class IBoardView {
 public:
  virtual ~IBoardView() = default;
  // Rectangle r of BackBuffer changed (or an overlay over it): show it at the same place.
  virtual void ShowRect(const QRect& r) = 0;
  // Paint what is pending now instead of at the next frame.
  virtual void UpdateNow() = 0;
  // Open the board's popup menu at the mouse cursor.
  virtual void ShowPopupMenu() = 0;
  virtual void SetPaintCursor(TBoardCursor cursor) = 0;
};

}  // namespace inkora
