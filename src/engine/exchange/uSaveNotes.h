// "Save note": the current note, or every note, written as BMP, JPEG or PNG
// pictures (their cache pictures) or into one PDF file, after the save-note
// dialog has asked where, under which name and how.
#pragma once

#include "engine/ports/uSaveNoteChoice.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/uNoteCanvas.h"
#include "model/uDocument.h"
#include "model/uSettings.h"

#include <QString>
#include <QStringList>

namespace inkora {

class TNoteCollection;

// ".jpg", ".png", ".bmp" or ".pdf".
QString FormatExtension(TNoteFileFormat format);
// The folder without one trailing separator ("/" itself stays).
QString WithoutTrailingSeparator(const QString& folder);
// The files a save writes, in note order: folder/name + extension for the
// current note, folder/name001 + extension and on for every note of
// noteCount, and folder/name.pdf alone for a PDF of either.
QStringList SaveNoteFiles(const TSaveNoteChoice& choice, int noteCount);

// What the dialog's OK does after the checks: close with OK, or stay open
// (with the focus on the file name or the folder).
enum class TSaveNoteCheck { Accept, Stay, FocusFileName, FocusFolder };
// The OK checks of the dialog: both fields filled in, the folder's trailing
// separator dropped (written back into choice), a missing folder made after
// the user agreed, and every file that would be replaced confirmed; the
// first No stops the checks. Questions and messages go through prompts.
TSaveNoteCheck CheckSaveNoteChoice(TSaveNoteChoice& choice, int noteCount, IUserPrompts& prompts);

// The "Save note" command: the tool windows step aside, the current note's
// cache picture is brought up to date, the dialog asks, and the notes are
// written with the hourglass; [Folder] SaveNote keeps the folder. A note
// whose cache picture is not there is composed from its objects. A file
// that cannot be written stops the save and is named in an error message.
struct TSaveNotesContext {
  const TDocument& Doc;
  TSettings& Settings;  // [Folder] SaveNote is kept
  const TNoteCanvas& Canvas;
  TNoteCollection& Notes;
  IUserPrompts& Prompts;
};
void SaveNotesAsImages(const TSaveNotesContext& parts);

}  // namespace inkora
