// What the engine asks of the person in front of the board: message boxes
// with a set of Yes, No, OK and Cancel buttons, file dialogs, the progress window, the
// hourglass, and the floating tool windows stepping aside for a dialog. The
// board form implements it; tests answer from a script. Every question has a
// safe answer for a host that cannot ask anyone (the command line,
// benchmarks): every box and dialog is cancelled.
#pragma once

#include "engine/ports/uSaveNoteChoice.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace inkora {

class TNoteListSession;

// Message boxes: the icon and the button set, and the button that closed it.
enum class TMsgDlgType { Warning, Error, Information, Confirmation };
enum TMsgDlgButton : uint32_t { mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3 };
enum class TModalResult { None, Ok, Cancel, Yes, No };

// An open or save dialog: title, starting folder, the filter as
// "Description|*.ext" and, for saving, the proposed file name.
struct TFileDialogRequest {
  QString Title;
  QString Folder;
  QString Filter;
  QString FileName;
};

// The print dialog: the printers offered and the notes there are, and what
// the user chose. Range: the current note, all notes, or First..Last.
struct TPrintDialogRequest {
  QStringList Printers;  // in the print system's order
  int PrinterIndex = 0;  // the one selected when the dialog opens
  int NoteCount = 1;
};
enum class TPrintRange { Current, All, Selected };
// The recording type dialog: which of its three choices can be taken. The
// answer is the chosen type's Tag (1 audio, 2 video, 3 screen) or 0 when it
// was cancelled.
struct TRecTypeOffer {
  bool Audio = true;
  bool Video = true;
  bool Screen = true;
};

struct TPrintChoice {
  int PrinterIndex = 0;
  TPrintRange Range = TPrintRange::Current;
  int First = 1, Last = 1;  // 1-based note numbers, used with Selected
};

class IUserPrompts {
 public:
  virtual ~IUserPrompts() = default;
  // A failure the user should know about (a picture that cannot be read or
  // written); the board stays as it was.
  virtual void ShowError(const QString& message) = 0;
  // A modal message box with these buttons; closing it answers Cancel.
  virtual TModalResult BoardMessageDlg(const QString& /*text*/, TMsgDlgType /*type*/, uint32_t /*buttons*/) {
    return TModalResult::Cancel;
  }
  // The chosen file's full path, or empty when the dialog was cancelled.
  virtual QString OpenFileDialog(const TFileDialogRequest& /*request*/) { return {}; }
  // Several files chosen at once, in the dialog's order; none when cancelled.
  virtual QStringList OpenFilesDialog(const TFileDialogRequest& /*request*/) { return {}; }
  virtual QString SaveFileDialog(const TFileDialogRequest& /*request*/) { return {}; }
  // The save-note dialog, opened on choice (the folder last used); true with
  // the confirmed choice on OK. Its OK button asks its own questions
  // (CheckSaveNoteChoice, for noteCount notes) before the dialog closes.
  virtual bool SaveNoteDialog(TSaveNoteChoice& /*choice*/, int /*noteCount*/) { return false; }
  // The print dialog; false when it was cancelled.
  virtual bool PrintDialog(const TPrintDialogRequest& /*request*/, TPrintChoice& /*choice*/) { return false; }
  // The choice of a recording type; 0 when cancelled.
  virtual int SelRecTypeDialog(const TRecTypeOffer& /*offer*/) { return 0; }
  // Floating tool windows go behind a dialog and come back after it.
  virtual void LowerToolWindows() {}
  virtual void RaiseToolWindows() {}
  // The hourglass over a long operation.
  virtual void BeginWait() {}
  virtual void EndWait() {}
  // The progress window of a long operation: opened with its status text,
  // moved, and closed. Every call lets the interface repaint.
  virtual void ShowProgress(const QString& /*status*/) {}
  virtual void SetProgress(int /*position*/, int /*maximum*/) {}
  virtual void CloseProgress() {}
  // The note list dialog, modal, driving session; returns once it is closed.
  virtual void ShowNoteList(TNoteListSession& /*session*/) {}
  // A modal dialog or message box is open over the board.
  virtual bool ModalOpen() const { return false; }
};

}  // namespace inkora
