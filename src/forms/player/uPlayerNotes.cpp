/*
 * Fills the notes list from a lecture's note appearances and keeps a copy of them, so a clicked
 * row maps back to the time its note first shows. Marking the current note is done quietly,
 * without the list sending signals of its own.
 */
#include "forms/player/uPlayerNotes.h"

#include "base/uLang.h"
#include "forms/player/uSeekBar.h"

#include <cmath>

namespace inkora {

namespace {
constexpr double kSecond = 1e7;
// Seconds to 100-ns units, rounded to the nearest: 1.5 s gives 15000000.
int64_t ticks(double seconds) { return int64_t(std::llround(seconds * kSecond)); }
}  // namespace

TPlayerNotesList::TPlayerNotesList(QWidget* parent) : QListWidget(parent) {
  // The keys belong to the player (Space, arrows), not to the list.
  setFocusPolicy(Qt::NoFocus);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int i = row(item);
    if (i >= 0 && size_t(i) < FNotes.size()) Q_EMIT NoteChosen(ticks(FNotes[size_t(i)].Time));
  });
}

void TPlayerNotesList::SetNotes(const std::vector<TNoteAppearance>& notes) {
  FNotes = notes;
  clear();
  for (const TNoteAppearance& n : FNotes)
    addItem(Str(kInkoraPlayerNoteAt).arg(n.Note).arg(PlayerTimeText(ticks(n.Time))));
}

void TPlayerNotesList::SetCurrentNote(int32_t note) {
  // A note absent from the list leaves -1, which clears the mark; with repeated notes the last
  // matching row wins.
  int current = -1;
  for (size_t i = 0; i < FNotes.size(); ++i)
    if (FNotes[i].Note == note) current = int(i);
  if (current != currentRow()) {
    const QSignalBlocker quiet(this);
    setCurrentRow(current);
  }
}

}  // namespace inkora
