/*
 * Reads and writes Config.ini by walking one constant table of setting lines. Builder functions
 * make each line; SetDefault, Read and Write switch on its kind and reach the TSettings field
 * through the line's member pointer. LoadConfig creates the default folders, loads the file when a
 * documents folder is known and reads every line through its range rule. SaveConfig loads the
 * existing file first so its other keys survive, writes every line, and reports a refused value or
 * a failed save as false.
 */
#include "model/uConfig.h"

#include "base/uIniFile.h"
#include "model/uTypes.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace inkora {
namespace {

// Window coordinates are kept inside what X11 can address, so that position
// arithmetic never overflows; placing the bar back on screen is start-up's job.
constexpr int32_t kCoordLimit = 32767;
// The upper end of AtLeast lines, so only Lo limits them.
constexpr int32_t kNoUpperEnd = std::numeric_limits<int32_t>::max();

constexpr int32_t kFloatingXFromRight = 239;
// With the 1024 width of TConfigLocation{} this gives 785; on load the result still passes through
// the Clamp of its line, so a width above 33006 gives 32767.
int32_t DefaultFloatingX(const TConfigLocation& where) {
  return where.ScreenWidth - kFloatingXFromRight;
}

// Builders for the table lines, one per kind.
constexpr TSettingDef Int(const char* section, const char* key, int32_t TSettings::*field,
                          int32_t def, TRangeRule rule, int32_t lo, int32_t hi) {
  // Fields not named here keep their member defaults: no location default, and Restored stays
  // true.
  return {.Section = section,
          .Key = key,
          .Kind = TSettingKind::Integer,
          .IntField = field,
          .Default = def,
          .Rule = rule,
          .Lo = lo,
          .Hi = hi};
}
constexpr TSettingDef Int(const char* section, const char* key, int32_t TSettings::*field,
                          int32_t (*def)(const TConfigLocation&), TRangeRule rule, int32_t lo,
                          int32_t hi) {
  // Default stays 0; IntDefault prefers IntDefaultAt whenever it is set.
  TSettingDef line = Int(section, key, field, 0, rule, lo, hi);
  line.IntDefaultAt = def;
  return line;
}
constexpr TSettingDef Flag(const char* section, const char* key, bool TSettings::*field, bool def) {
  // A bool default is kept in Default as 1 or 0.
  return {.Section = section,
          .Key = key,
          .Kind = TSettingKind::Bool,
          .BoolField = field,
          .Default = def ? 1 : 0};
}
constexpr TSettingDef Text(const char* section, const char* key, QString TSettings::*field,
                           QString (*def)(const TConfigLocation&) = nullptr) {
  // Without def the default is an empty string.
  return {.Section = section,
          .Key = key,
          .Kind = TSettingKind::String,
          .StringField = field,
          .StringDefaultAt = def};
}
constexpr TSettingDef List(const char* section, const char* key, QStringList TSettings::*field) {
  return {.Section = section, .Key = key, .Kind = TSettingKind::Gallery, .ListField = field};
}
constexpr TSettingDef Constant(const char* section, const char* key, int32_t value) {
  // No field pointer is set; the value is only written.
  return {.Section = section, .Key = key, .Kind = TSettingKind::Constant, .Default = value};
}
constexpr TSettingDef NotRestored(TSettingDef line) {
  line.Restored = false;
  return line;
}

using S = TSettings;
using enum TRangeRule;

// Every key in the order it is written.
constexpr TSettingDef kSettingsTable[] = {
    Int("Position", "FloatingX", &S::FloatingX, DefaultFloatingX, Clamp, -kCoordLimit, kCoordLimit),
    Int("Position", "FloatingY", &S::FloatingY, 27, Clamp, -kCoordLimit, kCoordLimit),
    Flag("Position", "UseDual", &S::UseDual, false),
    List("Gallery", "User", &S::GalleryFolders),
    Text("Folder", "DocFolder", &S::DocFolder, DefaultDocFolder),
    Text("Folder", "SaveNote", &S::SaveNote, DefaultSaveNoteFolder),
    Text("Record", "Folder", &S::RecFolder, DefaultRecFolder),
    Flag("Record", "Nameing", &S::Nameing, false),
    Text("Record", "Name", &S::RecName),
    Int("Record", "ContentsType", &S::ContentsType, 3, InRange, 0, 3),  // else: ask
    // Device and input indices: -1 is "none chosen", as the configuration
    // dialog stores it; the lists they index change between runs.
    Int("Record", "VideoDevice", &S::VideoDevice, 0, AtLeast, -1, kNoUpperEnd),
    Int("Record", "InputType", &S::InputType, 0, AtLeast, -1, kNoUpperEnd),
    Text("Record", "VideoProfile", &S::VideoProfile),
    Int("Record", "AudioDevice", &S::AudioDevice, 0, AtLeast, -1, kNoUpperEnd),
    Text("Record", "AudioProfile", &S::AudioProfile),
    Int("Record", "VideoPos", &S::VideoPos, 3, InRange, 0, 3),  // else: lower right
    // The ScreenCast portal's restore token of the last note recording in a
    // Wayland session: the screen the teacher chose is shared again without asking.
    Text("Record", "ScreenCastToken", &S::ScreenCastToken),
    // Spot and Warp settings are no longer used; their keys are still written.
    Constant("Spot", "Color", 0),
    Constant("Spot", "Trans", 0),
    Constant("Spot", "Size", 0),
    Constant("Warp", "Color", 0),
    Constant("Warp", "Trans", 0),
    Int("Note", "Color", &S::NoteColor, 15, InRange, 0, 15),  // else: white
    Text("Note", "LogoFile", &S::LogoFile),
    Int("Note", "LogoPos", &S::LogoPos, 9, InRange, 1, 9),  // else: lower right corner
    Int("Note", "LogoTrans", &S::LogoTrans, 255, Clamp, 0, 255),
    Text("Note", "BGFile", &S::BGFile),
    Int("Note", "BGTrans", &S::BGTrans, 255, Clamp, 0, 255),
    Int("Pen", "Color", &S::ColorIndex, 0, InRange, 0, int32_t(PaletteColors.size()) - 1),
    NotRestored(Int("Pen", "Width", &S::PenWidth, 1, AtLeast, 1, kNoUpperEnd)),
    Int("Pen", "FPenWidth1", &S::FPenWidth1, 1, Clamp, 1, 10),  // widths run 1..10
    Int("Pen", "FPenWidth2", &S::FPenWidth2, 3, Clamp, 1, 10),
    Int("Pen", "FPenWidth3", &S::FPenWidth3, 7, Clamp, 1, 10),
    Int("Pen", "FPenWidth4", &S::FPenWidth4, 10, Clamp, 1, 10),
    Flag("Option", "Eraser", &S::ConfirmEraser, true),
    Flag("Option", "Record", &S::ConfirmRecord, true),
    Flag("Option", "UsePenOnlyDrawing", &S::UsePenOnlyDrawing, false),
    // 0 stands for the floating bar; anything else outside 1..5 is the default
    // (floating) too.
    Int("Option", "ToolPos", &S::ToolbarPos, 5, InRange, 1, 5),
    Flag("Option", "RememberToolPos", &S::RememberToolPos, true),
    Flag("Option", "ShowImportMsg", &S::ShowImportMsg, true),
};

// Joins a name to the config folder, e.g. Config.ini under <documents>/Inkora 4.
QString Under(const TConfigLocation& where, const char* name) {
  return ConfigFolder(where) + u'/' + QLatin1StringView(name);
}

// Only space and tab count as blank; a line break or other white space stays in the entry.
bool IsGalleryBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Trims blanks from both ends: a space, a tab, "a" and a space give "a", and an all-blank entry
// gives an empty string.
QString TrimGalleryEntry(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsGalleryBlank(s[b])) ++b;
  while (e > b && IsGalleryBlank(s[e - 1])) --e;
  return s.sliced(b, e - b).toString();
}

