#include "forms/board/uCanvas.h"

#include "engine/tools/uToolChoice.h"
#include "forms/toolbars/uDockedBar.h"
#include "forms/toolbars/uPenWidth.h"
#include "forms/toolbars/uSubToolbar.h"

#include "base/uLang.h"
#include "base/uSysHelpers.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "forms/board/uPaintBox.h"
#include "forms/exchange/uSelSaveSlide.h"
#include "forms/notes/uNoteList.h"
#include "forms/exchange/uPrintNotes.h"
#include "forms/overlay/uNavigator.h"
#include "engine/zoom/uZoom.h"
#include "forms/shell/uLangForms.h"
#include "forms/shell/uMessageBox.h"
#include "forms/shell/uProgress.h"
#include "render/uNoteCompose.h"

#include <QAction>
#include <QResizeEvent>
#include <QApplication>
#include <QProxyStyle>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

// The pen cursor: a pencil whose tip is the hot spot.
QCursor makePenCursor() {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(1, 30);
  p.rotate(-45);
  QPainterPath body;
  body.addRect(QRectF(9, -3.5, 26, 7));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xF2, 0xC1, 0x4E));
  p.drawPath(body);
  QPainterPath tip;
  tip.moveTo(0, 0);
  tip.lineTo(9, -3.5);
  tip.lineTo(9, 3.5);
  tip.closeSubpath();
  p.setBrush(QColor(0xE8, 0xD3, 0xB0));
  p.drawPath(tip);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(1.5, 0), 1.5, 1.2);
  p.end();
  return QCursor(pix, 1, 30);
}

// The turning cursor of the selection's rotation handle: an arc of three
// quarters with an arrow head, its hot spot in the middle.
QCursor makeRotateCursor() {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(7, 7, 18, 18);
  QPainterPath arc;
  arc.arcMoveTo(ring, 110);
  arc.arcTo(ring, 110, 270);
  const QPointF end = arc.currentPosition();
  QPainterPath head;
  head.moveTo(end + QPointF(-5, -4));
  head.lineTo(end + QPointF(5, -1));
  head.lineTo(end + QPointF(-1, 6));
  head.closeSubpath();
  for (const auto& [color, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{QColor(Qt::black), 2.0}}) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setBrush(color);
    p.drawPath(head);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
  p.end();
  return QCursor(pix, 16, 16);
}

// The application's style with the board's tool-hint pause.
class THintStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 300;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// "Description|*.ext" (pairs separated by "|") as Qt writes filters:
// "Description (*.ext)", one per line.
QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return out.join(";;");
}

TShiftState shiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return TMouseButton::Left;
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    default: return TMouseButton::Other;
  }
}

}  // namespace

