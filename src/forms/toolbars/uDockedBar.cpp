/*
 * A docked tool-bar widget, horizontal or vertical ("LR" appended to every object name), that
 * holds the program's logo and a fixed row of buttons. The constructor creates the buttons and
 * wires them up. A positive group gives a button that runs its group's click on a short press and
 * opens the group's sub-toolbar when held for kHoldMs. A negative group gives an arrow that opens
 * that group's sub-toolbar on a click. The remaining buttons run fixed commands or open the
 * pen-width popup. LayOut places the buttons after the logo, and Refresh, connected to the
 * tool-state and note signals, re-picks every picture, hint and enabled state. Both popups are
 * shared objects passed in, placed beside the bar by PopupPlace.
 */
#include "forms/toolbars/uDockedBar.h"

#include "base/uLang.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "forms/toolbars/uButtonArt.h"
#include "forms/toolbars/uPenWidth.h"
#include "forms/toolbars/uSubToolbar.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <array>

namespace inkora {

namespace {

// The figure, eraser and select items' picture bases, by item.
const std::array<const char*, 10> kFigures = {"", "FREEPEN", "BRUSHPEN", "LINE", "RECTANGLE", "FILLRECTANGLE",
                                              "ELLIPSE", "FILLELLIPSE", "BARROW", "EARROW"};
// Indexed by the tool state's colour index after clamping it to 0..16, so an index outside that
// range still shows a picture.
const std::array<const char*, 17> kColors = {"BLACK", "MAROON", "GREEN", "OLIVE",   "NAVY", "PURPLE",
                                             "TEAL",  "GRAY",   "SILVER", "RED",    "LIME", "YELLOW",
                                             "BLUE",  "FUCHSIA", "AQUA",  "WHITE",  "AUTOCOLOR"};

// The arrow pictures for the dock side (EdgeSet): the arrow points where the column opens.
QString edgeSet(int pos) {
  // ToolbarPos 2 puts the bar at the top, 3 on the left, 4 on the right and any other value at the
  // bottom (see paintEvent). The lower-case names returned here are arrow bases that ButtonArt
  // draws.
  switch (pos) {
    case 2: return "t";
    case 3: return "r";
    case 4: return "l";
    default: return "b";
  }
}

// A hint with the key that reaches the same command, so the keys are learnt from the bar.
QString hintOf(TCommandId id) {
  const TCommand& c = CommandOf(id);
  QString hint = Str(c.Hint ? c.Hint : c.Caption);
  const QList<QKeySequence> keys = CommandKeys(c);
  if (!keys.isEmpty()) hint += QStringLiteral(" (%1)").arg(keys.first().toString(QKeySequence::NativeText));
  return hint;
}

// The space after a button, or after a button and its arrow, before the next one.
constexpr int kGap = 4;
// The width and height of the logo area on the horizontal and on the vertical bar.
constexpr int kLogoH = 96, kLogoHeightH = 45, kLogoV = 49, kLogoHeightV = 70;

}  // namespace

TDockedBar::TDockedBar(TBoard& board, bool vertical, TfrmMenu& subToolbar, TfrmPenWidth& penWidth, QWidget* parent)
    : QWidget(parent), FBoard(board), FVertical(vertical), FSubToolbar(subToolbar), FPenWidth(penWidth) {
  setObjectName(vertical ? "pnlLeftRight" : "pnlTopBottom");
  const QString lr = vertical ? "LR" : "";
  // The buttons in bar order. Buttons of features still to come (window
  // mode, recording) are left out rather than shown dead.
  AddButton("btnPaper" + lr, tgNotes);
  // A negative group marks the arrow beside a group button: a click opens the sub-toolbar of that
  // group. Zero means no group wiring; those buttons are connected one by one below.
  AddButton("btnNoteUp" + lr, -tgNotes);
  AddButton("btnColor" + lr, tgColors);
  AddButton("btnColorUp" + lr, -tgColors);
  AddButton("btnWidth" + lr, 0);
  AddButton("btnPenWidthUp" + lr, 0);
  AddButton("btnPenTrans" + lr, 0);
  AddButton("btnFigure" + lr, tgFigures);
  AddButton("btnFigureUp" + lr, -tgFigures);
  AddButton("btnEraser" + lr, tgErasers);
  AddButton("btnEraserUp" + lr, -tgErasers);
  AddButton("btnPrev" + lr, 0);
  AddButton("btnNext" + lr, 0);
  AddButton("btnSelect" + lr, tgSelect);
  AddButton("btnSelUp" + lr, -tgSelect);
  AddButton("btnPaperList" + lr, 0);
  AddButton("btnZoom" + lr, tgZoom);
  AddButton("btnZoomUp" + lr, -tgZoom);

  // The lambda looks the button up by name each time, so the popup is placed beside whichever of
  // the two buttons was clicked.
  connect(Button("btnWidth" + lr), &QAbstractButton::clicked, this, [this, lr] { OpenPenWidth(Button("btnWidth" + lr)); });
  connect(Button("btnPenWidthUp" + lr), &QAbstractButton::clicked, this,
          [this, lr] { OpenPenWidth(Button("btnPenWidthUp" + lr)); });
  connect(Button("btnPenTrans" + lr), &QAbstractButton::clicked, this,
          [this] { RunCommand(FBoard, TCommandId::ToggleHighlighter); });
  // Previous and next act on the release, as clicks do.
  connect(Button("btnPrev" + lr), &QAbstractButton::clicked, this, [this] { RunCommand(FBoard, TCommandId::PrevNote); });
  connect(Button("btnNext" + lr), &QAbstractButton::clicked, this, [this] { RunCommand(FBoard, TCommandId::NextNote); });
  connect(Button("btnPaperList" + lr), &QAbstractButton::clicked, this,
          [this] { RunCommand(FBoard, TCommandId::NoteList); });

  // The timer is single-shot: one press, one chance for the hold to fire.
  FHold.setSingleShot(true);
  FHold.setInterval(kHoldMs);
  // When the hold fires, the pressed look is cleared and the sub-toolbar opens. GroupReleased then
  // finds the timer stopped and runs nothing.
  connect(&FHold, &QTimer::timeout, this, [this] {
    FHoldFired = true;
    if (!FPressed) return;
    FPressed->setDown(false);
    OpenSubToolbar(FPressedGroup, FPressed);
  });

  // Any change to the tool, colour, width, highlighter or group tags, and any change of the
  // current note, redraws the whole bar.
  TToolState& tools = FBoard.Tools();
  for (auto signal : {&TToolState::ToolChanged, &TToolState::ColorChanged, &TToolState::PenWidthChanged,
                      &TToolState::TransModeChanged, &TToolState::GroupTagChanged})
    connect(&tools, signal, this, &TDockedBar::Refresh);
  connect(&tools, &TToolState::TransEnabledChanged, this, &TDockedBar::Refresh);
  connect(&FBoard, &TBoard::CurrentNoteChanged, this, &TDockedBar::Refresh);
  // The buttons are sized and given pictures before the bar is first shown.
  LayOut();
  Refresh();
}

// A button is stored by name, so a repeated name would replace the earlier map entry while both
// widgets stay children of the bar.
TImageButton* TDockedBar::AddButton(const QString& name, int group) {
  auto* b = new TImageButton(this);
  b->setObjectName(name);
  FButtons[name] = b;
  if (group > 0) {
    connect(b, &QAbstractButton::pressed, this, [this, b, group] { GroupPressed(b, group); });
    connect(b, &QAbstractButton::released, this, [this, b, group] { GroupReleased(b, group); });
  } else if (group < 0) {
    // The arrow's group is negative, so -group gives the group whose sub-toolbar it opens.
    connect(b, &QAbstractButton::clicked, this, [this, b, group] { OpenSubToolbar(-group, b); });
  }
  return b;
}

// Null for an unknown name. Callers in this file dereference the result directly, so every name
// they use must have been added in the constructor.
TImageButton* TDockedBar::Button(const QString& name) const {
  const auto it = FButtons.find(name);
  return it == FButtons.end() ? nullptr : it->second;
}

void TDockedBar::LayOut() {
  const QString lr = FVertical ? "LR" : "";
  const char* order[] = {"btnPaper",  "btnNoteUp",   "btnColor",  "btnColorUp", "btnWidth",
                         "btnPenWidthUp", "btnPenTrans", "btnFigure", "btnFigureUp", "btnEraser",
                         "btnEraserUp", "btnPrev",   "btnNext",   "btnSelect",  "btnSelUp",
                         "btnPaperList", "btnZoom",  "btnZoomUp"};
  // The logo sits at the start of the bar, and the buttons begin just past it: at y = 74 on the
  // vertical bar and x = 103 on the horizontal bar.
  FLogo = FVertical ? QRect(1, 2, kLogoV, kLogoHeightV) : QRect(2, 0, kLogoH, kLogoHeightH);
  int at = FVertical ? 74 : 103;
  for (size_t i = 0; i < std::size(order); ++i) {
    TImageButton* b = Button(order[i] + lr);
    // The "Up" suffix marks an arrow, which gets the narrow arrow size for the bar's direction.
    const bool arrow = QString::fromLatin1(order[i]).endsWith("Up");
    const QSize s = arrow ? (FVertical ? kArrowSizeV : kArrowSizeH) : kButtonSize;
    b->resize(s);
    // Each button is centred across the bar's thickness and advanced along its length.
    if (FVertical)
      b->move((kBarWidth - s.width()) / 2, at);
    else
      b->move(at, (kBarHeight - s.height()) / 2);
    // A button and the arrow that follows it sit together; then a gap.
    const bool arrowNext = i + 1 < std::size(order) && QString::fromLatin1(order[i + 1]).endsWith("Up");
    // On the horizontal bar, btnPaper sits at 103 and is 40 wide. Its arrow follows with no gap at
    // 143, and being 11 wide, it puts the next button at 143 + 11 + 4 = 158.
    at += (FVertical ? s.height() : s.width()) + (arrowNext ? 0 : kGap);
  }
}

void TDockedBar::Refresh() {
  const QString lr = FVertical ? "LR" : "";
  const TToolState& t = FBoard.Tools();
  const int pos = FBoard.Settings().ToolbarPos;
  const uint8_t tool = t.CurTool();

  Button("btnPaper" + lr)->SetPictures(TButtonPictures::Of("AddNote"));
  Button("btnPaper" + lr)->setToolTip(hintOf(TCommandId::PaperClick));

  // An out-of-range index is clamped, so both the picture and the hint stay valid.
  const int color = std::clamp(t.ColorIndex(), 0, int(kColors.size()) - 1);
  Button("btnColor" + lr)->SetPictures(TButtonPictures::Of(kColors[size_t(color)]));
  // The hint is the colour command at the same offset from Color1 as the shown colour.
  Button("btnColor" + lr)->setToolTip(hintOf(TCommandId(int(TCommandId::Color1) + color)));

  // The width is clamped to 1..10, the only widths ButtonArt draws as "p1".."p10".
  const QString width = QStringLiteral("p%1").arg(std::clamp(t.PenWidth(), 1, 10));
  Button("btnWidth" + lr)->SetPictures(TButtonPictures::Of(width));
  Button("btnWidth" + lr)->setToolTip(Str(kHintPenThickness));

  TImageButton* trans = Button("btnPenTrans" + lr);
  // The highlighter button shows as selected only while the transparency mode is 1, and it is
  // greyed whenever transparency is unavailable.
  trans->SetPictures(t.TransMode() == 1 ? TButtonPictures::Selected("TRANS") : TButtonPictures::Of("TRANS"));
  trans->setEnabled(t.TransEnabled());
  trans->setToolTip(hintOf(TCommandId::ToggleHighlighter));

  // A tag outside 1..9 shows FREEPEN and gives the Figure1 hint.
  const int figure = t.GroupTag(tgFigures, FVertical);
  const QString figureBase = figure >= 1 && figure <= 9 ? kFigures[size_t(figure)] : "FREEPEN";
  // While a figure tool is current, its own picture is shown selected; otherwise the button shows
  // the picture its tag names.
  Button("btnFigure" + lr)->SetPictures(tool >= tcFreePen && tool <= tcSingleArrow
                                            ? TButtonPictures::Selected(kFigures[tool - 1])
                                            : TButtonPictures::Of(figureBase));
  Button("btnFigure" + lr)->setToolTip(
      hintOf(figure >= 1 && figure <= 9 ? TCommandId(int(TCommandId::Figure1) + figure - 1) : TCommandId::Figure1));

  const int eraser = t.GroupTag(tgErasers, FVertical);
  // Tag 2 gives the free-selection eraser, tag 3 the selection eraser, and any other tag the
  // erase-all picture.
  const char* eraserBase = eraser == 2 ? "ERASERFREESEL" : eraser == 3 ? "ERASERSEL" : "ERASERALL";
  // As with figures, a current eraser tool takes precedence over the tag and shows as selected.
  Button("btnEraser" + lr)->SetPictures(tool == tcObjectEraser ? TButtonPictures::Selected("ERASERFREESEL")
                                        : tool == tcAreaEraser ? TButtonPictures::Selected("ERASERSEL")
                                                               : TButtonPictures::Of(eraserBase));
  Button("btnEraser" + lr)->setToolTip(
      hintOf(eraser >= 1 && eraser <= 3 ? TCommandId(int(TCommandId::Eraser1) + eraser - 1) : TCommandId::Eraser1));

  const int select = t.GroupTag(tgSelect, FVertical);
  // Tag 2 shows move-all; any other tag shows select. A current select or move-all tool shows
  // selected.
  Button("btnSelect" + lr)->SetPictures(tool == tcSelect    ? TButtonPictures::Selected("SELECT")
                                        : tool == tcMoveAll ? TButtonPictures::Selected("MOVEALL")
                                                            : TButtonPictures::Of(select == 2 ? "MOVEALL" : "SELECT"));
  Button("btnSelect" + lr)->setToolTip(hintOf(select == 2 ? TCommandId::SelectMode2 : TCommandId::SelectMode1));

  // The zoom button shows its Tag's item (zoom in for any other Tag), selected
  // while the zoom-rectangle tool is current.
  const int zoom = t.GroupTag(tgZoom, FVertical);
  const char* zoomBase = zoom == 2 ? "ZOOMOUT" : zoom == 3 ? "ZOOMRECT" : "ZOOMIN";
  Button("btnZoom" + lr)->SetPictures(tool == tcZoomRect ? TButtonPictures::Selected("ZOOMRECT")
                                                         : TButtonPictures::Of(zoomBase));
  // A tag outside 1..3 falls back to the magnifier hint rather than a command's hint.
  Button("btnZoom" + lr)->setToolTip(zoom >= 1 && zoom <= 3 ? hintOf(TCommandId(int(TCommandId::Zoom1) + zoom - 1))
                                                            : Str(kHintMagnifier));

  for (const auto& [id, name] : {std::pair{TCommandId::PrevNote, "btnPrev"}, std::pair{TCommandId::NextNote, "btnNext"}}) {
    TImageButton* b = Button(name + lr);
    // The button names themselves are used as picture names; ButtonArt matches them
    // case-insensitively through its "btnprev" and "btnnext" aliases.
    b->SetPictures(TButtonPictures::Of(name));
    b->setEnabled(CommandEnabled(FBoard, CommandOf(id)));
    b->setToolTip(hintOf(id));
  }
  Button("btnPaperList" + lr)->SetPictures(TButtonPictures::Of("PaperList"));
  Button("btnPaperList" + lr)->setToolTip(hintOf(TCommandId::NoteList));
  // Every arrow takes the same direction base for the dock side, together with its hover, released
  // and pressed variants.
  const QString edge = edgeSet(pos);
  for (const char* arrow : {"btnNoteUp", "btnColorUp", "btnPenWidthUp", "btnFigureUp", "btnEraserUp", "btnSelUp", "btnZoomUp"})
    Button(arrow + lr)->SetPictures({edge, edge + "_over", edge + "_up", edge + "_down", {}});
}

// The button is remembered so that a release from another button is ignored and the hold timer
// knows what to open.
void TDockedBar::GroupPressed(TImageButton* button, int group) {
  FPressed = button;
  FPressedGroup = group;
  FHoldFired = false;
  FHold.start();
}

// A release from a button other than the pressed one is ignored.
void TDockedBar::GroupReleased(TImageButton* button, int group) {
  if (button != FPressed) return;
  FPressed = nullptr;
  // Held: the sub-toolbar opened, and the release does nothing more.
  if (!FHold.isActive()) return;
  FHold.stop();
  RunGroupClick(group);
}

// A short press on a group button runs that group's click command.
void TDockedBar::RunGroupClick(int group) {
  switch (group) {
    case tgNotes: RunCommand(FBoard, TCommandId::PaperClick); break;
    case tgFigures: RunCommand(FBoard, TCommandId::FigureClick); break;
    case tgErasers: RunCommand(FBoard, TCommandId::EraserClick); break;
    case tgSelect: RunCommand(FBoard, TCommandId::SelectClick); break;
    case tgZoom: RunCommand(FBoard, TCommandId::ZoomClick); break;
    default: break;  // the colour button's click does nothing: its palette opens by holding it
  }
}

// The popup's global top-left corner. On the horizontal bar it lines up with the left edge of from
// and goes above the bar, or below it when the bar is at the top. On the vertical bar it goes to
// the right of a left-side bar and to the left otherwise, verticalTop pixels down from the bar's
// top.
QPoint TDockedBar::PopupPlace(const QWidget* from, QSize size, int verticalTop) const {
  const QPoint barTopLeft = mapToGlobal(QPoint(0, 0));
  QPoint at;
  if (!FVertical) {
    const int x = from->mapToGlobal(QPoint(0, 0)).x();
    const bool bottom = FBoard.Settings().ToolbarPos != 2;
    at = {x, bottom ? barTopLeft.y() - size.height() : barTopLeft.y() + height()};
  } else {
    const bool left = FBoard.Settings().ToolbarPos == 3;
    at = {left ? barTopLeft.x() + width() : barTopLeft.x() - size.width(), barTopLeft.y() + verticalTop};
  }
  // Wholly on the screen the bar is on.
  if (const QScreen* screen = this->screen()) {
    const QRect r = screen->geometry();
    // The max keeps the clamp range valid when the popup is wider or taller than the screen,
    // pinning it to the left or top edge. For a 1920-wide screen at 0 and a 300-wide popup, x
    // stays within 0..1620.
    at.setX(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom() + 1 - size.height())));
  }
  return at;
}

