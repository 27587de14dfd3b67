// New, Open, Save and Save as; the question whether to save the current
// presentation; writing and reading project files with the hourglass and the
// progress window; and the two ways a project reaches a running board from
// outside: the command line at start-up and a file handed over by a second
// start of the program. Every dialog and question goes through the user
// prompts.
#pragma once

#include "base/uWorkFolders.h"
#include "engine/uBoardParts.h"
#include "formats/uArchive.h"

#include <QString>
#include <QStringList>

namespace inkora {

class TNoteCollection;

// The filter of the project dialogs, "Description|*.ext", in the user's
// language.
QString ProjectFilter();

// Codes of the messages a second start of the program sends to the board.
enum TSecondStartCode : int { scOpenFile = 1, scPrintedDocument = 3 };

class TProjectCommands {
 public:
  TProjectCommands(const TBoardParts& parts, TNoteCollection& notes) : P(parts), Notes(notes) {}

  // The folders of this run; a test or the command line points them elsewhere.
  TWorkFolders Folders;

  // An empty presentation (no path), or the board prepared for the project
  // at path, whose lists ReadProject then fills. Without a path the work and
  // cache folders are made afresh; false (and the error shown) when that fails.
  bool ResetProject(const QString& path = {});
  // Asks whether to save the presentation. True: go on; false: the user
  // cancelled or the save did not happen.
  bool AskSaveChanges(bool force);
  // The save dialog; true when the project was written.
  bool SaveAsDialog(const QString& title);

  void New();
  void Open();
  void Save();
  void SaveAs();

  // Opens the first argument when it names a project (".ikp" in any case).
  void OpenStartupFile(const QStringList& arguments);
  // A message of a second start: code 1 hands over a file to open.
  void OnFileFromSecondStart(int code, const QString& path);

  // Writes the presentation to path with the hourglass and the progress
  // window. On success the presentation is no longer modified and the Save
  // item of the menu in use is disabled.
  TArchiveResult WriteProject(const QString& path);
  // Replaces the presentation by the one at path and shows its note 1; a
  // damaged file leaves the presentation the teacher had. The notes' cache
  // pictures are made as the notes are first shown. Without showNote nothing
  // is shown or composed (the command line renders the notes itself).
  TArchiveResult ReadProject(const QString& path, bool showNote = true);

  // Reads or writes the project at path, showing what went wrong when it cannot.
  bool OpenProjectFile(const QString& path);
  bool SaveProjectFile(const QString& path);

  // A project is being read: tool windows do nothing meanwhile.
  bool Opening() const { return FOpening; }

 private:
  TBoardParts P;
  TNoteCollection& Notes;
  bool FOpening = false;
};

}  // namespace inkora
