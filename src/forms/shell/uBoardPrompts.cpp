/*
 * Answers the engine's prompt calls with Qt dialogs over the board window, plus a progress window
 * and wait cursor that do not block. Each modal call runs its dialog, then TakeFocusBack, then
 * returns the answer, so the board window, or a dialog still open, has the keyboard before the
 * engine goes on. The progress window is made on first use, reused, and deleted by CloseProgress
 * or the destructor.
 */
#include "forms/shell/uBoardPrompts.h"

#include "base/uLang.h"
#include "forms/exchange/uPrintNotes.h"
#include "forms/exchange/uSelSaveSlide.h"
#include "forms/notes/uNoteList.h"
#include "forms/recording/uSelRecType.h"
#include "forms/shell/uMessageBox.h"
#include "forms/shell/uProgress.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace inkora {

namespace {

// "Description|*.ext" (pairs separated by "|") as Qt writes filters:
// "Description (*.ext)", one per line.
QString QtFileFilter(const QString& filter) {
  // Parts are read in pairs, a trailing lone part is dropped, and ';' between patterns becomes a
  // space: "Board|*.ink;*.ibd|All|*.*" gives "Board (*.ink *.ibd);;All (*.*)".
  const QStringList parts = filter.split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return out.join(";;");
}

}  // namespace

TBoardPrompts::~TBoardPrompts() { delete frmProgress; }

void TBoardPrompts::ShowError(const QString& message) {
  // The title is the board window's; with no window the box has none.
  QMessageBox::warning(FWindow, FWindow ? FWindow->windowTitle() : QString(), message);
}

void TBoardPrompts::ShowNoteList(TNoteListSession& session) {
  TfrmNoteList dialog(session, FWindow);
  dialog.exec();
  TakeFocusBack();
}

TModalResult TBoardPrompts::BoardMessageDlg(const QString& text, TMsgDlgType type, uint32_t buttons) {
  const TModalResult answer = RunMessageBox(FWindow, text, type, buttons);
  TakeFocusBack();
  return answer;
}

QString TBoardPrompts::OpenFileDialog(const TFileDialogRequest& request) {
  QFileDialog dialog(FWindow, request.Title, request.Folder, QtFileFilter(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The list is checked for emptiness so that first() is never called on an empty list.
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  TakeFocusBack();
  return chosen ? dialog.selectedFiles().first() : QString();
}

QStringList TBoardPrompts::OpenFilesDialog(const TFileDialogRequest& request) {
  QFileDialog dialog(FWindow, request.Title, request.Folder, QtFileFilter(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  return chosen ? dialog.selectedFiles() : QStringList();
}

QString TBoardPrompts::SaveFileDialog(const TFileDialogRequest& request) {
  // The project folder is made when it is first offered.
  if (!request.Folder.isEmpty()) QDir().mkpath(request.Folder);
  QFileDialog dialog(FWindow, request.Title, request.Folder, QtFileFilter(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The board asks its own overwrite question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The default suffix is the text after the last "*." of the filter: "Board|*.ink" gives "ink",
  // added to a name typed without one.
  const qsizetype star = request.Filter.lastIndexOf("*.");
  if (star >= 0) dialog.setDefaultSuffix(request.Filter.mid(star + 2));
  dialog.selectFile(request.FileName);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  TakeFocusBack();
  return chosen ? dialog.selectedFiles().first() : QString();
}

// 0 means cancelled; otherwise the dialog's Tag: 1 sound, 2 camera, 3 screen.
int TBoardPrompts::SelRecTypeDialog(const TRecTypeOffer& offer) {
  TfrmSelRecType dialog(offer, FWindow);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  return confirmed ? dialog.Choice() : 0;
}

// choice goes in as the dialog's starting state and is overwritten only when confirmed.
bool TBoardPrompts::SaveNoteDialog(TSaveNoteChoice& choice, int noteCount) {
  TfrmSelSlideSave dialog(choice, noteCount, FWindow);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  if (confirmed) choice = dialog.Choice();
  return confirmed;
}

bool TBoardPrompts::PrintDialog(const TPrintDialogRequest& request, TPrintChoice& choice) {
  TfrmPrint dialog(request, FWindow);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  TakeFocusBack();
  if (chosen) choice = dialog.Choice();
  return chosen;
}

// The board takes the keyboard again when a dialog closes, also in sessions
// without a window manager to hand it back.
void TBoardPrompts::TakeFocusBack() {
  // A dialog still open over the board (a question asked from the note
  // list) keeps the focus and its place above the board.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != FWindow) {
    // DialogClosed is not emitted here, because the board does not have the keyboard yet.
    modal->activateWindow();
    modal->raise();
    return;
  }
  if (FWindow) {
    FWindow->activateWindow();
    FWindow->raise();
  }
  Q_EMIT DialogClosed();
}

bool TBoardPrompts::ModalOpen() const { return QApplication::activeModalWidget() != nullptr; }

// Qt stacks override cursors, so each BeginWait needs its own EndWait.
void TBoardPrompts::BeginWait() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void TBoardPrompts::EndWait() { QGuiApplication::restoreOverrideCursor(); }

void TBoardPrompts::ShowProgress(const QString& status) {
  // Repeated calls reuse one window and only change its status.
  if (!frmProgress) frmProgress = new TfrmProgress(FWindow);
  frmProgress->setWindowTitle(Str(kProgressTitle));
  frmProgress->show();
  frmProgress->SetStatus(status);
}

void TBoardPrompts::SetProgress(int position, int maximum) {
  // Ignored while no progress window is open.
  if (frmProgress) frmProgress->SetPosition(position, maximum);
}

void TBoardPrompts::CloseProgress() {
  delete frmProgress;
  frmProgress = nullptr;
}

}  // namespace inkora
