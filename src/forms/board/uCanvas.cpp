#include "forms/board/uCanvas.h"

#include "forms/toolbars/uDockedBar.h"
#include "forms/toolbars/uPenWidth.h"
#include "forms/toolbars/uSubToolbar.h"

#include "base/uLang.h"
#include "base/uSysHelpers.h"
#include "forms/board/uPaintBox.h"
#include "forms/overlay/uNavigator.h"
#include "forms/recording/uRecordingWindows.h"
#include "engine/zoom/uZoom.h"
#include "forms/shell/uLangForms.h"
#include "render/uNoteCompose.h"

#include <QAction>
#include <QResizeEvent>
#include <QApplication>
#include <QProxyStyle>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

// The application's style with the board's tool-hint pause.
class THintStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 300;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Fills menu from its list: each command's action, a separator where the
// list asks, hidden entries kept but not shown, and a submenu for a command
// that opens one, filled from its own list. The submenus are added to
// actions with their commands, so they follow the commands' rules.
void fillMenu(QMenu* menu, std::span<const TBarItem> items, const std::function<QAction*(TCommandId)>& actionOf,
              std::vector<std::pair<const TCommand*, QAction*>>& actions) {
  for (const TBarItem& item : items) {
    const bool shown = !item.Has(bfHidden);
    if (item.Has(bfSeparator)) menu->addSeparator()->setVisible(shown);
    const TCommand& command = CommandOf(item.Id);
    QAction* action = nullptr;
    if (command.Opens == TPanel::Submenu) {
      QMenu* submenu = menu->addMenu(Str(command.Caption));
      submenu->setObjectName(command.Name);
      fillMenu(submenu, item.Submenu(), actionOf, actions);
      action = submenu->menuAction();
      action->setObjectName(command.Name);
      actions.emplace_back(&command, action);
    } else {
      action = actionOf(item.Id);
      menu->addAction(action);
    }
    action->setVisible(shown);
  }
}

}  // namespace

TfrmCanvas::TfrmCanvas(TBoard& board, TSettings& settings, TPaintBox& paintBox, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), Settings(settings), FBoard(board), pb(&paintBox) {
  setObjectName("TfrmCanvas");
  setWindowTitle("Inkora 4");
  // The language in use chooses the forms' font.
  ApplyFont(this);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Tool hints appear after 300 ms.
  if (!dynamic_cast<THintStyle*>(QApplication::style())) QApplication::setStyle(new THintStyle);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setWidget(pb);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ScrollBox1);

  // The scroll bars move the view over the note; the engine keeps the
  // positions (device pixels) and renders what comes into view. A scroll by
  // the user (bar or wheel) is logged while a recording runs.
  const TNoteCanvas& canvas = FBoard.Canvas();
  const TZoom& zoom = FBoard.Zoom();
  QScrollBar* hbar = ScrollBox1->horizontalScrollBar();
  QScrollBar* vbar = ScrollBox1->verticalScrollBar();
  connect(hbar, &QScrollBar::valueChanged, this,
          [this, &canvas](int v) { FBoard.ScrollTo(int(std::lround(v * Ratio())), canvas.VScroll()); });
  connect(vbar, &QScrollBar::valueChanged, this,
          [this, &canvas](int v) { FBoard.ScrollTo(canvas.HScroll(), int(std::lround(v * Ratio()))); });
  connect(hbar, &QScrollBar::actionTriggered, this, [this, hbar, &canvas](int) {
    FBoard.UserScroll(int(std::lround(hbar->sliderPosition() * Ratio())), canvas.VScroll());
  });
  connect(vbar, &QScrollBar::actionTriggered, this, [this, vbar, &canvas](int) {
    FBoard.UserScroll(canvas.HScroll(), int(std::lround(vbar->sliderPosition() * Ratio())));
  });
  connect(&zoom, &TZoom::ScrollChanged, this, &TfrmCanvas::FollowScroll);
  connect(&zoom, &TZoom::NavigatorWanted, this, &TfrmCanvas::PlaceNavigator);
  connect(&zoom, &TZoom::NavigatorClosed, this, &TfrmCanvas::CloseNavigator);
  ScrollBox1->viewport()->installEventFilter(this);

  connect(&FBoard, &TBoard::BackBufferReplaced, this, &TfrmCanvas::FitPaintBox);
  connect(pb, &TPaintBox::PopupMenuWanted, this, &TfrmCanvas::ShowPopupMenu);

  mnuPopup = new QMenu(this);
  mnuPopup->setObjectName("mnuPopup");
  CreateCommandActions();
  CreateToolBars();

  // The elapsed time of a recording: hidden until the clock shows a time,
  // wide enough for hours so it does not jump as the time grows.
  lblRecTime = new QLabel(QStringLiteral("0:00:00"), this);
  lblRecTime->setObjectName("lblRecTime");
  QFont timeFont = lblRecTime->font();
  timeFont.setBold(true);
  timeFont.setPixelSize(18);
  lblRecTime->setFont(timeFont);
  lblRecTime->setAlignment(Qt::AlignCenter);
  lblRecTime->setStyleSheet(QStringLiteral("QLabel { color: #c0201a; background: rgba(255, 255, 255, 210);"
                                           " border: 1px solid #c0201a; border-radius: 4px; padding: 2px 6px; }"));
  lblRecTime->adjustSize();
  lblRecTime->setFixedWidth(lblRecTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 18);
  lblRecTime->hide();
  FRecordingWindows = new TRecordingWindows(*this);
  FBoard.SetRecordingView(FRecordingWindows);

  // The board fills the screen until the settings say more at the first show.
  PlaceBoard();
  // A note change shows the new note from its top.
  connect(&FBoard, &TBoard::CurrentNoteChanged, this, [this] {
    ScrollBox1->verticalScrollBar()->setValue(0);
    pb->update();
  });
}

