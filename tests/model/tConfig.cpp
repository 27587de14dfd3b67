#include "base/uIniFile.h"
#include "model/uConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

// Readable failure messages for the field table.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << v.typeName() << " "
      << (v.canConvert<QStringList>() && v.typeId() == QMetaType::QStringList
              ? v.toStringList().join(" ; ").toStdString()
              : v.toString().toStdString());
}
QT_END_NAMESPACE

namespace inkora {
namespace {

using S = TSettings;
using Getter = std::function<QVariant(const TSettings&)>;
using Setter = std::function<void(TSettings&, const QVariant&)>;
using DefaultOf = std::function<QVariant(const TConfigLocation&)>;

// One key of Config.ini as these tests know it, in the order the file is
// written: how to read and set the field it fills, its default and a value
// that differs from that default. A key without a field (Get empty) is
// written as its default and never read.
struct Row {
  const char* Key;  // "Section/Key"
  Getter Get;
  Setter Set;
  DefaultOf Default;
  QVariant Unusual;
};

template <class T>
Row Line(const char* key, T TSettings::*field, DefaultOf def, QVariant unusual) {
  return {key, [field](const TSettings& s) { return QVariant::fromValue(s.*field); },
          [field](TSettings& s, const QVariant& v) { s.*field = v.value<T>(); }, std::move(def),
          std::move(unusual)};
}
Row Written(const char* key, int value) {
  return {key, {}, {}, [value](const TConfigLocation&) { return QVariant(value); }, {}};
}

DefaultOf Is(QVariant v) {
  return [v](const TConfigLocation&) { return v; };
}
// A folder in the configuration folder; none without a documents folder.
DefaultOf Folder(const char* name) {
  return [name](const TConfigLocation& where) {
    return where.DocumentsFolder.isEmpty() ? QString()
                                           : where.DocumentsFolder + "/Inkora 4/" + name;
  };
}
// This many pixels left of the screen's right edge.
DefaultOf LeftOfRightEdge(int pixels) {
  return [pixels](const TConfigLocation& where) { return QVariant(where.ScreenWidth - pixels); };
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      Line("Position/FloatingX", &S::FloatingX, LeftOfRightEdge(239), -120),
      Line("Position/FloatingY", &S::FloatingY, Is(27), 640),
      Line("Position/UseDual", &S::UseDual, Is(false), true),
      Line("Gallery/User", &S::GalleryFolders, Is(QStringList()),
           QStringList{"Maps|/home/t/maps",
                       QStringLiteral("\u00C9t\u00E9|/home/t/\u00E9t\u00E9 2")}),
      Line("Folder/DocFolder", &S::DocFolder, Folder("Inkora Prj"), "/srv/projects"),
      Line("Folder/SaveNote", &S::SaveNote, Folder("Saved Notes"), "/srv/notes"),
      Line("Record/Folder", &S::RecFolder, Folder("Inkora Contents"), "/srv/rec"),
      Line("Record/Nameing", &S::Nameing, Is(false), true),
      Line("Record/Name", &S::RecName, Is(QString()), "lesson"),
      Line("Record/ContentsType", &S::ContentsType, Is(3), 1),
      Line("Record/VideoDevice", &S::VideoDevice, Is(0), 2),
      Line("Record/InputType", &S::InputType, Is(0), -1),
      Line("Record/VideoProfile", &S::VideoProfile, Is(QString()), "Video 640x480.prx"),
      Line("Record/AudioDevice", &S::AudioDevice, Is(0), 1),
      Line("Record/AudioProfile", &S::AudioProfile, Is(QString()), "Audio \"voice\".prx"),
      Line("Record/VideoPos", &S::VideoPos, Is(3), 0),
      Line("Record/ScreenCastToken", &S::ScreenCastToken, Is(QString()), "4f0c2d9e-77a1-4b7e"),
      Written("Spot/Color", 0),
      Written("Spot/Trans", 0),
      Written("Spot/Size", 0),
      Written("Warp/Color", 0),
      Written("Warp/Trans", 0),
      Line("Note/Color", &S::NoteColor, Is(15), 4),
      Line("Note/LogoFile", &S::LogoFile, Is(QString()), "/home/t/logo.png"),
      Line("Note/LogoPos", &S::LogoPos, Is(9), 2),
      Line("Note/LogoTrans", &S::LogoTrans, Is(255), 100),
      Line("Note/BGFile", &S::BGFile, Is(QString()), "C:=strange;name.png"),
      Line("Note/BGTrans", &S::BGTrans, Is(255), 0),
      Line("Pen/Color", &S::ColorIndex, Is(0), 16),
      Line("Pen/Width", &S::PenWidth, Is(1), 8),
      Line("Pen/FPenWidth1", &S::FPenWidth1, Is(1), 2),
      Line("Pen/FPenWidth2", &S::FPenWidth2, Is(3), 4),
      Line("Pen/FPenWidth3", &S::FPenWidth3, Is(7), 6),
      Line("Pen/FPenWidth4", &S::FPenWidth4, Is(10), 9),
      Line("Option/Eraser", &S::ConfirmEraser, Is(true), false),
      Line("Option/Record", &S::ConfirmRecord, Is(true), false),
      Line("Option/UsePenOnlyDrawing", &S::UsePenOnlyDrawing, Is(false), true),
      Line("Option/ToolPos", &S::ToolbarPos, Is(5), 3),
      Line("Option/RememberToolPos", &S::RememberToolPos, Is(true), false),
      Line("Option/ShowImportMsg", &S::ShowImportMsg, Is(true), false),
  };
  return rows;
}

const Row& RowOf(const QString& key) {
  for (const Row& r : Rows())
    if (key == r.Key) return r;
  throw std::invalid_argument(key.toStdString());
}

// A state whose every setting differs from its default.
TSettings Unusual() {
  TSettings s;
  for (const Row& r : Rows())
    if (r.Set) r.Set(s, r.Unusual);
  return s;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    where.DocumentsFolder = tmp.filePath("Documents");
    where.ScreenWidth = 1920;
  }
  QString Base() const { return where.DocumentsFolder + "/Inkora 4"; }
  QString Path() const { return Base() + "/Config.ini"; }
  void WriteConfig(const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(Base()));
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(text), text.size());
  }
  QByteArray ReadConfig() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  TSettings Loaded() {
    TSettings s = Unusual();
    LoadConfig(s, where);
    return s;
  }

  QTemporaryDir tmp;
  TConfigLocation where;
};

