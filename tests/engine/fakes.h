// Stand-ins for the window, the screen and the tablet, for board tests, and
// a board wired to them.
#pragma once

#include "../support/pictureChecks.h"
#include "engine/exchange/uSaveNotes.h"
#include "engine/ports/uBoardView.h"
#include "engine/ports/uScreenPixels.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "../support/boardProbe.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace inkora::test {

// The view and the prompts: shown rectangles and cursors are recorded,
// questions and dialogs answered from a script.
struct TRecordingHost final : IBoardView, IUserPrompts {
  std::vector<QRect> Shown;
  int UpdateNowCalls = 0;
  int PopupCalls = 0;
  TBoardCursor Cursor = TBoardCursor::Arrow;
  int CursorCalls = 0;

  void ShowRect(const QRect& r) override { Shown.push_back(r); }
  void UpdateNow() override { ++UpdateNowCalls; }
  void ShowPopupMenu() override { ++PopupCalls; }
  std::vector<QString> Errors;
  void ShowError(const QString& message) override { Errors.push_back(message); }
  void SetPaintCursor(TBoardCursor c) override {
    Cursor = c;
    ++CursorCalls;
  }

  // Scripted answers, taken in order; an empty script answers Cancel.
  std::deque<TModalResult> Answers;
  std::deque<QString> FileChoices;  // "" cancels the dialog
  std::vector<QString> Questions;   // texts of the message boxes asked
  std::vector<uint32_t> QuestionButtons;
  std::vector<TFileDialogRequest> OpenDialogs, SaveDialogs;
  int Lowered = 0, Raised = 0, Waits = 0, WaitEnds = 0;
  std::vector<QString> ProgressTexts;
  std::vector<std::pair<int, int>> ProgressSteps;  // (position, maximum)
  int ProgressClosed = 0;

  TModalResult BoardMessageDlg(const QString& text, TMsgDlgType, uint32_t buttons) override {
    Questions.push_back(text);
    QuestionButtons.push_back(buttons);
    if (Answers.empty()) return TModalResult::Cancel;
    const TModalResult a = Answers.front();
    Answers.pop_front();
    return a;
  }
  QString NextChoice() {
    if (FileChoices.empty()) return {};
    const QString c = FileChoices.front();
    FileChoices.pop_front();
    return c;
  }
  QString OpenFileDialog(const TFileDialogRequest& request) override {
    OpenDialogs.push_back(request);
    return NextChoice();
  }
  std::deque<QStringList> FilesChoices;  // several files at once; none cancels
  QStringList OpenFilesDialog(const TFileDialogRequest& request) override {
    OpenDialogs.push_back(request);
    if (FilesChoices.empty()) return {};
    const QStringList c = FilesChoices.front();
    FilesChoices.pop_front();
    return c;
  }
  QString SaveFileDialog(const TFileDialogRequest& request) override {
    SaveDialogs.push_back(request);
    return NextChoice();
  }
  // The save-note dialog: each entry is what the user changes before OK;
  // the OK checks run as the dialog runs them (their questions answered from
  // Answers), and a refused entry leaves the dialog open for the next one.
  // None left: the dialog is cancelled.
  std::deque<std::function<void(TSaveNoteChoice&)>> SaveNoteEdits;
  std::vector<TSaveNoteChoice> SaveNoteOffered;  // what each dialog opened on
  bool SaveNoteDialog(TSaveNoteChoice& choice, int noteCount) override {
    SaveNoteOffered.push_back(choice);
    TSaveNoteChoice fields = choice;
    while (!SaveNoteEdits.empty()) {
      SaveNoteEdits.front()(fields);
      SaveNoteEdits.pop_front();
      if (CheckSaveNoteChoice(fields, noteCount, *this) == TSaveNoteCheck::Accept) {
        choice = fields;
        return true;
      }
    }
    return false;
  }
  // The print dialog: the requests seen and scripted choices (nullopt cancels).
  std::vector<TPrintDialogRequest> PrintDialogs;
  std::deque<std::optional<TPrintChoice>> PrintChoices;
  bool PrintDialog(const TPrintDialogRequest& request, TPrintChoice& choice) override {
    PrintDialogs.push_back(request);
    if (PrintChoices.empty() || !PrintChoices.front()) {
      if (!PrintChoices.empty()) PrintChoices.pop_front();
      return false;
    }
    choice = *PrintChoices.front();
    PrintChoices.pop_front();
    return true;
  }
  // The recording type dialog: the offers seen and the answer (0 cancels).
  std::vector<TRecTypeOffer> RecTypeOffers;
  int RecTypeChoice = 0;
  int SelRecTypeDialog(const TRecTypeOffer& offer) override {
    RecTypeOffers.push_back(offer);
    return RecTypeChoice;
  }
  void LowerToolWindows() override { ++Lowered; }
  void RaiseToolWindows() override { ++Raised; }
  void BeginWait() override { ++Waits; }
  void EndWait() override { ++WaitEnds; }
  void ShowProgress(const QString& status) override { ProgressTexts.push_back(status); }
  void SetProgress(int position, int maximum) override { ProgressSteps.emplace_back(position, maximum); }
  void CloseProgress() override { ++ProgressClosed; }
  // What the teacher does in the note list dialog; nothing: it is closed.
  std::function<void(TNoteListSession&)> NoteListScript;
  int NoteListShown = 0;
  void ShowNoteList(TNoteListSession& session) override {
    ++NoteListShown;
    ++ModalDepth;
    if (NoteListScript) NoteListScript(session);
    --ModalDepth;
  }
  // The note list counts as a modal dialog while its script runs.
  int ModalDepth = 0;
  bool ModalOpen() const override { return ModalDepth > 0; }
};

// A display made of one picture.
struct TFakeScreen final : IScreenPixels {
  QImage Pixels;
  explicit TFakeScreen(QImage img) : Pixels(std::move(img)) {}
  QRect DisplayRect() const override { return Pixels.rect(); }
  QImage Grab(const QRect& r) override { return Pixels.copy(r); }
};

// A board on the recording host, with settings of its own.
struct TBoardRig {
  explicit TBoardRig(IScreenPixels* screen = nullptr, const TBoardSetup& setup = {})
      : board(settings, TBoardPorts{host, host, screen}, setup) {}
  explicit TBoardRig(const TBoardSetup& setup) : TBoardRig(nullptr, setup) {}
  TSettings settings;
  TRecordingHost host;
  TBoard board;
};

// A test on a board of the given size with a fresh presentation whose work
// folders lie in a temporary folder, and the notes as the board shows them.
class TProjectTest : public ::testing::Test {
 protected:
  explicit TProjectTest(QSize boardSize) {
    EXPECT_TRUE(QDir().mkpath(dir.filePath("base")));
    board.SetBoardSize(boardSize);
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    EXPECT_TRUE(Parts(board).Project.ResetProject());
  }
  // Note n as the board shows it, turned to from the current one.
  QImage Shown(int n) {
    while (board.Doc().CurNote() < n) Parts(board).Notes.NextNote();
    while (board.Doc().CurNote() > n) Parts(board).Notes.PrevNote();
    return board.BackBuffer();
  }
  QTemporaryDir dir;
  TBoardRig rig;
  TBoard& board = rig.board;
};

}  // namespace inkora::test
