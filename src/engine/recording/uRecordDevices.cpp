/*
 * Gathers what the recording settings choose from. Fill reads the audio and video device names
 * from a capture graph once. ListProfiles and ProfilePath build the same programFolder/folderName
 * path to list profile files and to name one. HasPlayer looks for the player beside the program
 * first, then on the PATH.
 */
#include "engine/recording/uRecordDevices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace inkora {

void TRecordDevices::Fill(ICaptureGraph& graph) {
  if (FFilled) return;
  FAudio = graph.ListDevices(TCaptureCategory::Audio);
  FVideo = graph.ListDevices(TCaptureCategory::Video);
  FFilled = true;
}

TProfileList ListProfiles(const QString& programFolder, const QString& folderName, const QString& storedName) {
  TProfileList r;
  const QDir dir(programFolder + QLatin1Char('/') + folderName);
  // Any file ending ".prx" (case as the file system has it), hidden or not.
  r.Names = dir.entryList({QStringLiteral("*.prx")}, QDir::Files | QDir::Hidden | QDir::System,
                          QDir::Name | QDir::IgnoreCase);
  if (r.Names.isEmpty()) return r;
  // indexOf gives -1 when the stored profile is gone. For example, a stored "b.prx" among
  // {"a.prx", "b.prx"} selects 1.
  r.Index = storedName.isEmpty() ? 0 : int(r.Names.indexOf(storedName));
  return r;
}

QString ProfilePath(const QString& programFolder, const QString& folderName, const QString& name) {
  return programFolder + QLatin1Char('/') + folderName + QLatin1Char('/') + name;
}

bool HasPlayer(const QString& programFolder) {
  const QString beside = programFolder + QStringLiteral("/inkora-player");
  const QFileInfo f(beside);
  if (f.isFile() && f.isExecutable()) return true;
  return !QStandardPaths::findExecutable(QStringLiteral("inkora-player")).isEmpty();
}

}  // namespace inkora