TfrmCanvas::TfrmCanvas(TSettings& settings, IScreenPixels* screen, ICaptureGraph* capture, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint),
      Settings(settings),
      FBoard(settings, TBoardPorts{*this, *this, screen, &FTablet, nullptr, capture}, this) {
  setObjectName("TfrmCanvas");
  setWindowTitle("Inkora 4");
  // The language of the system chooses every text and the forms' font.
  Lang().SelectLanguage(SystemLangId());
  ApplyFont(this);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Tool hints appear after 300 ms.
  if (!dynamic_cast<THintStyle*>(QApplication::style())) QApplication::setStyle(new THintStyle);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pb = new TPaintBox(*this, ScrollBox1);
  pb->setObjectName("pb");
  ScrollBox1->setWidget(pb);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ScrollBox1);

  // The scroll bars move the view over the note; the engine keeps the
  // positions (device pixels) and renders what comes into view. A scroll by
  // the user (bar or wheel) is logged while a recording runs.
  TNoteCanvas& canvas = FBoard.Canvas();
  TZoom& zoom = FBoard.Zoom();
  QScrollBar* hbar = ScrollBox1->horizontalScrollBar();
  QScrollBar* vbar = ScrollBox1->verticalScrollBar();
  connect(hbar, &QScrollBar::valueChanged, this,
          [this, &canvas, &zoom](int v) { zoom.SetScroll(int(std::lround(v * Ratio())), canvas.VScroll()); });
  connect(vbar, &QScrollBar::valueChanged, this,
          [this, &canvas, &zoom](int v) { zoom.SetScroll(canvas.HScroll(), int(std::lround(v * Ratio()))); });
  connect(hbar, &QScrollBar::actionTriggered, this, [this, hbar, &canvas, &zoom](int) {
    zoom.ScrollMessage(int(std::lround(hbar->sliderPosition() * Ratio())), canvas.VScroll());
  });
  connect(vbar, &QScrollBar::actionTriggered, this, [this, vbar, &canvas, &zoom](int) {
    zoom.ScrollMessage(canvas.HScroll(), int(std::lround(vbar->sliderPosition() * Ratio())));
  });
  connect(&zoom, &TZoom::ScrollChanged, this, &TfrmCanvas::FollowScroll);
  connect(&zoom, &TZoom::NavigatorWanted, this, &TfrmCanvas::PlaceNavigator);
  connect(&zoom, &TZoom::NavigatorClosed, this, &TfrmCanvas::CloseNavigator);
  ScrollBox1->viewport()->installEventFilter(this);

  connect(&FBoard, &TBoard::BackBufferReplaced, this, &TfrmCanvas::FitPaintBox);

  mnuPopup = new QMenu(this);
  mnuPopup->setObjectName("mnuPopup");
  CreateCommandActions();
  CreateToolBars();

  FPenCursor = makePenCursor();
  FRotateCursor = makeRotateCursor();
  pb->setCursor(FPenCursor);

  // The board fills the screen until the settings say more at the first show.
  PlaceBoard();
  FBoard.Notes().LangId = Lang().LangId();
  FBoard.Notes().PaperFolder = QCoreApplication::applicationDirPath() + "/Paper";
  // A note change shows the new note from its top.
  connect(&FBoard, &TBoard::CurrentNoteChanged, this, [this] {
    ScrollBox1->verticalScrollBar()->setValue(0);
    pb->update();
  });
}

TfrmCanvas::~TfrmCanvas() { FBoard.FinishDrag(); }

qreal TfrmCanvas::Ratio() const { return pb ? pb->devicePixelRatioF() : 1.0; }

QPoint TfrmCanvas::BoardPos(const QPointF& logical) const {
  const qreal r = Ratio();
  return QPoint(int(std::floor(logical.x() * r)), int(std::floor(logical.y() * r)));
}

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
  for (TCommandId id : {TCommandId::New, TCommandId::Open, TCommandId::Save, TCommandId::SaveAs, TCommandId::SaveNote,
                        TCommandId::PrintNote})
    pm1->addAction(CommandAction(id));
  pm1->addSeparator();
  mnuPosition = pm1->addMenu(Str(kMenuToolbarPosition));
  mnuPosition->setObjectName("mnuPosition");
  const std::tuple<const char*, TTextKey, int> positions[] = {
      {"mnuBottom", kMenuBottom, 1}, {"mnuTop", kMenuTop, 2}, {"mnuLeft", kMenuLeft, 3}, {"mnuRight", kMenuRight, 4}};
  for (const auto& [name, key, pos] : positions) {
    QAction* item = mnuPosition->addAction(Str(key));
    item->setObjectName(name);
    const int p = pos;
    connect(item, &QAction::triggered, this, [this, p] { SetToolbarPos(p); });
  }
  pm1->addSeparator();
  pm1->addAction(CommandAction(TCommandId::Close));
  for (TDockedBar* bar : {pnlTopBottom, pnlLeftRight})
    connect(bar, &TDockedBar::LogoClicked, this, [this](QPoint at) { pm1->popup(at); });
  // While a recording with timeline runs the file items and the position
  // wait (the file items follow their commands' rules).
  connect(&FBoard, &TBoard::RecStateChanged, this, [this](int state) {
    mnuPosition->setEnabled(state != rsRecording);
    UpdateCommandStates();
  });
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
  for (QAction* item : mnuPosition->actions())
    item->setEnabled(item->objectName() !=
                     QString::fromLatin1(pos == 1 ? "mnuBottom" : pos == 2 ? "mnuTop" : pos == 3 ? "mnuLeft" : "mnuRight"));
}

