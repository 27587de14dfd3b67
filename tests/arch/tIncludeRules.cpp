// The layers: every `#include "..."` under src/ names a file that exists and
// that its folder may include. A file's first folder is its layer (the
// platform's second folder is its library); the table below says what each
// layer may include besides itself. Inside the engine the subsystems have an
// order of their own: each includes only those before it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// What a layer may include besides its own folder.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"base", {}},
    {"model", {"base"}},
    {"formats", {"model", "base"}},
    {"render", {"model", "base"}},
    {"engine", {"render", "formats", "model", "base"}},
    {"platform", {"engine/ports", "model", "base"}},
    {"forms", {"engine", "render", "model", "base"}},
    {"app", {"base", "model", "formats", "render", "engine", "platform", "forms", "app"}},
};

// The layer of a path under src/: its first folder, or for the platform its
// first two ("platform/x11"), so one library's code does not reach another's.
std::string LayerOf(const std::string& path) {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return {};
  const std::string first = path.substr(0, slash);
  if (first != "platform") return first;
  const auto second = path.find('/', slash + 1);
  return second == std::string::npos ? first : path.substr(0, second);
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The engine's subsystems in their order: the ports; the root parts (the
// note canvas, the pointer input); editing; zoom; notes; recording, replay
// and history; exchange and tools; the board; the command table. A subsystem
// is a folder, or one of the last two files.
struct TSubsystem {
  std::string Name;
  int Rank;
};

TSubsystem EngineSubsystemOf(const std::string& path) {
  static const std::map<std::string, int> kFolders = {
      {"ports", 0},   {"editing", 2}, {"zoom", 3},     {"notes", 4},
      {"recording", 5}, {"replay", 5}, {"history", 5}, {"exchange", 6}, {"tools", 6},
  };
  const std::string inside = path.substr(std::string("engine/").size());
  const auto slash = inside.find('/');
  if (slash != std::string::npos) {
    const std::string folder = inside.substr(0, slash);
    const auto it = kFolders.find(folder);
    // A folder the order does not name comes after everything but the board.
    return {folder, it == kFolders.end() ? 6 : it->second};
  }
  const std::string unit = inside.substr(0, inside.find('.'));
  if (unit == "uBoard") return {unit, 7};
  if (unit == "uCommands") return {unit, 8};
  return {"root", 1};
}

// Whether, inside the engine, the file at `from` may include the one at `to`.
bool EngineAllows(const std::string& from, const std::string& to) {
  // The tools see a narrow context, never the board, and the board knows no tool.
  if (StartsWith(from, "engine/tools/") && to == "engine/uBoard.h") return false;
  if (from == "engine/uBoard.h" && StartsWith(to, "engine/tools/")) return false;
  const TSubsystem f = EngineSubsystemOf(from), t = EngineSubsystemOf(to);
  return f.Name == t.Name || t.Rank < f.Rank;
}

// Whether the file at `from` may include the file at `to` (both under src/).
bool Allowed(const std::string& from, const std::string& to) {
  const std::string fromLayer = LayerOf(from), toLayer = LayerOf(to);
  if (fromLayer.empty() || toLayer.empty()) return false;
  if (fromLayer == toLayer) return fromLayer != "engine" || EngineAllows(from, to);
  const std::string rulesOf = StartsWith(fromLayer, "platform/") ? "platform" : fromLayer;
  const auto rules = kMayInclude.find(rulesOf);
  if (rules == kMayInclude.end()) return false;
  for (const std::string& allowed : rules->second)
    if (to == allowed || StartsWith(to, allowed + "/")) return true;
  return false;
}

TEST(IncludeRules, TheTableSaysWhatEachLayerMayInclude) {
  const struct {
    const char* From;
    const char* To;
    bool Ok;
  } cases[] = {
      {"base/uLang.cpp", "base/uIniFile.h", true},
      {"base/uLang.cpp", "model/uTypes.h", false},
      {"model/uDocument.h", "base/uBinary.h", true},
      {"model/uDocument.h", "render/uRender.h", false},
      {"formats/uProject.cpp", "model/uDocument.h", true},
      {"formats/uProject.cpp", "render/uRender.h", false},
      {"render/uRender.cpp", "formats/uPngWriter.h", false},
      {"engine/uBoard.cpp", "engine/tools/uToolRegistry.h", true},
      {"engine/uBoard.h", "engine/tools/uFreePenTool.h", false},
      {"engine/uBoard.h", "engine/tools/uTool.h", false},
      {"engine/tools/uFreePenTool.cpp", "engine/uBoard.h", false},
      {"engine/tools/uFreePenTool.cpp", "engine/uNoteCanvas.h", true},
      {"engine/uBoard.cpp", "forms/board/uCanvas.h", false},
      {"platform/x11/uScreenPixels.h", "engine/ports/uScreenPixels.h", true},
      {"platform/x11/uScreenPixels.h", "engine/uBoard.h", false},
      {"platform/x11/uScreenPixels.h", "platform/cups/uPrinter.h", false},
      {"forms/board/uCanvas.h", "engine/uBoard.h", true},
      {"forms/board/uCanvas.h", "platform/x11/uScreenPixels.h", false},
      {"app/main.cpp", "platform/ipc/uSingleInstance.h", true},
      {"app/main.cpp", "forms/board/uCanvas.h", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Allowed(c.From, c.To), c.Ok) << c.From << " -> " << c.To;
}

TEST(IncludeRules, InsideTheEngineASubsystemIncludesOnlyThoseBeforeIt) {
  const struct {
    const char* From;
    const char* To;
    bool Ok;
  } cases[] = {
      // each step of the order, forwards
      {"engine/uNoteCanvas.h", "engine/ports/uBoardView.h", true},
      {"engine/editing/uEditContext.h", "engine/uNoteCanvas.h", true},
      {"engine/zoom/uZoom.cpp", "engine/editing/uSelecting.h", true},
      {"engine/notes/uNoteCollection.h", "engine/zoom/uZoom.h", true},
      {"engine/recording/uRecordDevices.cpp", "engine/notes/uNoteCollection.h", true},
      {"engine/exchange/uSaveNotes.cpp", "engine/notes/uNoteCollection.h", true},
      {"engine/tools/uToolChoice.cpp", "engine/notes/uNoteCollection.h", true},
      {"engine/uBoard.cpp", "engine/exchange/uNotePrinting.h", true},
      {"engine/uCommands.cpp", "engine/uBoard.h", true},
      // within one subsystem
      {"engine/editing/uClipboard.cpp", "engine/editing/uSelecting.h", true},
      {"engine/uNoteCanvas.cpp", "engine/uNoteCanvas.h", true},
      // backwards
      {"engine/ports/uBoardView.h", "engine/uNoteCanvas.h", false},
      {"engine/uNoteCanvas.h", "engine/editing/uEditContext.h", false},
      {"engine/editing/uImagePlacing.cpp", "engine/notes/uNoteCollection.h", false},
      {"engine/editing/uSelecting.cpp", "engine/zoom/uZoom.h", false},
      {"engine/zoom/uZoom.cpp", "engine/notes/uNoteCollection.h", false},
      {"engine/notes/uNoteList.cpp", "engine/exchange/uNoteImages.h", false},
      {"engine/notes/uNoteCollection.cpp", "engine/recording/uRecordDevices.h", false},
      {"engine/exchange/uSaveNotes.cpp", "engine/uBoard.h", false},
      {"engine/uBoard.cpp", "engine/uCommands.h", false},
      // exchange and tools stand side by side: neither includes the other
      {"engine/exchange/uNoteImages.cpp", "engine/tools/uTool.h", false},
      {"engine/tools/uToolChoice.cpp", "engine/exchange/uSaveNotes.h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Allowed(c.From, c.To), c.Ok) << c.From << " -> " << c.To;
}

TEST(IncludeRules, EveryIncludeUnderSrcIsAllowedAndExists) {
  const QDir src(INKORA_SOURCE_DIR "/src");
  ASSERT_TRUE(src.exists());
  const QRegularExpression include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  int files = 0, includes = 0;
  QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const std::string from = src.relativeFilePath(path).toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << from;
    ++files;
    QTextStream in(&file);
    int line = 0;
    while (!in.atEnd()) {
      const QString text = in.readLine();
      ++line;
      const QRegularExpressionMatch m = include.match(text);
      if (!m.hasMatch()) continue;
      ++includes;
      const std::string to = m.captured(1).toStdString();
      EXPECT_TRUE(QFile::exists(src.filePath(m.captured(1)))) << from << ":" << line << " includes " << to
                                                              << ", which is no file under src/";
      EXPECT_TRUE(Allowed(from, to)) << from << ":" << line << " may not include " << to;
    }
  }
  // The walk found the tree.
  EXPECT_GT(files, 50);
  EXPECT_GT(includes, 100);
}

}  // namespace
