// The board's session from its first show to its end: the start-up in order
// (virtual printer, settings, splash, board place and bitmap, the empty
// presentation, the file named on the command line), the close command with
// its question, the end of the desktop session, files and the restore
// message from a second start, and what the end writes back (the settings,
// the user's default printer).
#pragma once

#include "forms/board/uBoardWindow.h"
#include "model/uSettings.h"
#include "platform/cups/uPrinter.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace inkora {

class TStartup final : public QObject {
  Q_OBJECT
 public:
  TStartup(TBoardWindow& window, TSettings& settings, QObject* parent = nullptr);
  // Writes the settings (once the board was shown) and puts the default
  // printer back, however the board ended.
  ~TStartup() override;

  // The program's arguments after its name; the first may name a project to
  // open once the board is shown.
  QStringList StartupArguments;
  // Finishes a recording with timeline before the board closes.
  std::function<void()> StopRecordingOnClose;

  bool StartingUp() const { return FStartingUp; }

  // The close command (Ctrl+Q, the board menu): a running recording is
  // finished, a modified presentation asked about, then the board closes.
  // Cancel in the question keeps it open.
  void mnuCloseClick();
  // The end of the session (SIGTERM, SIGINT): closes without a question.
  void CloseForSessionEnd();
  // A second start of the program handed over its first argument: the board
  // comes to the front and opens the file when it is a project or contents.
  void OnSecondStart(const QString& path);
  // The restore message: a board parked off screen comes back.
  void RestoreMessage();

 private:
  void FormShow();

  TfrmCanvas& Form;
  TBoard& Board;
  IUserPrompts& Prompts;
  TSettings& Settings;
  TDefaultPrinterSwitch FPrinter;
  bool FShown = false;
  bool FStartingUp = false;  // inside the first show
  bool FCloseAfterStartup = false;
};

}  // namespace inkora