bool TfrmCanvas::SetToolbarPos(int pos) {
  if (pos < 1 || pos > 5 || pos == Settings.ToolbarPos) return false;
  Settings.ToolbarPos = pos;
  PlaceToolBar();
  // Back to the pen or figure with every picture shown afresh.
  FBoard.Choice().FigureButtonClick();
  FBoard.Redraw(false, false);
  return true;
}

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
  FBoard.Canvas().SetFormSize(size);
  FBoard.SetBoardSize(size);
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
  // The note counter stays at the top right of what is visible.
  const QRect counter = NoteCounterBox();
  if (counter != FCounterBox) {
    pb->update(FCounterBox);
    pb->update(counter);
  }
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

void TfrmCanvas::RaiseToolWindows() {
  if (frmNavi && FBoard.Zoom().Zoomed()) frmNavi->raise();
}

bool TfrmCanvas::eventFilter(QObject* watched, QEvent* event) {
  // The part of the note the board shows through: the scroll positions reach the far edges with it.
  if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) {
    const QSize logical = ScrollBox1->viewport()->size();
    FBoard.Zoom().SetViewportSize(QSize(int(std::lround(logical.width() * Ratio())),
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

// Every command of the table becomes an action with its keys; the popup
// menu's items are among them.
void TfrmCanvas::CreateCommandActions() {
  for (const TCommand& command : Commands()) {
    auto* action = new QAction(this);
    action->setObjectName(command.Name);
    if (command.Caption) action->setText(Str(command.Caption));
    if (command.Hint) action->setToolTip(Str(command.Hint));
    action->setShortcuts(CommandKeys(command));
    action->setShortcutContext(command.BoardKeys ? Qt::WindowShortcut : Qt::ApplicationShortcut);
    const TCommandId id = command.Id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(FBoard, id); });
    addAction(action);
    switch (command.Popup) {
      case TPopupPlace::None: break;
      case TPopupPlace::AfterSeparator:
      case TPopupPlace::HiddenAfterSeparator: {
        QAction* separator = mnuPopup->addSeparator();
        separator->setVisible(command.Popup == TPopupPlace::AfterSeparator);
        [[fallthrough]];
      }
      case TPopupPlace::Item:
      case TPopupPlace::Hidden:
        action->setVisible(command.Popup == TPopupPlace::Item || command.Popup == TPopupPlace::AfterSeparator);
        mnuPopup->addAction(action);
        break;
    }
    FActions.emplace_back(&command, action);
  }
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
    action->setEnabled(live || !command->Enabled || command->Enabled(FBoard));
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

// ---- IBoardView and IUserPrompts ----

void TfrmCanvas::ShowRect(const QRect& r) {
  const qreal ratio = Ratio();
  const QRect logical = QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                            .toAlignedRect()
                            .intersected(pb->rect());
  if (logical.isEmpty()) return;
  FPending += logical;
  pb->update(logical);
}

void TfrmCanvas::UpdateNow() {
  if (FPending.isEmpty()) return;
  pb->repaint(FPending);
}

void TfrmCanvas::ShowPopupMenu() {
  // The menu's items come with the editing commands; an empty menu is not shown.
  if (!mnuPopup->actions().isEmpty()) mnuPopup->popup(QCursor::pos());
}

void TfrmCanvas::ShowError(const QString& message) {
  QMessageBox::warning(this, windowTitle(), message);
}

void TfrmCanvas::ShowNoteList(TNoteListSession& session) {
  TfrmNoteList dialog(session, this);
  dialog.exec();
  TakeFocusBack();
}

TModalResult TfrmCanvas::BoardMessageDlg(const QString& text, TMsgDlgType type, uint32_t buttons) {
  const TModalResult answer = RunMessageBox(this, text, type, buttons);
  TakeFocusBack();
  return answer;
}

QString TfrmCanvas::OpenFileDialog(const TFileDialogRequest& request) {
  QFileDialog dialog(this, request.Title, request.Folder, QtFileFilter(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  TakeFocusBack();
  return chosen ? dialog.selectedFiles().first() : QString();
}

QStringList TfrmCanvas::OpenFilesDialog(const TFileDialogRequest& request) {
  QFileDialog dialog(this, request.Title, request.Folder, QtFileFilter(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  return chosen ? dialog.selectedFiles() : QStringList();
}

QString TfrmCanvas::SaveFileDialog(const TFileDialogRequest& request) {
  // The project folder is made when it is first offered.
  if (!request.Folder.isEmpty()) QDir().mkpath(request.Folder);
  QFileDialog dialog(this, request.Title, request.Folder, QtFileFilter(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The board asks its own overwrite question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const qsizetype star = request.Filter.lastIndexOf("*.");
  if (star >= 0) dialog.setDefaultSuffix(request.Filter.mid(star + 2));
  dialog.selectFile(request.FileName);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  TakeFocusBack();
  return chosen ? dialog.selectedFiles().first() : QString();
}

bool TfrmCanvas::SaveNoteDialog(TSaveNoteChoice& choice, int noteCount) {
  TfrmSelSlideSave dialog(choice, noteCount, this);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  if (confirmed) choice = dialog.Choice();
  return confirmed;
}

bool TfrmCanvas::PrintDialog(const TPrintDialogRequest& request, TPrintChoice& choice) {
  TfrmPrint dialog(request, this);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  if (chosen) choice = dialog.Choice();
  return chosen;
}

// The board takes the keyboard again when a dialog closes, also in sessions
// without a window manager to hand it back.
void TfrmCanvas::TakeFocusBack() {
  // A dialog still open over the board (a question asked from the note
  // list) keeps the focus and its place above the board.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    modal->activateWindow();
    modal->raise();
    return;
  }
  activateWindow();
  raise();
  // A file handed over while the dialog was open opens once the command
  // that asked is done.
  if (FBoard.Project().HandOverWaiting())
    QTimer::singleShot(0, this, [this] { FBoard.Project().RunWaitingHandOver(); });
}

bool TfrmCanvas::ModalOpen() const { return QApplication::activeModalWidget() != nullptr; }

void TfrmCanvas::BeginWait() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void TfrmCanvas::EndWait() { QGuiApplication::restoreOverrideCursor(); }

void TfrmCanvas::ShowProgress(const QString& status) {
  if (!frmProgress) frmProgress = new TfrmProgress(this);
  frmProgress->setWindowTitle(Str(kProgressTitle));
  frmProgress->show();
  frmProgress->SetStatus(status);
}

void TfrmCanvas::SetProgress(int position, int maximum) {
  if (frmProgress) frmProgress->SetPosition(position, maximum);
}

void TfrmCanvas::CloseProgress() {
  delete frmProgress;
  frmProgress = nullptr;
}

void TfrmCanvas::SetPaintCursor(TBoardCursor cursor) {
  switch (cursor) {
    case TBoardCursor::Pen: pb->setCursor(FPenCursor); break;
    case TBoardCursor::Cross: pb->setCursor(Qt::CrossCursor); break;
    case TBoardCursor::Hand: pb->setCursor(Qt::PointingHandCursor); break;
    case TBoardCursor::Move: pb->setCursor(Qt::SizeAllCursor); break;
    case TBoardCursor::SizeNWSE: pb->setCursor(Qt::SizeFDiagCursor); break;
    case TBoardCursor::SizeNESW: pb->setCursor(Qt::SizeBDiagCursor); break;
    case TBoardCursor::Rotate: pb->setCursor(FRotateCursor); break;
    case TBoardCursor::Arrow: pb->setCursor(Qt::ArrowCursor); break;
  }
}

// ---- paint box ----

void TfrmCanvas::pbPaint(QPainter& painter, const QRect& logicalRect) {
  const qreal r = Ratio();
  // Note pixels; BackBuffer holds the window of them the engine rendered.
  const QRectF source(logicalRect.x() * r, logicalRect.y() * r, logicalRect.width() * r,
                      logicalRect.height() * r);
  const QRect window = FBoard.Canvas().Window();
  if (!window.contains(source.toAlignedRect()))
    painter.fillRect(logicalRect, ToQColor(FBoard.Canvas().PlainNoteColor()));
  painter.drawImage(QRectF(logicalRect), FBoard.BackBuffer(), source.translated(-window.topLeft()));
  // The tool's and the selection's overlays, in BackBuffer pixels.
  painter.save();
  painter.setClipRect(logicalRect, Qt::IntersectClip);
  painter.scale(1 / r, 1 / r);
  FBoard.PaintOverlays(painter, source.toAlignedRect());
  painter.restore();
  DrawNoteCounter(painter);
  FPending -= logicalRect;
}

QRect TfrmCanvas::NoteCounterBox() const {
  TCounterLayout layout;
  layout.FormSize = size();
  layout.ToolbarPos = Settings.ToolbarPos;
  layout.TopPanelHeight = kBarHeight;
  layout.RightPanelWidth = kBarWidth;
  layout.ZoomFactor = FBoard.Canvas().ZoomFactor();
  layout.BufferHeight = int(FBoard.Canvas().Height() / Ratio());
  // From the form onto the paint box, wherever the view is scrolled to.
  const QPoint scrolled(ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value());
  const QPoint anchor = NoteCounterAnchor(layout) - ScrollBox1->viewport()->mapTo(this, QPoint(0, 0)) + scrolled;
  QFont font("Tahoma");
  font.setPixelSize(28);
  font.setBold(true);
  // The counter stays clear of a bar docked at the top or the right.
  return QRect(anchor.x() - 400, anchor.y(), 400, QFontMetrics(font).height());
}

// "current/count" at the top right of the visible part of the paint box,
// clear of the tool bars.
void TfrmCanvas::DrawNoteCounter(QPainter& painter) {
  FCounterBox = NoteCounterBox();
  QFont font("Tahoma");
  font.setPixelSize(28);
  font.setBold(true);
  painter.save();
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(FCounterBox, Qt::AlignRight | Qt::AlignTop,
                   NoteCounterText(FBoard.Doc().CurNote(), FBoard.Doc().NoteCount()));
  painter.restore();
}

void TfrmCanvas::pbMouseDown(QMouseEvent* event) {
  // A press of the mouse itself starts no pressure stroke, whatever the
  // tablet left queued.
  if (event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse)
    FTablet.Clear();
  const QPoint p = BoardPos(event->position());
  FBoard.pbMouseDown(buttonOf(event->button()), shiftOf(event->buttons(), event->modifiers()),
                     p.x(), p.y());
}

void TfrmCanvas::pbMouseMove(QMouseEvent* event) {
  const QPoint p = BoardPos(event->position());
  FBoard.pbMouseMove(shiftOf(event->buttons(), event->modifiers()), p.x(), p.y());
}

void TfrmCanvas::pbMouseUp(QMouseEvent* event) {
  const QPoint p = BoardPos(event->position());
  FBoard.pbMouseUp(buttonOf(event->button()), shiftOf(event->buttons(), event->modifiers()),
                   p.x(), p.y());
  // The navigator shows what was just drawn.
  if (frmNavi) {
    frmNavi->SetView();
    frmNavi->RefreshView();
  }
}

void TfrmCanvas::pbWheel(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    // The scroll box scrolls a zoomed or extended note.
    QCoreApplication::sendEvent(ScrollBox1->viewport(), event);
    return;
  }
  event->accept();
  // One zoom step per notch; a touchpad's small turns add up. At the
  // limits the wheel just stops.
  FWheelSteps += event->angleDelta().y();
  while (std::abs(FWheelSteps) >= 120) {
    const bool in = FWheelSteps > 0;
    FWheelSteps += in ? -120 : 120;
    const int step = FBoard.Zoom().WheelStep(in);
    FBoard.Zoom().SetAnchor(BoardPos(event->position()));
    if (step == 0 || !RunCommand(FBoard, TCommandId(int(TCommandId::Zoom1) + step - 1))) {
      FBoard.Zoom().ClearAnchor();
      FWheelSteps = 0;
      break;
    }
  }
}

void TfrmCanvas::pbTablet(QTabletEvent* event) {
  // Packets are queued and the event left unaccepted, so Qt delivers the
  // matching mouse event, which polls them as the pen tools expect.
  if (event->type() == QEvent::TabletRelease)
    FTablet.Clear();
  else
    FTablet.HandleTabletEvent(*event);
  event->ignore();
}

}  // namespace inkora