TfrmCanvas::~TfrmCanvas() {
  FBoard.FinishDrag();
  // A recording still running loses its preview window with the form: it
  // is finished and kept first.
  FBoard.AbortMediaRecording();
  FBoard.SetRecordingView(nullptr);
  // The paint box outlives the form: the board shows itself through it until it goes.
  ScrollBox1->takeWidget();
}

qreal TfrmCanvas::Ratio() const { return pb->Ratio(); }

void TfrmCanvas::CreateToolBars() {
  frmMenu = new TfrmMenu(FBoard, this);
  frmMenu->hide();
  frmPenWidth = new TfrmPenWidth(FBoard, this);
  frmPenWidth->hide();
  pnlTopBottom = new TDockedBar(FBoard, false, *frmMenu, *frmPenWidth, this);
  pnlLeftRight = new TDockedBar(FBoard, true, *frmMenu, *frmPenWidth, this);
  pnlTopBottom->hide();
  pnlLeftRight->hide();

  // The board menu: the file items, the bar's position, closing.
  pm1 = new QMenu(this);
  pm1->setObjectName("pm1");
  fillMenu(pm1, BoardMenuItems(), [this](TCommandId id) { return CommandAction(id); }, FActions);
  for (TDockedBar* bar : {pnlTopBottom, pnlLeftRight})
    connect(bar, &TDockedBar::LogoClicked, this, [this](QPoint at) { pm1->popup(at); });
  // While a recording with timeline runs the file items and the position
  // wait, as their commands' rules say.
  connect(&FBoard, &TBoard::RecStateChanged, this, &TfrmCanvas::UpdateCommandStates);
  // The engine keeps the position; the panel of the new one takes its place.
  connect(&FBoard, &TBoard::ToolbarPosChanged, this, [this] {
    PlaceToolBar();
    UpdateCommandStates();
  });
  UpdateCommandStates();
}

// The panel along its edge, over the board; floating docks at the bottom
// until the round bar exists.
void TfrmCanvas::PlaceToolBar() {
  if (!pnlTopBottom) return;
  const int pos = Settings.ToolbarPos >= 1 && Settings.ToolbarPos <= 4 ? Settings.ToolbarPos : 1;
  const bool vertical = pos == 3 || pos == 4;
  TDockedBar* shown = vertical ? pnlLeftRight : pnlTopBottom;
  (vertical ? pnlTopBottom : pnlLeftRight)->hide();
  switch (pos) {
    case 2: shown->setGeometry(0, 0, width(), kBarHeight); break;
    case 3: shown->setGeometry(0, 0, kBarWidth, height()); break;
    case 4: shown->setGeometry(width() - kBarWidth, 0, kBarWidth, height()); break;
    default: shown->setGeometry(0, height() - kBarHeight, width(), kBarHeight); break;
  }
  shown->Refresh();
  shown->show();
  shown->raise();
  FitScrollBox();
}

