// What the player remembers between runs, in a small INI file of its own in
// the user's configuration folder: the last position of the most recent
// lectures, the volume, where the camera picture goes and whether the notes
// list shows.
//
// A position belongs to one file as it was: its absolute path, its size and
// its modification time. A file replaced by another recording under the same
// name starts from the beginning.
#pragma once

#include <QString>

#include <cstdint>

namespace inkora {

enum class TVideoPlace : int32_t { Corner = 0, Beside = 1 };

class TPlayerMemory {
 public:
  static constexpr int kMaxFiles = 50;

  // path: the INI file; PlayerIniPath() in the program.
  explicit TPlayerMemory(QString path);

  // The user's configuration folder + "/Inkora/Player.ini".
  static QString PlayerIniPath();

  // The position remembered for the file (100-ns units); -1 when none.
  int64_t Position(const QString& file) const;
  // Remembers the position as the file's latest; the oldest beyond
  // kMaxFiles are forgotten. False when the file cannot be written.
  bool SetPosition(const QString& file, int64_t position);

  int Volume() const;
  bool SetVolume(int volume);
  TVideoPlace VideoPlace() const;
  bool SetVideoPlace(TVideoPlace place);
  bool NotesListShown() const;
  bool SetNotesListShown(bool shown);

 private:
  QString FPath;
};

}  // namespace inkora
