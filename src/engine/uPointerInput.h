// Pointer input as the board receives it: the button, the buttons and
// modifiers held, the position in BackBuffer pixels, and the pressure of a
// stylus in contact.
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

// The normal pressure of a stylus in contact runs 0..kMaxPenPressure.
inline constexpr uint32_t kMaxPenPressure = 1024;
// The pressure of an event that no stylus in contact made (a mouse).
inline constexpr int kNoPressure = -1;

// One pointer event in BackBuffer pixels.
struct TPointerEvent {
  TMouseButton Button = TMouseButton::Left;
  TShiftState Shift = 0;
  QPoint Pos;
  // The stylus's pressure at this event, 0..kMaxPenPressure, or kNoPressure.
  int Pressure = kNoPressure;

  bool HasPressure() const { return Pressure != kNoPressure; }
};

}  // namespace inkora
