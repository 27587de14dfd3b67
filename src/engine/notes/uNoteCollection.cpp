#include "engine/notes/uNoteCollection.h"

#include "render/uNoteCompose.h"
#include "render/uRender.h"
#include "formats/uPngWriter.h"
#include "formats/uRecordStorage.h"
#include "model/uNoteFrame.h"
#include "render/uPictureCache.h"
#include "base/uWorkFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace inkora {

QString StampName(const QDateTime& time) { return time.toString("yyyyMMddHHmmsszzz"); }

QString PaperFileName(int paperKind, TLangId langId) {
  switch (paperKind) {
    case pkBlackboard: return "BlackBoard.gif";
    case pkMusicNote: return "MusicNote.gif";
    case pkEnglishNote: return "EnglishNote.gif";
    case pkManuscript: return langId == 1041 ? "ManuScript_j.gif" : "ManuScript_k.gif";
    case pkGraphNote: return "GraphNote.gif";
    default: return {};
  }
}

int ReframeLoadedPictureNotes(std::vector<TDrawObj>& objects, std::vector<TPoints>& samples,
                              const QStringList& noteIndex, const QString& workFolder) {
  return ReframePictureNotes(objects, samples, int(noteIndex.size()), [&](int n) {
    const QString key = noteIndex.value(n - 1);
    return IsBareFileName(key) ? CachedPicture(QDir(workFolder).filePath(key)).size() : QSize();
  });
}

// A name not yet used by a note, a cache picture or a file: two notes made in
// the same millisecond must not share a picture.
QString TNoteCollection::NewStampName(const QString& prefix) const {
  const QDateTime now = QDateTime::currentDateTime();
  for (int ms = 0;; ++ms) {
    const QString name = prefix + StampName(now.addMSecs(ms)) + ".bmp";
    if (!P.Doc.NoteIndex().contains(name) && !P.Doc.CacheIndex().contains(name) &&
        !QFileInfo::exists(P.Doc.WorkFolder() + name) && !QFileInfo::exists(P.Doc.CacheFolder() + name))
      return name;
  }
}

bool TNoteCollection::SavePicture(const QImage& image, const QString& path) const {
  return !path.isEmpty() && image.save(path, "BMP");
}

// A note's background travels in the project file: it keeps its ".bmp" name
// but holds a PNG (readers tell the format from the content), as fast to
// write as a bitmap and a thousandth of its size for a plain page, so saving
// and opening do not pack and unpack megabytes of white.
bool TNoteCollection::SaveBackground(const QImage& image, const QString& path) const {
  if (path.isEmpty()) return false;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && WritePng(image, file) && file.flush()) return true;
  file.remove();
  return false;
}

void TNoteCollection::BackToActualSize() { Zoom.ZoomTo100(); }

void TNoteCollection::StartEmptyPresentation() {
  P.Doc.Clear();
  FReported.clear();
  TProjectInfo info;
  info.Reset(DateTimeToDays(QDateTime::currentDateTime()));
  P.Doc.SetProjectInfo(info);
  P.Doc.SetProjectFile({});
  P.Doc.SetModified(false);
  P.Selection.ClearSelection();
  SetCurrentNote(0);
  NewNote(pkPlainNote);
}

