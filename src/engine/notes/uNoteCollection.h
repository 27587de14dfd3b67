// The notes of a presentation: making notes of each paper kind, switching
// between them with their cache pictures, new backgrounds, and rebuilding
// every cache picture. The note and cache indexes themselves live in the
// document.
#pragma once

#include "base/uLang.h"
#include "engine/editing/uEditContext.h"
#include "engine/zoom/uZoom.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace inkora {

enum TPaperKind : int {
  pkPlainNote = 1,
  pkBlackboard = 2,
  pkMusicNote = 3,
  pkEnglishNote = 4,
  pkManuscript = 5,
  pkGraphNote = 6,
};

// The 17-character local time "YYYYMMDDHHNNSSZZZ" used in generated file names.
QString StampName(const QDateTime& time = QDateTime::currentDateTime());

// The paper picture of a kind ("" for plain notes); manuscript paper follows
// the language: the Japanese grid for 1041, the Korean one otherwise.
QString PaperFileName(int paperKind, TLangId langId);

// Objects that earlier versions let the user draw on a reopened picture
// note (shown then at the picture's own size) are moved onto the picture as
// the note is now shown (ReframePictureNotes), in a presentation just read
// whose note pictures lie in workFolder. Only notes holding an object whose
// board is not the note's size at some zoom have their picture read.
int ReframeLoadedPictureNotes(std::vector<TDrawObj>& objects, std::vector<TPoints>& samples,
                              const QStringList& noteIndex, const QString& workFolder);

class TNoteCollection {
 public:
  // The paper pictures lie in paperFolder; langId chooses the manuscript paper.
  TNoteCollection(const TEditContext& parts, TZoom& zoom, QString paperFolder = {}, TLangId langId = 1033)
      : PaperFolder(std::move(paperFolder)), LangId(langId), P(parts), Zoom(zoom) {}

  const QString PaperFolder;  // the six paper pictures
  const TLangId LangId;

  int Count() const { return P.Doc.NoteCount(); }

  // Empties the lists and makes the one plain note of a new presentation.
  void StartEmptyPresentation();
  // A note of this paper kind right after the current one, shown. False when
  // its background could not be written (the presentation stays as it was).
  bool NewNote(int paperKind);
  void StoreNoteCache(int n);
  void ShowNote();
  void SetCurrentNote(int n);
  void InsertNoteAfterCurrent(const QString& key);
  void NextNote();
  void PrevNote();
  // The picture file at path becomes the background of the current note.
  void SetNoteBackground(const QString& path);
  // Renders every note afresh from its background and objects (CacheAll;
  // progress(done, total) after each), or names every cache picture and
  // leaves each to be made when its note is first needed (CacheOnDemand).
  enum TCacheBuild { CacheAll, CacheOnDemand };
  void RebuildNoteCaches(TCacheBuild build = CacheAll, const std::function<void(int, int)>& progress = {});
  // Note n (1-based) as its cache picture shows it: the background at its own
  // size, every object and the logo. Reads nothing but the model and the work
  // folder, so notes may be composed on several threads at once.
  QImage ComposeNote(int n, int bands = 0) const;
  // The cache picture of note n, made and stored first when it is not there
  // or cannot be read (store false: made and not stored); a note without a
  // cache name yet is composed.
  QImage NotePicture(int n, bool store = true);

  // Move-all is offered on notes whose key begins with "d".
  bool CanMoveAll() const { return CurrentKeyAllowsMoveAll; }
  // A zoomed note goes back to 100 % (before it is stored or left).
  void BackToActualSize();

 private:
  QString NewStampName(const QString& prefix) const;
  void AppendNoteEvent(uint8_t kind, bool plainNote);
  bool SavePicture(const QImage& image, const QString& path) const;
  bool SaveBackground(const QImage& image, const QString& path) const;

  TEditContext P;
  TZoom& Zoom;
  mutable QSet<int> FReported;  // notes whose unreadable background was reported
  bool CurrentKeyAllowsMoveAll = true;
};

}  // namespace inkora
