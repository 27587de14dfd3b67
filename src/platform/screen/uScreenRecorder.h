// The screen recorder port on our recorder library (libRecScreen.so), loaded
// at run time with QLibrary: the board offers note recording only when the
// library is there.
//
// The library is looked for by the name "RecScreen" in the program's folder,
// then in the installed program and library folders. StartEnc and EndEnc are
// resolved when it loads (each nil when missing); its helpers (why a start
// failed, the missing GStreamer elements, the ScreenCast portal's restore
// token, the parent window of the portal's chooser) are used when present.
// The portal's newest restore token is kept in the settings, so the teacher
// chooses the screen once. A recording still running when the recorder goes
// is finished first, so the file plays; then the library is freed.
#pragma once

#include "engine/ports/uScreenRecorder.h"
#include "model/uSettings.h"

#include <QLibrary>
#include <QStringList>

namespace inkora {

class TScreenRecorder final : public IScreenRecorder {
 public:
  // The folders the library is looked for in, in order.
  static QStringList DefaultFolders();

  explicit TScreenRecorder(TSettings& settings, QStringList folders = DefaultFolders());
  ~TScreenRecorder() override;
  TScreenRecorder(const TScreenRecorder&) = delete;
  TScreenRecorder& operator=(const TScreenRecorder&) = delete;

  // Loads the library from the first folder that has one; once.
  void Load();
  // The file the library was loaded from; empty when none.
  QString LibraryFile() const { return FLoaded ? FLibrary.fileName() : QString(); }

  bool Loaded() const override { return FStartEnc && FEndEnc; }
  bool EncoderInstalled() override;
  bool StartEnc(const QString& path) override;
  void EndEnc() override;
  QString LastError() const override { return FLastError; }

  // The library's helpers, resolved when present.
  struct THelpers {
    const char* (*LastError)() = nullptr;
    int (*LastFailure)() = nullptr;
    const char* (*MissingElements)() = nullptr;
    void (*SetRestoreToken)(const char*) = nullptr;
    const char* (*RestoreToken)() = nullptr;
    void (*SetParentWindow)(const char*) = nullptr;
  };

 private:
  TSettings& FSettings;
  QStringList FFolders;
  QLibrary FLibrary;
  bool FTried = false, FLoaded = false;
  unsigned char (*FStartEnc)(const char*, int) = nullptr;
  void (*FEndEnc)() = nullptr;
  THelpers FHelpers;
  bool FRunning = false;
  QString FLastError;
};

}  // namespace inkora