// Sets the line's field to its default: for lines that are not restored, and
// for every line of a settings object just made.
void SetDefault(TSettings& s, const TSettingDef& d, const TConfigLocation& where) {
  switch (d.Kind) {
    // Here the location-dependent default is taken as it stands, without the line's range rule.
    case TSettingKind::Integer: s.*d.IntField = d.IntDefault(where); break;
    case TSettingKind::Bool: s.*d.BoolField = d.Default != 0; break;
    case TSettingKind::String: s.*d.StringField = d.StringDefault(where); break;
    case TSettingKind::Gallery: (s.*d.ListField).clear(); break;
    case TSettingKind::Constant: break;
  }
}

void Read(const TIniFile& ini, TSettings& s, const TSettingDef& d, const TConfigLocation& where) {
  // Whatever the file holds for such a line is ignored.
  if (!d.Restored) return SetDefault(s, d, where);
  const QString section = QLatin1StringView(d.Section), key = QLatin1StringView(d.Key);
  switch (d.Kind) {
    case TSettingKind::Integer:
      // The default handed to ReadInteger also passes through Checked, so an absent key and an
      // unusable value meet the same rule; see Checked for examples.
      s.*d.IntField = d.Checked(ini.ReadInteger(section, key, d.IntDefault(where)), where);
      break;
    case TSettingKind::Bool: s.*d.BoolField = ini.ReadBool(section, key, d.Default != 0); break;
    case TSettingKind::String:
      s.*d.StringField = ini.ReadString(section, key, d.StringDefault(where));
      break;
    case TSettingKind::Gallery:
      // An absent key reads as an empty string, which splits into no entries.
      s.*d.ListField = SplitGalleryFolders(ini.ReadString(section, key, QString()));
      break;
    case TSettingKind::Constant: break;
  }
}

