// The board form: the full-screen main window around the paint box. It
// places the board on the screen (and off it), scrolls the note, docks the
// tool bars, shows the navigator, and renders the popup menu, the board menu
// and the keys from the command table.
#pragma once

#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "model/uSettings.h"

#include <QMenu>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QLabel;

namespace inkora {

class TDockedBar;
class TfrmNavi;
class TPaintBox;
class TfrmMenu;
class TfrmPenWidth;
class TRecordingWindows;

class TfrmCanvas final : public QWidget {
  Q_OBJECT
 public:
  // The form shows board through paintBox, which it takes into its scroll
  // box and gives back when it goes; both outlive the form.
  TfrmCanvas(TBoard& board, TSettings& settings, TPaintBox& paintBox, QWidget* parent = nullptr);
  ~TfrmCanvas() override;

  TBoard& Board() { return FBoard; }
  TPaintBox* PaintBox() const { return pb; }
  // The menu item or key action of a command.
  QAction* CommandAction(TCommandId id) const;

  // At (0, 0) over the screen, or over every monitor with UseDual; BackBuffer
  // takes the board's size in device pixels.
  void PlaceBoard();
  // Where PlaceBoard put the board: its place when it comes back on screen.
  QPoint HomePos() const { return FHome; }

  // Docks the tool bar at the bottom (1), top (2), left (3) or right (4);
  // until the round floating bar exists, floating (5) docks it at the
  // bottom. False when pos is the position already in use: nothing changes.
  bool SetToolbarPos(int pos);
  // The bottom/top panel (vertical false) or the left/right one.
  TDockedBar* Bar(bool vertical) const { return vertical ? pnlLeftRight : pnlTopBottom; }
  TfrmMenu* SubToolbar() const { return frmMenu; }
  TfrmPenWidth* PenWidthForm() const { return frmPenWidth; }
  // The board menu the bar's logo opens.
  QMenu* BoardMenu() const { return pm1; }
  // The navigator while the note is zoomed; null at 100 %.
  TfrmNavi* Navigator() const { return frmNavi; }
  QScrollArea* ScrollBox() const { return ScrollBox1; }

  // Asked before a close by the window manager; false keeps the board open.
  std::function<bool()> CloseQuery;
  // Closes the board without asking CloseQuery (the question was asked, or
  // the session ends).
  void CloseAnswered();

  // The board moved itself off screen to let another program open a document.
  bool AwayForImport = false;
  // The left edge of a board parked off screen.
  static constexpr int kParkedLeft = -20000;

  // The navigator comes back over the board after a dialog while zoomed.
  void RaiseToolWindows();

  // The elapsed time of a recording, over the board's top corner.
  QLabel* RecTimeLabel() const { return lblRecTime; }
  // The preview, time label and players of a recording.
  TRecordingWindows* RecordingWindows() const { return FRecordingWindows; }
  // The board steps aside for another program (parked off screen) and
  // comes back to its place.
  void Park();
  void ComeBack();
  bool Parked() const { return x() == kParkedLeft; }

 Q_SIGNALS:
  // The board was shown for the first time: the start-up runs now.
  void FirstShown();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitPaintBox(QSize bitmap);
  // Zoomed, the scroll box stops at the docked bar; at 100 % it fills the board.
  void FitScrollBox();
  // Creates the navigator when needed, gives it the whole note and places
  // it in the board's corner beside the tool bar.
  void PlaceNavigator();
  void CloseNavigator();
  // The scroll bars show the engine's scroll positions (device pixels).
  void FollowScroll(int h, int v);
  // The popup menu at the mouse cursor.
  void ShowPopupMenu();
  void CreateToolBars();
  // Places the panel of the position in use along its edge.
  void PlaceToolBar();
  void CreateCommandActions();
  void UpdateCommandStates();
  qreal Ratio() const;

  TSettings& Settings;
  TBoard& FBoard;
  QScrollArea* ScrollBox1 = nullptr;
  TPaintBox* pb = nullptr;
  QMenu* mnuPopup = nullptr;
  QMenu* pm1 = nullptr;
  TDockedBar* pnlTopBottom = nullptr;
  TDockedBar* pnlLeftRight = nullptr;
  TfrmMenu* frmMenu = nullptr;
  TfrmPenWidth* frmPenWidth = nullptr;
  TfrmNavi* frmNavi = nullptr;
  QLabel* lblRecTime = nullptr;
  TRecordingWindows* FRecordingWindows = nullptr;
  std::vector<std::pair<const TCommand*, QAction*>> FActions;
  bool FMenuOpen = false;  // the popup menu is showing its items' states
  QPoint FHome;
  bool FShown = false;
  bool FCloseAnswered = false;  // the close was asked about or needs no question
};

}  // namespace inkora
