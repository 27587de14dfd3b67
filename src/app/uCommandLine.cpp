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
  if (!workArea) *error = QStringLiteral("Cannot create a work area in %1.").arg(QDir::tempPath());
  else if (!QFileInfo(path).isFile()) *error = QStringLiteral("%1: no such file.").arg(path);
  else return true;
  return false;
}

// A board that reads one project into work folders of its own, apart from
// any board that is running.
class THeadlessProject {
 public:
  THeadlessProject() : Base(QDir::tempPath() + "/inkora-cli-XXXXXX"), Board(Settings, TBoardPorts{Host, Host}) {}

  bool Open(const QString& path, QString* error) {
    if (!CanRead(Base.isValid(), path, error)) return false;
    Board.SetBoardSize(kCommandLineBoard);
    Board.Project().Folders = TWorkFolders(Base.path() + "/");
    if (!Board.Project().ResetProject()) {
      *error = Host.Errors.join('\n');
      return false;
    }
    const TArchiveResult r = Board.Project().ReadProject(path, false);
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

bool IsCommandLineTask(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    for (const char* option : kTaskOptions)
      if (std::strcmp(argv[i], option) == 0 || (std::strncmp(argv[i], option, std::strlen(option)) == 0 &&
                                                argv[i][std::strlen(option)] == '='))
        return true;
  return false;
}

int RunCommandLineTask(int argc, char* argv[]) {
  // Nothing here is shown: no display is needed, whatever the session has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("inkora");
  QGuiApplication::setApplicationVersion(INKORA_VERSION);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Inkora 4: a classroom whiteboard and screen-annotation program.\n"
      "Without options the board starts full screen; a project file (*.ikp)\n"
      "given as the first argument is opened in it.");
  const QCommandLineOption help({"h", "help"}, "Show these options.");
  const QCommandLineOption version({"v", "version"}, "Show the program's version.");
  const QCommandLineOption exportNotes("export-notes", "Write every note of the project FILE as a picture.", "FILE");
  const QCommandLineOption format("format", "Format of --export-notes: png, jpg or bmp pictures, one per note, or pdf:\n"
                                  "every note on a landscape page of one file NAME.pdf (default png).",
                                  "FORMAT", "png");
  const QCommandLineOption outDir("out", "Folder for the pictures of --export-notes (made when missing).", "DIR");
  const QCommandLineOption base("base", "Base name of the files: NAME001.png, NAME002.png, ... or NAME.pdf (default noname).",
                                "NAME", "noname");
  const QCommandLineOption info("info", "Print a summary of the project FILE as JSON.", "FILE");
  parser.addOptions({help, version, exportNotes, format, outDir, base, info});
  parser.addPositionalArgument("file", "A project to open on the board (*.ikp).", "[file]");

  auto usage = [&](const QString& message) {
    err << "inkora: " << message << "\n" << "Try 'inkora --help'.\n";
    return 2;
  };
  if (!parser.parse(QGuiApplication::arguments())) return usage(parser.errorText());
  if (parser.isSet(help)) {
    out << parser.helpText() << "\n" << Str("Inkora", 151) << "\n";
    for (int key = 152; key <= 155; ++key) out << "  " << Str("Inkora", key) << "\n";
    return 0;
  }
  if (parser.isSet(version)) {
    out << "inkora " << INKORA_VERSION << "\n";
    return 0;
  }
  if (parser.isSet(exportNotes) == parser.isSet(info))
    return usage(QStringLiteral("give either --export-notes or --info."));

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
    return usage(QStringLiteral("the format must be png, jpg, bmp or pdf, not \"%1\".").arg(parser.value(format)));
  if (!parser.isSet(outDir)) return usage(QStringLiteral("--export-notes needs --out DIR."));
  const QString name = parser.value(base);
  if (name.isEmpty() || !IsBareFileName(name + "001." + fmt))
    return usage(QStringLiteral("the base name must be a file name without folders."));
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
      done.Message = QStringLiteral("Cannot create the folder %1.").arg(parser.value(outDir));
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