bool TNoteCollection::NewNote(int paperKind) {
  if (paperKind < pkPlainNote || paperKind > pkGraphNote) paperKind = pkPlainNote;
  BackToActualSize();

  // The new page: the note colour and background picture, or the paper.
  const QSize size = P.Canvas.NoteSize();
  QImage page(size, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter g(&page);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    if (paperKind == pkPlainNote) {
      const int noteColor = std::clamp(P.Settings.NoteColor, 0, int(PaletteColors.size()) - 1);
      g.fillRect(page.rect(), ToQColor(PaletteColors[noteColor]));
      DrawBackgroundPicture(g, size, P.Settings);
    } else {
      const QString paper = QDir(PaperFolder).filePath(PaperFileName(paperKind, LangId));
      const QImage picture = LoadPicture(paper);
      if (picture.isNull()) {
        P.Prompts.ShowError(Str(kInkoraCannotReadPaper).arg(paper));
        return false;
      }
      g.drawImage(page.rect(), picture);
    }
  }
  const bool dPrefix = paperKind == pkPlainNote || paperKind == pkBlackboard;
  const QString key = NewStampName(dPrefix ? "d_" : "");
  if (!SaveBackground(page, P.Doc.WorkFolder() + key)) {
    P.Prompts.ShowError(Str(kInkoraCannotWriteNotePicture).arg(P.Doc.WorkFolder() + key));
    return false;
  }

  const int cur = P.Doc.CurNote();
  if (cur != 0) StoreNoteCache(cur);
  P.Canvas.Replace(page);
  if (cur == 0 || cur == Count())
    P.Doc.InsertNote(Count(), key);
  else
    InsertNoteAfterCurrent(key);
  {
    QPainter g(&P.Canvas.BackBuffer());
    DrawLogo(g, size, P.Settings);
  }
  SetCurrentNote(cur + 1);
  AppendNoteEvent(okNoteBackground, paperKind == pkPlainNote);
  AppendNoteEvent(okNoteChange, paperKind == pkPlainNote);
  P.Tools.SetTool(tcFreePen);
  return true;
}

void TNoteCollection::AppendNoteEvent(uint8_t kind, bool plainNote) {
  TDrawObj obj = NoteEvent(P.Doc, kind, P.Clock.RecClock());
  obj.BoardWidth = P.Canvas.Width();
  obj.BoardHeight = P.Canvas.Height();
  obj.PlainNote = plainNote ? 1 : 0;
  P.Doc.AppendObject(obj);
}

void TNoteCollection::InsertNoteAfterCurrent(const QString& key) {
  const int c = P.Doc.CurNote();
  P.Doc.InsertCacheName(c, key);
  P.Doc.InsertNote(c, key);
  SavePicture(P.Canvas.BackBuffer(), P.Doc.CacheFolder() + key);
}

void TNoteCollection::StoreNoteCache(int n) {
  if (n <= 0) return;
  BackToActualSize();
  if (P.Doc.CacheIndex().size() < n) {
    const QString name = NewStampName("");
    SavePicture(P.Canvas.BackBuffer(), P.Doc.CacheFolder() + name);
    P.Doc.SetCacheName(n, name);
  } else {
    SavePicture(P.Canvas.BackBuffer(), P.Doc.CacheFolder() + P.Doc.CacheIndex()[n - 1]);
  }
}

