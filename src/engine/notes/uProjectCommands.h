// New, Open, Save and Save as; the question whether to save the current
// presentation; writing and reading project files with the hourglass and the
// progress window; and the two ways a project reaches a running board from
// outside: the command line at start-up and a file handed over by a second
// start of the program. Every dialog and question goes through the user
// prompts.
#pragma once

#include "base/uWorkFolders.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/notes/uSaveItems.h"
#include "formats/uArchive.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSelection.h"
#include "model/uSettings.h"
#include "model/uTimeline.h"
#include "model/uToolState.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>

namespace inkora {

class TNoteCollection;

// The filter of the project dialogs, "Description|*.ext", in the user's
// language.
QString ProjectFilter();

// What the project commands work on: the presentation they replace, save
// and read, the tool state and selection a new presentation resets, the
// recording clock it restarts, the settings (folders, the menu in use), the
// prompts and the timeline of the last recording, which every save carries.
struct TProjectContext {
  TDocument& Doc;
  TToolState& Tools;
  TRecClock& Clock;
  const TSettings& Settings;
  TSelection& Selection;
  IUserPrompts& Prompts;
  const TTimeline& Timeline;
};

// Codes of the messages a second start of the program sends to the board.
enum TSecondStartCode : int { scOpenFile = 1, scPrintedDocument = 3 };

// They own the presentation's project state: every change of the content
// (ChangesContent) marks it modified and enables both Save items, except
// during a recording with timeline, whose actions belong to the lecture.
class TProjectCommands {
 public:
  TProjectCommands(const TProjectContext& parts, TNoteCollection& notes);
  ~TProjectCommands();
  TProjectCommands(const TProjectCommands&) = delete;
  TProjectCommands& operator=(const TProjectCommands&) = delete;

  // The folders of this run; a test or the command line points them elsewhere.
  TWorkFolders Folders;

  // The two menus' Save items, which follow the project state.
  TSaveItems& SaveItems() { return FSaveItems; }
  const TSaveItems& SaveItems() const { return FSaveItems; }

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
  // A message of a second start: code 1 hands over a file to open. While a
  // dialog is open over the board the file waits (the last one handed over)
  // until RunWaitingHandOver finds none open: a dialog such as the note list
  // works on the presentation it was opened on.
  void OnFileFromSecondStart(int code, const QString& path);
  bool HandOverWaiting() const { return !FWaitingHandOver.isEmpty(); }
  void RunWaitingHandOver();

  // A modal visit of the engine's own (the note list) runs between these;
  // at its end a file handed over meanwhile is opened.
  void BeginModalVisit() { ++FModalVisits; }
  void EndModalVisit();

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
  // A dialog is open over the board: nothing may replace the presentation.
  bool DialogOpen() const { return FModalVisits > 0 || P.Prompts.ModalOpen(); }
  void DocumentChanged(const TDocChange& change);

  TProjectContext P;
  TNoteCollection& Notes;
  TSaveItems FSaveItems;
  bool FOpening = false;
  // A new presentation is being set up: its first note is no change of it.
  bool FResetting = false;
  int FModalVisits = 0;
  QString FWaitingHandOver;
  QMetaObject::Connection FWatch;
};

}  // namespace inkora
