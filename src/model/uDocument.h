// The open presentation: every drawing object (ObjList) and stroke sample
// (PtList) with an index from ObjId to that stroke's samples, the notes
// (NoteIndex, CacheIndex, the current note), the information record, the
// project state and the work folders. It is the one write path: every change
// is a method here and announces itself with one Changed event naming the
// objects, the note and the changed rectangle, so Modified, redraws, the
// timeline and the note list can follow without each tool telling them.
#pragma once

#include "model/uProjectInfo.h"
#include "model/uTypes.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace inkora {

class TDocument;

struct TProjectState {
  bool HasFile = false;
  QString ProjectPath;
  bool Modified = false;
};

enum class TChangeKind : uint8_t {
  ObjectAdded,      // Ids: the new object (or objects, pasted together)
  SampleAdded,      // Ids: its stroke
  ObjectReplaced,   // Ids: geometry or attributes replaced
  ObjectsDeleted,   // Ids: marked deleted
  SamplesMoved,     // Ids: the strokes whose samples moved
  ObjectsTransformed,  // Ids: moved, resized, turned or reset together (Transform says which)
  NoteBackground,   // Note: its background picture changed
  NoteInserted,     // Note: the new note's number
  NotesDeleted,     // the notes were deleted and the rest renumbered
  NotesReordered,   // the notes took a new order
  Cleared,          // everything emptied: a new presentation starts
  Loaded,           // the lists were replaced by a project just read
};

// What an ObjectsTransformed change did to its objects. A move-all moves
// the objects live (MoveAll) and ends with MoveAllEnd, where they stay.
enum class TTransformKind : uint8_t { None, Move, Resize, Rotate, Reset, MoveAll, MoveAllEnd };

// Which of several operations that make the same change made it, where an
// observer must tell them apart (the recording timeline logs them
// differently). Filled by the operation; None for every other.
enum class TChangeCause : uint8_t {
  None,
  ObjectEraser,  // an erase event of the object eraser (one click)
  AreaEraser,    // an erase event of the area eraser (a band)
  ZoomRect,      // the zoom event of a zoom rectangle (its scroll event follows)
  ImportedPage,  // the page object of an imported document page
  Removed,       // objects taken off the note by Delete or Cut, which append no erase event
};

// Whether the tool that made a change already drew it on the note bitmap,
// so that nothing else draws it again.
enum class TLiveDraw : uint8_t {
  None,     // nothing drew it yet: whoever shows the note draws it
  Drawn,    // the tool drew it, finished (a figure at its release, a stroke's end)
  Drawing,  // the tool is still drawing it (a stroke begun, a sample added)
};

// One change of the presentation, valid while its event is delivered.
struct TDocChange {
  TChangeKind Kind;
  std::span<const int32_t> Ids;  // ObjIds of the objects concerned
  int32_t Note = 0;              // the note concerned, 0 for none or several
  QRect Rect;                    // the changed area in the objects' board pixels; empty: unknown or all
  TTransformKind Transform = TTransformKind::None;
  TLiveDraw Live = TLiveDraw::None;  // SampleAdded is always Drawing
  TChangeCause Cause = TChangeCause::None;
};

// Whether a change alters the presentation's content: objects added,
// changed, deleted or moved, notes added, deleted, reordered or given a
// background. The records of where the teacher looked (a note turned, a zoom,
// a scroll) are objects too but change nothing shown; emptying or loading
// the presentation starts it afresh. Read while the change is delivered.
bool ChangesContent(const TDocument& doc, const TDocChange& change);

// One object's new geometry in a TransformObjects change: every field of
// the object but its ObjId, and for a stroke what happens to each sample.
struct TObjectEdit {
  int32_t ObjId = -1;
  TDrawObj Changed;
  std::function<void(TPoints&)> Samples;  // none: the samples stay
};