// False when the value cannot be stored so that it reads back; the key then
// keeps its previous value.
bool Write(TIniFile& ini, const TSettings& s, const TSettingDef& d) {
  const QString section = QLatin1StringView(d.Section), key = QLatin1StringView(d.Key);
  switch (d.Kind) {
    case TSettingKind::Integer: return ini.WriteInteger(section, key, s.*d.IntField);
    case TSettingKind::Bool: return ini.WriteBool(section, key, s.*d.BoolField);
    case TSettingKind::String: return ini.WriteString(section, key, s.*d.StringField);
    case TSettingKind::Gallery:
      // The check comes first, so a list holding a ";" is never written and the key keeps its old
      // value.
      return GalleryFoldersStorable(s.*d.ListField) &&
             ini.WriteString(section, key, JoinGalleryFolders(s.*d.ListField));
    case TSettingKind::Constant: return ini.WriteInteger(section, key, d.Default);
  }
  // Only reached for a Kind value outside the enum.
  return false;
}

}  // namespace

int32_t TSettingDef::IntDefault(const TConfigLocation& where) const {
  // For a Bool line IntDefaultAt is never set, so this gives its 1 or 0.
  return IntDefaultAt ? IntDefaultAt(where) : Default;
}

QString TSettingDef::StringDefault(const TConfigLocation& where) const {
  // Without a documents folder there is nowhere for the default folders.
  return StringDefaultAt && !where.DocumentsFolder.isEmpty() ? StringDefaultAt(where) : QString();
}

// Worked cases: LogoTrans 300 with Clamp 0..255 gives 255; VideoPos 7 with InRange 0..3 gives its
// default 3; VideoDevice -5 with AtLeast -1 gives -1.
int32_t TSettingDef::Checked(int32_t value, const TConfigLocation& where) const {
  switch (Rule) {
    case TRangeRule::Clamp: return std::clamp(value, Lo, Hi);
    case TRangeRule::InRange: return value >= Lo && value <= Hi ? value : IntDefault(where);
    case TRangeRule::AtLeast: return std::max(value, Lo);
  }
  return value;
}

std::span<const TSettingDef> SettingsTable() { return kSettingsTable; }

