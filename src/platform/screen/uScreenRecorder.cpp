/*
 * Loads the recorder library at run time and wraps its start and stop calls, turning the library's
 * failure codes into messages. Until Load finds the library and resolves both StartEnc and EndEnc,
 * Loaded is false and StartEnc fails at once. Each start passes the saved restore token and the
 * parent window in, then saves back any newer token, and FRunning marks a recording the destructor
 * must end before unloading.
 */
#include "platform/screen/uScreenRecorder.h"

#include "base/uLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>

namespace inkora {

namespace {

// Why a start failed, as the library numbers it.
enum TFailure : int {
  // These values must match what RecScreenLastFailure returns; only some get their own message in
  // StartEnc.
  kFailNone = 0,
  kFailFile = 1,
  kFailGraph = 2,
  kFailNoPortal = 3,
  kFailRefused = 4,
  kFailPortal = 5,
  kFailMissing = 6,
  kFailRunning = 7,
};

// "x11:<hex id>" of the window the person works in, for the portal's
// chooser to sit over; empty when there is none or it is not an X window.
QByteArray parentWindow() {
  // Off xcb there is no X window id to give, so the portal gets an empty string.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  QWindow* w = QGuiApplication::focusWindow();
  if (!w)
    for (QWindow* top : QGuiApplication::topLevelWindows())
      if (top->isVisible()) {
        w = top;
        break;
      }
  if (!w) return {};
  // The id in lowercase hex without prefix, e.g. window 0x3a00007 gives x11:3a00007.
  return "x11:" + QByteArray::number(qulonglong(w->winId()), 16);
}

template <typename F>
F resolve(QLibrary& lib, const char* name) {
  // QLibrary::resolve gives null for a missing symbol, so each pointer stays null when its
  // function is absent.
  return reinterpret_cast<F>(lib.resolve(name));
}

}  // namespace

QStringList TScreenRecorder::DefaultFolders() {
  QStringList folders = {QCoreApplication::applicationDirPath()};
  for (const QString& f : {QStringLiteral(INKORA_INSTALLED_PROGDIR), QStringLiteral(INKORA_INSTALLED_LIBDIR)})
    if (!folders.contains(f)) folders << f;
  return folders;
}

TScreenRecorder::TScreenRecorder(TSettings& settings, QStringList folders)
    : FSettings(settings), FFolders(std::move(folders)) {}

TScreenRecorder::~TScreenRecorder() {
  // EndEnc is library code, so it must run before unload.
  if (FRunning) EndEnc();
  if (FLoaded) FLibrary.unload();
}

void TScreenRecorder::Load() {
  // FTried makes a failed search final too: later calls return without trying the folders again.
  if (FTried) return;
  FTried = true;
  for (const QString& folder : FFolders) {
    if (folder.isEmpty()) continue;
    FLibrary.setFileName(QDir(folder).filePath(QStringLiteral("RecScreen")));
    if (FLibrary.load()) {
      FLoaded = true;
      break;
    }
  }
  if (!FLoaded) return;
  FStartEnc = resolve<unsigned char (*)(const char*, int)>(FLibrary, "StartEnc");
  FEndEnc = resolve<void (*)()>(FLibrary, "EndEnc");
  FHelpers.LastError = resolve<const char* (*)()>(FLibrary, "RecScreenLastError");
  FHelpers.LastFailure = resolve<int (*)()>(FLibrary, "RecScreenLastFailure");
  FHelpers.MissingElements = resolve<const char* (*)()>(FLibrary, "RecScreenMissingElements");
  FHelpers.SetRestoreToken = resolve<void (*)(const char*)>(FLibrary, "RecScreenSetRestoreToken");
  FHelpers.RestoreToken = resolve<const char* (*)()>(FLibrary, "RecScreenRestoreToken");
  FHelpers.SetParentWindow = resolve<void (*)(const char*)>(FLibrary, "RecScreenSetParentWindow");
}

bool TScreenRecorder::EncoderInstalled() {
  if (!Loaded()) return false;
  // A library without the check finds out at the start.
  if (!FHelpers.MissingElements) return true;
  // A null or empty list of missing elements means the encoder has everything it needs.
  const char* missing = FHelpers.MissingElements();
  return !missing || !*missing;
}

bool TScreenRecorder::StartEnc(const QString& path) {
  FLastError.clear();
  if (!Loaded()) return false;
  if (FHelpers.SetRestoreToken) FHelpers.SetRestoreToken(FSettings.ScreenCastToken.toUtf8().constData());
  if (FHelpers.SetParentWindow) FHelpers.SetParentWindow(parentWindow().constData());
  // The path in the file system's encoding, so any name the person chose works.
  const bool started = FStartEnc(QFile::encodeName(path).constData(), 0) != 0;
  // The token is read back whether or not the start worked, and an empty one keeps the saved
  // token.
  if (FHelpers.RestoreToken) {
    const QString token = QString::fromUtf8(FHelpers.RestoreToken());
    if (!token.isEmpty()) FSettings.ScreenCastToken = token;
  }
  if (started) {
    FRunning = true;
    return true;
  }
  const QString detail = FHelpers.LastError ? QString::fromUtf8(FHelpers.LastError()) : QString();
  // Without RecScreenLastFailure the failure counts as kFailGraph and gets the generic message.
  switch (FHelpers.LastFailure ? FHelpers.LastFailure() : kFailGraph) {
    case kFailNoPortal:
      FLastError = Str(kInkoraNoScreenCastPortal);
      break;
    case kFailRefused:
      FLastError = Str(kInkoraScreenShareDeclined);
      break;
    case kFailFile:
      FLastError = Str(kInkoraScreenVideoNotWritable).arg(QDir::toNativeSeparators(path), detail);
      break;
    case kFailMissing:
      FLastError = Str(kInkoraScreenRecorderIncomplete).arg(detail);
      break;
    // kFailGraph, kFailPortal, kFailRunning and unknown codes all land here.
    default:
      FLastError = Str(kInkoraScreenRecordingFailed).arg(detail);
      break;
  }
  return false;
}

void TScreenRecorder::EndEnc() {
  if (!FEndEnc) return;
  FEndEnc();
  FRunning = false;
}

}  // namespace inkora
