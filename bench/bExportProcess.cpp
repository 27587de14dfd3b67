// Every note of the benchmark presentation (20 notes of 1,000 free-pen
// strokes of 100 samples at 1920 x 1080), and of a one-note presentation of
// the same notes, exported by the real program, as a user runs it:
// `inkora --export-notes lesson.ikp --format pdf|png --out DIR`, the whole
// process timed. Counters: the output's size and the process's peak
// resident memory.
#include "uBenchPresentation.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace inkora;

QString gProject;     // 20 notes
QString gOneNote;     // 1 note
QString gOutFolder;

// Runs the program to its end; its peak resident memory in KiB, -1 when it failed.
long runProgram(const QStringList& args) {
  std::vector<std::string> words{INKORA_PROGRAM};
  for (const QString& a : args) words.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

qint64 folderSize(const QString& folder) {
  qint64 bytes = 0;
  for (QDirIterator it(folder, QDir::Files); it.hasNext();) bytes += QFileInfo(it.next()).size();
  return bytes;
}

void BM_ExportProcess(benchmark::State& state, const char* format, const QString* project) {
  long peak = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir out(gOutFolder + "/out-XXXXXX");
    state.ResumeTiming();
    const long kib = runProgram({"--export-notes", *project, "--format", format, "--out", out.path(), "--base", "lesson"});
    state.PauseTiming();
    if (kib < 0) {
      state.SkipWithError("inkora --export-notes failed");
      break;
    }
    peak = std::max(peak, kib);
    bytes = folderSize(out.path());
    state.ResumeTiming();
  }
  state.counters["out_MB"] = double(bytes) / 1e6;
  state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK_CAPTURE(BM_ExportProcess, pdf, "pdf", &gProject)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ExportProcess, png, "png", &gProject)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ExportProcess, png_one_note, "png", &gOneNote)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9)->DisplayAggregatesOnly(true);

}  // namespace

// Writes the presentations in a child process of its own. A spawned program
// starts with the peak resident size of the process that spawns it (the
// memory is shared until it runs), so the hundreds of megabytes that making
// them takes must never be this process's.
bool makePresentations(int argc, char** argv) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const auto& [path, notes] : {std::pair{gProject, 20}, std::pair{gOneNote, 1}}) {
      const TArchiveResult made = WriteBenchPresentation({notes, 1000, 100, 12345}, path);
      if (!made.Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(made.Message));
        _exit(1);
      }
    }
    _exit(0);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  gProject = folder.filePath("lesson.ikp");
  gOneNote = folder.filePath("one.ikp");
  gOutFolder = folder.path();
  std::fprintf(stderr, "Making the benchmark presentations (20 notes and 1 note x 1,000 strokes x 100 samples)...\n");
  if (!makePresentations(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