// The samples indexed by stroke: per ObjId the first and last sample and
// the count, per sample the next one of its stroke (-1 at the ends).
struct TSampleIndex {
  std::vector<int32_t> First, Last, Count, Next;
  // Sample `index` (the last one so far) of stroke objId; a sample naming
  // no object of the index is not linked.
  void Link(int32_t index, int32_t objId) {
    Next.push_back(-1);
    if (objId < 0 || size_t(objId) >= First.size()) return;
    if (Last[size_t(objId)] < 0)
      First[size_t(objId)] = index;
    else
      Next[size_t(Last[size_t(objId)])] = index;
    Last[size_t(objId)] = index;
    ++Count[size_t(objId)];
  }
  // Objects without samples yet.
  void AddObjects(size_t count) {
    First.resize(First.size() + count, -1);
    Last.resize(Last.size() + count, -1);
    Count.resize(Count.size() + count, 0);
  }
  bool Fits(size_t objects, size_t samples) const {
    return First.size() == objects && Last.size() == objects && Count.size() == objects && Next.size() == samples;
  }
};

// Everything a project file brings, moved into the document in one piece.
struct TLoadedPresentation {
  std::vector<TDrawObj> Objects;
  std::vector<TPoints> Points;
  TProjectInfo Info;
  QStringList NoteIndex;
  // The samples' index when the reader built it as it read them (used when
  // it fits the lists; otherwise the document builds it).
  TSampleIndex Index;
};

class TDocument final : public QObject {
  Q_OBJECT
 public:
  explicit TDocument(QObject* parent = nullptr);

  // ---- objects and samples ----
  const std::vector<TDrawObj>& ObjList() const { return FObjList; }
  const std::vector<TPoints>& PtList() const { return FPtList; }
  int ObjCount() const { return int(FObjList.size()); }
  // The object with this ObjId (== its index); nullptr when out of range.
  const TDrawObj* Obj(int objId) const;
  // Samples of one stroke in list order, through the index (no PtList scan).
  int SampleCount(int objId) const;
  template <class F>
  void ForEachSample(int objId, F&& f) const {
    if (objId < 0 || objId >= int(FIndex.First.size())) return;
    for (int32_t i = FIndex.First[size_t(objId)]; i >= 0; i = FIndex.Next[size_t(i)]) f(FPtList[size_t(i)]);
  }

  // Appends obj with the next ObjId (its index) and returns that id. rect is
  // the area it changed; empty takes its bounds. live: the tool drew it.
  // cause: which operation appended it, where observers must know.
  int32_t AppendObject(const TDrawObj& obj, const QRect& rect = {}, TLiveDraw live = TLiveDraw::None,
                       TChangeCause cause = TChangeCause::None);
  // Appends several objects with their samples in one change (a paste): a
  // sample's ObjId is the index in objs of the object it belongs to; samples
  // that name none are left out. Returns the new ObjIds.
  std::vector<int32_t> AppendObjects(std::span<const TDrawObj> objs, std::span<const TPoints> samples,
                                     const QRect& rect = {});
  // Appends a sample to stroke objId (the sample's ObjId is set to it) and
  // links it into the stroke's chain. An id naming no object is refused.
  bool AppendSample(int32_t objId, const TPoints& pt, const QRect& rect = {});
  // Replaces every field of object objId but its ObjId. live: the tool drew it.
  void ReplaceObject(int32_t objId, const TDrawObj& changed, const QRect& rect = {},
                     TLiveDraw live = TLiveDraw::None);
  // Marks these objects deleted; they stay in ObjList so ObjIds keep their
  // meaning. cause: which operation deleted them, where observers must know.
  void MarkDeleted(std::span<const int32_t> ids, TChangeCause cause = TChangeCause::None);
  // Moves every sample of stroke objId by delta.
  void MoveSamples(int32_t objId, QPoint delta);
  // Replaces the geometry of several objects at once (a move, a resize, a
  // turn, a reset) and announces them in one ObjectsTransformed change. rect
  // is the area that changed, where the objects were and where they are, in
  // pixels of the board that made the change; empty: all of it. Edits that
  // name no object are skipped. Transforming announces the objects before
  // their geometry changes, for observers that must keep what was.
  void TransformObjects(std::span<const TObjectEdit> edits, TTransformKind kind, const QRect& rect);
  // Every object and every sample gets this Time (a recording starts: what
  // is drawn already is present from its start). Nothing shown changes and
  // no change is announced: only a recording's replay reads the times.
  void StampTimes(double time);

