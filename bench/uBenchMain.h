// The main of a benchmark program: Qt on the offscreen platform unless told
// otherwise, then every benchmark asked for on the command line.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// App is QApplication for benchmarks that build widgets.
template <class App = QGuiApplication>
int RunBenchmarks(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
