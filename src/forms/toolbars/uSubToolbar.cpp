#include "forms/toolbars/uSubToolbar.h"

#include "base/uLang.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "forms/toolbars/uButtonArt.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace inkora {

namespace {
constexpr int kRow = 36;
constexpr int kMargin = 4;
}  // namespace

TfrmMenu::TfrmMenu(TBoard& board, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), FBoard(board) {
  setObjectName("frmMenu");
}

void TfrmMenu::Build(int kind, int toolbarPos) {
  qDeleteAll(ItemButtons);
  ItemButtons.clear();
  SubToolbarKind = kind;
  std::vector<const TCommand*> items;
  for (const TCommand& c : Commands())
    // Items that cannot run here are not offered (the automatic colour
    // without a readable screen).
    if (c.Group == kind && c.Tag > 0 && (!c.Enabled || c.Enabled(FBoard))) items.push_back(&c);
  std::sort(items.begin(), items.end(), [](const TCommand* a, const TCommand* b) { return a->Tag < b->Tag; });
  ItemCount = int(items.size());
  resize(kButtonSize.width(), ItemCount * kRow + 2 * kMargin);

  // At the bottom the first item sits next to the bar (floating docks at the
  // bottom until the round bar exists).
  const bool upwards = toolbarPos == 1 || toolbarPos == 5;
  for (int i = 0; i < ItemCount; ++i) {
    const TCommand& c = *items[size_t(i)];
    auto* button = new TImageButton(this);
    button->setObjectName(QString::fromLatin1(c.Name));
    button->Tag = c.Tag;
    const int row = upwards ? ItemCount - 1 - i : i;
    button->move(0, kMargin + row * kRow);
    const QString picture = QString::fromLatin1(c.Picture);
    button->SetPictures({picture, picture + "_Over", picture + "_Up", picture + "_Down", {}});
    button->setToolTip(Str(c.Hint ? c.Hint : c.Caption));
    // An item that cannot do what it says now is shown greyed, and choosing
    // it runs what its command can (move all on a note that cannot be extended selects).
    if (c.Available && !c.Available(FBoard)) {
      const QString greyed = picture + "_dis";
      button->SetPictures({greyed, greyed, greyed, greyed, greyed});
      button->setToolTip(Str(c.UnavailableHint));
    }
    const TCommandId id = c.Id;
    connect(button, &QAbstractButton::clicked, this, [this, id, button] {
      ChosenItem = button->Tag;
      close();
      RunCommand(FBoard, id);
    });
    button->show();
    ItemButtons << button;
  }
}

void TfrmMenu::paintEvent(QPaintEvent*) {
  QPainter g(this);
  QLinearGradient fill(0, 0, width(), 0);
  fill.setColorAt(0, QColor(0xE9, 0xED, 0xF1));
  fill.setColorAt(1, QColor(0xC9, 0xD1, 0xDA));
  g.fillRect(rect(), fill);
  g.setPen(QColor(0x7A, 0x86, 0x94));
  g.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace inkora