TEST_F(ConfigTest, MissingFileGivesEveryDefault) {
  const TSettings s = Loaded();
  for (const Row& r : Rows()) {
    if (!r.Get) continue;
    SCOPED_TRACE(r.Key);
    EXPECT_EQ(r.Get(s), r.Default(where));
  }
}

// A settings object made without reading a file starts as the program would
// on a 1024-pixel-wide screen without a documents folder, not with values of
// its own.
TEST(Settings, ADefaultMadeOneCarriesTheTableDefaults) {
  const TSettings s;
  for (const Row& r : Rows()) {
    if (!r.Get) continue;
    SCOPED_TRACE(r.Key);
    EXPECT_EQ(r.Get(s), r.Default(TConfigLocation{}));
  }
  EXPECT_EQ(s.ToolbarPos, 5);
  EXPECT_EQ(s.FloatingX, 1024 - 239);
}

TEST_F(ConfigTest, CreatesTheThreeDefaultFoldersKeepingWhatIsInThem) {
  ASSERT_TRUE(QDir().mkpath(Base() + "/Inkora Prj"));
  QFile kept(Base() + "/Inkora Prj/lesson.ikp");
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.close();

  Loaded();
  for (const char* folder : {"Inkora Prj", "Saved Notes", "Inkora Contents"})
    EXPECT_TRUE(QFileInfo(Base() + "/" + folder).isDir()) << folder;
  EXPECT_TRUE(QFile::exists(Base() + "/Inkora Prj/lesson.ikp"));
  EXPECT_FALSE(QFile::exists(Path()));  // reading does not write the file
}

