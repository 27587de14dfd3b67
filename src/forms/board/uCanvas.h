// The board form: the full-screen main window that shows the note with the
// tool overlays, turns pointer events into board calls, renders the popup
// menu and the keys from the command table, and answers the engine's view
// and prompt ports with Qt windows and dialogs.
#pragma once

#include "engine/ports/uBoardView.h"
#include "engine/ports/uScreenPixels.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "forms/board/uTablet.h"
#include "model/uSettings.h"

#include <QCursor>
#include <QMenu>
#include <QRegion>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QMouseEvent;
class QTabletEvent;
class QWheelEvent;

namespace inkora {

class TDockedBar;
class TfrmNavi;
class TPaintBox;
class TfrmMenu;
class TfrmPenWidth;
class TfrmProgress;

class TfrmCanvas final : public QWidget, public IBoardView, public IUserPrompts {
  Q_OBJECT
 public:
  // screen: the display's pixels for the automatic colour; none leaves it
  // at its last value. capture: the capture graph; none records nothing.
  explicit TfrmCanvas(TSettings& settings, IScreenPixels* screen = nullptr, ICaptureGraph* capture = nullptr,
                      QWidget* parent = nullptr);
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

  // IBoardView
  void ShowRect(const QRect& r) override;
  void UpdateNow() override;
  void ShowPopupMenu() override;
  void SetPaintCursor(TBoardCursor cursor) override;
  // IUserPrompts
  void ShowError(const QString& message) override;
  TModalResult BoardMessageDlg(const QString& text, TMsgDlgType type, uint32_t buttons) override;
  QString OpenFileDialog(const TFileDialogRequest& request) override;
  QStringList OpenFilesDialog(const TFileDialogRequest& request) override;
  QString SaveFileDialog(const TFileDialogRequest& request) override;
  bool SaveNoteDialog(TSaveNoteChoice& choice, int noteCount) override;
  bool PrintDialog(const TPrintDialogRequest& request, TPrintChoice& choice) override;
  void BeginWait() override;
  void EndWait() override;
  void ShowProgress(const QString& status) override;
  void SetProgress(int position, int maximum) override;
  void CloseProgress() override;
  void RaiseToolWindows() override;
  void ShowNoteList(TNoteListSession& session) override;
  bool ModalOpen() const override;

  // Paint-box events, in paint-box coordinates.
  void pbPaint(QPainter& painter, const QRect& logicalRect);
  void pbMouseDown(QMouseEvent* event);
  void pbMouseMove(QMouseEvent* event);
  void pbMouseUp(QMouseEvent* event);
  void pbTablet(QTabletEvent* event);
  // Ctrl + wheel zooms at the pointer; the wheel alone scrolls.
  void pbWheel(QWheelEvent* event);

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
  // Where the note counter is drawn on the paint box: the top right of the visible part.
  QRect NoteCounterBox() const;
  void CreateToolBars();
  // Places the panel of the position in use along its edge.
  void PlaceToolBar();
  void CreateCommandActions();
  void UpdateCommandStates();
  void TakeFocusBack();
  void DrawNoteCounter(QPainter& painter);
  QPoint BoardPos(const QPointF& logical) const;
  qreal Ratio() const;

  TSettings& Settings;
  TTabletPen FTablet;
  TBoard FBoard;
  QScrollArea* ScrollBox1 = nullptr;
  TPaintBox* pb = nullptr;
  QMenu* mnuPopup = nullptr;
  QMenu* pm1 = nullptr;
  TDockedBar* pnlTopBottom = nullptr;
  TDockedBar* pnlLeftRight = nullptr;
  TfrmMenu* frmMenu = nullptr;
  TfrmPenWidth* frmPenWidth = nullptr;
  TfrmNavi* frmNavi = nullptr;
  QRect FCounterBox;  // where the note counter was last drawn, paint-box pixels
  int FWheelSteps = 0;  // wheel turn not yet used for a zoom step, in eighths of a degree
  std::vector<std::pair<const TCommand*, QAction*>> FActions;
  TfrmProgress* frmProgress = nullptr;
  QCursor FPenCursor;
  QCursor FRotateCursor;
  bool FMenuOpen = false;  // the popup menu is showing its items' states
  QRegion FPending;  // shown rectangles not yet painted, in paint-box pixels
  QPoint FHome;
  bool FShown = false;
  bool FCloseAnswered = false;  // the close was asked about or needs no question
};

}  // namespace inkora
