#include "forms/board/uBoardWindow.h"

#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"

#include <QCoreApplication>
#include <QTimer>

namespace inkora {

TBoardWindow::TBoardWindow(TSettings& settings, const TBoardServices& services)
    : FPaintBox(FBoard, settings),
      FBoard(settings, TBoardPorts{FPaintBox, FPrompts, services.Screen, services.Printer, services.Capture}),
      FForm(FBoard, settings, FPaintBox) {
  FBoard.Notes().LangId = Lang().LangId();
  FBoard.Notes().PaperFolder = QCoreApplication::applicationDirPath() + "/Paper";

  // The dialogs open over the board form, and the navigator comes back over
  // the board after them.
  FPrompts.SetWindow(&FForm);
  QObject::connect(&FPrompts, &TBoardPrompts::ToolWindowsWanted, &FForm, &TfrmCanvas::RaiseToolWindows);
  // A file handed over while a dialog was open opens once the command that
  // asked is done.
  QObject::connect(&FPrompts, &TBoardPrompts::DialogClosed, &FForm, [this] {
    if (FBoard.Project().HandOverWaiting())
      QTimer::singleShot(0, &FForm, [this] { FBoard.Project().RunWaitingHandOver(); });
  });
}

}  // namespace inkora
