// Inkora 4: the classroom board.
#include "app/uCommandLine.h"
#include "app/uSignals.h"
#include "app/uStartup.h"
#include "base/uLang.h"
#include "forms/board/uBoardWindow.h"
#include "model/uSettings.h"
#include "platform/ipc/uSingleInstance.h"
#include "platform/media/uCaptureDevices.h"
#include "platform/media/uVideoCap.h"
#include "platform/print/uSystemPrinter.h"
#include "platform/screen/uScreenRecorder.h"
#include "platform/x11/uScreenPixels.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <deque>

int main(int argc, char* argv[]) {
  // Exporting notes, summarising a project and the help need no display.
  if (inkora::IsCommandLineTask(argc, argv)) return inkora::RunCommandLineTask(argc, argv);

  // Window mode, screen sampling and capture need X11; inside a Wayland
  // session that is XWayland. An explicit choice of the user is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

  QApplication app(argc, argv);
  QApplication::setApplicationName("Inkora 4");
  QApplication::setApplicationVersion(INKORA_VERSION);
  QApplication::setOrganizationName("Inkora");
  // The user's language before anything can be said: Qt's own words about a
  // wrong option and the single-instance errors below speak it too, and the
  // board's forms are made in it.
  inkora::Lang().SelectLanguage(inkora::SystemLangId());

  QCommandLineParser parser;
  parser.addPositionalArgument("file", inkora::Str(inkora::kInkoraCliFile), "[file]");
  parser.process(app);
  const QStringList files = parser.positionalArguments();

  // One board per user: a later start hands its file to the running board
  // and ends, also when that board does not answer. Only when the board
  // ended meanwhile does this start become the board.
  inkora::TSingleInstance instance;
  if (!instance.TryBecomePrimary()) {
    if (!instance.Error().isEmpty()) {
      std::fprintf(stderr, "inkora: %s\n", qUtf8Printable(instance.Error()));
      return 1;
    }
    inkora::TInstanceMessage message;
    message.Code = inkora::kInstanceOpenFile;
    if (!files.isEmpty()) message.Path = QFileInfo(files.first()).absoluteFilePath();
    if (instance.SendToPrimary(message, 10000) || !instance.TryBecomePrimary()) return 0;
  }
  if (!instance.Error().isEmpty())
    std::fprintf(stderr, "inkora: %s\n", qUtf8Printable(instance.Error()));

  // Messages wait until the first show is over (it lets events run while it
  // prepares the presentation), and each waits for the one before, which may
  // ask a question.
  std::deque<inkora::TInstanceMessage> pending;
  bool ready = false, delivering = false;

  inkora::TSettings settings;
  inkora::TScreenPixels screen;
  inkora::TSystemPrinter printer;
  inkora::TSystemCaptureDevices captureDevices;
  inkora::TVideoCap capture(captureDevices);
  // The screen recorder library is loaded when the board first shows and
  // freed after the board, finishing a recording that still runs.
  inkora::TScreenRecorder screenRecorder(settings);
  inkora::TBoardWindow window(settings, {&screen, &printer, &capture, &screenRecorder});
  inkora::TfrmCanvas& board = window.Form();
  inkora::TStartup session(window, settings);
  session.StartupArguments = files;

  const auto deliver = [&] {
    if (!ready || delivering) return;
    delivering = true;
    while (!pending.empty()) {
      const inkora::TInstanceMessage m = pending.front();
      pending.pop_front();
      if (m.Restore)
        session.RestoreMessage();
      else if (m.Code == inkora::kInstanceOpenFile)
        session.OnSecondStart(m.Path);
      // A printed document (code 3) is not handled yet.
    }
    delivering = false;
  };
  QObject::connect(&instance, &inkora::TSingleInstance::MessageReceived, &board,
                   [&](const inkora::TInstanceMessage& m) {
                     pending.push_back(m);
                     deliver();
                   });

  inkora::TTerminationSignals signals([&session] { session.CloseForSessionEnd(); });
  board.showFullScreen();
  screenRecorder.Load();
  // After the file named on the command line, which the first show queued.
  QTimer::singleShot(0, &board, [&] {
    ready = true;
    deliver();
  });
  return app.exec();
}
