#include "forms/toolbars/uCommandBar.h"

#include "base/uLang.h"
#include "engine/uBoard.h"

namespace inkora {

namespace {

// A hint with the key that reaches the same command, so the keys are learnt from the bar.
QString hintWithKeys(const TCommand& c) {
  QString hint = Str(c.Hint ? c.Hint : c.Caption);
  const QList<QKeySequence> keys = CommandKeys(c);
  if (!keys.isEmpty()) hint += QStringLiteral(" (%1)").arg(keys.first().toString(QKeySequence::NativeText));
  return hint;
}

TImageButton* makeButton(QWidget* parent, const char* name, const QString& suffix) {
  auto* b = new TImageButton(parent);
  b->setObjectName(QString::fromLatin1(name) + suffix);
  return b;
}

}  // namespace

TCommandBar::TCommandBar(TBoard& board, std::span<const TBarItem> items, QWidget* parent, const QString& suffix)
    : FBoard(board) {
  FSlots.reserve(items.size());
  for (const TBarItem& item : items) {
    const TCommand& c = CommandOf(item.Id);
    TImageButton* arrow = item.Has(bfArrow) ? makeButton(parent, c.Arrow, suffix) : nullptr;
    FSlots.push_back({&item, &c, makeButton(parent, c.Name, suffix), arrow});
  }
  for (int i = 0; i < int(FSlots.size()); ++i) {
    const TSlot& s = FSlots[size_t(i)];
    if (s.Command->Run && s.Command->Opens != TPanel::None) {
      connect(s.Button, &QAbstractButton::pressed, this, [this, i] { Pressed(i); });
      connect(s.Button, &QAbstractButton::released, this, [this, i] { Released(i); });
    } else if (s.Command->Run) {
      // Acting on the release, as clicks do.
      const TCommandId id = s.Command->Id;
      connect(s.Button, &QAbstractButton::clicked, this, [this, id] { RunCommand(FBoard, id); });
    } else {
      connect(s.Button, &QAbstractButton::clicked, this, [this, i, b = s.Button] { Q_EMIT PanelWanted(i, b); });
    }
    if (s.Arrow)
      connect(s.Arrow, &QAbstractButton::clicked, this, [this, i, a = s.Arrow] { Q_EMIT PanelWanted(i, a); });
  }

  FHold.setSingleShot(true);
  FHold.setInterval(kHoldMs);
  connect(&FHold, &QTimer::timeout, this, [this] {
    FHoldFired = true;
    if (!FPressed) return;
    FPressed->setDown(false);
    Q_EMIT PanelWanted(FPressedSlot, FPressed);
  });

  const TToolState& tools = FBoard.Tools();
  for (auto signal : {&TToolState::ToolChanged, &TToolState::ColorChanged, &TToolState::PenWidthChanged,
                      &TToolState::TransModeChanged, &TToolState::GroupTagChanged})
    connect(&tools, signal, this, &TCommandBar::Refresh);
  connect(&tools, &TToolState::TransEnabledChanged, this, &TCommandBar::Refresh);
  connect(&FBoard, &TBoard::CurrentNoteChanged, this, &TCommandBar::Refresh);
  // Record and stop follow the recording state, view video the camera preview.
  connect(&FBoard, &TBoard::RecStateChanged, this, &TCommandBar::Refresh);
  connect(&FBoard, &TBoard::RecordingPreviewChanged, this, &TCommandBar::Refresh);
}

TImageButton* TCommandBar::Button(const QString& name) const {
  for (const TSlot& s : FSlots) {
    if (s.Button->objectName() == name) return s.Button;
    if (s.Arrow && s.Arrow->objectName() == name) return s.Arrow;
  }
  return nullptr;
}

void TCommandBar::Refresh() {
  for (const TSlot& s : FSlots) {
    const TCurrentItem now = CurrentItem(FBoard, *s.Command);
    // The bars ask for their pictures by upper-case names (NAME, NAME_SELECT, ...).
    const QString picture = QString::fromLatin1(now.Picture).toUpper();
    s.Button->SetPictures(now.Selected ? TButtonPictures::Selected(picture) : TButtonPictures::Of(picture));
    s.Button->setToolTip(hintWithKeys(CommandOf(now.Hint)));
    // A drag in progress does not grey the bar: a click meanwhile is refused by the command itself.
    s.Button->setEnabled(!s.Command->Enabled || s.Command->Enabled(FBoard));
    if (s.Item->Has(bfOnlyEnabled)) s.Button->setVisible(!s.Command->Enabled || s.Command->Enabled(FBoard));
  }
}

void TCommandBar::Pressed(int slot) {
  FPressed = FSlots[size_t(slot)].Button;
  FPressedSlot = slot;
  FHoldFired = false;
  FHold.start();
}

void TCommandBar::Released(int slot) {
  if (FSlots[size_t(slot)].Button != FPressed) return;
  FPressed = nullptr;
  // Held: the panel opened, and the release does nothing more.
  if (!FHold.isActive()) return;
  FHold.stop();
  RunCommand(FBoard, FSlots[size_t(slot)].Command->Id);
}

}  // namespace inkora
