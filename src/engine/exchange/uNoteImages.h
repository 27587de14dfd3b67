// Notes written as picture files: one note's picture in the format its file
// name asks for, and every note of a presentation as NAME001.png, NAME002.png...
#pragma once

#include "formats/uProject.h"
#include "model/uDocument.h"
#include "model/uSettings.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace inkora {

// Writes the picture by the extension of path, in any case: ".bmp" as a
// Windows bitmap, ".jpg" as JPEG and ".png" as PNG with the encoders'
// default settings. Any other extension writes nothing and fails.
bool SaveNoteImage(const QImage& picture, const QString& path, QString* error = nullptr);

// base + n as three digits (more when n > 999) + extension: "lesson" 2 ".png"
// gives "lesson002.png".
QString NumberedNoteName(const QString& base, int n, const QString& extension);

struct TNoteExport {
  bool Ok = false;
  QString Message;    // what went wrong when Ok is false
  QStringList Files;  // written, in note order
  QStringList Warnings;  // notes with pictures (the background, image objects) that could not be drawn
};

// Composes every note of the presentation (background, objects, the logo
// the settings name) and writes it to folder/base001.ext and on; a note
// whose background cannot be read is a white page of its size (NoteFrame;
// fallbackSize without a page object). Notes are
// composed and encoded on several threads; a failure stops the export and
// names the note.
TNoteExport ExportNotePictures(const TDocument& doc, const TSettings& settings, QSize fallbackSize,
                               const QString& folder, const QString& base, const QString& extension);

// The same for a presentation read as a projection (the command line's
// export), in little memory: one note at a time has its samples expanded
// and is composed on every core, while the picture of the note before is
// encoded on another thread. workFolder holds the project's other members.
TNoteExport ExportNotePictures(const TProjectedPresentation& presentation, const QString& workFolder,
                               const TSettings& settings, QSize fallbackSize, const QString& folder,
                               const QString& base, const QString& extension);

}  // namespace inkora
