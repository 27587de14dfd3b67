#include "app/player/uPlayerCommandLine.h"

#include "base/uLang.h"
#include "engine/replay/uLectureReplay.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstring>

namespace inkora {

namespace {

constexpr const char* kTaskOptions[] = {"--frame", "--help", "-h", "--help-all", "--version", "-v"};

// A lecture unpacked into a folder of its own, removed at the end.
class TUnpackedLecture {
 public:
  TUnpackedLecture() : Base(QDir::tempPath() + "/inkora-player-XXXXXX") {}

  bool Open(const QString& path, QString* error) {
    if (!Base.isValid()) {
      *error = Str(kInkoraCannotCreateWorkArea).arg(QDir::tempPath());
      return false;
    }
    if (!QFileInfo(path).isFile()) {
      *error = Str(kInkoraNoSuchFile).arg(path);
      return false;
    }
    return Replay.Open(path, Base.path() + "/work/", error);
  }

  QTemporaryDir Base;
  TLectureReplay Replay;
};

}  // namespace

bool IsPlayerCommandLineTask(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    for (const char* option : kTaskOptions)
      if (std::strcmp(argv[i], option) == 0 || (std::strncmp(argv[i], option, std::strlen(option)) == 0 &&
                                                argv[i][std::strlen(option)] == '='))
        return true;
  return false;
}

int RunPlayerCommandLineTask(int argc, char* argv[]) {
  // Nothing here is shown: no display is needed, whatever the session has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("inkora-player");
  QGuiApplication::setApplicationVersion(INKORA_VERSION);
  QTextStream out(stdout);
  QTextStream err(stderr);
  Lang().SelectLanguage(SystemLangId());

  QCommandLineParser parser;
  parser.setApplicationDescription(Str(kInkoraPlayerCliDescription));
  const QCommandLineOption help({"h", "help"}, Str(kInkoraCliHelp));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption frame("frame", Str(kInkoraPlayerCliFrame), "SECONDS");
  parser.addOptions({frame});
  parser.addPositionalArgument("file", Str(kInkoraPlayerCliFile), "[file]");

  auto usage = [&](const QString& message) {
    err << "inkora-player: " << message << "\n" << Str(kInkoraPlayerCliTryHelp) << "\n";
    return 2;
  };
  if (!parser.parse(QGuiApplication::arguments())) return usage(parser.errorText());
  if (parser.isSet(help)) {
    out << parser.helpText() << "\n" << Str(kInkoraCliExitCodes) << "\n";
    for (TTextKey code : {kInkoraCliExitDone, kInkoraPlayerCliExitUnreadable, kInkoraCliExitBadArguments})
      out << "  " << Str(code) << "\n";
    return 0;
  }
  if (parser.isSet(version)) {
    out << "inkora-player " << INKORA_VERSION << "\n";
    return 0;
  }

  // --frame SECONDS IN.ikt OUT.png
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2) return usage(Str(kInkoraPlayerCliFrameNeedsFiles));
  bool isNumber = false;
  const double seconds = parser.value(frame).toDouble(&isNumber);
  if (!isNumber || !std::isfinite(seconds) || seconds < 0)
    return usage(Str(kInkoraPlayerCliBadSeconds).arg(parser.value(frame)));
  QString error;
  TUnpackedLecture lecture;
  if (!lecture.Open(files[0], &error)) {
    err << "inkora-player: " << error << "\n";
    return 1;
  }
  for (const QString& warning : lecture.Replay.Warnings()) err << "inkora-player: " << warning << "\n";
  const QImage picture = lecture.Replay.FrameAt(seconds);
  if (!picture.save(files[1], "PNG")) {
    err << "inkora-player: " << Str(kInkoraPlayerCliCannotWrite).arg(files[1]) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace inkora
