/*
 * Reads and writes the player's INI file directly on every call, with no cached state. Recent
 * files sit in numbered slots 1..kMaxFiles as Path, Stamp and Position keys, latest first. A
 * position counts only while the file's size and modification time still match its stamp. Each
 * setter loads the whole file, changes its keys and saves it all back, so other keys survive.
 */
#include "engine/replay/uPlayerMemory.h"

#include "base/uIniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace inkora {

namespace {

const QString kRecent = QStringLiteral("Recent");
const QString kPlayer = QStringLiteral("Player");

// The file as it is now: "size:mtime-ms", empty when it does not exist.
QString stampOf(const QFileInfo& info) {
  if (!info.isFile()) return {};
  // For example, a 2048-byte file yields "2048:" followed by its modification time in milliseconds
  // since the epoch.
  return QString::number(info.size()) + ':' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

struct TEntry {
  QString Path;
  QString Stamp;
  int64_t Position = 0;
};

// The remembered files, latest first.
std::vector<TEntry> readEntries(const TIniFile& ini) {
  std::vector<TEntry> entries;
  for (int i = 1; i <= TPlayerMemory::kMaxFiles; ++i) {
    const QString n = QString::number(i);
    TEntry e{ini.ReadString(kRecent, "Path" + n, {}), ini.ReadString(kRecent, "Stamp" + n, {}), 0};
    bool ok = false;
    e.Position = ini.ReadString(kRecent, "Position" + n, {}).toLongLong(&ok);
    // A slot with an empty path, or with a position that is not a non-negative number, is skipped.
    // Later slots then move up, so gaps vanish from the list.
    if (!e.Path.isEmpty() && ok && e.Position >= 0) entries.push_back(e);
  }
  return entries;
}

TIniFile load(const QString& path) {
  TIniFile ini;
  ini.Load(path);
  return ini;
}

}  // namespace

TPlayerMemory::TPlayerMemory(QString path) : FPath(std::move(path)) {}

QString TPlayerMemory::PlayerIniPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Inkora/Player.ini";
}

int64_t TPlayerMemory::Position(const QString& file) const {
  const QFileInfo info(file);
  const QString path = info.absoluteFilePath(), stamp = stampOf(info);
  // A file that does not exist has no stamp, so it never has a remembered position.
  if (stamp.isEmpty()) return -1;
  for (const TEntry& e : readEntries(load(FPath)))
    if (e.Path == path) return e.Stamp == stamp ? e.Position : -1;
  return -1;
}

bool TPlayerMemory::SetPosition(const QString& file, int64_t position) {
  const QFileInfo info(file);
  const QString stamp = stampOf(info);
  if (stamp.isEmpty()) return false;
  TIniFile ini = load(FPath);
  std::vector<TEntry> entries = readEntries(ini);
  // The old slot count is kept so that every slot written before is rewritten below. At least one
  // slot is kept, because the new entry always fills slot 1.
  const size_t slots = std::max(entries.size(), size_t(1));
  const QString path = info.absoluteFilePath();
  std::erase_if(entries, [&](const TEntry& e) { return e.Path == path; });
  // The file moves to the front wherever it was: with A, B, C remembered, saving B gives B, A, C.
  // A 51st file pushes out the oldest.
  entries.insert(entries.begin(), {path, stamp, std::max<int64_t>(0, position)});
  if (entries.size() > size_t(kMaxFiles)) entries.resize(size_t(kMaxFiles));
  // Slots written before and not needed now are emptied (read as absent).
  for (int i = 1; i <= int(std::max(slots, entries.size())); ++i) {
    const QString n = QString::number(i);
    const bool has = size_t(i) <= entries.size();
    const TEntry e = has ? entries[size_t(i - 1)] : TEntry{};
    // Only a failed write of a real entry fails the call. Slots being emptied are written blank,
    // and readEntries then reads them as absent.
    if (!ini.WriteString(kRecent, "Path" + n, e.Path) && has) return false;
    ini.WriteString(kRecent, "Stamp" + n, e.Stamp);
    ini.WriteString(kRecent, "Position" + n, has ? QString::number(e.Position) : QString());
  }
  // The Inkora folder may not exist yet on a first run.
  if (!QDir().mkpath(QFileInfo(FPath).absolutePath())) return false;
  return ini.Save(FPath);
}

int TPlayerMemory::Volume() const { return std::clamp(load(FPath).ReadInteger(kPlayer, "Volume", 100), 0, 100); }

TVideoPlace TPlayerMemory::VideoPlace() const {
  // Only a stored 1 gives Beside. A missing or any other value gives Corner.
  return load(FPath).ReadInteger(kPlayer, "VideoPlace", 0) == 1 ? TVideoPlace::Beside : TVideoPlace::Corner;
}

bool TPlayerMemory::NotesListShown() const { return load(FPath).ReadBool(kPlayer, "NotesList", true); }

namespace {
bool writeInteger(const QString& path, const QString& key, int32_t value) {
  // Loading first keeps every other key in the file, since Save writes the whole INI.
  TIniFile ini = load(path);
  if (!ini.WriteInteger(kPlayer, key, value)) return false;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  return ini.Save(path);
}
}  // namespace

bool TPlayerMemory::SetVolume(int volume) { return writeInteger(FPath, "Volume", std::clamp(volume, 0, 100)); }

bool TPlayerMemory::SetVideoPlace(TVideoPlace place) { return writeInteger(FPath, "VideoPlace", int32_t(place)); }

bool TPlayerMemory::SetNotesListShown(bool shown) { return writeInteger(FPath, "NotesList", shown ? 1 : 0); }

}  // namespace inkora
