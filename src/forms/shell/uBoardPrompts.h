// The engine's questions to the person in front of the board, asked with Qt
// windows over the board window: message boxes, file dialogs, the save-note
// and print dialogs, the note list, the progress window and the hourglass.
// After each dialog the board window takes the keyboard back.
#pragma once

#include "engine/ports/uUserPrompts.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace inkora {

class TfrmProgress;

class TBoardPrompts final : public QObject, public IUserPrompts {
  Q_OBJECT
 public:
  // A progress window still open goes with the prompts.
  ~TBoardPrompts() override;

  // The window the dialogs open over and hand the keyboard back to; none
  // until the board window exists.
  void SetWindow(QWidget* window) { FWindow = window; }

  void ShowError(const QString& message) override;
  TModalResult BoardMessageDlg(const QString& text, TMsgDlgType type, uint32_t buttons) override;
  QString OpenFileDialog(const TFileDialogRequest& request) override;
  QStringList OpenFilesDialog(const TFileDialogRequest& request) override;
  QString SaveFileDialog(const TFileDialogRequest& request) override;
  bool SaveNoteDialog(TSaveNoteChoice& choice, int noteCount) override;
  bool PrintDialog(const TPrintDialogRequest& request, TPrintChoice& choice) override;
  int SelRecTypeDialog(const TRecTypeOffer& offer) override;
  void RaiseToolWindows() override { Q_EMIT ToolWindowsWanted(); }
  void BeginWait() override;
  void EndWait() override;
  void ShowProgress(const QString& status) override;
  void SetProgress(int position, int maximum) override;
  void CloseProgress() override;
  void ShowNoteList(TNoteListSession& session) override;
  bool ModalOpen() const override;

 Q_SIGNALS:
  // A dialog closed and the board window has the keyboard again (no other
  // dialog is left open over it).
  void DialogClosed();
  // The floating tool windows come back over the board after a dialog.
  void ToolWindowsWanted();

 private:
  void TakeFocusBack();

  QPointer<QWidget> FWindow;
  QPointer<TfrmProgress> frmProgress;
};

}  // namespace inkora