TEST_F(ConfigTest, EveryKeyRoundTripsAndIsWrittenInTableOrder) {
  WriteConfig("; mine\n[Custom]\nKeep=yes\n");
  const TSettings saved = Unusual();
  ASSERT_TRUE(SaveConfig(saved, where));

  TSettings s;
  LoadConfig(s, where);
  for (const Row& r : Rows()) {
    if (!r.Get) continue;
    SCOPED_TRACE(r.Key);
    if (QString(r.Key) == "Pen/Width")
      EXPECT_EQ(r.Get(s), 1);  // written, never restored
    else
      EXPECT_EQ(r.Get(s), r.Get(saved));
  }

  // Section headers and key names in the order they stand in the file.
  QStringList order;
  for (const QByteArray& line : ReadConfig().split('\n')) {
    if (line.startsWith('['))
      order << QString(line);
    else if (line.contains('='))
      order << QString(line.left(line.indexOf('=')));
  }
  QStringList expected = {"[Custom]", "Keep"};
  QString section;
  for (const Row& r : Rows()) {
    const QStringList parts = QString(r.Key).split(u'/');
    if (parts[0] != section) expected << "[" + parts[0] + "]";
    section = parts[0];
    expected << parts[1];
  }
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(ReadConfig().startsWith("; mine\n"));
}

TEST_F(ConfigTest, PenWidthIsWrittenButNotRestored) {
  TSettings s = Unusual();
  s.PenWidth = 6;
  ASSERT_TRUE(QDir().mkpath(Base()));
  ASSERT_TRUE(SaveConfig(s, where));
  EXPECT_EQ(TIniFile::FromBytes(ReadConfig()).ReadInteger("Pen", "Width", 0), 6);
  EXPECT_EQ(Loaded().PenWidth, 1);
}

TEST_F(ConfigTest, SpotAndWarpAreWrittenAsZero) {
  ASSERT_TRUE(QDir().mkpath(Base()));
  ASSERT_TRUE(SaveConfig(Unusual(), where));
  const TIniFile ini = TIniFile::FromBytes(ReadConfig());
  int written = 0;
  for (const Row& r : Rows()) {
    if (r.Get) continue;
    const QStringList parts = QString(r.Key).split(u'/');
    EXPECT_EQ(ini.ReadString(parts[0], parts[1], "absent"), "0") << r.Key;
    ++written;
  }
  EXPECT_EQ(written, 5);
}

TEST_F(ConfigTest, GalleryEntriesIgnoreBlanksAndAreJoinedWithoutThem) {
  const struct {
    QByteArray value;
    QStringList folders;
    QString written;
  } cases[] = {
      {"Maps|/m;Art|/a; Music|/u", {"Maps|/m", "Art|/a", "Music|/u"}, "Maps|/m;Art|/a;Music|/u"},
      {";Maps|/m;; ;\tArt|/my pictures ;",
       {"Maps|/m", "Art|/my pictures"},
       "Maps|/m;Art|/my pictures"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.constData());
    WriteConfig("[Gallery]\nUser=" + c.value + "\n");
    const TSettings s = Loaded();
    EXPECT_EQ(s.GalleryFolders, c.folders);
    ASSERT_TRUE(SaveConfig(s, where));
    EXPECT_EQ(TIniFile::FromBytes(ReadConfig()).ReadString("Gallery", "User", "absent"), c.written);
  }
}

