// The buttons of one bar, made from its list of command ids. Each button
// shows the picture and the hint (with its keys) of what it stands for now,
// is enabled by its command's rule and runs its command on a click. A button
// that runs and opens a panel (a group button) runs on a short click and
// asks for its panel when held for kHoldMs; a button with nothing to run
// (the width) asks for its panel on a click, and so does the narrow arrow
// beside a button. Where the buttons sit and how a panel opens is the bar's
// own business, so every kind of bar renders with this one.
#pragma once

#include "engine/uCommands.h"
#include "forms/toolbars/uImageButton.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <span>
#include <vector>

namespace inkora {

class TBoard;

// A group button held this long asks for its panel.
inline constexpr int kHoldMs = 300;

class TCommandBar final : public QObject {
  Q_OBJECT
 public:
  struct TSlot {
    const TBarItem* Item;
    const TCommand* Command;
    TImageButton* Button;
    TImageButton* Arrow;  // null unless the item has one
  };

  // Makes the buttons of items, in their order, as children of parent; every
  // object name gets suffix ("LR" on the vertical panel). They follow the
  // tool state and the current note from then on.
  TCommandBar(TBoard& board, std::span<const TBarItem> items, QWidget* parent, const QString& suffix = {});

  const std::vector<TSlot>& Slots() const { return FSlots; }
  // The button or arrow of this object name; null for none.
  TImageButton* Button(const QString& name) const;
  // Reloads every button's picture, hint and enabled state.
  void Refresh();
  // The hold timer fired for the group button pressed last.
  bool HoldFired() const { return FHoldFired; }

 Q_SIGNALS:
  // The panel of slot's command is wanted beside from (its button or arrow).
  void PanelWanted(int slot, QWidget* from);

 private:
  void Pressed(int slot);
  void Released(int slot);

  TBoard& FBoard;
  std::vector<TSlot> FSlots;
  QTimer FHold;
  QPointer<TImageButton> FPressed;
  int FPressedSlot = -1;
  bool FHoldFired = false;
};

}  // namespace inkora
