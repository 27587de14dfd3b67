#include "app/player/uPlayerCommandLine.h"

#include "app/uCommandLine.h"

#include "base/uIniFile.h"
#include "base/uLang.h"
#include "engine/replay/uLectureExport.h"
#include "engine/replay/uLectureReplay.h"
#include "model/uConfig.h"
#include "platform/media/uWebmWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace inkora {

namespace {

constexpr const char* kTaskOptions[] = {"--frame", "--export-video", "--size", "--help",
                                         "-h",      "--help-all",     "--version", "-v"};

// The exported video's size: even, within what the encoders take well.
constexpr QSize kMinVideoSize(160, 90), kMaxVideoSize(3840, 2160);

// Set by SIGTERM or SIGINT: the export stops at its next frame.
volatile std::sig_atomic_t gCancelled = 0;

extern "C" void onCancelSignal(int) { gCancelled = 1; }

void catchCancelSignals() {
  struct sigaction sa {};
  sa.sa_handler = onCancelSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
  // A reader of the progress that goes away must not end the export half
  // way (and leave its partial file): the lines are then dropped.
  std::signal(SIGPIPE, SIG_IGN);
}

// "WxH" with both even and within the bounds; an empty size otherwise.
QSize parseVideoSize(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch()) return {};
  const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
  if (size.width() % 2 || size.height() % 2 || size.width() < kMinVideoSize.width() ||
      size.height() < kMinVideoSize.height() || size.width() > kMaxVideoSize.width() ||
      size.height() > kMaxVideoSize.height())
    return {};
  return size;
}

// The corner the board shows its camera preview in ([Record] VideoPos of the
// user's settings), read without touching the settings' folders; lower right
// when it is not set.
TCameraCorner boardPreviewCorner() {
  const TConfigLocation where = DefaultConfigLocation();
  TIniFile ini;
  if (where.DocumentsFolder.isEmpty() || !QFileInfo(ConfigFilePath(where)).isFile()) return ccLowerRight;
  ini.Load(ConfigFilePath(where));
  const int32_t corner = ini.ReadInteger("Record", "VideoPos", ccLowerRight);
  return corner >= ccUpperLeft && corner <= ccLowerRight ? TCameraCorner(corner) : ccLowerRight;
}

// The permissions a new file gets from the process's umask.
QFile::Permissions newFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  QFile::Permissions p;
  if (mode & S_IRUSR) p |= QFile::ReadOwner | QFile::ReadUser;
  if (mode & S_IWUSR) p |= QFile::WriteOwner | QFile::WriteUser;
  if (mode & S_IRGRP) p |= QFile::ReadGroup;
  if (mode & S_IWGRP) p |= QFile::WriteGroup;
  if (mode & S_IROTH) p |= QFile::ReadOther;
  if (mode & S_IWOTH) p |= QFile::WriteOther;
  return p;
}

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

// --export-video IN.ikt OUT.webm: the video goes to a temporary file beside
// OUT, renamed into place once finished; a cancelled or failed export leaves
// nothing behind.
int ExportVideo(const QString& in, const QString& outPath, const TLectureExportOptions& options, QTextStream& out,
                QTextStream& err) {
  catchCancelSignals();
  auto fail = [&](const QString& message) {
    err << "inkora-player: " << message << Qt::endl;
    return 1;
  };
  QTemporaryDir base(QDir::tempPath() + "/inkora-player-XXXXXX");
  if (!base.isValid()) return fail(Str(kInkoraCannotCreateWorkArea).arg(QDir::tempPath()));
  if (!QFileInfo(in).isFile()) return fail(Str(kInkoraNoSuchFile).arg(in));
  TWebmWriter writer;
  TLectureExport exporter(writer);
  QString error;
  if (!exporter.Open(in, base.path() + "/work/", &error)) return fail(error);
  for (const QString& warning : exporter.Warnings()) err << "inkora-player: " << warning << Qt::endl;
  const int reported = int(exporter.Warnings().size());

  const QFileInfo target(outPath);
  QTemporaryFile partial(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
  if (!partial.open()) return fail(Str(kInkoraExportCannotWrite).arg(outPath, partial.errorString()));
  partial.close();
  const TExportResult result = exporter.Write(
      partial.fileName(), options, [&](int percent) {
        // 100 % is told once the video is in place.
        if (percent < 100) out << percent << '%' << Qt::endl;
      },
      [] { return gCancelled != 0; }, &error);
  const QStringList warnings = exporter.Warnings();
  for (qsizetype i = reported; i < warnings.size(); ++i) err << "inkora-player: " << warnings[i] << Qt::endl;
  if (result == TExportResult::Cancelled || gCancelled) return fail(Str(kInkoraExportCancelled));
  if (result != TExportResult::Done) return fail(Str(kInkoraExportCannotWrite).arg(outPath, error));
  partial.setPermissions(newFilePermissions());
  // On the disk before it replaces an existing video, in one step.
  {
    QFile written(partial.fileName());
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
      return fail(Str(kInkoraExportCannotWrite).arg(outPath, written.errorString()));
  }
  if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(outPath).constData()) != 0)
    return fail(Str(kInkoraExportCannotWrite).arg(outPath, QString::fromLocal8Bit(std::strerror(errno))));
  partial.setAutoRemove(false);
  out << "100%" << Qt::endl;
  return 0;
}

}  // namespace

bool IsPlayerCommandLineTask(int argc, char* argv[]) { return HasCommandLineOption(argc, argv, kTaskOptions); }

int RunPlayerCommandLineTask(int argc, char* argv[]) {
  // Nothing here is shown: no display is needed, whatever the session has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("inkora-player");
  QGuiApplication::setApplicationVersion(INKORA_VERSION);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The board's language files and modules beside the program.
  Lang().SetProgramFile(QCoreApplication::applicationDirPath() + "/inkora");
  Lang().SelectLanguage(SystemLangId());

  QCommandLineParser parser;
  parser.setApplicationDescription(Str(kInkoraPlayerCliDescription));
  const QCommandLineOption help({"h", "help"}, Str(kInkoraCliHelp));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption frame("frame", Str(kInkoraPlayerCliFrame), "SECONDS");
  const QCommandLineOption exportVideo("export-video", Str(kInkoraPlayerCliExportVideo));
  const QCommandLineOption size("size", Str(kInkoraPlayerCliSize), "WxH");
  parser.addOptions({frame, exportVideo, size});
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

  if (parser.isSet(frame) && parser.isSet(exportVideo)) return usage(Str(kInkoraPlayerCliOneTask));
  if (parser.isSet(size) && !parser.isSet(exportVideo)) return usage(Str(kInkoraPlayerCliSizeWithoutExport));
  const QStringList files = parser.positionalArguments();
  if (parser.isSet(exportVideo)) {
    if (files.size() != 2) return usage(Str(kInkoraPlayerCliExportNeedsFiles));
    TLectureExportOptions options;
    options.CameraCorner = boardPreviewCorner();
    if (parser.isSet(size)) {
      options.Size = parseVideoSize(parser.value(size));
      if (options.Size.isEmpty()) return usage(Str(kInkoraPlayerCliBadSize).arg(parser.value(size)));
    }
    return ExportVideo(files[0], files[1], options, out, err);
  }

  // --frame SECONDS IN.ikt OUT.png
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
