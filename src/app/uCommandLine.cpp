#include "app/uCommandLine.h"

#include "base/uLang.h"
#include "engine/exchange/uNoteImages.h"
#include "engine/exchange/uNotePdf.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "formats/uProjectSummary.h"
#include "formats/uRecordStorage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstring>

namespace inkora {

namespace {

constexpr const char* kTaskOptions[] = {"--export-notes", "--info", "--help", "-h", "--help-all", "--version", "-v"};

// The board without a window: errors are collected for the message.
class TSilentHost final : public IBoardView, public IUserPrompts {
 public:
  void ShowRect(const QRect&) override {}
  void UpdateNow() override {}
  void ShowPopupMenu() override {}
  void SetPaintCursor(TBoardCursor) override {}
  void ShowError(const QString& message) override { Errors << message; }
  QStringList Errors;
};

// The board's size, the page of a note whose background cannot be read.
constexpr QSize kCommandLineBoard(1920, 1080);

// Whether a project can be read at all: a work area was made, and the file
// is there.
bool CanRead(bool workArea, const QString& path, QString* error) {
  if (!workArea) *error = Str(kInkoraCannotCreateWorkArea).arg(QDir::tempPath());
  else if (!QFileInfo(path).isFile()) *error = Str(kInkoraNoSuchFile).arg(path);
  else return true;
  return false;
}

// A board that reads one project into work folders of its own, apart from
// any board that is running.
class THeadlessProject {
 public:
  THeadlessProject() : Base(QDir::tempPath() + "/inkora-cli-XXXXXX"), Board(Settings, TBoardPorts{Host, Host}, TBoardSetup{.Folders = TWorkFolders(Base.path() + "/")}) {}

  bool Open(const QString& path, QString* error) {
    if (!CanRead(Base.isValid(), path, error)) return false;
    Board.SetBoardSize(kCommandLineBoard);
    if (!Board.ResetProject()) {
      *error = Host.Errors.join('\n');
      return false;
    }
    const TArchiveResult r = Board.ReadProject(path, false);
    if (!r.Ok) *error = r.Message;
    return r.Ok;
  }

  QTemporaryDir Base;
  TSettings Settings;
  TSilentHost Host;
  TBoard Board;
};

// The logo a project carries is drawn on its pictures.
void UseProjectLogo(const TProjectInfo& info, const QString& work, TSettings& settings) {
  const QString logo = info.LogoFile();
  if (logo.isEmpty() || !IsBareFileName(logo) || !QFileInfo(work + logo).isFile()) return;
  settings.LogoFile = work + logo;
  settings.LogoPos = info.LogoPos();
  settings.LogoTrans = info.LogoTrans();
}

// A project read only to draw its notes as pictures: no board, the samples
// kept as a projection, a work folder of its own.
class TProjectedProject {
 public:
  TProjectedProject() : Base(QDir::tempPath() + "/inkora-cli-XXXXXX") {}

  bool Open(const QString& path, QString* error) {
    Work = Base.path() + "/work/";
    if (!CanRead(Base.isValid() && QDir().mkpath(Work), path, error)) return false;
    const TArchiveResult r = ReadProjectProjected(path, Work, Presentation);
    if (!r.Ok) *error = r.Message;
    return r.Ok;
  }

