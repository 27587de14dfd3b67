/*
 * Loads and saves the information record and the note index. The record is one bounded read and
 * one whole-file write. The index is CR LF text whose keys are checked for line breaks before
 * saving, so each saved key reads back as exactly one line. Loading reads at most
 * kMaxNoteIndexSize bytes and splits the decoded text on CR LF, LF or CR. ValidateNoteIndex is the
 * caller's next step before the keys serve as file names.
 */
#include "formats/uInfoStorage.h"

#include "base/uIniFile.h"
#include "base/uLang.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace inkora {

bool LoadProjectInfo(const QString& path, TProjectInfo& info, QString* error) {
  QFile f(path);
  const bool opened = f.exists() && f.open(QIODevice::ReadOnly);
  QByteArray data;
  if (opened) data = f.read(kProjectInfoSize);
  // A read error after a successful open also fails. The message then carries the device's error
  // text; only a file that does not exist gets the not-found text.
  if (!opened || f.error() != QFileDevice::NoError) {
    if (error)
      *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(),
                                            f.exists() ? f.errorString()
                                                       : Str(kInkoraFileNotFound));
    return false;
  }
  info.ReadFrom(data);
  return true;
}

bool SaveProjectInfo(const QString& path, const TProjectInfo& info, QString* error) {
  return WriteWholeFile(path, info.Bytes(), error);
}

// ---------------------------------------------------------------------------

QByteArray NoteIndexToBytes(const QStringList& keys) {
  QByteArray out;
  for (const QString& key : keys) {
    out += key.toUtf8();
    out += "\r\n";
  }
  return out;
}

QStringList NoteIndexFromBytes(QByteArrayView bytes) {
  const QString text = DecodeUtf8OrCp1252(bytes);
  QStringList keys;
  const qsizetype n = text.size();
  qsizetype start = 0;
  while (start < n) {
    qsizetype end = start;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    keys.append(text.sliced(start, end - start));
    // A CR followed directly by LF is one line end, and a lone CR or LF is one too. Example:
    // "a\r\n\r\nb" yields "a", "", "b", while "a\r\n" yields only "a", since start then equals n.
    if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return keys;
}

bool SaveNoteIndex(const QString& path, const QStringList& keys, QString* error) {
  for (const QString& key : keys) {
    if (key.contains(u'\r') || key.contains(u'\n')) {
      if (error) *error = Str(kInkoraNoteKeyLineBreak).arg(QFileInfo(path).fileName(), key);
      return false;
    }
  }
  return WriteWholeFile(path, NoteIndexToBytes(keys), error);
}

bool LoadNoteIndex(const QString& path, QStringList& keys, QString* error) {
  keys.clear();
  QByteArray bytes;
  if (!ReadBoundedFile(path, kMaxNoteIndexSize, bytes, error)) return false;
  keys = NoteIndexFromBytes(bytes);
  return true;
}

TValidation ValidateNoteIndex(const QStringList& keys) {
  TValidation v;
  // An empty index is reported here, and the loop below adds nothing to it.
  if (keys.isEmpty()) v.Report(Str(kInkoraNoNotes));
  QSet<QString> seen;
  for (qsizetype i = 0; i < keys.size(); ++i) {
    // A bad name is reported only as such, never also as a repeat; the numbers in messages are
    // 1-based.
    if (!IsBareFileName(keys[i]))
      v.Report(Str(kInkoraNoteKeyNotFileName).arg(i + 1).arg(keys[i]));
    else if (seen.contains(keys[i]))
      v.Report(Str(kInkoraNoteKeyRepeated).arg(i + 1).arg(keys[i]));
    seen.insert(keys[i]);
  }
  return v;
}

}  // namespace inkora
