// The layers: every `#include "..."` under src/ names a file that exists and
// that its folder may include. A file's first folder is its layer (the
// platform's second folder is its library); the table below says what each
// layer may include besides itself.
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

// Whether the file at `from` may include the file at `to` (both under src/).
bool Allowed(const std::string& from, const std::string& to) {
  const std::string fromLayer = LayerOf(from), toLayer = LayerOf(to);
  if (fromLayer.empty() || toLayer.empty()) return false;
  if (fromLayer == toLayer) {
    // Inside the engine the tools see a narrow context, never the board, and
    // the board knows no tool.
    if (StartsWith(from, "engine/tools/") && to == "engine/uBoard.h") return false;
    if (from == "engine/uBoard.h" && StartsWith(to, "engine/tools/")) return false;
    return true;
  }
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
