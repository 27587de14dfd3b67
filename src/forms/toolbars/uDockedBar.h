// The docked tool bar: one panel for the bottom and top edges (horizontal)
// and one for the left and right edges (vertical). Its buttons show the tool
// state as the engine announces it and run commands of the command table. A
// group button's short click runs the group's current item; held for 300 ms,
// or through the narrow arrow beside it, it pops out the group's
// sub-toolbar. The logo opens the board menu.
#pragma once

#include "forms/toolbars/uImageButton.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>

namespace inkora {

class TBoard;
class TfrmMenu;
class TfrmPenWidth;

// The panels' thickness: 45 pixels high at the bottom and top, 51 wide at the sides.
inline constexpr int kBarHeight = 45;
inline constexpr int kBarWidth = 51;
// A group button held this long pops out its sub-toolbar.
inline constexpr int kHoldMs = 300;

class TDockedBar final : public QWidget {
  Q_OBJECT
 public:
  // vertical: the left/right panel (pnlLeftRight); else the bottom/top one (pnlTopBottom).
  TDockedBar(TBoard& board, bool vertical, TfrmMenu& subToolbar, TfrmPenWidth& penWidth, QWidget* parent);

  bool Vertical() const { return FVertical; }
  // The button of this name on this panel ("btnColor", "btnColorLR", ...); null for none.
  TImageButton* Button(const QString& name) const;
  // Reloads every button's pictures, hints and enabled state from the tool state.
  void Refresh();
  // Opens the sub-toolbar of group kind beside the button that opened it.
  void OpenSubToolbar(int kind, const QWidget* from);
  void OpenPenWidth(const QWidget* from);
  // The hold timer fired for the pressed group button.
  bool HoldFired() const { return FHoldFired; }

 Q_SIGNALS:
  // The logo was clicked at this screen position: the board menu opens there.
  void LogoClicked(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  TImageButton* AddButton(const QString& name, int group);
  void GroupPressed(TImageButton* button, int group);
  void GroupReleased(TImageButton* button, int group);
  void RunGroupClick(int group);
  // Where a popped-out column of this size goes for the button it belongs to.
  QPoint PopupPlace(const QWidget* from, QSize size, int verticalTop) const;
  void LayOut();

  TBoard& FBoard;
  const bool FVertical;
  TfrmMenu& FSubToolbar;
  TfrmPenWidth& FPenWidth;
  std::map<QString, TImageButton*> FButtons;
  QRect FLogo;
  QTimer FHold;
  QPointer<TImageButton> FPressed;
  int FPressedGroup = 0;
  bool FHoldFired = false;
};

}  // namespace inkora
