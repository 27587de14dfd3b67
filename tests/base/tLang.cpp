/*
 * Tests the language layer: the built-in table of text entries and their English defaults, how a
 * language identifier maps to a language file, abbreviation, font and Qt translation module, how
 * TLang lays a .lng file over the defaults, and what the shipped language files contain. Most
 * tests first give TLang a program path with SetProgramFile, then call LoadStrings or
 * SelectLanguage, and only then read results through Text, InFile, LangId and ModuleFile. Language
 * files sit in a Language folder beside that path, and modules sit beside it as the program name
 * plus an abbreviation. The checker helpers TranslationFaults, FrenchSpacingFaults and
 * ConventionFaults are first tested on made-up texts, and then the parameterized suites run them
 * over the shipped files.
 */
#include "base/uLang.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace inkora {
namespace {

// The magic number of a Qt catalogue: on its own, a valid catalogue without
// messages.
const QByteArray kEmptyCatalogue = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");

// Parent folders are created first, so a path like Language/French.lng works in a fresh temporary
// folder. Because the helper returns void, ASSERT_TRUE only leaves this helper and does not stop
// the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// A missing or unreadable file gives an empty array, so a comparison with the expected content
// fails instead of this helper failing.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder of the test's own: "<tmp>/inkora", "<tmp>/Language".
struct ProgramDir {
  // Deleted with its contents when the ProgramDir goes out of scope, so each table row that
  // declares one gets a fresh folder.
  QTemporaryDir tmp;
  // Nothing is ever created at this path; tests only write the Language folder and module files
  // such as inkora.KOR beside it.
  QString Program() const { return tmp.path() + "/inkora"; }
  QString Path(const QString& name) const { return tmp.path() + '/' + name; }
};

// Identifiers are compared in lower case, so two entries whose sections differ only by case count
// as duplicates, which matches the case-insensitive section lookup tested below. The count is
// fixed at 492, so adding or removing an entry means changing this test too.
TEST(LangTable, EntriesAreUniqueAndOnlyTheListedOnesLackADefault) {
  const QSet<QString> withoutDefault = {"Messages/134", "Messages/144", "Config/372",
                                        "Config/373", "Config/374"};
  QSet<QString> seen, foundWithout;
  for (const TLangEntry& e : LangEntries()) {
    const QString id = QString("%1/%2").arg(e.Section).arg(e.Key);
    EXPECT_FALSE(seen.contains(id.toLower())) << "twice: " << id.toStdString();
    seen.insert(id.toLower());
    if (!e.HasDefault) {
      foundWithout.insert(id);
      // An entry without a default must still carry an empty string rather than null, otherwise
      // EXPECT_STREQ fails.
      EXPECT_STREQ(e.Default, "") << id.toStdString();
    } else {
      EXPECT_STRNE(e.Default, "") << id.toStdString();
    }
  }
  // The sets are compared both ways: an unlisted entry that lacks a default fails, and so does a
  // listed entry that has gained one.
  EXPECT_EQ(foundWithout, withoutDefault);
  EXPECT_EQ(LangEntries().size(), 492u);
}

// Languages that share a file keep separate abbreviations; for example 3084 and 1036 both read
// French.lng. An identifier without a file of its own reads English.lng but keeps its own
// abbreviation, while 0 and 65535 get an empty one.
TEST(LangTable, FileAndAbbreviatedNameOfEachLanguage) {
  struct Row {
    TLangId Id;
    const char* File;
    const char* Abbrev;
  };
  const Row rows[] = {
      {1033, "English.lng", "ENU"}, {2057, "English.lng", "ENG"}, {3081, "English.lng", "ENA"},
      {4105, "English.lng", "ENC"}, {5129, "English.lng", "ENZ"}, {6153, "English.lng", "ENI"},
      {7177, "English.lng", "ENS"}, {8201, "English.lng", "ENJ"}, {9225, "English.lng", "ENB"},
      {10249, "English.lng", "ENL"}, {11273, "English.lng", "ENT"}, {12297, "English.lng", "ENW"},
      {13321, "English.lng", "ENP"}, {16393, "English.lng", "ENN"}, {17417, "English.lng", "ENM"},
      {18441, "English.lng", "ENE"},
      {1036, "French.lng", "FRA"}, {2060, "French.lng", "FRB"}, {3084, "French.lng", "FRC"},
      {4108, "French.lng", "FRS"}, {5132, "French.lng", "FRL"}, {6156, "French.lng", "FRM"},
      {1040, "Italian.lng", "ITA"}, {2064, "Italian.lng", "ITS"},
      {1041, "Japanese.lng", "JPN"},
      {1042, "Korean.lng", "KOR"},
      {1046, "Portuguese.lng", "PTB"}, {2070, "Portuguese.lng", "PTG"},
      {2052, "Chinese_Sim.lng", "CHS"}, {4100, "Chinese_Sim.lng", "ZHI"},
      // Any other language reads the English file.
      {1028, "English.lng", "CHT"}, {3076, "English.lng", "ZHH"}, {1031, "English.lng", "DEU"},
      {3082, "English.lng", "ESN"}, {0, "English.lng", ""}, {65535, "English.lng", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LangFileName(r.Id), r.File) << r.Id;
    EXPECT_EQ(LangAbbrev(r.Id), r.Abbrev) << r.Id;
  }
}

// Listed territories get their own identifier, and other territories of a known language get that
// language's main one: en_KE gives 1033, and pt_AO gives 2070 rather than 1046. Unknown languages
// and the C locale give 1033.
TEST(LangTable, LocaleGivesItsLanguageIdentifier) {
  const std::pair<const char*, TLangId> rows[] = {
      {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
      {"en_IE", 6153}, {"en_ZA", 7177}, {"en_JM", 8201}, {"en_BB", 9225}, {"en_BS", 9225},
      {"en_BZ", 10249}, {"en_TT", 11273}, {"en_ZW", 12297}, {"en_PH", 13321}, {"en_IN", 16393},
      {"en_MY", 17417}, {"en_SG", 18441},
      {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132},
      {"fr_MC", 6156},
      {"it_IT", 1040}, {"it_CH", 2064}, {"ja_JP", 1041}, {"ko_KR", 1042},
      {"pt_BR", 1046}, {"pt_PT", 2070}, {"zh_CN", 2052}, {"zh_SG", 4100},
      // Other territories take their language's main identifier.
      {"en_KE", 1033}, {"fr_SN", 1036}, {"it_SM", 1040}, {"pt_AO", 2070},
      // Traditional Chinese is not simplified Chinese.
      {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124},
      {"de_DE", 1031}, {"es_ES", 3082}, {"C", 1033}, {"sw_KE", 1033},
  };
  for (const auto& [name, id] : rows) EXPECT_EQ(SystemLangId(QLocale(name)), id) << name;
}

// The named keys of base/uTextKeys.h: each names an entry of the table that
// the English file gives a text, under a name that starts with its section's
// prefix, and no entry has two names.
TEST(LangNames, EveryNameIsAnEntryOfTheTableAndOfTheEnglishFile) {
  // Maps each section to the prefix its key names must start with. std::less<> makes the map
  // transparent, so find accepts the const char* Section without building a std::string.
  const std::map<std::string, std::string, std::less<>> prefixes = {
      {"Common", "kCommon"},     {"Messages", "kMsg"}, {"Menu", "kMenu"},          {"Hint", "kHint"},
      {"Popup", "kPopup"},       {"Print", "kPrint"},  {"Save Note", "kSaveNote"}, {"Note List", "kNoteList"},
      {"Progress", "kProgress"}, {"Inkora", "kInkora"}, {"SelRecType", "kSelRecType"}};
  TLang english;
  // The program path is placed beside the source Language folder, so LoadStrings reads the
  // English.lng that ships.
  english.SetProgramFile(QString(INKORA_SOURCE_LANGUAGE_DIR) + "/../inkora");
  ASSERT_TRUE(english.LoadStrings(kLangEnglishUS));
  std::set<std::string_view> names;
  std::set<std::pair<std::string_view, int>> keys;
  for (const TNamedTextKey& n : kTextKeyNames) {
    const std::string name(n.Name);
    const TTextKey k = n.Key;
    // insert().second is false when the element was already present, so it flags a name used
    // twice, and on the next check a key reached through two names.
    EXPECT_TRUE(names.insert(n.Name).second) << name << " twice";
    EXPECT_TRUE(keys.insert({k.Section, k.Key}).second)
        << name << ": " << k.Section << " " << k.Key << " has another name";
    const auto entry = std::find_if(LangEntries().begin(), LangEntries().end(),
                                    [&](const TLangEntry& e) { return e.Section == k.Section && e.Key == k.Key; });
    EXPECT_NE(entry, LangEntries().end()) << name << ": no entry " << k.Section << " " << k.Key;
    EXPECT_TRUE(english.InFile(k.Section, k.Key)) << name << ": not in English.lng";
    EXPECT_FALSE(english.Text(k.Section, k.Key).isEmpty()) << name;
    const auto prefix = prefixes.find(k.Section);
    ASSERT_NE(prefix, prefixes.end()) << name << ": section " << k.Section << " has no prefix yet";
    // The character after the prefix must not be lower case, and the name must be longer than the
    // prefix. So with prefix kMsg, kMsgSaveChanges passes but a name like kMsgsave fails. The
    // unsigned char cast keeps islower defined for bytes above 127.
    EXPECT_TRUE(name.size() > prefix->second.size() && name.starts_with(prefix->second) &&
                !std::islower(static_cast<unsigned char>(name[prefix->second.size()])))
        << name << " does not start with " << prefix->second;
  }
  // Str reads the entry its name gives.
  EXPECT_EQ(Str(kHintPenThickness), "Pen thickness");
  EXPECT_EQ(Str(kMsgSaveChanges), "Do you want to save current presentation?");
  EXPECT_EQ(Str(kMenuBottom), "Bottom");
  EXPECT_EQ(Str(kInkoraProjectFileFilter), "Inkora Project File");
  // A default-constructed TTextKey converts to false, so an unset key can be tested in a
  // condition.
  EXPECT_FALSE(TTextKey{});
}

// The fresh folder has no Language folder. LoadStrings therefore returns false, but it still
// records the requested identifier and leaves every entry at its English default with InFile
// false.
TEST(LangStrings, MissingFileGivesTheEnglishDefaults) {
  ProgramDir dir;
  TLang lang;
  lang.SetProgramFile(dir.Program());
  EXPECT_FALSE(lang.LoadStrings(1036));
  EXPECT_EQ(lang.LangId(), 1036);
  for (const TLangEntry& e : LangEntries()) {
    EXPECT_EQ(lang.Text(e.Section, e.Key), QString::fromUtf8(e.Default)) << e.Section << e.Key;
    EXPECT_FALSE(lang.InFile(e.Section, e.Key));
  }
  // The defaults keep their wording exactly; section names ignore case.
  const std::tuple<const char*, int, const char*> texts[] = {
      {"Messages", 105, "Exisitng File name, Overwrite?"},
      {"messages", 102, "Please install Micorsoft Windows Media Encoder 9 or higher version."},
      {"MENU", 8075, "Floation toolbar"},
      {"Menu", 810, "Confirguration"},
      {"Messages", 154, "The document is the one unable to import"},
      {"Note List", 501, "Delete"},
      {"Messages", 134, ""},
      // The import dialogs have texts of their own.
      {"ShowImportMsg", 1901, "Do not show this message again"},
      {"TiffImport", 2003,
       "Check the first page, then click Import to add every page as a new note."},
      {"TiffImport", 2005, "Import"},
      // The program's own messages share their keys with other sections.
      {"Inkora", 1, "%1 cannot be opened: %2"},
      {"Common", 1, "Ok"},
      {"inkora", 3, "Cannot save \"%1\": %2"},
      {"Inkora", 11, "the work area is in use"},
      {"Inkora", 14, "The picture %1 has a format the program cannot read."},
      // Not in the table: empty.
      {"Messages", 113, ""},
      {"Menu", 103, ""},
      {"Inkora", 24, "Deselect"},
      {"Inkora", 36, ""},
      {"Inkora", 47, "Cannot print on %1: %2"},
      {"Inkora", 79, ""},
      {"NoSuchSection", 1, ""},
  };
  // Keys missing from the table, even in a known section, and unknown sections give an empty text
  // rather than an error.
  for (const auto& [section, key, text] : texts) EXPECT_EQ(lang.Text(section, key), text) << key;
}

// The file starts with a UTF-8 byte order mark, uses CRLF line ends and repeats sections and keys.
// It shows several rules: the first occurrence wins, spaces around key and value are trimmed, a
// section header matches regardless of case, and a file can give a text to an entry that has no
// default (Messages 134).
TEST(LangStrings, FileEntriesReplaceTheDefaults) {
  ProgramDir dir;
  writeFile(dir.Path("Language/French.lng"),
            "\xEF\xBB\xBF[messages]\r\n"
            " 103 = Voulez-vous enregistrer la pr\xC3\xA9sentation ? \r\n"
            "103=second\r\n"
            "134=Texte sans d\xC3\xA9" "faut\r\n"
            "[Common]\r\n"
            "1=\r\n"
            "[Messages]\r\n"
            "104=ignored: only the first section of a name counts\r\n");
  TLang lang;
  lang.SetProgramFile(dir.Program());
  EXPECT_TRUE(lang.LoadStrings(3084));  // Canadian French reads French.lng
  EXPECT_EQ(lang.Text("Messages", 103), QString::fromUtf8("Voulez-vous enregistrer la présentation ?"));
  EXPECT_EQ(lang.Text("Messages", 134), QString::fromUtf8("Texte sans défaut"));
  EXPECT_TRUE(lang.InFile("Common", 1));
  EXPECT_EQ(lang.Text("Common", 1), "");  // present and empty: empty, not "Ok"
  EXPECT_EQ(lang.Text("Common", 2), "Cancel");
  EXPECT_FALSE(lang.InFile("Common", 2));
  // Messages 104 appears only in the second [Messages] block, which is ignored, so it keeps its
  // default.
  EXPECT_EQ(lang.Text("Messages", 104), "Do you want to play?");
  // Messages 144 has no default and the file does not give it, so it stays empty.
  EXPECT_EQ(lang.Text("Messages", 144), "");

  // Loading again replaces every text: nothing of the French file is left.
  EXPECT_FALSE(lang.LoadStrings(1041));
  // No Japanese.lng exists here, so the failed load goes back to the defaults: 103 returns to
  // English, Common 1 to "Ok", and 134 loses its French text and becomes empty.
  EXPECT_EQ(lang.Text("Messages", 103), "Do you want to save current presentation?");
  EXPECT_EQ(lang.Text("Common", 1), "Ok");
  EXPECT_EQ(lang.Text("Messages", 134), "");
}

// Each row builds its own folder with Korean.lng, French.lng and the listed modules. A language is
// kept only when a loadable module for it exists, and the three-letter abbreviation is preferred
// to the two-letter one. Otherwise 1033 is selected, with an English module if there is one.
TEST(LangSelect, WithoutItsModuleALanguageFallsBackToEnglish) {
  struct Row {
    const char* Name;
    TLangId Id;
    QStringList Modules;       // files created beside the program
    TLangId ExpectedId;
    const char* ExpectedModule;  // "" when none is loaded
    const char* ExpectedCancel;  // Common 2
  };
  const Row rows[] = {
      {"Korean, no module at all", 1042, {}, 1033, "", "Cancel"},
      {"Korean, only the English module", 1042, {"inkora.ENU"}, 1033, "inkora.ENU", "Cancel"},
      {"Korean, English by two letters", 1042, {"inkora.EN"}, 1033, "inkora.EN", "Cancel"},
      {"Korean module", 1042, {"inkora.KOR", "inkora.ENU"}, 1042, "inkora.KOR", "KO-Cancel"},
      {"Korean module damaged", 1042, {"inkora.KOR=bad", "inkora.ENU"}, 1033, "inkora.ENU",
       "Cancel"},
      {"Canadian French by two letters", 3084, {"inkora.FR"}, 3084, "inkora.FR", "FR-Cancel"},
      {"three letters before two", 3084, {"inkora.FRC", "inkora.FR"}, 3084, "inkora.FRC",
       "FR-Cancel"},
      {"German has no file: English", 1031, {"inkora.ENU"}, 1033, "inkora.ENU", "Cancel"},
      {"English, no module", 1033, {}, 1033, "", "Cancel"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    ProgramDir dir;
    writeFile(dir.Path("Language/Korean.lng"), "[Common]\n2=KO-Cancel\n");
    writeFile(dir.Path("Language/French.lng"), "[Common]\n2=FR-Cancel\n");
    for (const QString& m : r.Modules) {
      const QStringList parts = m.split('=');
      // Text after '=' is written as raw bytes rather than a catalogue, so the module exists on
      // disk but cannot be loaded.
      writeFile(dir.Path(parts[0]), parts.size() > 1 ? parts[1].toUtf8() : kEmptyCatalogue);
    }
    TLang lang;
    lang.SetProgramFile(dir.Program());
    EXPECT_EQ(lang.SelectLanguage(r.Id), r.ExpectedId);
    EXPECT_EQ(lang.LangId(), r.ExpectedId);
    // Only the file name is compared; rows that load no module expect an empty path and therefore
    // an empty name.
    EXPECT_EQ(QFileInfo(lang.ModuleFile()).fileName(), r.ExpectedModule);
    EXPECT_EQ(lang.Text("Common", 2), r.ExpectedCancel);
  }
}

// The modules built beside the program translate the buttons of Qt's own
// dialogs, and every language that has a language file has one.
TEST(LangSelect, BuiltModulesTranslateStandardButtons) {
  // These rows use the program built with the project, so they need a module built beside it for
  // every listed language.
  const std::pair<TLangId, const char*> rows[] = {
      {1033, "&Yes"}, {2057, "&Yes"}, {1036, "&Oui"}, {3084, "&Oui"}, {1040, "&Sì"},
      {2064, "&Sì"}, {1041, "はい(&Y)"}, {1042, "예(&Y)"}, {1046, "&Sim"}, {2070, "&Sim"},
      {2052, "是(&Y)"}, {4100, "是(&Y)"},
  };
  for (const auto& [id, yes] : rows) {
    SCOPED_TRACE(id);
    // A fresh TLang is used per row. The check after the loop expects no translation to remain
    // installed once these objects are gone.
    TLang lang;
    lang.SetProgramFile(INKORA_BUILD_PROGRAM);
    EXPECT_EQ(lang.SelectLanguage(id), id);
    // The text Qt's standard Yes button takes.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(yes));
  }
  // Without a module installed the buttons are Qt's own English ones again.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
}

// Rebuilds English.lng from the table: a [Section] header whenever the section changes, a blank
// line between sections, and Key=Default only for entries that have a default. A section whose
// entries all lack defaults still gets its header, and any difference in text or order fails byte
// for byte.
TEST(LangFiles, EnglishFileEqualsTheBuiltInDefaults) {
  QByteArray expected;
  const char* section = nullptr;
  for (const TLangEntry& e : LangEntries()) {
    // Section names are compared by content, because entries of the same section need not share
    // one pointer.
    if (!section || std::string(section) != e.Section) {
      if (section) expected += '\n';
      section = e.Section;
      expected += '[' + QByteArray(section) + "]\n";
    }
    if (e.HasDefault) expected += QByteArray::number(e.Key) + '=' + e.Default + '\n';
  }
  EXPECT_EQ(readFile(INKORA_SOURCE_LANGUAGE_DIR "/English.lng"), expected);
}

struct ShippedFile {
  const char* File;
  TLangId Id;
  QSet<QString> SameAsEnglish;  // texts this language writes as English does
};

// The placeholders of a text, "%1" to "%9", each as often as it occurs, sorted.
QStringList Placeholders(const QString& text) {
  // Static, so the pattern is compiled only once across calls.
  static const QRegularExpression placeholder("%[1-9]");
  QStringList found;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured();
  // Sorting ignores order but keeps counts: "%2 : %1" and "%1 %2" both give {%1 %2}, while "%1 %1"
  // gives {%1 %1}.
  found.sort();
  return found;
}

// What a loaded language file does wrong, one line per fault ("Inkora 3: empty"):
// an entry that has a default must be in the file, not empty, translated
// (unless the file is the English one, or the text is the same in every
// language or listed in sameAsEnglish) and keep the placeholders of its
// default, each as often.
QStringList TranslationFaults(const TLang& lang, bool english, const QSet<QString>& sameAsEnglish) {
  // Texts written the same way in every language (image formats and zoom percentages) are never
  // reported as untranslated.
  const QSet<QString> neutral = {"BMP", "PNG", "JPG", "PDF", "100%", "200%", "300%", "400%"};
  QStringList faults;
  for (const TLangEntry& e : LangEntries()) {
    if (!e.HasDefault) continue;
    const QString entry = QString("%1 %2: ").arg(e.Section).arg(e.Key);
    // Both "missing" and "empty" end the checks for that entry, so one entry reports at most one
    // of them and no placeholder fault on top.
    if (!lang.InFile(e.Section, e.Key)) {
      faults << entry + "missing";
      continue;
    }
    const QString& text = lang.Text(e.Section, e.Key);
    const QString def = QString::fromUtf8(e.Default);
    if (text.isEmpty()) {
      faults << entry + "empty";
      continue;
    }
    // The english flag skips only the untranslated check; the English file's placeholders are
    // still compared with the defaults.
    if (!english && text == def && !neutral.contains(text) && !sameAsEnglish.contains(text))
      faults << entry + "not translated";
    if (Placeholders(text) != Placeholders(def))
      faults << entry + "placeholders {" + Placeholders(def).join(' ') + "} become {" +
                    Placeholders(text).join(' ') + '}';
  }
  return faults;
}

// The check of the shipped files finds every kind of fault in a file that has
// them, and nothing else.
TEST(LangFiles, TranslationCheckFindsEachFault) {
  struct Row {
    const char* Section;
    int Key;
    const char* Text;  // nullptr: the entry is left out of the file
    const char* Fault;  // "" when the text is sound
  };
  // The Spot 1205 row checks that a per cent sign not followed by a digit 1 to 9 is not taken for
  // a placeholder.
  const Row rows[] = {
      {"Messages", 103, nullptr, "Messages 103: missing"},
      {"Inkora", 3, "", "Inkora 3: empty"},
      {"Hint", 900, "New note", "Hint 900: not translated"},
      {"Inkora", 4, "Impossible d'ouvrir %1", "Inkora 4: placeholders {%1 %2} become {%1}"},
      {"Inkora", 5, "Page %1 : %1", "Inkora 5: placeholders {%1 %2} become {%1 %1}"},
      {"Inkora", 12, "l'image de la page manque", "Inkora 12: placeholders {%1} become {}"},
      {"Inkora", 7, "Image %1 %1 illisible.", "Inkora 7: placeholders {%1} become {%1 %1}"},
      {"Inkora", 11, "zone %2 en cours d'utilisation", "Inkora 11: placeholders {} become {%2}"},
      // Sound: placeholders in another order, neutral texts, percentages.
      {"Inkora", 1, "%2 : impossible d'ouvrir %1", ""},
      {"Save Note", 704, "BMP", ""},
      {"Spot", 1205, "Transparence 0 %", ""},
  };
  const auto findRow = [&](const TLangEntry& e) -> const Row* {
    for (const Row& r : rows)
      if (std::string(r.Section) == e.Section && r.Key == e.Key) return &r;
    return nullptr;
  };
  // Builds a complete French file. Each entry with a default is written as "FR " plus its English
  // text, which counts as translated and keeps the placeholders. Rows replace that text with their
  // own, or, with nullptr, drop the entry.
  QByteArray file;
  const char* section = nullptr;
  for (const TLangEntry& e : LangEntries()) {
    if (!section || std::string(section) != e.Section) {
      section = e.Section;
      file += '[' + QByteArray(section) + "]\n";
    }
    // Entries without a default are left out, just as TranslationFaults ignores them.
    if (!e.HasDefault) continue;
    const Row* r = findRow(e);
    if (r && !r->Text) continue;
    const QByteArray text = r ? QByteArray(r->Text) : "FR " + QByteArray(e.Default);
    file += QByteArray::number(e.Key) + '=' + text + '\n';
  }
  QStringList expected;
  // Only rows with a non-empty Fault are expected. Both lists are sorted because the checker
  // reports faults in table order, not row order.
  for (const Row& r : rows)
    if (*r.Fault) expected << r.Fault;

  ProgramDir dir;
  writeFile(dir.Path("Language/French.lng"), file);
  TLang lang;
  lang.SetProgramFile(dir.Program());
  ASSERT_TRUE(lang.LoadStrings(1036));
  QStringList faults = TranslationFaults(lang, false, {});
  faults.sort();
  expected.sort();
  EXPECT_EQ(faults, expected);
}

// Makes failure messages name the parameter by its file instead of dumping its bytes.
void PrintTo(const ShippedFile& f, std::ostream* os) { *os << f.File; }

class LangShippedFiles : public ::testing::TestWithParam<ShippedFile> {};

// A shipped file gives every entry that has a default a text of its own. A
// file not written yet is skipped; one that exists must be complete.
TEST_P(LangShippedFiles, GiveEveryEntryATranslatedText) {
  const ShippedFile& p = GetParam();
  const QString path = QString(INKORA_SOURCE_LANGUAGE_DIR) + '/' + p.File;
  // A skip rather than a failure lets a language appear in the list before its file exists.
  if (!QFileInfo::exists(path)) GTEST_SKIP() << p.File << " is not written yet";

  // The decoder gets the whole file in one call; hasError then tells whether any byte sequence was
  // not valid UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)utf8.decode(readFile(path));
  EXPECT_FALSE(utf8.hasError()) << p.File << " is not UTF-8";

  TLang lang;
  lang.SetProgramFile(QString(INKORA_SOURCE_LANGUAGE_DIR) + "/../inkora");
  ASSERT_TRUE(lang.LoadStrings(p.Id));
  // Only the US English identifier is exempt from the untranslated check.
  const QStringList faults = TranslationFaults(lang, p.Id == kLangEnglishUS, p.SameAsEnglish);
  EXPECT_TRUE(faults.isEmpty()) << p.File << ":\n" << faults.join('\n').toStdString();
}

// The name generator drops the extension, so instances are named like
// Languages/LangShippedFiles.GiveEveryEntryATranslatedText/French. Italian lists "No" and "File"
// as words it writes the same as English.
INSTANTIATE_TEST_SUITE_P(
    Languages, LangShippedFiles,
    ::testing::Values(ShippedFile{"English.lng", 1033, {}}, ShippedFile{"French.lng", 1036, {}},
                      ShippedFile{"Italian.lng", 1040, {"No", "File"}},
                      ShippedFile{"Portuguese.lng", 1046, {}},
                      ShippedFile{"Japanese.lng", 1041, {}}, ShippedFile{"Korean.lng", 1042, {}},
                      ShippedFile{"Chinese_Sim.lng", 2052, {}}),
    [](const ::testing::TestParamInfo<ShippedFile>& info) {
      return QString(info.param.File).section('.', 0, 0).toStdString();
    });

// French puts a no-break space before ? ! : and ; (a narrow one before ? and
// ! and before the per cent sign of a number) and inside « ». The faults of a
// text, one per mark: "plain space before ?", "no space before :", "wrong
// space before !", "no space after «".
QStringList FrenchSpacingFaults(const QString& text) {
  // Each mark is paired with the space that must precede it: the narrow no-break U+202F for ? !
  // and %, and the no-break U+00A0 for : ; and the closing ».
  const std::pair<QChar, QChar> rules[] = {{u'?', QChar(0x202F)}, {u'!', QChar(0x202F)}, {u':', QChar(0x00A0)},
                                           {u';', QChar(0x00A0)}, {u'%', QChar(0x202F)}, {u'»', QChar(0x00A0)}};
  // Names the fault by what stands there instead: an ordinary space, the other no-break space, or
  // anything else, including the start or end of the text.
  const auto kindOf = [](QChar c) {
    return c == u' '                                    ? "plain space"
           : c == QChar(0x00A0) || c == QChar(0x202F) ? "wrong space"
                                                        : "no space";
  };
  QStringList faults;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A null QChar stands for "past the end", so a « at the very end reports "no space after «".
    const QChar after = i + 1 < text.size() ? text[i + 1] : QChar();
    if (text[i] == u'«' && after != QChar(0x00A0)) faults << QString("%1 after «").arg(kindOf(after));
    // "%1" is a placeholder, not a per cent sign.
    if (text[i] == u'%' && after.isDigit()) continue;
    // Example: in "Transparence 10%" the % is the last character, so it is not skipped as a
    // placeholder, and the '0' before it gives "no space before %".
    for (const auto& [mark, space] : rules) {
      if (text[i] != mark) continue;
      // At position 0 the previous character is null, so the text "?" alone reports "no space
      // before ?".
      const QChar before = i > 0 ? text[i - 1] : QChar();
      if (before != space) faults << QString("%1 before %2").arg(kindOf(before)).arg(mark);
    }
  }
  return faults;
}

TEST(LangFrench, SpacingCheckFindsEachFault) {
  const std::pair<const char*, QStringList> rows[] = {
      {"Voulez-vous tout effacer\u202F?", {}},
      {"Limite atteinte\u202F!", {}},
      {"Impossible d'ouvrir %1\u00A0: %2", {}},
      {"un\u00A0; deux", {}},
      {"Transparence 10\u202F%", {}},
      {"Impossible d'ouvrir «\u00A0%1\u00A0»\u00A0: %2", {}},
      {"Transparence 10%", {"no space before %"}},
      {"Transparence 10 %", {"plain space before %"}},
      {"Impossible d'ouvrir « %1 »", {"plain space after «", "plain space before »"}},
      {"«%1»", {"no space after «", "no space before »"}},
      {"Voulez-vous tout effacer ?", {"plain space before ?"}},
      {"Limite atteinte !", {"plain space before !"}},
      {"Impossible d'ouvrir %1 : %2", {"plain space before :"}},
      {"un ; deux", {"plain space before ;"}},
      {"Quoi?", {"no space before ?"}},
      {"Page %1: %2", {"no space before :"}},
      {"Quoi\u00A0?", {"wrong space before ?"}},
      {"Fichier\u202F: erreur", {"wrong space before :"}},
      {"?", {"no space before ?"}},
      {"Oui ? Non !", {"plain space before ?", "plain space before !"}},
  };
  for (const auto& [text, faults] : rows)
    EXPECT_EQ(FrenchSpacingFaults(QString::fromUtf8(text)), faults) << text;
}

// Only entries present in the file are checked. The count must be above zero, otherwise a load
// that found nothing would pass without checking anything.
TEST(LangFrench, EveryTextSpacesItsPunctuation) {
  TLang lang;
  lang.SetProgramFile(QString(INKORA_SOURCE_LANGUAGE_DIR) + "/../inkora");
  ASSERT_TRUE(lang.LoadStrings(1036));
  int checked = 0;
  for (const TLangEntry& e : LangEntries()) {
    if (!lang.InFile(e.Section, e.Key)) continue;
    ++checked;
    const QString& text = lang.Text(e.Section, e.Key);
    EXPECT_EQ(FrenchSpacingFaults(text), QStringList())
        << e.Section << " " << e.Key << ": " << text.toStdString();
  }
  EXPECT_GT(checked, 0);
}

// What a language file writes its own way throughout: its word for a note
// (and the synonyms it never uses for one), whether straight double quotes
// may stand for quotation marks, and the width of its brackets.
struct FileConventions {
  const char* File;
  TLangId Id;
  const char* NoteWord;        // the file's caption of a note, [Config] 312
  QStringList WrongNoteWords;  // words for a note the file does not use
  bool AsciiQuotes;            // '"' allowed
  bool FullWidthBrackets;      // （）［］【】 rather than ()[]
};

void PrintTo(const FileConventions& f, std::ostream* os) { *os << f.File; }

// The faults of one text against a file's conventions: "note word nota",
// "ASCII quote", "half-width bracket", "full-width bracket".
QStringList ConventionFaults(const QString& text, const FileConventions& c) {
  QStringList faults;
  // Option names such as --export-notes are not words of the language.
  QString words = text;
  // Option names are removed first, so --export-notes does not match a forbidden word such as
  // "note".
  words.remove(QRegularExpression("--[A-Za-z][A-Za-z-]*"));
  for (const QString& wrong : c.WrongNoteWords) {
    // Characters below U+3000 count as Latin and are matched as whole words, ignoring case. Other
    // words are matched as plain substrings, since those scripts put no spaces between words. So
    // "nota" does not match inside "Notazione", but 笔记 matches inside 第一页笔记.
    const bool latin = wrong.front().unicode() < 0x3000;
    // The Unicode option makes \b treat accented letters as word characters, so a match cannot
    // start or end in the middle of an accented word.
    const bool found =
        latin ? words.contains(QRegularExpression("\\b" + wrong + "\\b", QRegularExpression::CaseInsensitiveOption |
                                                                          QRegularExpression::UseUnicodePropertiesOption))
              : words.contains(wrong);
    if (found) faults << "note word " + wrong;
  }
  // The quote and bracket checks use the unmodified text, not the copy with option names removed.
  if (!c.AsciiQuotes && text.contains(u'"')) faults << "ASCII quote";
  static const QRegularExpression half("[()\\[\\]]"), full("[（）［］【】]");
  // Which bracket fault can occur depends on FullWidthBrackets, so a text reports at most one of
  // the two.
  if (c.FullWidthBrackets && text.contains(half)) faults << "half-width bracket";
  if (!c.FullWidthBrackets && text.contains(full)) faults << "full-width bracket";
  return faults;
}

// Declared here so the check test below can reuse exactly the conventions the parameterized suite
// runs.
const FileConventions kItalianConventions{"Italian.lng", 1040, "Pagina", {"nota", "note", "appunti"}, true, false};
const FileConventions kChineseConventions{"Chinese_Sim.lng", 2052, "页面", {"笔记", "便笺"}, false, true};

TEST(LangFiles, ConventionCheckFindsEachFault) {
  const std::tuple<const FileConventions*, const char*, QStringList> rows[] = {
      {&kItalianConventions, "La prima pagina da stampare (%1)", {}},
      {&kItalianConventions, "La prima nota da stampare (%1)", {"note word nota"}},
      {&kItalianConventions, "Note e pagine", {"note word note"}},
      {&kItalianConventions, "Notazione musicale", {}},  // a word of its own
      {&kItalianConventions, "Formato di --export-notes", {}},
      {&kItalianConventions, "Impossibile salvare \"%1\"", {}},
      {&kItalianConventions, "Pagina（%1）", {"full-width bracket"}},
      {&kChineseConventions, "无法打开“%1”：%2", {}},
      {&kChineseConventions, "无法打开 \"%1\"：%2", {"ASCII quote"}},
      {&kChineseConventions, "无法读取文件 (%1)", {"half-width bracket"}},
      {&kChineseConventions, "第一页笔记（%1）", {"note word 笔记"}},
      {&kChineseConventions, "选择 [否]", {"half-width bracket"}},
  };
  for (const auto& [conventions, text, faults] : rows)
    EXPECT_EQ(ConventionFaults(QString::fromUtf8(text), *conventions), faults) << text;
}

class LangFileConventions : public ::testing::TestWithParam<FileConventions> {};

// First compares the note caption, [Config] 312, exactly. Then it collects the faults of every
// present entry and reports them all together, so one run lists every offending text.
TEST_P(LangFileConventions, EveryTextFollowsThem) {
  const FileConventions& c = GetParam();
  TLang lang;
  lang.SetProgramFile(QString(INKORA_SOURCE_LANGUAGE_DIR) + "/../inkora");
  ASSERT_TRUE(lang.LoadStrings(c.Id));
  EXPECT_EQ(lang.Text("Config", 312), QString::fromUtf8(c.NoteWord));
  QStringList faults;
  for (const TLangEntry& e : LangEntries()) {
    if (!lang.InFile(e.Section, e.Key)) continue;
    const QString& text = lang.Text(e.Section, e.Key);
    for (const QString& fault : ConventionFaults(text, c))
      faults << QString("%1 %2: %3 in \"%4\"").arg(e.Section).arg(e.Key).arg(fault, text);
  }
  EXPECT_TRUE(faults.isEmpty()) << c.File << ":\n" << faults.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LangFileConventions,
    ::testing::Values(FileConventions{"English.lng", 1033, "Note", {"slide"}, true, false},
                      FileConventions{"French.lng", 1036, "Page", {"note", "notes", "diapositive"}, false, false},
                      kItalianConventions,
                      FileConventions{"Portuguese.lng", 1046, "Página", {"nota", "notas", "slide"}, true, false},
                      FileConventions{"Japanese.lng", 1041, "ノート", {"メモ", "スライド"}, false, false},
                      FileConventions{"Korean.lng", 1042, "노트", {"메모", "슬라이드"}, true, false},
                      kChineseConventions),
    [](const ::testing::TestParamInfo<FileConventions>& info) {
      return QString(info.param.File).section('.', 0, 0).toStdString();
    });

// Fails when a .lng file is added to the source folder that no identifier maps to. The known list
// matches the files LangFileName returns in the table test.
TEST(LangFiles, EveryShippedFileIsOneTheProgramChooses) {
  const QStringList known = {"English.lng",  "French.lng", "Italian.lng",    "Japanese.lng",
                             "Korean.lng",   "Portuguese.lng", "Chinese_Sim.lng"};
  const QStringList shipped = QDir(INKORA_SOURCE_LANGUAGE_DIR).entryList({"*.lng"}, QDir::Files);
  EXPECT_TRUE(shipped.contains("English.lng"));
  for (const QString& f : shipped) EXPECT_TRUE(known.contains(f)) << f.toStdString();
}

// Variants take their language's font, as 4100 does 2052's and 6156 does 1036's. An identifier
// without its own entry, such as 1031, gets the same values as 1033.
TEST(LangFont, FontFollowsTheLanguage) {
  struct Row {
    TLangId Id;
    const char* Family;
    int Size;
    int Charset;
  };
  const Row rows[] = {
      {1041, "MS UI Gothic", 9, 128}, {1042, "Tahoma", 8, 0}, {2052, "simsun", 9, 1},
      {4100, "simsun", 9, 1},         {1036, "Tahoma", 8, 1}, {2070, "Tahoma", 8, 1},
      {6156, "Tahoma", 8, 1},         {1033, "Tahoma", 8, 0}, {1031, "Tahoma", 8, 0},
  };
  for (const Row& r : rows) {
    const TLangFont f = LangFont(r.Id);
    EXPECT_EQ(f.Family, r.Family) << r.Id;
    EXPECT_EQ(f.PointSize, r.Size) << r.Id;
    EXPECT_EQ(f.Charset, r.Charset) << r.Id;
  }
}

}  // namespace
}  // namespace inkora
