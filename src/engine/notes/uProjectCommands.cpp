/*
 * Runs the project commands (new, open, save, save as, files handed over by a second start) and
 * keeps the save items and the modified flag in step with document changes. Project archives are
 * written and read with an hourglass and a progress window around them. FResetting and FOpening
 * mark a reset or a read under way, and FWaitingHandOver holds a path until no dialog is open.
 * Reading keeps a strict order: unpack, reframe the picture notes, reset with the path, load, name
 * the caches, then make note 1 current.
 */
#include "engine/notes/uProjectCommands.h"

#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"
#include "formats/uProject.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace inkora {

namespace {

QString askSaveText() { return Str(kMsgSaveChanges); }

bool hasSuffix(const QString& path, const char* suffix) {
  return path.endsWith(QLatin1StringView(suffix), Qt::CaseInsensitive);
}

}  // namespace

QString ProjectFilter() { return Str(kInkoraProjectFileFilter) + "|*.ikp"; }

TProjectCommands::TProjectCommands(const TProjectContext& parts, TNoteCollection& notes) : P(parts), Notes(notes) {
  // The connection is removed in the destructor, so no change signal can reach a destroyed
  // TProjectCommands.
  FWatch = QObject::connect(&P.Doc, &TDocument::Changed, &P.Doc,
                            [this](const TDocChange& change) { DocumentChanged(change); });
}

TProjectCommands::~TProjectCommands() { QObject::disconnect(FWatch); }

void TProjectCommands::DocumentChanged(const TDocChange& change) {
  // Changes made during a reset, during a recording with timeline, or that leave the content
  // unchanged do not mark the presentation modified.
  if (FResetting || P.Clock.RecordingTimeline() || !ChangesContent(P.Doc, change)) return;
  FSaveItems.EnableBoth();
  P.Doc.SetModified(true);
}

