// What the save-note dialog asks: the folder, the base file name, the
// format and whether the current note or every note is saved.
#pragma once

#include <QString>

namespace inkora {

// JPEG is what the dialog offers first; PDF puts every note saved into one file.
enum class TNoteFileFormat { Jpg, Png, Bmp, Pdf };

struct TSaveNoteChoice {
  QString Folder;    // no trailing separator once the dialog confirmed it
  QString FileName;  // the base name, without dots
  TNoteFileFormat Format = TNoteFileFormat::Jpg;
  bool AllNotes = false;
};

}  // namespace inkora