void TDockedBar::OpenSubToolbar(int kind, const QWidget* from) {
  // The sub-toolbar is built first, so the size() used for placing it is that of the new contents.
  FSubToolbar.Build(kind, FBoard.Settings().ToolbarPos);
  const QString lr = FVertical ? "LR" : "";
  int top = 0;
  // These offsets matter only on the vertical bar, because PopupPlace ignores verticalTop on the
  // horizontal bar.
  switch (kind) {
    case tgFigures: top = 180; break;
    case tgErasers: top = Button("btnEraserUp" + lr)->y() - 40; break;
    case tgSelect: top = Button("btnSelUp" + lr)->y() - 40; break;
    case tgZoom: top = Button("btnZoomUp" + lr)->y() - 110; break;
    default: top = 0; break;
  }
  FSubToolbar.move(PopupPlace(from, FSubToolbar.size(), top));
  // Raised after showing, so the popup is drawn above the board even if it was already open.
  FSubToolbar.show();
  FSubToolbar.raise();
}

void TDockedBar::OpenPenWidth(const QWidget* from) {
  // The popup is filled in before it is measured and placed.
  FPenWidth.ShowWidth();
  const QString lr = FVertical ? "LR" : "";
  FPenWidth.move(PopupPlace(from, FPenWidth.size(), Button("btnPenWidthUp" + lr)->y() - 40));
  FPenWidth.show();
  FPenWidth.raise();
}

