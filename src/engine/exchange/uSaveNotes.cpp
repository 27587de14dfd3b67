/*
 * Carries out the save-note command: CheckSaveNoteChoice runs the dialog's OK checks,
 * SaveNoteFiles names the files that both the checks and the writing use, and writeNotes sends a
 * PDF to WriteNotesPdf or each note's cache picture to SaveNoteImage. The folder starts from the
 * settings or a default and the one chosen is kept back in the settings.
 */
#include "engine/exchange/uSaveNotes.h"

#include "base/uLang.h"
#include "engine/exchange/uNoteImages.h"
#include "engine/exchange/uNotePdf.h"
#include "engine/notes/uNoteCollection.h"
#include "model/uConfig.h"

#include <QDir>
#include <QFileInfo>

namespace inkora {

QString FormatExtension(TNoteFileFormat format) {
  switch (format) {
    case TNoteFileFormat::Png: return QStringLiteral(".png");
    case TNoteFileFormat::Bmp: return QStringLiteral(".bmp");
    case TNoteFileFormat::Pdf: return QStringLiteral(".pdf");
    case TNoteFileFormat::Jpg: break;
  }
  // Jpg and any value outside the four cases give ".jpg".
  return QStringLiteral(".jpg");
}

QString WithoutTrailingSeparator(const QString& folder) {
  // Only one separator is cut: "a//" gives "a/", and "/" stays as it is.
  if (folder.size() > 1 && folder.endsWith(u'/')) return folder.chopped(1);
  return folder;
}

QStringList SaveNoteFiles(const TSaveNoteChoice& choice, int noteCount) {
  const QString base = choice.Folder + u'/' + choice.FileName;
  const QString ext = FormatExtension(choice.Format);
  // Folder "x", name "n" and 2 notes as PNG give x/n001.png and x/n002.png; a PDF or the current
  // note alone gives x/n plus extension.
  if (!choice.AllNotes || choice.Format == TNoteFileFormat::Pdf) return {base + ext};
  QStringList files;
  for (int n = 1; n <= noteCount; ++n) files << NumberedNoteName(base, n, ext);
  return files;
}

TSaveNoteCheck CheckSaveNoteChoice(TSaveNoteChoice& choice, int noteCount, IUserPrompts& prompts) {
  // The file name is checked before the folder, so the focus goes to the first empty field.
  for (const auto& [text, focus] : {std::pair{choice.FileName, TSaveNoteCheck::FocusFileName},
                                    std::pair{choice.Folder, TSaveNoteCheck::FocusFolder}}) {
    if (!text.isEmpty()) continue;
    prompts.BoardMessageDlg(Str(kMsgNameAndFolderMissing), TMsgDlgType::Information, mbOK);
    return focus;
  }
  // Stripped before the checks and written back, so the writing uses the same folder.
  choice.Folder = WithoutTrailingSeparator(choice.Folder);
  if (!QFileInfo(choice.Folder).isDir()) {
    if (prompts.BoardMessageDlg(Str(kMsgCreateMissingFolder), TMsgDlgType::Information, mbYes | mbNo) !=
        TModalResult::Yes)
      return TSaveNoteCheck::Stay;
    if (!QDir().mkpath(choice.Folder)) {
      prompts.BoardMessageDlg(Str(kMsgCannotCreateFolder), TMsgDlgType::Information, mbOK);
      return TSaveNoteCheck::Stay;
    }
  }
  // Only files that already exist are asked about, one question each; the first No ends the
  // checks.
  for (const QString& file : SaveNoteFiles(choice, noteCount))
    if (QFileInfo::exists(file) &&
        prompts.BoardMessageDlg(Str(kMsgOverwrite), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
      return TSaveNoteCheck::Stay;
  return TSaveNoteCheck::Accept;
}

namespace {

// Writes what the confirmed choice asks; the error names the file that failed.
bool writeNotes(const TSaveNotesContext& parts, const TSaveNoteChoice& choice, QString* error) {
  const TDocument& doc = parts.Doc;
  const int cur = doc.CurNote();
  const QStringList files = SaveNoteFiles(choice, doc.NoteCount());
  if (choice.Format == TNoteFileFormat::Pdf) {
    // A PDF holds every note or the current one alone; files holds its single name.
    const int first = choice.AllNotes ? 1 : cur, last = choice.AllNotes ? doc.NoteCount() : cur;
    const TNoteExport done =
        WriteNotesPdf(doc, parts.Settings, parts.Canvas.NoteSize(), files.first(), first, last);
    if (!done.Ok) *error = done.Message;
    return done.Ok;
  }
  if (!choice.AllNotes) return SaveNoteImage(parts.Notes.NotePicture(cur), files.first(), error);
  // files has one name per note, index n - 1 for note n; the first note that fails stops the rest.
  for (int n = 1; n <= files.size(); ++n) {
    QString why;
    if (SaveNoteImage(parts.Notes.NotePicture(n), files[n - 1], &why)) continue;
    *error = Str(kInkoraNoteReason).arg(n).arg(why);
    return false;
  }
  return true;
}

}  // namespace

void SaveNotesAsImages(const TSaveNotesContext& parts) {
  IUserPrompts& prompts = parts.Prompts;
  prompts.LowerToolWindows();
  // The tool windows come back on every way out.
  struct TRaise {
    IUserPrompts& P;
    ~TRaise() { P.RaiseToolWindows(); }
  } raise{prompts};
  parts.Notes.StoreNoteCache(parts.Doc.CurNote());

  TSaveNoteChoice choice;
  choice.Folder = parts.Settings.SaveNote;
  if (choice.Folder.isEmpty()) choice.Folder = DefaultSaveNoteFolder(DefaultConfigLocation());
  choice.FileName = QStringLiteral("noname");
  if (!prompts.SaveNoteDialog(choice, parts.Doc.NoteCount())) return;

  prompts.BeginWait();
  // The folder is kept before writing, so it is remembered even if the write fails.
  parts.Settings.SaveNote = choice.Folder;
  QString error;
  const bool written = writeNotes(parts, choice, &error);
  // The hourglass ends before an error is shown.
  prompts.EndWait();
  if (!written) prompts.ShowError(error);
}

}  // namespace inkora
