// Config.ini: every persistent setting, read once at start-up into the
// settings and written once at exit.
//
// The file lives in "<documents>/Inkora 4/Config.ini"; the folders offered for
// projects, saved notes and recordings default to "Inkora Prj", "Saved Notes"
// and "Inkora Contents" beside it. A missing file gives every default; odd
// values give the default or are clamped, key by key.
//
// Every key is one line of the settings table (SettingsTable()): its section,
// key, kind, the field of TSettings it fills, its default and the rule for odd
// values. LoadConfig and SaveConfig only walk that table, and anything else
// that edits settings (the configuration dialog) reads the same lines.
#pragma once

#include "model/uSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <span>

namespace inkora {

// Where the configuration lives and what its screen-dependent default needs.
// Tests give their own folder; the program uses DefaultConfigLocation(). A
// default-made TSettings takes its defaults for TConfigLocation{}.
struct TConfigLocation {
  QString DocumentsFolder;     // the user's documents folder; empty: none known
  int32_t ScreenWidth = 1024;  // primary screen width: FloatingX defaults to it − 239
};

// The documents folder from QStandardPaths and the primary screen's width.
TConfigLocation DefaultConfigLocation();

QString ConfigFolder(const TConfigLocation& where);           // <documents>/Inkora 4
QString ConfigFilePath(const TConfigLocation& where);         // <documents>/Inkora 4/Config.ini
QString DefaultDocFolder(const TConfigLocation& where);       // .../Inkora 4/Inkora Prj
QString DefaultSaveNoteFolder(const TConfigLocation& where);  // .../Inkora 4/Saved Notes
QString DefaultRecFolder(const TConfigLocation& where);       // .../Inkora 4/Inkora Contents

// How a table line's value is stored, and which of its field pointers is set.
enum class TSettingKind : uint8_t {
  Integer,   // IntField; written in decimal, read through Rule, Lo and Hi
  Bool,      // BoolField; written 1 or 0, any non-zero integer reads as true
  String,    // StringField; taken as it stands
  Gallery,   // ListField; one value, entries joined by ";" (SplitGalleryFolders)
  Constant,  // no field: Default is written, nothing is read (keys other readers expect)
};

// What an Integer line makes of a stored value outside Lo..Hi. A value that is
// not a 32-bit decimal integer (text, "1.5", 99999999999) reads as the default
// before the rule is applied.
enum class TRangeRule : uint8_t {
  Clamp,    // the nearer end of the range
  InRange,  // the default: outside the range there is no sensible neighbour
            // (positions, palette indices, codes)
  AtLeast,  // below Lo reads as Lo; Hi is the largest int32_t (indices into
            // lists that change between runs are checked where they are used)
};

// One line of the settings table: one key of Config.ini.
struct TSettingDef {
  const char* Section;  // INI section and key; names compare case-insensitively
  const char* Key;
  TSettingKind Kind;

  // The field the key fills: the one pointer that matches Kind, none for Constant.
  int32_t TSettings::*IntField = nullptr;
  bool TSettings::*BoolField = nullptr;
  QString TSettings::*StringField = nullptr;
  QStringList TSettings::*ListField = nullptr;

  // Integer: the default; Bool: 1 (true) or 0 (false); Constant: the value
  // written. Unused for String and Gallery (a Gallery defaults to no entries).
  int32_t Default = 0;
  // When set, the default of an Integer line (replacing Default) or of a String
  // line (else empty) computed from the location: FloatingX and the folders.
  int32_t (*IntDefaultAt)(const TConfigLocation&) = nullptr;
  QString (*StringDefaultAt)(const TConfigLocation&) = nullptr;

  // Integer lines: the range and what a stored value outside it reads as. The
  // default lies inside the range; a computed one (FloatingX on a very wide
  // screen) is clamped like a stored value.
  TRangeRule Rule = TRangeRule::Clamp;
  int32_t Lo = std::numeric_limits<int32_t>::min();
  int32_t Hi = std::numeric_limits<int32_t>::max();

  // False: the field is written at exit but loading sets it to its default
  // instead of reading it (Pen/Width: the pen starts 1 wide).
  bool Restored = true;

  // The default of an Integer or Bool line (Bool: 1 or 0), the written value of a Constant.
  int32_t IntDefault(const TConfigLocation& where) const;
  // The default of a String line; empty without a documents folder.
  QString StringDefault(const TConfigLocation& where) const;
  // What the stored integer value reads as on an Integer line (Rule applied).
  int32_t Checked(int32_t value, const TConfigLocation& where) const;
};

// Every key of Config.ini, in the order SaveConfig writes them; each
// section/key pair occurs once and each field of TSettings at most once.
std::span<const TSettingDef> SettingsTable();

// Creates the three default folders when they are missing, then reads every
// key of the table into the settings (the default for each absent or unusable
// one); lines that are not restored get their default. Folder creation
// failures are ignored; folders read from the file are not checked.
void LoadConfig(TSettings& settings, const TConfigLocation& where);
void LoadConfig(TSettings& settings);

// Writes every key of the table, keeping whatever else the file holds. False
// when the file could not be written (the program ignores it; the previous
// file is then untouched), or when a value could not be stored so that it reads
// back (a path with a line break, a gallery entry with a ";"): the file keeps
// that key's previous value, the others are written. A file that exists but
// cannot be read is not replaced, and the folder is not created here.
bool SaveConfig(const TSettings& settings, const TConfigLocation& where);
bool SaveConfig(const TSettings& settings);

// [Gallery] User: entries separated by ";", blanks around an entry and empty
// entries ignored; written joined by ";" without a trailing one. An entry that
// holds a ";" cannot be stored (GalleryFoldersStorable is then false).
QStringList SplitGalleryFolders(const QString& value);
QString JoinGalleryFolders(const QStringList& folders);
bool GalleryFoldersStorable(const QStringList& folders);

}  // namespace inkora
