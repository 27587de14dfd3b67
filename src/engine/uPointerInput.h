// Pointer input as the board receives it: the button, the buttons and
// modifiers held, and the position in BackBuffer pixels.
#pragma once

#include <QPoint>

#include <cstdint>

namespace inkora {

enum class TMouseButton { Left, Right, Middle, Other };

// Buttons and modifiers held during a pointer event.
enum TShiftFlag : uint32_t {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
};
using TShiftState = uint32_t;

// One pointer event in BackBuffer pixels.
struct TPointerEvent {
  TMouseButton Button = TMouseButton::Left;
  TShiftState Shift = 0;
  QPoint Pos;
};

}  // namespace inkora
