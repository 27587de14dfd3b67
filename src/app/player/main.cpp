// Inkora Player: a recorded lecture replayed in step with its sound or video.
#include "app/player/uPlayerCommandLine.h"
#include "app/uSignals.h"
#include "base/uLang.h"
#include "engine/replay/uPlayerMemory.h"
#include "forms/player/uPlayerWindow.h"
#include "forms/shell/uLangForms.h"
#include "platform/ipc/uSingleInstance.h"
#include "platform/media/uMediaPlayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// How long the board may take to answer the restore message at the end.
constexpr int kRestoreTimeoutMs = 500;

// A board parked off screen while the player played comes back, whoever
// started the player. Without a running board nothing happens.
void restoreBoard() {
  inkora::TSingleInstance instance;
  if (!QFileInfo::exists(instance.SocketPath())) return;
  inkora::TInstanceMessage message;
  message.Restore = true;
  instance.SendToPrimary(message, kRestoreTimeoutMs);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A frame, an exported video, the help and the version need no display.
  if (inkora::IsPlayerCommandLineTask(argc, argv)) return inkora::RunPlayerCommandLineTask(argc, argv);

  // As the board: X11 (XWayland in a Wayland session) unless the user chose.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

  QApplication app(argc, argv);
  QApplication::setApplicationName("inkora-player");
  QApplication::setApplicationVersion(INKORA_VERSION);
  QApplication::setOrganizationName("Inkora");
  // The board's language files and modules beside the program, chosen as
  // the board chooses them (they are named after the board's program).
  inkora::Lang().SetProgramFile(QCoreApplication::applicationDirPath() + "/inkora");
  inkora::Lang().SelectLanguage(inkora::SystemLangId());

  QCommandLineParser parser;
  parser.addPositionalArgument("file", inkora::Str(inkora::kInkoraPlayerCliFile), "[file]");
  parser.process(app);
  const QStringList files = parser.positionalArguments();

  // INKORA_AUDIO_SINK names another sound output (a GStreamer description,
  // "fakesink sync=true" on a machine without one).
  inkora::TMediaPlayerOptions options;
  options.AudioSink = qEnvironmentVariable("INKORA_AUDIO_SINK");
  inkora::TMediaPlayer media(options);
  inkora::TPlayerMemory memory(inkora::TPlayerMemory::PlayerIniPath());

  int code = 0;
  {
    inkora::TPlayerWindow window(media, memory);
    inkora::ApplyFont(&window);
    window.SetExportProgram(QCoreApplication::applicationFilePath());
    const QRect screen = window.screen()->availableGeometry();
    window.resize(screen.size() * 4 / 5);
    window.move(screen.center() - window.rect().center());
    inkora::TTerminationSignals signals([&window] { window.close(); });

    window.show();
    // Without a window manager nothing else gives the window the keyboard.
    window.activateWindow();
    window.raise();
    bool opened = false;
    if (!files.isEmpty()) {
      // A file that cannot be read ends the program after its message.
      opened = window.OpenLecture(files.first());
      if (!opened) code = 1;
    } else {
      opened = window.OpenWithDialog();
    }
    if (opened) code = app.exec();
  }
  restoreBoard();
  return code;
}