bool TProjectCommands::ResetProject(const QString& path) {
  // The guard puts back the earlier flag value on every return, including the early false after a
  // work-folder error, so a nested reset leaves an outer one still marked.
  struct TResetting {
    bool& Flag;
    const bool Was;
    explicit TResetting(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TResetting() { Flag = Was; }
  } resetting{FResetting};
  // The presentation that goes is left at 100 %.
  Notes.BackToActualSize();
  P.Selection.ClearSelection();
  P.Doc.Clear();

  // A fresh presentation starts in new folders. A project being read brings
  // its own work folder, unpacked and checked beside the current one.
  if (path.isEmpty()) {
    try {
      // If this throws, the document has already been cleared: the error is shown and false is
      // returned with no note made.
      PrepareWorkFolders(Folders);
    } catch (const EWorkAreaError& e) {
      P.Prompts.ShowError(QString::fromUtf8(e.what()) + "\n\n" + e.Detail());
      return false;
    }
    P.Doc.SetFolders(Folders.WorkFolder, Folders.CacheFolder);
  }

  P.Clock.SetRecClock(0);
  P.Tools.SetTool(tcFreePen);
  P.Tools.SetPenWidth(1);
  P.Tools.SetTransMode(0);
  P.Tools.SetTransEnabled(true);
  P.Tools.SetColorIndex(P.Tools.ColorIndex());

  // With a path the notes arrive afterwards through Doc.Load, so no empty note is made here, and
  // the save items start out not in use.
  if (!path.isEmpty()) {
    P.Doc.SetProjectFile(path);
    P.Doc.SetModified(false);
    FSaveItems.SetInUse(P.Settings.ToolbarPos, false);
    return true;
  }
  FSaveItems.SetInUse(P.Settings.ToolbarPos, true);
  Notes.StartEmptyPresentation();
  P.Doc.SetProjectFile({});
  P.Doc.SetModified(false);
  return true;
}

// True means the caller may go on (saved, or the user declined to save). False means Cancel, a
// failed save, or, with no file, an unmodified presentation when force is false.
bool TProjectCommands::AskSaveChanges(bool force) {
  const TProjectState& ps = P.Doc.ProjectState();
  if (!ps.HasFile) {
    if (!force && !ps.Modified) return false;
    switch (P.Prompts.BoardMessageDlg(askSaveText(), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
      case TModalResult::Yes: return SaveAsDialog(Str(kMenuSave));
      case TModalResult::No: return true;
      default: return false;
    }
  }
  if (!ps.Modified) return true;
  switch (P.Prompts.BoardMessageDlg(askSaveText(), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case TModalResult::Yes: return SaveProjectFile(ps.ProjectPath);
    case TModalResult::No: return true;
    default: return false;
  }
}

bool TProjectCommands::SaveAsDialog(const QString& title) {
  TFileDialogRequest request;
  request.Title = title;
  request.Folder = P.Settings.DocFolder;
  request.Filter = ProjectFilter();
  // The suggested name is the 17-character time stamp followed by ".ikp".
  request.FileName = StampName() + ".ikp";
  P.Prompts.LowerToolWindows();
  const QString file = P.Prompts.SaveFileDialog(request);
  P.Prompts.RaiseToolWindows();
  if (file.isEmpty()) return false;
  // An existing file is replaced only after Yes; any other answer returns false without writing.
  if (QFileInfo::exists(file) &&
      P.Prompts.BoardMessageDlg(Str(kMsgOverwrite), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
    return false;
  if (!SaveProjectFile(file)) return false;
  // Later Save commands write to the file just chosen.
  P.Doc.SetProjectFile(file);
  return true;
}

void TProjectCommands::New() {
  // An unmodified presentation is reset without asking.
  if (!P.Doc.ProjectState().Modified || AskSaveChanges(false)) ResetProject();
}

void TProjectCommands::Open() {
  // The tool windows stay lowered for the whole command and are raised again on every path,
  // including a cancelled dialog.
  P.Prompts.LowerToolWindows();
  TFileDialogRequest request;
  request.Title = Str(kMenuOpen);
  request.Folder = P.Settings.DocFolder;
  request.Filter = ProjectFilter();
  const QString file = P.Prompts.OpenFileDialog(request);
  if (!file.isEmpty()) {
    if (!P.Doc.ProjectState().Modified) {
      OpenProjectFile(file);
    } else {
      switch (P.Prompts.BoardMessageDlg(askSaveText(), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
        case TModalResult::Yes:
          if (SaveAsDialog(Str(kMenuSave))) OpenProjectFile(file);
          break;
        case TModalResult::No: OpenProjectFile(file); break;
        default: break;
      }
    }
  }
  P.Prompts.RaiseToolWindows();
}

void TProjectCommands::Save() {
  if (P.Doc.ProjectState().HasFile)
    SaveProjectFile(P.Doc.ProjectState().ProjectPath);
  else
    SaveAsDialog(Str(kMenuSave));
}

void TProjectCommands::SaveAs() { SaveAsDialog(Str(kMenuSaveAs)); }

void TProjectCommands::OpenStartupFile(const QStringList& arguments) {
  // Only the first argument is looked at, and only when it ends in ".ikp" (in any letter case).
  if (!arguments.isEmpty() && hasSuffix(arguments.first(), ".ikp")) OpenProjectFile(arguments.first());
}

void TProjectCommands::OnFileFromSecondStart(int code, const QString& path) {
  if (code != scOpenFile) return;
  const QFileInfo file(path);
  if (!file.isFile()) return;
  const QString name = file.absoluteFilePath();
  // Projects and lecture contents files open here; anything else is ignored.
  if (!hasSuffix(name, ".ikt") && !hasSuffix(name, ".ikp")) return;
  // Only one path waits: a later hand-over while a dialog is open replaces an earlier one.
  if (DialogOpen()) {
    FWaitingHandOver = name;
    return;
  }
  if (P.Doc.ProjectState().Modified && !AskSaveChanges(false)) return;
  OpenProjectFile(name);
}

void TProjectCommands::RunWaitingHandOver() {
  if (FWaitingHandOver.isEmpty() || DialogOpen()) return;
  // The waiting path is cleared before the rerun; if a dialog is open again, the rerun stores it
  // once more rather than looping.
  const QString path = std::exchange(FWaitingHandOver, QString());
  OnFileFromSecondStart(scOpenFile, path);
}

void TProjectCommands::EndModalVisit() {
  // An unmatched end does not drive the count below zero; a waiting hand-over runs as soon as no
  // dialog remains open.
  if (FModalVisits > 0) --FModalVisits;
  RunWaitingHandOver();
}

namespace {

QString statusText(TTextKey key, const QString& path) { return Str(key) + " - " + QFileInfo(path).fileName(); }

// The hourglass and the progress window around one archive operation; both
// go away on every path out of it.
class TArchiveWindow {
 public:
  TArchiveWindow(IUserPrompts& prompts, const QString& status) : H(prompts) {
    H.BeginWait();
    H.ShowProgress(status);
    H.SetProgress(1, kZipProgressMaximum);
  }
  ~TArchiveWindow() {
    H.CloseProgress();
    H.EndWait();
  }
  TArchiveProgress Reporter() {
    // The reporter captures this window, so it may be used only while the window lives, within the
    // archive call below.
    return [this](double fraction) { H.SetProgress(ZipProgressPosition(fraction), kZipProgressMaximum); };
  }

 private:
  IUserPrompts& H;
};

}  // namespace

TArchiveResult TProjectCommands::WriteProject(const QString& path) {
  // Without a work folder the failure is returned with its message and no window is shown.
  if (P.Doc.WorkFolder().isEmpty()) return {false, Str(kInkoraNoWorkAreaToSave), {}};
  TArchiveWindow window(P.Prompts, statusText(kProgressSaveFile, path));
  TProjectInfo written;
  TArchiveResult result = inkora::WriteProject(P.Doc, P.Settings, P.Timeline, path, window.Reporter(), &written);
  if (!result.Ok) return result;
  P.Doc.SetProjectInfo(written);
  P.Doc.SetModified(false);
  FSaveItems.SetInUse(P.Settings.ToolbarPos, false);
  return result;
}

TArchiveResult TProjectCommands::ReadProject(const QString& path, bool showNote) {
  if (P.Doc.WorkFolder().isEmpty()) return {false, Str(kInkoraNoWorkAreaToOpen), {}};
  // While a project is read the floating tool bars do nothing and stay behind.
  FOpening = true;
  P.Prompts.LowerToolWindows();
  // Declared before the archive window, so it is destroyed after it: the progress closes first,
  // then the tool windows come back and FOpening clears.
  struct TOpeningEnd {
    TProjectCommands& C;
    ~TOpeningEnd() {
      C.P.Prompts.RaiseToolWindows();
      C.FOpening = false;
    }
  } openingEnd{*this};
  TArchiveWindow window(P.Prompts, statusText(kProgressOpenFile, path));

  TLoadedPresentation loaded;
  const TArchiveResult r = inkora::ReadProject(path, P.Doc.WorkFolder(), loaded, window.Reporter());
  if (!r.Ok) return r;
  const int notes = int(loaded.NoteIndex.size());
  // Reframing works on the loaded data before the reset, reading the note pictures already
  // unpacked into the work folder; the reset with a path keeps that folder.
  ReframeLoadedPictureNotes(loaded.Objects, loaded.Points, loaded.NoteIndex, P.Doc.WorkFolder());
  ResetProject(path);
  P.Doc.Load(std::move(loaded));
  // The progress window is still open here; it restarts at 0 of the note count.
  P.Prompts.SetProgress(0, notes);
  // Only the cache names are set here; each picture is made when its note is first needed.
  Notes.RebuildNoteCaches(TNoteCollection::CacheOnDemand);
  Notes.SetCurrentNote(1);
  if (showNote) Notes.ShowNote();
  return r;
}

bool TProjectCommands::OpenProjectFile(const QString& path) {
  const TArchiveResult r = ReadProject(path);
  // Errors are shown here, so callers get only the success flag.
  if (!r.Ok) P.Prompts.ShowError(r.Message);
  return r.Ok;
}

bool TProjectCommands::SaveProjectFile(const QString& path) {
  const TArchiveResult r = WriteProject(path);
  if (!r.Ok) P.Prompts.ShowError(r.Message);
  return r.Ok;
}

}  // namespace inkora
