// A language file of the test's own in force for the process-wide string
// table: every entry of one section reads "<key>" followed by its English
// default, so a test sees which entry a message was made from. The English
// defaults are back when it goes out of scope.
#pragma once

#include "base/uLang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace inkora::test {

class TMarkedLanguage {
 public:
  explicit TMarkedLanguage(const char* section) {
    QByteArray file = "[" + QByteArray(section) + "]\n";
    for (const TLangEntry& e : LangEntries())
      if (std::string(e.Section) == section && e.HasDefault)
        file += QByteArray::number(e.Key) + "=<" + QByteArray::number(e.Key) + ">" + e.Default + "\n";
    QDir().mkpath(FDir.path() + "/Language");
    QFile f(FDir.path() + "/Language/French.lng");
    Ok = f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
    f.close();
    Lang().SetProgramFile(FDir.path() + "/inkora");
    Ok = Ok && Lang().LoadStrings(1036);
  }
  ~TMarkedLanguage() {
    Lang().SetProgramFile(FEmpty.path() + "/inkora");
    Lang().LoadStrings(kLangEnglishUS);
    Lang().SetProgramFile(QString());
  }
  TMarkedLanguage(const TMarkedLanguage&) = delete;
  TMarkedLanguage& operator=(const TMarkedLanguage&) = delete;

  bool Ok = false;

 private:
  QTemporaryDir FDir, FEmpty;
};

}  // namespace inkora::test
