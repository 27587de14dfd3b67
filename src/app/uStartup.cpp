#include "app/uStartup.h"

#include "engine/notes/uProjectCommands.h"
#include "forms/shell/uLangForms.h"
#include "forms/shell/uSplash.h"
#include "model/uConfig.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace inkora {

TStartup::TStartup(TBoardWindow& window, TSettings& settings, QObject* parent)
    : QObject(parent), Form(window.Form()), Board(window.Board()), Prompts(window.Prompts()), Settings(settings) {
  connect(&Form, &TfrmCanvas::FirstShown, this, &TStartup::FormShow);
  connect(&Board, &TBoard::CloseRequested, this, &TStartup::mnuCloseClick);
  // The window manager's close asks about a modified presentation too.
  Form.CloseQuery = [this] {
    if (FStartingUp) return false;
    // A recording with timeline is kept before the board goes.
    Board.AbortMediaRecording();
    return !Board.Doc().ProjectState().Modified || Board.AskSaveChanges(false);
  };
}

TStartup::~TStartup() {
  Form.CloseQuery = {};
  Board.FinishDrag();
  if (FShown) {
    // The pen colour and width live in the tool state while the board runs.
    Settings.ColorIndex = Board.Tools().ColorIndex();
    Settings.PenWidth = Board.Tools().PenWidth();
    SaveConfig(Settings);
  }
  FPrinter.Restore();
}

// The first show, in order: the default printer, settings, the splash, the
// board's place and bitmap, the empty presentation. Whatever fails on the
// way, the splash goes and the file named on the command line still opens.
void TStartup::FormShow() {
  FShown = true;
  FStartingUp = true;
  auto* splash = new TfrmSplash;
  try {
    FPrinter.SwitchToVirtualPrinter();
    LoadConfig(Settings);
    ApplyFont(&Form);
    splash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Board.ApplySettings();
    Form.PlaceBoard();
    // The microphones and cameras there are now.
    Board.FillRecordDevices();
    // The configured position of the tool bar (placed at once, even when it
    // is the one the form started with).
    const int toolbarPos = Settings.ToolbarPos >= 1 && Settings.ToolbarPos <= 5 ? Settings.ToolbarPos : 5;
    Settings.ToolbarPos = 0;
    Form.SetToolbarPos(toolbarPos);
    // Without its work area the board still works for drawing; saving needs it.
    Board.ResetProject();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Board.Redraw(false, false);
  } catch (const std::exception& e) {
    Prompts.ShowError(QString::fromUtf8(e.what()));
  }
  splash->close();
  FStartingUp = false;
  // The session ended while the board was starting: it closes now.
  if (FCloseAfterStartup) {
    QTimer::singleShot(0, this, &TStartup::CloseForSessionEnd);
    return;
  }
  // A project named on the command line opens once the board is on screen.
  QTimer::singleShot(0, this, [this] { Board.OpenStartupFile(StartupArguments); });
}

void TStartup::mnuCloseClick() {
  if (Board.Drawing() || FStartingUp) return;
  if (Board.Clock().RecState() == rsRecording && StopRecordingOnClose) StopRecordingOnClose();
  if (Board.Doc().ProjectState().Modified && !Board.AskSaveChanges(false)) return;
  Form.CloseAnswered();
}

void TStartup::CloseForSessionEnd() {
  // The start-up lets events run; a close then would be undone by its end.
  if (FStartingUp) {
    FCloseAfterStartup = true;
    return;
  }
  // The lecture recorded so far is kept when the session ends.
  Board.AbortMediaRecording();
  Form.CloseAnswered();
}

void TStartup::OnSecondStart(const QString& path) {
  if (Form.isMinimized()) Form.showNormal();
  if (Form.x() == TfrmCanvas::kParkedLeft) RestoreMessage();
  Form.raise();
  Form.activateWindow();
  if (!path.isEmpty()) Board.OnFileFromSecondStart(scOpenFile, path);
}

void TStartup::RestoreMessage() { Form.ComeBack(); }

}  // namespace inkora
