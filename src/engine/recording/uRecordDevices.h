// What the recording settings choose from: the capture devices of the
// machine (read once when the board first shows and kept while it runs), the
// encoding profiles in the profile folders beside the program, and whether
// recording can start at all on this installation.
#pragma once

#include "engine/ports/uCaptureGraph.h"

#include <QString>
#include <QStringList>

namespace inkora {

// Folders of the encoding profiles beside the program.
inline constexpr const char* kAudioProfileFolder = "Audio Profiles";
inline constexpr const char* kVideoProfileFolder = "Video Profiles";

class TRecordDevices {
 public:
  // Reads both device lists from graph the first time; later calls keep
  // what was read (the lists are never refreshed while the board runs).
  void Fill(ICaptureGraph& graph);
  bool Filled() const { return FFilled; }
  // Friendly names in enumeration order: the index is what [Record]
  // AudioDevice and VideoDevice store.
  const QStringList& AudioDevices() const { return FAudio; }
  const QStringList& VideoDevices() const { return FVideo; }

 private:
  bool FFilled = false;
  QStringList FAudio, FVideo;
};

// The profiles of one folder and the one a stored name selects.
struct TProfileList {
  QStringList Names;  // the "*.prx" file names of the folder, sorted
  int Index = -1;     // -1: none selected
};

// The "*.prx" files in programFolder/folderName. Index: -1 when there are
// none; 0 when storedName is empty; else the first name equal to storedName
// (case-sensitive), or -1 when it is gone.
TProfileList ListProfiles(const QString& programFolder, const QString& folderName, const QString& storedName);

// Path of a profile file beside the program.
QString ProfilePath(const QString& programFolder, const QString& folderName, const QString& name);

// The lecture player is installed: its program "inkora-player" beside this
// program or on the PATH.
bool HasPlayer(const QString& programFolder);

}  // namespace inkora