TSettings::TSettings() {
  // An empty location leaves every folder default empty and FloatingX at 1024 - 239 = 785.
  for (const TSettingDef& d : SettingsTable()) SetDefault(*this, d, TConfigLocation{});
}

TConfigLocation DefaultConfigLocation() {
  TConfigLocation where;
  where.DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Without a documents location the home folder is used instead, so the folders are rooted there.
  if (where.DocumentsFolder.isEmpty()) where.DocumentsFolder = QDir::homePath();
  // Without a GUI application or a primary screen, ScreenWidth stays 1024.
  if (qGuiApp && QGuiApplication::primaryScreen())
    where.ScreenWidth = QGuiApplication::primaryScreen()->geometry().width();
  return where;
}

QString ConfigFolder(const TConfigLocation& where) {
  QString docs = where.DocumentsFolder;
  while (docs.endsWith(u'/')) docs.chop(1);
  return docs + QStringLiteral("/Inkora 4");
}

QString ConfigFilePath(const TConfigLocation& where) { return Under(where, "Config.ini"); }
QString DefaultDocFolder(const TConfigLocation& where) { return Under(where, "Inkora Prj"); }
QString DefaultSaveNoteFolder(const TConfigLocation& where) { return Under(where, "Saved Notes"); }
QString DefaultRecFolder(const TConfigLocation& where) { return Under(where, "Inkora Contents"); }

QStringList SplitGalleryFolders(const QString& value) {
  QStringList folders;
  // "a; ;b ;" gives [a, b]: each part is trimmed and empty ones are dropped.
  for (QStringView part : QStringView(value).split(u';')) {
    QString entry = TrimGalleryEntry(part);
    if (!entry.isEmpty()) folders.append(std::move(entry));
  }
  return folders;
}

QString JoinGalleryFolders(const QStringList& folders) {
  // Blank entries are dropped but kept ones are written untrimmed; reading them back trims them,
  // so [" a", "", "b"] is written as " a;b" and reads as [a, b].
  QStringList kept;
  for (const QString& f : folders)
    if (!TrimGalleryEntry(f).isEmpty()) kept.append(f);
  return kept.join(u';');
}

bool GalleryFoldersStorable(const QStringList& folders) {
  // An entry holding ";" would split into two on reading, so it makes the whole list unstorable.
  return std::none_of(folders.begin(), folders.end(),
                      [](const QString& f) { return f.contains(u';'); });
}

void LoadConfig(TSettings& s, const TConfigLocation& where) {
  TIniFile ini;
  // Without a documents folder nothing is created or loaded, and the empty file gives every line
  // its default.
  if (!where.DocumentsFolder.isEmpty()) {
    for (const QString& folder :
         {DefaultDocFolder(where), DefaultSaveNoteFolder(where), DefaultRecFolder(where)})
      QDir().mkpath(folder);
    ini.Load(ConfigFilePath(where));  // missing or unreadable: every default
  }
  for (const TSettingDef& d : SettingsTable()) Read(ini, s, d, where);
}

void LoadConfig(TSettings& settings) { LoadConfig(settings, DefaultConfigLocation()); }

bool SaveConfig(const TSettings& s, const TConfigLocation& where) {
  // No documents folder means no path, so nothing is written.
  if (where.DocumentsFolder.isEmpty()) return false;
  const QString path = ConfigFilePath(where);
  TIniFile ini;
  // A file that exists but cannot be read is not replaced: its other
  // sections would be lost.
  if (ini.Load(path) == TIniFile::TLoadResult::Failed) return false;

  bool stored = true;
  // The &= keeps going after a refused value, so every other key is still written.
  for (const TSettingDef& d : SettingsTable()) stored &= Write(ini, s, d);
  // Save runs even when some value was refused; its result and the refusals together decide the
  // return.
  return ini.Save(path) && stored;
}

bool SaveConfig(const TSettings& settings) { return SaveConfig(settings, DefaultConfigLocation()); }

}  // namespace inkora
