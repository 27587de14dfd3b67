#include "forms/board/uBoardWindow.h"

#include "base/uLang.h"

#include <QCoreApplication>
#include <QTimer>

namespace inkora {

TBoardWindow::TBoardWindow(TSettings& settings, const TBoardServices& services)
    : FPaintBox(FBoard, settings),
      FBoard(settings, TBoardPorts{FPaintBox, FPrompts, services.Screen, services.Printer, services.Capture,
                                 services.ScreenRecorder},
             // The language in force chooses the manuscript paper; the paper pictures
             // and the encoding profiles lie beside the program.
             TBoardSetup{.PaperFolder = QCoreApplication::applicationDirPath() + "/Paper",
                         .LangId = Lang().LangId(),
                         .ProfileFolder = QCoreApplication::applicationDirPath()}),
      FForm(FBoard, settings, FPaintBox) {
  // The dialogs open over the board form, and the navigator comes back over
  // the board after them.
  FPrompts.SetWindow(&FForm);
  QObject::connect(&FPrompts, &TBoardPrompts::ToolWindowsWanted, &FForm, &TfrmCanvas::RaiseToolWindows);
  // A file handed over while a dialog was open opens once the command that
  // asked is done.
  QObject::connect(&FPrompts, &TBoardPrompts::DialogClosed, &FForm, [this] {
    if (FBoard.HandOverWaiting())
      QTimer::singleShot(0, &FForm, [this] { FBoard.RunWaitingHandOver(); });
  });
}

}  // namespace inkora