  QTemporaryDir Base;
  QString Work;
  TProjectedPresentation Presentation;
  TSettings Settings;
};

}  // namespace

bool HasCommandLineOption(int argc, char* argv[], std::span<const char* const> options) {
  for (int i = 1; i < argc; ++i)
    for (const char* option : options)
      if (std::strcmp(argv[i], option) == 0 || (std::strncmp(argv[i], option, std::strlen(option)) == 0 &&
                                                argv[i][std::strlen(option)] == '='))
        return true;
  return false;
}

bool IsCommandLineTask(int argc, char* argv[]) { return HasCommandLineOption(argc, argv, kTaskOptions); }

int RunCommandLineTask(int argc, char* argv[]) {
  // Nothing here is shown: no display is needed, whatever the session has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("inkora");
  QGuiApplication::setApplicationVersion(INKORA_VERSION);
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The user's language, as the board has it: the texts below, the reasons
  // a project cannot be read, and Qt's own words of the help.
  Lang().SelectLanguage(SystemLangId());

  QCommandLineParser parser;
  parser.setApplicationDescription(Str(kInkoraCliDescription));
  const QCommandLineOption help({"h", "help"}, Str(kInkoraCliHelp));
  parser.addOption(help);
  // Qt's own catalogue words this one in every language of ours.
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption exportNotes("export-notes", Str(kInkoraCliExportNotes), "FILE");
  const QCommandLineOption format("format", Str(kInkoraCliFormat), "FORMAT", "png");
  const QCommandLineOption outDir("out", Str(kInkoraCliOut), "DIR");
  const QCommandLineOption base("base", Str(kInkoraCliBase), "NAME", "noname");
  const QCommandLineOption info("info", Str(kInkoraCliInfo), "FILE");
  parser.addOptions({exportNotes, format, outDir, base, info});
  parser.addPositionalArgument("file", Str(kInkoraCliFile), "[file]");

  auto usage = [&](const QString& message) {
    err << "inkora: " << message << "\n" << Str(kInkoraCliTryHelp) << "\n";
    return 2;
  };
  if (!parser.parse(QGuiApplication::arguments())) return usage(parser.errorText());
  if (parser.isSet(help)) {
    out << parser.helpText() << "\n" << Str(kInkoraCliExitCodes) << "\n";
    for (TTextKey code :
         {kInkoraCliExitDone, kInkoraCliExitUnreadable, kInkoraCliExitBadArguments, kInkoraCliExitPicturesNotDrawn})
      out << "  " << Str(code) << "\n";
    return 0;
  }
  if (parser.isSet(version)) {
    out << "inkora " << INKORA_VERSION << "\n";
    return 0;
  }
  if (parser.isSet(exportNotes) == parser.isSet(info))
    return usage(Str(kInkoraCliExportOrInfo));

  QString error;
  if (parser.isSet(info)) {
    THeadlessProject project;
    if (!project.Open(parser.value(info), &error)) {
      err << "inkora: " << error << "\n";
      return 1;
    }
    out << QJsonDocument(ProjectSummary(project.Board.Doc(), QFileInfo(parser.value(info)).absoluteFilePath()))
               .toJson(QJsonDocument::Indented);
    return 0;
  }

  const QString fmt = parser.value(format).toLower();
  if (fmt != "png" && fmt != "jpg" && fmt != "bmp" && fmt != "pdf")
    return usage(Str(kInkoraCliBadFormat).arg(parser.value(format)));
  if (!parser.isSet(outDir)) return usage(Str(kInkoraCliExportNeedsOut));
  const QString name = parser.value(base);
  if (name.isEmpty() || !IsBareFileName(name + "001." + fmt))
    return usage(Str(kInkoraCliBadBaseName));
  TNoteExport done;
  if (fmt != "pdf") {
    // Pictures are drawn note by note from a projection of the samples.
    TProjectedProject project;
    if (!project.Open(parser.value(exportNotes), &error)) {
      err << "inkora: " << error << "\n";
      return 1;
    }
    UseProjectLogo(project.Presentation.Info, project.Work, project.Settings);
    done = ExportNotePictures(project.Presentation, project.Work, project.Settings, kCommandLineBoard,
                              parser.value(outDir), name, "." + fmt);
  } else {
    THeadlessProject project;
    if (!project.Open(parser.value(exportNotes), &error)) {
      err << "inkora: " << error << "\n";
      return 1;
    }
    const TDocument& doc = project.Board.Doc();
    UseProjectLogo(doc.ProjectInfo(), doc.WorkFolder(), project.Settings);
    if (QDir().mkpath(parser.value(outDir)))
      done = WriteNotesPdf(doc, project.Settings, kCommandLineBoard,
                           QDir(parser.value(outDir)).filePath(name + ".pdf"), 1, doc.NoteCount());
    else
      done.Message = Str(kInkoraCannotCreateFolder).arg(parser.value(outDir));
  }
  if (!done.Ok) {
    err << "inkora: " << done.Message << "\n";
    return 1;
  }
  for (const QString& warning : done.Warnings) err << "inkora: " << warning << "\n";
  for (const QString& file : done.Files) out << file << "\n";
  // Every warning is a picture of a note that could not be drawn.
  return done.Warnings.isEmpty() ? 0 : kExitPicturesMissing;
}

}  // namespace inkora