void TDockedBar::mousePressEvent(QMouseEvent* e) {
  // A left click on the logo is reported with its global position, and the base class never sees
  // it.
  if (e->button() == Qt::LeftButton && FLogo.contains(e->position().toPoint())) {
    Q_EMIT LogoClicked(e->globalPosition().toPoint());
    return;
  }
  // Clicks anywhere else go to the base class.
  QWidget::mousePressEvent(e);
}

void TDockedBar::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  // A silver panel, lit from the board's side.
  QLinearGradient fill(0, 0, FVertical ? width() : 0, FVertical ? 0 : height());
  fill.setColorAt(0, QColor(0xEE, 0xF1, 0xF4));
  fill.setColorAt(1, QColor(0xC3, 0xCB, 0xD4));
  g.fillRect(rect(), fill);
  // The edge facing the board.
  g.setPen(QColor(0x8C, 0x98, 0xA6));
  // The line is drawn on the edge that faces the board, chosen by the same ToolbarPos values as
  // edgeSet.
  switch (FBoard.Settings().ToolbarPos) {
    case 2: g.drawLine(0, height() - 1, width(), height() - 1); break;
    case 3: g.drawLine(width() - 1, 0, width() - 1, height()); break;
    case 4: g.drawLine(0, 0, 0, height()); break;
    default: g.drawLine(0, 0, width(), 0); break;
  }
  // The logo: the program's icon, and on the wide bar its name.
  QSvgRenderer logo(QStringLiteral(":/artwork/logo.svg"));
  const int side = FVertical ? 44 : 34;
  // On the vertical bar the 44-pixel icon is centred in the logo area, 4 pixels from the top; with
  // the area at (1,2, 49 x 70) it starts at (3,6). On the horizontal bar the 34-pixel icon sits 4
  // pixels in and 5 pixels down.
  const QRect icon(FLogo.left() + (FVertical ? (FLogo.width() - side) / 2 : 4), FLogo.top() + (FVertical ? 4 : 5), side, side);
  logo.render(&g, icon);
  QFont font = g.font();
  font.setBold(true);
  font.setPixelSize(FVertical ? 11 : 13);
  g.setFont(font);
  g.setPen(QColor(0x1F, 0x3A, 0x2C));
  // The name goes under the icon on the vertical bar and to its right, vertically centred, on the
  // horizontal bar.
  if (FVertical)
    g.drawText(QRect(FLogo.left(), icon.bottom() + 1, FLogo.width(), 16), Qt::AlignCenter, QStringLiteral("Inkora"));
  else
    g.drawText(QRect(icon.right() + 4, FLogo.top(), FLogo.right() - icon.right() - 4, FLogo.height()),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Inkora"));
}

}  // namespace inkora