  // ---- notes ----
  const QStringList& NoteIndex() const { return FNoteIndex; }
  const QStringList& CacheIndex() const { return FCacheIndex; }
  int NoteCount() const { return int(FNoteIndex.size()); }
  int32_t CurNote() const { return FCurNote; }
  const QString& CurNoteKey() const { return FCurNoteKey; }
  // Makes note n current (0: none yet); its key becomes CurNoteKey.
  void SetCurrentNote(int32_t n);
  // A note with this background key at position `at` (0-based, clamped):
  // objects of the notes after it move up by one.
  void InsertNote(int at, const QString& key);
  // Note n (1-based) gets a new background key.
  void SetNoteBackground(int n, const QString& key);
  // Deletes these notes (1-based): their objects are marked deleted, and the
  // objects of later notes (deleted ones too) move down past the notes gone.
  // A deleted note's objects take the number the note had when it went, the
  // notes going first to last.
  void DeleteNotes(std::span<const int> notes);
  // The notes in this new order: order[i] is the old number (1-based) of the
  // note that becomes note i + 1. Objects follow their notes; deleted objects
  // keep their number.
  bool ReorderNotes(std::span<const int> order);
  // The cache picture names: n (1-based) set or appended, or all at once.
  void SetCacheName(int n, const QString& name);
  void InsertCacheName(int at, const QString& name);
  void SetCacheIndex(const QStringList& names);

  // ---- the presentation as a whole ----
  const TProjectInfo& ProjectInfo() const { return FInfo; }
  void SetProjectInfo(const TProjectInfo& info) {
    Changing();
    FInfo = info;
  }
  const TProjectState& ProjectState() const { return FState; }
  const QString& WorkFolder() const { return FWorkFolder; }
  const QString& CacheFolder() const { return FCacheFolder; }
  void SetFolders(const QString& workFolder, const QString& cacheFolder);

  // Empties the lists and the notes: a presentation is started or opened.
  void Clear();
  // Room for this many objects and samples, so loading does not regrow.
  void Reserve(size_t objects, size_t points);
  // Replaces the lists, the information record and the note index by those
  // of a project just read, indexing the samples in one pass. roomToDraw:
  // the lists get room for more (a board that draws on); without it they
  // stay as they came (a presentation only drawn from).
  void Load(TLoadedPresentation&& loaded, bool roomToDraw = true);

  // Whoever owns the project state marks the presentation modified for every
  // change of the content (ChangesContent).
  void SetModified(bool modified);
  // Readers on other threads (the note list's thumbnails): before any change
  // of the lists, the notes, the information record or the folders, stop
  // runs on this thread and returns once that reader no longer reads.
  // Registering changes nothing of the presentation.
  void AddReader(const void* owner, std::function<void()> stop) const;
  void RemoveReader(const void* owner) const;

  // The file the presentation now belongs to; empty: none.
  void SetProjectFile(const QString& path);

 Q_SIGNALS:
  void Changed(const inkora::TDocChange& change);
  // Ids: objects about to be transformed (Transform says how); their
  // geometry is still the old one while it is delivered.
  void Transforming(const inkora::TDocChange& change);
  void CurrentNoteChanged(int note);
  void ModifiedChanged(bool modified);

 private:
  void Announce(TChangeKind kind, std::span<const int32_t> ids, int32_t note, const QRect& rect,
                TTransformKind transform = TTransformKind::None, TLiveDraw live = TLiveDraw::None,
                TChangeCause cause = TChangeCause::None);
  void RenumberNotes(const std::vector<int>& newNumber);
  // Every change starts here: readers on other threads stop first.
  void Changing() {
    if (!FReaders.empty()) StopReaders();
  }
  void StopReaders();

  std::vector<TDrawObj> FObjList;
  std::vector<TPoints> FPtList;
  // The samples by stroke, in PtList order.
  TSampleIndex FIndex;

  QStringList FNoteIndex;
  QStringList FCacheIndex;
  int32_t FCurNote = 0;
  QString FCurNoteKey;
  TProjectInfo FInfo;
  TProjectState FState;
  QString FWorkFolder;
  QString FCacheFolder;
  mutable std::vector<std::pair<const void*, std::function<void()>>> FReaders;
};

// An event object of this kind on the document's current note at time:
// the defaults, with its note number and note key.
TDrawObj NoteEvent(const TDocument& doc, uint8_t kind, double time);

// The area an object covers on its own board, from its bounds; used when a
// change names no rectangle of its own.
QRect ObjectBoundsRect(const TDrawObj& obj);

}  // namespace inkora