TEST_F(ConfigTest, ToolPosZeroAndStrayValuesMeanTheFloatingBar) {
  const struct {
    const char* value;
    int32_t toolbarPos;
  } cases[] = {{"0", 5}, {"1", 1}, {"2", 2},  {"3", 3},   {"4", 4},
               {"5", 5}, {"6", 5}, {"-1", 5}, {"left", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    WriteConfig(QByteArray("[Option]\nToolPos=") + c.value + "\n");
    EXPECT_EQ(Loaded().ToolbarPos, c.toolbarPos);
  }
}

TEST_F(ConfigTest, OddValuesFallBackToTheDefaultOrAreClamped) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
    QVariant expected;
  } cases[] = {
      // Not a 32-bit integer: the default.
      {"Position", "FloatingX", "abc", 1920 - 239},
      {"Position", "FloatingX", "99999999999", 1920 - 239},
      {"Pen", "FPenWidth3", "7.5", 7},
      {"Position", "UseDual", "yes", false},
      {"Option", "Eraser", "off", true},
      // Any non-zero integer is true.
      {"Position", "UseDual", "-3", true},
      // Coordinates, opacities and widths are clamped.
      {"Position", "FloatingX", "-2000000000", -32767},
      {"Position", "FloatingY", "40000", 32767},
      {"Note", "LogoTrans", "300", 255},
      {"Note", "BGTrans", "-5", 0},
      {"Pen", "FPenWidth1", "0", 1},
      {"Pen", "FPenWidth4", "50", 10},
      // Positions, palette indices and codes out of range: the default.
      {"Note", "LogoPos", "0", 9},
      {"Note", "LogoPos", "10", 9},
      {"Note", "Color", "16", 15},
      {"Pen", "Color", "17", 0},
      {"Pen", "Color", "16", 16},
      {"Record", "ContentsType", "-1", 3},
      {"Record", "VideoPos", "4", 3},
      // Device indices: -1 is "none chosen"; the upper end is checked at use.
      {"Record", "VideoDevice", "-7", -1},
      {"Record", "AudioDevice", "-1", -1},
      {"Record", "InputType", "12", 12},
      // Strings are taken as they stand.
      {"Note", "LogoFile", "\"quoted\" = 1", "\"quoted\" = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.section << "/" << c.key << "=" << c.value);
    WriteConfig(QByteArray("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
    EXPECT_EQ(RowOf(QString(c.section) + "/" + c.key).Get(Loaded()), c.expected);
  }
}

TEST_F(ConfigTest, AFailedWriteIsReportedAndLeavesThePreviousFileAlone) {
  const QByteArray previous = "[Pen]\nColor=5\n";
  // No documents folder: nothing is created.
  EXPECT_FALSE(SaveConfig(Unusual(), where));
  EXPECT_FALSE(QFileInfo::exists(where.DocumentsFolder));

  // A read-only file.
  WriteConfig(previous);
  ASSERT_TRUE(
      QFile::setPermissions(Path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  EXPECT_FALSE(SaveConfig(Unusual(), where));
  EXPECT_EQ(ReadConfig(), previous);
  ASSERT_TRUE(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner));

  // A file too large to be a configuration is neither read nor replaced.
  QByteArray huge = previous + QByteArray(TIniFile::kMaxFileSize, '#');
  WriteConfig(huge);
  EXPECT_EQ(Loaded().ColorIndex, 0);
  EXPECT_FALSE(SaveConfig(Unusual(), where));
  EXPECT_EQ(ReadConfig(), huge);

  // A folder in the file's place.
  ASSERT_TRUE(QFile::remove(Path()));
  ASSERT_TRUE(QDir().mkpath(Path()));
  EXPECT_FALSE(SaveConfig(Unusual(), where));
  EXPECT_TRUE(QFileInfo(Path()).isDir());
  EXPECT_EQ(QDir(Base()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ConfigTest, AValueThatCannotBeStoredIsNotWrittenButTheOthersAre) {
  const struct {
    const char* key;
    std::function<void(TSettings&)> set;
    QVariant previous;
  } cases[] = {
      // A line break would start a line of its own.
      {"Note/LogoFile", [](TSettings& s) { s.LogoFile = "/tmp/a\n[Option]\nToolPos=1"; },
       "/old/logo.png"},
      {"Gallery/User", [](TSettings& s) { s.GalleryFolders = {"Art|/a\nb"}; },
       QStringList{"Maps|/m"}},
      // A ";" inside a gallery entry would read back as two entries.
      {"Gallery/User",
       [](TSettings& s) {
         s.GalleryFolders = {"Maps|/n", "Art|/a;b"};
       },
       QStringList{"Maps|/m"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " case " << (&c - cases));
    WriteConfig("[Note]\nLogoFile=/old/logo.png\n[Gallery]\nUser=Maps|/m\n");
    TSettings s = Unusual();
    c.set(s);
    EXPECT_FALSE(SaveConfig(s, where));
    const TSettings back = Loaded();
    EXPECT_EQ(RowOf(c.key).Get(back), c.previous);
    EXPECT_EQ(back.ToolbarPos, 3);
    EXPECT_EQ(back.BGFile, s.BGFile);
  }
}

// Copies the field of a table line from one settings to another.
void CopyField(const TSettingDef& d, const TSettings& from, TSettings& to) {
  if (d.IntField) to.*d.IntField = from.*d.IntField;
  if (d.BoolField) to.*d.BoolField = from.*d.BoolField;
  if (d.StringField) to.*d.StringField = from.*d.StringField;
  if (d.ListField) to.*d.ListField = from.*d.ListField;
}

// LoadConfig, SaveConfig and the configuration dialog all walk the table: a
// key listed twice, a key filling another key's field, a pointer that does not
// match its kind or a default outside its own range would corrupt settings
// quietly. Every line with a field is also one the tests above check.
TEST(SettingsTable, EachKeyOnceFillingTheFieldItNamesWithADefaultInItsRange) {
  const TConfigLocation where{"/home/t/Documents", 1920};
  const TSettings unusual = Unusual();
  QStringList keys;
  size_t withField = 0;
  for (const TSettingDef& d : SettingsTable()) {
    const QString key = QString(d.Section) + "/" + d.Key;
    SCOPED_TRACE(key.toStdString());
    EXPECT_FALSE(keys.contains(key, Qt::CaseInsensitive));  // the file ignores case
    keys << key;

    // Exactly the pointer of the line's kind is set, none for a constant.
    const std::array<bool, 4> pointers = {d.IntField != nullptr, d.BoolField != nullptr,
                                          d.StringField != nullptr, d.ListField != nullptr};
    const std::array<bool, 4> kind = {d.Kind == TSettingKind::Integer, d.Kind == TSettingKind::Bool,
                                      d.Kind == TSettingKind::String,
                                      d.Kind == TSettingKind::Gallery};
    ASSERT_EQ(pointers, kind);
    if (d.Kind == TSettingKind::Integer) {
      const int32_t def = d.IntDefault(where);
      EXPECT_TRUE(d.Lo <= def && def <= d.Hi) << def;
    }
    if (d.Kind == TSettingKind::Bool) {
      EXPECT_TRUE(d.Default == 0 || d.Default == 1);
    }
    if (d.Kind == TSettingKind::Constant) continue;

    ++withField;
    const auto row = std::find_if(Rows().begin(), Rows().end(),
                                  [&](const Row& r) { return r.Get && key == r.Key; });
    ASSERT_NE(row, Rows().end());
    // Copying through the line's pointer changes the field the key names.
    TSettings only;
    CopyField(d, unusual, only);
    ASSERT_NE(row->Get(TSettings()), row->Get(unusual));
    EXPECT_EQ(row->Get(only), row->Get(unusual));
  }
  EXPECT_EQ(withField, size_t(std::count_if(Rows().begin(), Rows().end(),
                                            [](const Row& r) { return bool(r.Get); })));
}

TEST(ConfigLocation, IsInkora4ConfigIniUnderTheDocumentsFolder) {
  const TConfigLocation where{"/home/t/Documents/", 1280};
  EXPECT_EQ(ConfigFilePath(where), "/home/t/Documents/Inkora 4/Config.ini");
  EXPECT_EQ(DefaultDocFolder(where), "/home/t/Documents/Inkora 4/Inkora Prj");
  // The real location is only computed, never touched.
  EXPECT_TRUE(ConfigFilePath(DefaultConfigLocation()).endsWith("/Inkora 4/Config.ini"));
}

}  // namespace
}  // namespace inkora