bool TfrmCanvas::SetToolbarPos(int pos) { return FBoard.SetToolbarPos(pos); }

void TfrmCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceToolBar();
}

void TfrmCanvas::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!FShown) {
    FShown = true;
    Q_EMIT FirstShown();
  }
}

void TfrmCanvas::PlaceBoard() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QRect desktop = screen ? screen->virtualGeometry() : screenRect;
  const QRect place = BoardRect(screenRect, desktop, int(QGuiApplication::screens().size()), Settings.UseDual);
  if (place.size() != screenRect.size()) setWindowState(Qt::WindowNoState);
  setGeometry(place);
  FHome = place.topLeft();
  const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
  const QSize size(int(std::lround(place.width() * dpr)), int(std::lround(place.height() * dpr)));
  FBoard.SetFormSize(size);
}

// The paint box takes the note bitmap's size, so a note made on a larger
// screen scrolls and a smaller one shows nothing of the note before. The
// vertical bar shows whenever the note's height is not the board's.
//
// Zoomed, the paint box takes the size the whole zoomed note would have
// (only its visible part is ever painted) and both bars show.
void TfrmCanvas::FitPaintBox(QSize bitmap) {
  const qreal r = Ratio();
  const bool zoomed = FBoard.Zoom().Zoomed();
  const bool otherHeight = bitmap.height() != FBoard.Canvas().FormSize().height();
  // At 100 % only a note wider than the board (made on a larger screen) scrolls sideways.
  const bool wider = bitmap.width() > FBoard.Canvas().FormSize().width();
  ScrollBox1->setHorizontalScrollBarPolicy(zoomed  ? Qt::ScrollBarAlwaysOn
                                           : wider ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(zoomed || otherHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  pb->setFixedSize(QSize(int(std::lround(bitmap.width() / r)), int(std::lround(bitmap.height() / r))));
  FitScrollBox();
  // A note shown afresh at 100 % (another note, a project) has no navigator.
  if (!zoomed) CloseNavigator();
  pb->update();
}

// At 100 % the note lies under the tool bar, as the board always shows it.
// Zoomed, the scrolled view stops at the docked bar, so neither the note
// nor the scroll bars hide beneath it.
void TfrmCanvas::FitScrollBox() {
  QMargins margins;
  if (FBoard.Zoom().Zoomed()) {
    switch (Settings.ToolbarPos) {
      case 2: margins.setTop(kBarHeight); break;
      case 3: margins.setLeft(kBarWidth); break;
      case 4: margins.setRight(kBarWidth); break;
      default: margins.setBottom(kBarHeight); break;
    }
  }
  if (layout() && layout()->contentsMargins() != margins) layout()->setContentsMargins(margins);
}

void TfrmCanvas::FollowScroll(int h, int v) {
  const qreal r = Ratio();
  ScrollBox1->horizontalScrollBar()->setValue(int(std::lround(h / r)));
  ScrollBox1->verticalScrollBar()->setValue(int(std::lround(v / r)));
  pb->FollowNoteCounter();
}

void TfrmCanvas::PlaceNavigator() {
  if (!frmNavi) frmNavi = new TfrmNavi(FBoard, this);
  frmNavi->SetView();
  const int W = width(), H = height(), nw = TfrmNavi::kWidth, nh = TfrmNavi::kHeight;
  QPoint at;
  switch (Settings.ToolbarPos) {
    // Floating docks at the bottom until the round bar exists.
    case 1:
    case 5: at = {W - nw - 18, H - nh - kBarHeight}; break;
    case 4: at = {W - nw - kBarWidth - 18, H - nh - 18}; break;
    default: at = {W - nw - 18, H - nh - 18}; break;
  }
  frmNavi->move(mapToGlobal(at));
  frmNavi->show();
  frmNavi->raise();
  frmNavi->StartTimer();
}

void TfrmCanvas::CloseNavigator() {
  delete frmNavi;
  frmNavi = nullptr;
}

void TfrmCanvas::Park() { move(kParkedLeft, y()); }

void TfrmCanvas::ComeBack() {
  if (!Parked()) return;
  move(FHome.x(), y());
  show();
  raise();
  activateWindow();
}

void TfrmCanvas::RaiseToolWindows() {
  if (frmNavi && FBoard.Zoom().Zoomed()) frmNavi->raise();
}

bool TfrmCanvas::eventFilter(QObject* watched, QEvent* event) {
  // The part of the note the board shows through: the scroll positions reach the far edges with it.
  if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) {
    const QSize logical = ScrollBox1->viewport()->size();
    FBoard.SetViewportSize(QSize(int(std::lround(logical.width() * Ratio())),
                                 int(std::lround(logical.height() * Ratio()))));
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmCanvas::CloseAnswered() {
  FCloseAnswered = true;
  close();
}

void TfrmCanvas::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back from another program that opened a document for the board.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && AwayForImport) {
    AwayForImport = false;
    move(FHome.x(), y());
  }
}

// Every command of the table becomes an action with its keys (a submenu
// becomes a menu where a list shows it); the popup menu shows those of its list.
void TfrmCanvas::CreateCommandActions() {
  for (const TCommand& command : Commands()) {
    if (command.Opens == TPanel::Submenu) continue;  // a submenu is made where a menu lists it
    auto* action = new QAction(this);
    action->setObjectName(command.Name);
    if (command.Caption) action->setText(Str(command.Caption));
    if (command.Hint) action->setToolTip(Str(command.Hint));
    action->setShortcuts(CommandKeys(command));
    action->setShortcutContext(command.BoardKeys ? Qt::WindowShortcut : Qt::ApplicationShortcut);
    const TCommandId id = command.Id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(FBoard, id); });
    addAction(action);
    FActions.emplace_back(&command, action);
  }
  fillMenu(mnuPopup, PopupMenuItems(), [this](TCommandId id) { return CommandAction(id); }, FActions);
  connect(&FBoard, &TBoard::SaveItemsChanged, this, &TfrmCanvas::UpdateCommandStates);
  connect(&FBoard, &TBoard::CurrentNoteChanged, this, &TfrmCanvas::UpdateCommandStates);
  // Before the popup opens its items follow the board as it is now.
  connect(mnuPopup, &QMenu::aboutToShow, this, [this] {
    FMenuOpen = true;
    UpdateCommandStates();
  });
  connect(mnuPopup, &QMenu::aboutToHide, this, [this] {
    FMenuOpen = false;
    UpdateCommandStates();
  });
  UpdateCommandStates();
}