void TNoteCollection::ShowNote() {
  if (P.Doc.CacheIndex().isEmpty()) return;
  // The note shown is stored when it is left (StoreNoteCache): a note
  // composed now is not written out first, so it shows sooner.
  QImage picture = NotePicture(P.Doc.CurNote(), false);
  if (picture.isNull()) {
    // No picture of the note to show: its objects on a plain page.
    picture = QImage(P.Canvas.NoteSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(ToQColor(P.Canvas.PlainNoteColor()));
    CompositeNote(picture, P.Doc, P.Doc.CurNote(), TComposeContext{P.Settings, P.Doc.WorkFolder(), 1.0f});
  }
  // Replacing the bitmap shows the note, once.
  P.Canvas.Replace(picture);
  P.Tools.SetTool(tcFreePen);
}

void TNoteCollection::SetCurrentNote(int n) {
  P.Selection.ClearSelection();
  P.Canvas.SetScroll(P.Canvas.HScroll(), 0);
  if (n > 0 && n <= Count()) CurrentKeyAllowsMoveAll = P.Doc.NoteIndex()[n - 1].startsWith('d');
  // A note that cannot be extended switches the select buttons back to plain selection.
  if (!CurrentKeyAllowsMoveAll) P.Tools.SetGroupTag(tgSelect, 1);
  P.Doc.SetCurrentNote(n);
}

void TNoteCollection::NextNote() {
  if (P.Doc.CurNote() >= Count()) return;
  BackToActualSize();
  StoreNoteCache(P.Doc.CurNote());
  SetCurrentNote(P.Doc.CurNote() + 1);
  ShowNote();
  AppendNoteEvent(okNoteChange, false);
}

void TNoteCollection::PrevNote() {
  if (P.Doc.CurNote() <= 1) return;
  BackToActualSize();
  StoreNoteCache(P.Doc.CurNote());
  SetCurrentNote(P.Doc.CurNote() - 1);
  ShowNote();
  AppendNoteEvent(okNoteChange, false);
}

void TNoteCollection::SetNoteBackground(const QString& path) {
  const QImage picture = LoadPicture(path);
  if (picture.isNull()) {
    P.Prompts.ShowError(Str(kInkoraCannotReadPicture).arg(path));
    return;
  }
  const int cur = P.Doc.CurNote();
  StoreNoteCache(cur);
  const TDrawObj* page = nullptr;
  for (const TDrawObj& o : P.Doc.ObjList())
    if (o.NoteNo == cur && o.Kind == okNoteBackground && !o.Deleted) {
      page = &o;
      break;
    }
  if (page) {
    const QString key = NewStampName("");
    QFile::remove(P.Doc.WorkFolder() + key);
    if (!QFile::copy(path, P.Doc.WorkFolder() + key)) {
      P.Prompts.ShowError(Str(kInkoraCannotCopyPicture).arg(path));
      return;
    }
    // The current note's own entry: a page object's key can name another
    // note (pages printed into a presentation carry the key that was
    // current before them).
    TDrawObj changed = *page;
    const QString oldKey = P.Doc.NoteIndex().value(cur - 1);
    if (!oldKey.isEmpty()) {
      P.Doc.SetNoteBackground(cur, key);
      QFile::remove(P.Doc.WorkFolder() + oldKey);
    }
    if (cur >= 1 && cur <= P.Doc.CacheIndex().size()) {
      QFile::remove(P.Doc.CacheFolder() + P.Doc.CacheIndex()[cur - 1]);
      P.Doc.SetCacheName(cur, key);
    }
    changed.NoteKey = key;
    P.Doc.ReplaceObject(changed.ObjId, changed);
    CurrentKeyAllowsMoveAll = false;
    P.Tools.SetGroupTag(tgSelect, 1);
  }
  // The note composed as every later showing, export and print composes it:
  // at the size of the board it was made on, the picture fitted in, its
  // objects and the logo over it.
  const QImage note = ComposeNote(cur);
  if (!note.isNull()) P.Canvas.Replace(note);
  StoreNoteCache(cur);
}

QImage TNoteCollection::ComposeNote(int n, int bands) const {
  QString error;
  QImage note = ComposeNotePicture(P.Doc, n, P.Settings, P.Canvas.NoteSize(), bands, &error);
  // A background that cannot be read is said once, not at every turn.
  if (!error.isEmpty() && !FReported.contains(n)) {
    FReported.insert(n);
    P.Prompts.ShowError(error);
  }
  return note;
}

QImage TNoteCollection::NotePicture(int n, bool store) {
  if (n < 1 || n > P.Doc.NoteCount()) return {};
  if (n > P.Doc.CacheIndex().size()) return ComposeNote(n);
  const QString file = P.Doc.CacheFolder() + P.Doc.CacheIndex()[n - 1];
  QImage picture = QFileInfo::exists(file) ? LoadPicture(file) : QImage();
  if (picture.isNull()) {
    picture = ComposeNote(n);
    if (store && !picture.isNull()) SavePicture(picture, file);
  }
  return picture;
}

void TNoteCollection::RebuildNoteCaches(TCacheBuild build, const std::function<void(int, int)>& progress) {
  FReported.clear();
  DeleteFilesIn(P.Doc.CacheFolder());
  P.Doc.SetCacheIndex(P.Doc.NoteIndex());
  if (build == CacheOnDemand) return;
  for (int i = 0; i < Count(); ++i) {
    SavePicture(ComposeNote(i + 1), P.Doc.CacheFolder() + P.Doc.NoteIndex()[i]);
    if (progress) progress(i + 1, Count());
  }
}

}  // namespace inkora
