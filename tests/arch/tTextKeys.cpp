// Texts are looked up by the named keys of base/uTextKeys.h: no file under
// src/ spells a text as a section of the string table next to a number
// (Str(kHintPenThickness), a row's "Popup", 1300) or builds a TTextKey from one.
// Only the string table (base/uLang.cpp) and the names (base/uTextKeys.h)
// hold the numbers.
#include "base/uLang.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// A pattern of every lookup by number: a quoted section of the string table
// followed by a number, a key type made from a quoted section, and a row
// field that names a text by a number.
QRegularExpression NumberedLookup() {
  QSet<QString> sections;
  for (const TLangEntry& e : LangEntries()) sections.insert(QRegularExpression::escape(e.Section));
  const QString names = QStringList(sections.begin(), sections.end()).join('|');
  return QRegularExpression(QString(R"re("(?:%1)"\s*,\s*[0-9]+|\bTTextKey\s*[({]\s*"|)re"
                                    R"re(\b(?:Caption|Hint)(?:Key)?\s*=\s*[0-9])re")
                                .arg(names),
                            QRegularExpression::CaseInsensitiveOption);
}

TEST(TextKeys, TheCheckFindsEveryFormOfANumberedLookup) {
  const QRegularExpression numbered = NumberedLookup();
  const std::pair<const char*, bool> cases[] = {
      {R"(Str({"Hint", 921}))", true},
      {R"(Lang().Text("Messages",103))", true},
      {R"(Str({"save note", 700}))", true},
      {R"({TCommandId::Cut, "mnuCut", "Popup", 1300, 0, "", K::Cut,)", true},
      {R"(const std::tuple<const char*, int> positions[] = {{"Menu", 8074}};)", true},
      {R"(constexpr TTextKey kOwn{"Inkora", 95};)", true},
      {R"(fail(TTextKey("Inkora", key)))", true},
      {R"({.Name = "mnuCut", .CaptionKey = 1300, .HintKey = 0})", true},
      {R"({.Caption = 1300})", true},
      {R"(Str(kHintPenThickness))", false},
      {R"(Str(afterDeletion ? kInkoraNoteCaptionAfterDeletion : kInkoraNoteCaption).arg(5))", false},
      {R"({TCommandId::Cut, "mnuCut", kPopupCut, {}, "", K::Cut, "Ctrl+X", 0, 0,)", false},
      {R"(Constant("Spot", "Color", 0))", false},
      {R"(QStringLiteral("Inkora"))", false},
      {R"({"mnuBottom", kMenuBottom, 1})", false},
  };
  for (const auto& [text, found] : cases) EXPECT_EQ(numbered.match(text).hasMatch(), found) << text;
}

TEST(TextKeys, NoFileUnderSrcLooksUpATextByNumber) {
  const QDir src(INKORA_SOURCE_DIR "/src");
  ASSERT_TRUE(src.exists());
  const QSet<QString> tables = {"base/uLang.cpp", "base/uTextKeys.h"};
  const QRegularExpression numbered = NumberedLookup();
  int files = 0;
  QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = src.relativeFilePath(path);
    if (tables.contains(name)) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    ++files;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = numbered.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch hit = m.next();
      const qsizetype line = text.left(hit.capturedStart()).count('\n') + 1;
      ADD_FAILURE() << name.toStdString() << ":" << line << ": a text looked up by number ("
                    << hit.captured().toStdString() << "); name it in base/uTextKeys.h";
    }
  }
  // The walk found the tree, and the tables it leaves out are there.
  EXPECT_GT(files, 50);
  for (const QString& t : tables) EXPECT_TRUE(QFile::exists(src.filePath(t))) << t.toStdString();
}

}  // namespace
}  // namespace inkora
