#include "forms/toolbars/uDockedBar.h"

#include "engine/uBoard.h"
#include "forms/toolbars/uButtonArt.h"
#include "forms/toolbars/uPenWidth.h"
#include "forms/toolbars/uSubToolbar.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <algorithm>

namespace inkora {

namespace {

// The arrow pictures for the dock side (EdgeSet): the arrow points where the column opens.
QString edgeSet(int pos) {
  switch (pos) {
    case 2: return "t";
    case 3: return "r";
    case 4: return "l";
    default: return "b";
  }
}

constexpr int kGap = 4;
constexpr int kLogoH = 96, kLogoHeightH = 45, kLogoV = 49, kLogoHeightV = 70;

}  // namespace

TDockedBar::TDockedBar(TBoard& board, bool vertical, TfrmMenu& subToolbar, TfrmPenWidth& penWidth, QWidget* parent,
                       std::span<const TBarItem> items)
    : QWidget(parent),
      FBoard(board),
      FVertical(vertical),
      FSubToolbar(subToolbar),
      FPenWidth(penWidth),
      FButtons(board, items, this, vertical ? "LR" : "") {
  setObjectName(vertical ? "pnlLeftRight" : "pnlTopBottom");
  connect(&FButtons, &TCommandBar::PanelWanted, this, &TDockedBar::OpenPanel);
  LayOut();
  Refresh();
}

void TDockedBar::LayOut() {
  FLogo = FVertical ? QRect(1, 2, kLogoV, kLogoHeightV) : QRect(2, 0, kLogoH, kLogoHeightH);
  int at = FVertical ? 74 : 103;
  // A button and the arrow that follows it sit together; then a gap.
  const auto place = [this, &at](TImageButton* b, QSize s, int gap) {
    b->resize(s);
    if (FVertical)
      b->move((kBarWidth - s.width()) / 2, at);
    else
      b->move(at, (kBarHeight - s.height()) / 2);
    at += (FVertical ? s.height() : s.width()) + gap;
  };
  for (const TCommandBar::TSlot& s : FButtons.Slots()) {
    place(s.Button, kButtonSize, s.Arrow ? 0 : kGap);
    if (s.Arrow) place(s.Arrow, FVertical ? kArrowSizeV : kArrowSizeH, kGap);
  }
}

void TDockedBar::Refresh() {
  FButtons.Refresh();
  const QString edge = edgeSet(FBoard.Settings().ToolbarPos);
  for (const TCommandBar::TSlot& s : FButtons.Slots())
    if (s.Arrow) s.Arrow->SetPictures({edge, edge + "_over", edge + "_up", edge + "_down", {}});
}

void TDockedBar::OpenPanel(int slot, const QWidget* from) {
  const TCommand& c = *FButtons.Slots()[size_t(slot)].Command;
  switch (c.Opens) {
    case TPanel::SubToolbar: OpenSubToolbar(c.Group, from); break;
    case TPanel::PenWidth: OpenPenWidth(from); break;
    case TPanel::None:
    case TPanel::Submenu: break;
  }
}

int TDockedBar::PanelTop(TPanel panel, int kind) const {
  for (const TCommandBar::TSlot& s : FButtons.Slots()) {
    if (s.Command->Opens != panel || (panel == TPanel::SubToolbar && s.Command->Group != kind)) continue;
    const bool byArrow = s.Item->Has(bfPanelByArrow) && s.Arrow;
    return s.Item->PanelTop + (byArrow ? s.Arrow->y() : 0);
  }
  return 0;
}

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
    at.setX(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom() + 1 - size.height())));
  }
  return at;
}

void TDockedBar::OpenSubToolbar(int kind, const QWidget* from) {
  FSubToolbar.Build(kind, FBoard.Settings().ToolbarPos);
  FSubToolbar.move(PopupPlace(from, FSubToolbar.size(), PanelTop(TPanel::SubToolbar, kind)));
  FSubToolbar.show();
  FSubToolbar.raise();
}

void TDockedBar::OpenPenWidth(const QWidget* from) {
  FPenWidth.ShowWidth();
  FPenWidth.move(PopupPlace(from, FPenWidth.size(), PanelTop(TPanel::PenWidth, 0)));
  FPenWidth.show();
  FPenWidth.raise();
}

void TDockedBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && FLogo.contains(e->position().toPoint())) {
    Q_EMIT LogoClicked(e->globalPosition().toPoint());
    return;
  }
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
  switch (FBoard.Settings().ToolbarPos) {
    case 2: g.drawLine(0, height() - 1, width(), height() - 1); break;
    case 3: g.drawLine(width() - 1, 0, width() - 1, height()); break;
    case 4: g.drawLine(0, 0, 0, height()); break;
    default: g.drawLine(0, 0, width(), 0); break;
  }
  // The logo: the program's icon, and on the wide bar its name.
  QSvgRenderer logo(QStringLiteral(":/artwork/logo.svg"));
  const int side = FVertical ? 44 : 34;
  const QRect icon(FLogo.left() + (FVertical ? (FLogo.width() - side) / 2 : 4), FLogo.top() + (FVertical ? 4 : 5), side, side);
  logo.render(&g, icon);
  QFont font = g.font();
  font.setBold(true);
  font.setPixelSize(FVertical ? 11 : 13);
  g.setFont(font);
  g.setPen(QColor(0x1F, 0x3A, 0x2C));
  if (FVertical)
    g.drawText(QRect(FLogo.left(), icon.bottom() + 1, FLogo.width(), 16), Qt::AlignCenter, QStringLiteral("Inkora"));
  else
    g.drawText(QRect(icon.right() + 4, FLogo.top(), FLogo.right() - icon.right() - 4, FLogo.height()),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Inkora"));
}

}  // namespace inkora
