// The docked tool bar: one panel for the bottom and top edges (horizontal)
// and one for the left and right edges (vertical). Its buttons are those of
// its list (DockedBarItems), rendered from the command table: a group
// button's short click runs the group's current item; held for kHoldMs, or
// through the narrow arrow beside it, it pops out the group's sub-toolbar.
// The panel lays them out in a row or column and places what they pop out
// beside it. The logo opens the board menu.
#pragma once

#include "engine/uCommands.h"
#include "forms/toolbars/uCommandBar.h"

#include <QWidget>

#include <span>

namespace inkora {

class TBoard;
class TfrmMenu;
class TfrmPenWidth;

// The panels' thickness: 45 pixels high at the bottom and top, 51 wide at the sides.
inline constexpr int kBarHeight = 45;
inline constexpr int kBarWidth = 51;

class TDockedBar final : public QWidget {
  Q_OBJECT
 public:
  // vertical: the left/right panel (pnlLeftRight); else the bottom/top one
  // (pnlTopBottom). items: its buttons in order.
  TDockedBar(TBoard& board, bool vertical, TfrmMenu& subToolbar, TfrmPenWidth& penWidth, QWidget* parent,
             std::span<const TBarItem> items = DockedBarItems());

  bool Vertical() const { return FVertical; }
  // The button or arrow of this object name (its command's, with LR on the vertical panel); null for none.
  TImageButton* Button(const QString& name) const { return FButtons.Button(name); }
  const TCommandBar& Buttons() const { return FButtons; }
  // Reloads every button's pictures, hints and enabled state, and the
  // arrows' pictures for the side the bar is docked at.
  void Refresh();
  // Opens the sub-toolbar of group kind beside the button that opened it.
  void OpenSubToolbar(int kind, const QWidget* from);
  void OpenPenWidth(const QWidget* from);
  // The hold timer fired for the pressed group button.
  bool HoldFired() const { return FButtons.HoldFired(); }

 Q_SIGNALS:
  // The logo was clicked at this screen position: the board menu opens there.
  void LogoClicked(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // Opens the panel of the slot's command beside from.
  void OpenPanel(int slot, const QWidget* from);
  // On the vertical panel, where the panel of the first slot that opens
  // panel (of group kind for a sub-toolbar) has its top; 0 for none.
  int PanelTop(TPanel panel, int kind) const;
  // Where a popped-out column of this size goes for the button it belongs to.
  QPoint PopupPlace(const QWidget* from, QSize size, int verticalTop) const;
  void LayOut();

  TBoard& FBoard;
  const bool FVertical;
  TfrmMenu& FSubToolbar;
  TfrmPenWidth& FPenWidth;
  TCommandBar FButtons;
  QRect FLogo;
};

}  // namespace inkora
