// The files of the information record (IKP.dat) and the note index
// (Notes.inx).
//
// Notes.inx is text, one note key per line in note order. It is written as
// UTF-8 with CR LF after every line; a reader takes UTF-8 (a BOM is
// tolerated) or, when the bytes are not valid UTF-8, Windows-1252, and CR LF,
// LF or CR as line ends.
#pragma once

#include "formats/uRecordStorage.h"
#include "model/uProjectInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace inkora {

// Reads up to 1360 bytes of the file (a longer file's rest is not read).
// False with a message when the file is missing or cannot be read; the
// record is then unchanged.
bool LoadProjectInfo(const QString& path, TProjectInfo& info, QString* error = nullptr);
bool SaveProjectInfo(const QString& path, const TProjectInfo& info, QString* error = nullptr);

// Larger note indexes are refused: a key per note, far beyond any presentation.
inline constexpr qint64 kMaxNoteIndexSize = 16 * 1024 * 1024;

// The text of Notes.inx: every key followed by CR LF, UTF-8 without a BOM.
QByteArray NoteIndexToBytes(const QStringList& keys);
// The keys of a Notes.inx text, one per line. A last line without its line
// end counts; nothing after the last line end does.
QStringList NoteIndexFromBytes(QByteArrayView bytes);

// False, with a message and nothing written, when a key holds a line break
// (it would read back as two notes).
bool SaveNoteIndex(const QString& path, const QStringList& keys, QString* error = nullptr);
// False, with a message and keys empty, when the file is missing, unreadable
// or larger than kMaxNoteIndexSize.
bool LoadNoteIndex(const QString& path, QStringList& keys, QString* error = nullptr);

// Checks a read note index before its keys are used as file names: at least
// one note, every key a bare file name, no key twice.
TValidation ValidateNoteIndex(const QStringList& keys);

}  // namespace inkora
