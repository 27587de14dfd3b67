// The notes of a lecture in the order they first show, one row each with
// the time it shows; choosing a row asks to go to that time.
#pragma once

#include "engine/replay/uPlayerLecture.h"

#include <QListWidget>

#include <vector>

namespace inkora {

class TPlayerNotesList final : public QListWidget {
  Q_OBJECT
 public:
  explicit TPlayerNotesList(QWidget* parent = nullptr);
  void SetNotes(const std::vector<TNoteAppearance>& notes);
  // Marks the row of the note shown now.
  void SetCurrentNote(int32_t note);

 Q_SIGNALS:
  // The media time (100-ns units) a chosen note first shows.
  void NoteChosen(qint64 position);

 private:
  std::vector<TNoteAppearance> FNotes;
};

}  // namespace inkora
