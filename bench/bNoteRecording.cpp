// A note recording of a 1920x1080 screen with the microphone, as the board
// makes one through the recorder library.
//
// Needs an X server (DISPLAY), for instance
//   Xvfb :92 -screen 0 1920x1080x24 -nolisten tcp & DISPLAY=:92 inkora_bench_note_recording
// The screen is kept busy like a lesson's: a child process of this program
// writes strokes over a full-screen window and turns to a new page every two
// seconds. The microphone is the null input of a sound server of the
// benchmark's own.
//
// BM_NoteRecording1920x1080: one 60-second recording (INKORA_BENCH_REC_SECONDS
// changes the length). Counters: cpu_share_one_core (this process's CPU time
// over wall time from the start to the finished file, getrusage; 1.0 = one
// core busy), frames_expected (10 per second from the moment StartEnc
// returned to EndEnc), frames_encoded (frames that reached the file),
// frames_dropped (expected minus encoded, never below 0), file_mbytes, and,
// when INKORA_BENCH_XSERVER_PID names the X server's process,
// xserver_cpu_share (its CPU time over the same wall time: grabbing the
// screen costs the server too).
#include "platform/screen/uScreenRecorder.h"

#include "../tests/support/privatePulse.h"

#include <benchmark/benchmark.h>

#include "uBenchMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using namespace inkora;

double processSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of another process from /proc; negative when unknown.
double processSecondsOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // Fields after the command's closing parenthesis; utime and stime are the
  // 14th and 15th of the line.
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 13) return -1;
  return double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

int recordingSeconds() {
  bool ok = false;
  const int s = qEnvironmentVariableIntValue("INKORA_BENCH_REC_SECONDS", &ok);
  return ok && s > 0 ? s : 60;
}

// The child that keeps the screen busy: strokes written over a full-screen
// window, a new page every two seconds.
int paintScreen() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const int s = DefaultScreen(dpy);
  const int w = DisplayWidth(dpy, s), h = DisplayHeight(dpy, s);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(dpy, s);
  const Window win = XCreateWindow(dpy, RootWindow(dpy, s), 0, 0, unsigned(w), unsigned(h), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(dpy, win);
  const GC gc = XCreateGC(dpy, win, 0, nullptr);
  XSetLineAttributes(dpy, gc, 3, LineSolid, CapRound, JoinRound);
  const unsigned long inks[] = {0x000000, 0xc00000, 0x0000c0, 0x008000};
  unsigned long pages[] = {0xffffff, 0x1e3c28, 0xfffbe8};
  int x = 100, y = 100, step = 0;
  for (int tick = 0;; ++tick) {
    if (tick % 100 == 0) {  // every two seconds
      XSetWindowBackground(dpy, win, pages[(tick / 100) % 3]);
      XClearWindow(dpy, win);
      x = 100;
      y = 100;
    }
    XSetForeground(dpy, gc, inks[(tick / 25) % 4]);
    // Handwriting: short strokes along lines of text.
    const int nx = x + 6 + (step * 7) % 11, ny = y + ((step * 13) % 21) - 10;
    XDrawLine(dpy, win, gc, x, y, nx, ny);
    x = nx;
    ++step;
    if (x > w - 100) {
      x = 100;
      y = y + 60 > h - 100 ? 100 : y + 60;
    }
    XFlush(dpy);
    usleep(20000);
  }
}

void BM_NoteRecording1920x1080(benchmark::State& state) {
  const int seconds = recordingSeconds();
  for (auto _ : state) {
    test::TPrivatePulse pulse;
    if (!pulse.error().isEmpty()) {
      state.SkipWithError(pulse.error().toStdString().c_str());
      return;
    }
    QProcess painter;
    painter.start(QCoreApplication::applicationFilePath(), {"--paint-screen"});
    if (!painter.waitForStarted()) {
      state.SkipWithError("the screen painter did not start");
      return;
    }
    QTemporaryDir dir;
    TSettings settings;
    TScreenRecorder recorder(settings, {QStringLiteral(INKORA_RECSCREEN_DIR)});
    recorder.Load();
    const auto frames =
        reinterpret_cast<long long (*)()>(QLibrary(recorder.LibraryFile()).resolve("RecScreenFramesEncoded"));
    if (!recorder.Loaded() || !frames) {
      state.SkipWithError("the recorder library is missing");
      return;
    }
    const QString file = dir.filePath("lesson.wmv");
    const qint64 xserver = qEnvironmentVariableIntValue("INKORA_BENCH_XSERVER_PID");
    const double x0 = processSecondsOf(xserver);
    const double cpu0 = processSeconds();
    QElapsedTimer wall;
    wall.start();
    if (!recorder.StartEnc(file)) {
      state.SkipWithError(recorder.LastError().toStdString().c_str());
      return;
    }
    // Frames are due from the moment the recording runs.
    QElapsedTimer running;
    running.start();
    // The interface thread as during a note recording: the clock ticks
    // every 100 ms.
    const QDeadlineTimer end(std::chrono::seconds{seconds});
    while (!end.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
      QThread::msleep(100);
    }
    const double recorded = double(running.nsecsElapsed()) * 1e-9;
    recorder.EndEnc();
    const double cpu = processSeconds() - cpu0;
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double x1 = processSecondsOf(xserver);
    painter.kill();
    painter.waitForFinished();

    const double expected = recorded * 10.0;
    const double encoded = double(frames());
    state.SetIterationTime(elapsed);
    state.counters["cpu_share_one_core"] = cpu / elapsed;
    state.counters["frames_expected"] = expected;
    state.counters["frames_encoded"] = encoded;
    state.counters["frames_dropped"] = std::max(0.0, expected - encoded);
    state.counters["file_mbytes"] = double(QFileInfo(file).size()) / 1e6;
    if (x0 >= 0 && x1 >= 0) state.counters["xserver_cpu_share"] = (x1 - x0) / elapsed;
  }
}
BENCHMARK(BM_NoteRecording1920x1080)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--paint-screen") == 0) return paintScreen();
  return RunBenchmarks(argc, argv);
}