// A drag in progress does not disable the items: a key pressed meanwhile is
// refused by the command itself.
void TfrmCanvas::UpdateCommandStates() {
  for (const auto& [command, action] : FActions) {
    // Keys that act on the board (the selection's) stay live and their
    // command checks its rule when it runs; the open menu shows each state.
    const bool live = command->BoardKeys && !FMenuOpen;
    const bool enabled = live || !command->Enabled || command->Enabled(FBoard);
    // A submenu carries its state on its own widget (shown greyed, it does not open).
    if (QMenu* submenu = action->menu<QMenu*>())
      submenu->setEnabled(enabled);
    else
      action->setEnabled(enabled);
    if (command->Checked) {
      action->setCheckable(true);
      action->setChecked(command->Checked(FBoard));
    }
  }
}

QAction* TfrmCanvas::CommandAction(TCommandId id) const {
  for (const auto& [command, action] : FActions)
    if (command->Id == id) return action;
  return nullptr;
}

// The window manager's close is the close command: the session is asked
// first. A close of the program's own goes through at once.
void TfrmCanvas::closeEvent(QCloseEvent* event) {
  FBoard.FinishDrag();
  if (event->spontaneous() && !FCloseAnswered && FShown && CloseQuery && !CloseQuery()) {
    event->ignore();
    return;
  }
  FCloseAnswered = false;
  // The navigator goes with the board (it would keep the program running).
  CloseNavigator();
  event->accept();
}

void TfrmCanvas::ShowPopupMenu() {
  // The menu's items come with the editing commands; an empty menu is not shown.
  if (!mnuPopup->actions().isEmpty()) mnuPopup->popup(QCursor::pos());
}

}  // namespace inkora
