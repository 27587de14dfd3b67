/*
 * Holds the presentation's objects in a vector whose index is each object's ObjId, and its samples
 * in a second vector threaded per stroke by a TSampleIndex of first, last, count and next links.
 * Each mutator first calls Changing() so registered off-thread readers stop, then edits the lists
 * or notes, then has Announce emit one Changed signal carrying the ids, the note and the area.
 * Note operations keep objects' NoteNo in step with FNoteIndex, which is 0-based while note
 * numbers are 1-based. Load swaps in a project just read and rebuilds the sample index when the
 * reader's does not fit.
 */
#include "model/uDocument.h"

#include <algorithm>

namespace inkora {

namespace {
// Room for a long lecture before the sample list first grows: appends on the
// live input path then rarely reallocate.
constexpr size_t kInitialPoints = 1 << 16;
// 1024 objects are reserved by Clear, and Load adds them on top of the loaded count when it makes
// room to draw.
constexpr size_t kInitialObjects = 1 << 10;
}  // namespace

// The note number and key are read from the document at call time, so an event built before
// SetCurrentNote records the previous note.
TDrawObj NoteEvent(const TDocument& doc, uint8_t kind, double time) {
  TDrawObj obj;
  InitDrawObj(obj);
  obj.Kind = kind;
  obj.NoteNo = doc.CurNote();
  obj.Time = time;
  obj.NoteKey = doc.CurNoteKey();
  return obj;
}

// The float bounds are widened outward to whole pixels, then grown by the pen Width on every side
// and by one more pixel right and bottom. Example: bounds (10.5, 20, 5, 5) with Width 2 align to
// (10, 20, 6, 5) and end as (8, 18, 11, 10).
QRect ObjectBoundsRect(const TDrawObj& obj) {
  const TRectS& b = obj.Bounds;
  return QRectF(b.X, b.Y, b.Width, b.Height).toAlignedRect().adjusted(-obj.Width, -obj.Width, obj.Width + 1,
                                                                      obj.Width + 1);
}

bool ChangesContent(const TDocument& doc, const TDocChange& change) {
  switch (change.Kind) {
    // True as soon as one added id names an existing object that is not a view record; ids naming
    // no object are ignored.
    case TChangeKind::ObjectAdded:
      // Note-change, zoom and scroll records only say where the teacher looked.
      for (int32_t id : change.Ids)
        if (const TDrawObj* o = doc.Obj(id); o && o->Kind != okNoteChange && o->Kind != okZoom && o->Kind != okScroll)
          return true;
      // Every id was a note-change, zoom or scroll record, or none named an object.
      return false;
    case TChangeKind::SampleAdded:
    case TChangeKind::ObjectReplaced:
    case TChangeKind::ObjectsDeleted:
    case TChangeKind::SamplesMoved:
    case TChangeKind::ObjectsTransformed:
    case TChangeKind::NoteBackground:
    case TChangeKind::NoteInserted:
    case TChangeKind::NotesDeleted:
    case TChangeKind::NotesReordered: return true;
    case TChangeKind::Cleared:
    case TChangeKind::Loaded: return false;
  }
  // Reached only for a Kind outside the listed enum values.
  return false;
}

// Clear reserves the lists; the Cleared signal it emits here reaches no one, as nothing can be
// connected yet.
TDocument::TDocument(QObject* parent) : QObject(parent) { Clear(); }

// Ids is a span over the caller's own storage (a local id or vector), so a TDocChange is valid
// only while Changed is being delivered; receivers that keep the ids must copy them.
void TDocument::Announce(TChangeKind kind, std::span<const int32_t> ids, int32_t note, const QRect& rect,
                         TTransformKind transform, TLiveDraw live, TChangeCause cause) {
  Q_EMIT Changed(TDocChange{kind, ids, note, rect, transform, live, cause});
}

// ---- objects and samples ----

const TDrawObj* TDocument::Obj(int objId) const {
  // ObjId equals the index because every append sets it from the list size. The returned pointer
  // is into FObjList and no longer valid once the list reallocates.
  return objId >= 0 && objId < ObjCount() ? &FObjList[size_t(objId)] : nullptr;
}

int TDocument::SampleCount(int objId) const {
  return objId >= 0 && objId < ObjCount() ? FIndex.Count[size_t(objId)] : 0;
}

// The id is the list size before the push, and whatever ObjId obj carried is overwritten with it;
// AddObjects(1) gives the new stroke an empty sample chain so the index stays parallel to the
// list.
int32_t TDocument::AppendObject(const TDrawObj& obj, const QRect& rect, TLiveDraw live, TChangeCause cause) {
  Changing();
  const int32_t id = ObjCount();
  FObjList.push_back(obj);
  FObjList.back().ObjId = id;
  FIndex.AddObjects(1);
  Announce(TChangeKind::ObjectAdded, std::span(&id, 1), obj.NoteNo,
           rect.isNull() ? ObjectBoundsRect(FObjList.back()) : rect, TTransformKind::None, live, cause);
  return id;
}

std::vector<int32_t> TDocument::AppendObjects(std::span<const TDrawObj> objs, std::span<const TPoints> samples,
                                              const QRect& rect) {
  Changing();
  std::vector<int32_t> ids;
  // An empty paste returns before anything is announced, though readers were already stopped.
  if (objs.empty()) return ids;
  const int32_t first = ObjCount();
  FObjList.reserve(FObjList.size() + objs.size());
  for (const TDrawObj& o : objs) {
    ids.push_back(ObjCount());
    FObjList.push_back(o);
    FObjList.back().ObjId = ids.back();
    FIndex.AddObjects(1);
  }
  FPtList.reserve(FPtList.size() + samples.size());
  for (const TPoints& s : samples) {
    // Sample ObjIds are positions in objs; samples outside 0..objs.size()-1 are dropped and the
    // rest remapped to first + position, e.g. with 40 objects present a sample naming 2 joins
    // ObjId 42.
    if (s.ObjId < 0 || s.ObjId >= int32_t(objs.size())) continue;
    FPtList.push_back(s);
    FPtList.back().ObjId = first + s.ObjId;
    FIndex.Link(int32_t(FPtList.size() - 1), first + s.ObjId);
  }
  QRect area = rect;
  int32_t note = -1;
  for (int32_t id : ids) {
    // A null rect collects the union of the new objects' bounds, starting from a null area that
    // the first union replaces.
    if (rect.isNull()) area |= ObjectBoundsRect(FObjList[size_t(id)]);
    // note keeps the common NoteNo while all agree and drops to 0 at the first mismatch: notes 3,
    // 3, 5 give 3, 3, 0, and it stays 0 after.
    note = note == -1 || note == FObjList[size_t(id)].NoteNo ? FObjList[size_t(id)].NoteNo : 0;
  }
  Announce(TChangeKind::ObjectAdded, ids, std::max(note, 0), area);
  return ids;
}

bool TDocument::AppendSample(int32_t objId, const TPoints& pt, const QRect& rect) {
  Changing();
  // Changing has already run, so a refused sample still stops the readers.
  if (objId < 0 || objId >= ObjCount()) return false;
  FPtList.push_back(pt);
  FPtList.back().ObjId = objId;
  FIndex.Link(int32_t(FPtList.size() - 1), objId);
  // Without a rect the change is the single pixel at the sample.
  Announce(TChangeKind::SampleAdded, std::span(&objId, 1), FObjList[size_t(objId)].NoteNo,
           rect.isNull() ? QRect(pt.Pt, QSize(1, 1)) : rect, TTransformKind::None, TLiveDraw::Drawing);
  return true;
}

void TDocument::ReplaceObject(int32_t objId, const TDrawObj& changed, const QRect& rect, TLiveDraw live) {
  Changing();
  if (objId < 0 || objId >= ObjCount()) return;
  TDrawObj& obj = FObjList[size_t(objId)];
  // The old bounds are taken before the overwrite so the announced area covers both where the
  // object was and where it is.
  const QRect before = ObjectBoundsRect(obj);
  obj = changed;
  obj.ObjId = objId;
  Announce(TChangeKind::ObjectReplaced, std::span(&objId, 1), obj.NoteNo,
           rect.isNull() ? before | ObjectBoundsRect(obj) : rect, TTransformKind::None, live);
}

// Deleted objects stay in the list with their samples; ids out of range are skipped when marking,
// but Changed carries the span exactly as given.
void TDocument::MarkDeleted(std::span<const int32_t> ids, TChangeCause cause) {
  Changing();
  QRect area;
  int32_t note = -1;
  for (int32_t id : ids) {
    if (id < 0 || id >= ObjCount()) continue;
    TDrawObj& obj = FObjList[size_t(id)];
    obj.Deleted = 1;
    area |= ObjectBoundsRect(obj);
    note = note == -1 || note == obj.NoteNo ? obj.NoteNo : 0;
  }
  // note stays -1 if no id was valid, and max turns that into 0.
  Announce(TChangeKind::ObjectsDeleted, ids, std::max(note, 0), area, TTransformKind::None, TLiveDraw::None, cause);
}

void TDocument::MoveSamples(int32_t objId, QPoint delta) {
  Changing();
  if (objId < 0 || objId >= ObjCount()) return;
  // Only the samples move, along the stroke's chain; the object record is left untouched, and the
  // empty rect means the area is unknown.
  for (int32_t i = FIndex.First[size_t(objId)]; i >= 0; i = FIndex.Next[size_t(i)]) FPtList[size_t(i)].Pt += delta;
  Announce(TChangeKind::SamplesMoved, std::span(&objId, 1), FObjList[size_t(objId)].NoteNo, {});
}

void TDocument::TransformObjects(std::span<const TObjectEdit> edits, TTransformKind kind, const QRect& rect) {
  Changing();
  std::vector<int32_t> ids;
  ids.reserve(edits.size());
  for (const TObjectEdit& e : edits)
    if (e.ObjId >= 0 && e.ObjId < ObjCount()) ids.push_back(e.ObjId);
  // Without any valid id neither Transforming nor Changed is emitted.
  if (ids.empty()) return;
  // Transforming goes out before any edit, so observers still read the old geometry; its Note
  // stays 0 and Live None.
  Q_EMIT Transforming(TDocChange{.Kind = TChangeKind::ObjectsTransformed, .Ids = ids, .Rect = rect, .Transform = kind});
  ids.clear();
  int32_t note = -1;
  for (const TObjectEdit& e : edits) {
    if (e.ObjId < 0 || e.ObjId >= ObjCount()) continue;
    TDrawObj& obj = FObjList[size_t(e.ObjId)];
    obj = e.Changed;
    obj.ObjId = e.ObjId;
    if (e.Samples)
      for (int32_t i = FIndex.First[size_t(e.ObjId)]; i >= 0; i = FIndex.Next[size_t(i)]) e.Samples(FPtList[size_t(i)]);
    ids.push_back(e.ObjId);
    note = note == -1 || note == obj.NoteNo ? obj.NoteNo : 0;
  }
  if (ids.empty()) return;
  Announce(TChangeKind::ObjectsTransformed, ids, std::max(note, 0), rect, kind);
}

void TDocument::StampTimes(double time) {
  Changing();
  // Only Time changes, so no Changed signal is sent and ChangesContent never sees it.
  for (TDrawObj& o : FObjList) o.Time = time;
  for (TPoints& p : FPtList) p.Time = time;
}

// ---- notes ----

void TDocument::SetCurrentNote(int32_t n) {
  Changing();
  FCurNote = n;
  // The key follows only for a valid number; n = 0 or out of range keeps the previous key while
  // FCurNote still takes n. CurrentNoteChanged is emitted even when n was already current.
  if (n > 0 && n <= NoteCount()) FCurNoteKey = FNoteIndex[n - 1];
  Q_EMIT CurrentNoteChanged(n);
}

void TDocument::InsertNote(int at, const QString& key) {
  Changing();
  // at is 0-based, so the new note's number is at + 1. Example: three notes, at = 1: the key goes
  // second, objects on notes 2 and 3 become 3 and 4, note 1 is untouched.
  at = std::clamp(at, 0, NoteCount());
  FNoteIndex.insert(at, key);
  // Objects of the notes after the new one move up by one.
  for (TDrawObj& o : FObjList)
    if (o.NoteNo > at) ++o.NoteNo;
  // The cache name list is not touched here; InsertCacheName inserts into it separately.
  Announce(TChangeKind::NoteInserted, {}, at + 1, {});
}

void TDocument::SetNoteBackground(int n, const QString& key) {
  Changing();
  if (n < 1 || n > NoteCount()) return;
  // CurNoteKey is compared by value, so it follows the new key when it held the old one.
  if (FCurNoteKey == FNoteIndex[n - 1]) FCurNoteKey = key;
  FNoteIndex[n - 1] = key;
  Announce(TChangeKind::NoteBackground, {}, n, {});
}

// Runs no Changing() and emits nothing; ReorderNotes does both around it. Index 0 of newNumber is
// unused, and objects on note 0 or beyond the table keep their number.
void TDocument::RenumberNotes(const std::vector<int>& newNumber) {
  // newNumber[old note] is its new number, 0 for a deleted note; objects of
  // deleted notes are marked deleted and keep their number.
  for (TDrawObj& o : FObjList) {
    if (o.NoteNo < 1 || o.NoteNo >= int(newNumber.size())) continue;
    const int n = newNumber[size_t(o.NoteNo)];
    if (n == 0)
      o.Deleted = 1;
    else if (!o.Deleted)
      o.NoteNo = n;
  }
}

void TDocument::DeleteNotes(std::span<const int> notes) {
  Changing();
  const int count = NoteCount();
  // gone is 1-based; out-of-range and duplicate numbers fall through harmlessly.
  std::vector<bool> gone(size_t(count) + 1, false);
  for (int n : notes)
    if (n >= 1 && n <= count) gone[size_t(n)] = true;
  // shift[n]: how many deleted notes stand before note n. Every object of a
  // later note moves down by that many, deleted ones too, so an object erased
  // earlier still belongs to the note it was drawn on; the objects of a
  // deleted note are marked deleted and take the number it had when it went
  // (the notes go one after another, first to last).
  std::vector<int> shift(size_t(count) + 1, 0);
  QStringList keys, caches;
  // Example: five notes, deleting 2 and 4: shift is 0, 0, 1, 1, 2 for notes 1..5, so note 3
  // becomes 2 and note 5 becomes 3, while note 2's objects stay 2 and note 4's become 3, both
  // marked deleted.
  for (int n = 1, before = 0; n <= count; ++n) {
    shift[size_t(n)] = before;
    if (gone[size_t(n)]) {
      ++before;
      continue;
    }
    keys << FNoteIndex[n - 1];
    // Cache names follow only for notes that have one, so a cache list shorter than the notes
    // stays shorter.
    if (n <= FCacheIndex.size()) caches << FCacheIndex[n - 1];
  }
  for (TDrawObj& o : FObjList) {
    if (o.NoteNo < 1 || o.NoteNo > count) continue;
    if (gone[size_t(o.NoteNo)]) o.Deleted = 1;
    o.NoteNo -= shift[size_t(o.NoteNo)];
  }
  FNoteIndex = keys;
  FCacheIndex = caches;
  // Note 0: several notes changed.
  Announce(TChangeKind::NotesDeleted, {}, 0, {});
}

bool TDocument::ReorderNotes(std::span<const int> order) {
  Changing();
  const int count = NoteCount();
  // A wrong length or any repeated or out-of-range number returns false before anything changes,
  // though readers were already stopped.
  if (int(order.size()) != count) return false;
  std::vector<int> newNumber(size_t(count) + 1, 0);
  for (int i = 0; i < count; ++i) {
    const int old = order[size_t(i)];
    // With order 3, 1, 2, newNumber becomes [_, 2, 3, 1], so objects of old note 3 become note 1.
    if (old < 1 || old > count || newNumber[size_t(old)] != 0) return false;
    newNumber[size_t(old)] = i + 1;
  }
  QStringList keys, caches;
  for (int old : order) {
    keys << FNoteIndex[old - 1];
    // The cache names are reordered only when there is exactly one per note; otherwise the list is
    // left as it is.
    if (FCacheIndex.size() == count) caches << FCacheIndex[old - 1];
  }
  RenumberNotes(newNumber);
  FNoteIndex = keys;
  if (FCacheIndex.size() == count) FCacheIndex = caches;
  // The current note follows its page to the new number; CurNoteKey needs no change because the
  // key moves with the note.
  if (FCurNote >= 1 && FCurNote <= count) FCurNote = newNumber[size_t(FCurNote)];
  Announce(TChangeKind::NotesReordered, {}, 0, {});
  return true;
}

void TDocument::SetCacheName(int n, const QString& name) {
  Changing();
  // Numbers below 1 are ignored; any n past the end appends, so the name lands at size + 1
  // whatever n was.
  if (n < 1) return;
  if (n > FCacheIndex.size())
    FCacheIndex.append(name);
  else
    FCacheIndex[n - 1] = name;
}

void TDocument::InsertCacheName(int at, const QString& name) {
  Changing();
  // at is clamped to 0..size, so an out-of-range position inserts at the nearer end.
  FCacheIndex.insert(std::clamp(at, 0, int(FCacheIndex.size())), name);
}

void TDocument::SetCacheIndex(const QStringList& names) {
  Changing();
  FCacheIndex = names;
}

// ---- the presentation as a whole ----

void TDocument::SetFolders(const QString& workFolder, const QString& cacheFolder) {
  Changing();
  FWorkFolder = workFolder;
  FCacheFolder = cacheFolder;
}

void TDocument::Clear() {
  Changing();
  FObjList.clear();
  FPtList.clear();
  // FIndex is reset to empty vectors and reserved anew by Reserve, while FObjList and FPtList keep
  // any larger capacity they already had.
  FIndex = {};
  Reserve(kInitialObjects, kInitialPoints);
  FNoteIndex.clear();
  FCacheIndex.clear();
  // The information record, folders and project state are kept.
  FCurNote = 0;
  FCurNoteKey.clear();
  Announce(TChangeKind::Cleared, {}, 0, {});
}

void TDocument::Reserve(size_t objects, size_t points) {
  Changing();
  // The index vectors are reserved to match: First, Last and Count per object, Next per sample.
  FObjList.reserve(objects);
  FIndex.First.reserve(objects);
  FIndex.Last.reserve(objects);
  FIndex.Count.reserve(objects);
  FPtList.reserve(points);
  FIndex.Next.reserve(points);
}

void TDocument::Load(TLoadedPresentation&& loaded, bool roomToDraw) {
  Changing();
  FObjList = std::move(loaded.Objects);
  FPtList = std::move(loaded.Points);
  const size_t n = FObjList.size();
  // The reader's index is taken only when all four vectors match the lists' sizes; otherwise each
  // sample is linked in list order, and one whose ObjId names no object gets a Next entry but
  // joins no chain.
  if (loaded.Index.Fits(n, FPtList.size())) {
    FIndex = std::move(loaded.Index);
  } else {
    FIndex = {};
    FIndex.AddObjects(n);
    FIndex.Next.reserve(FPtList.size());
    for (size_t i = 0; i < FPtList.size(); ++i) FIndex.Link(int32_t(i), FPtList[i].ObjId);
  }
  // Room to draw on after opening without regrowing the lists at once.
  if (roomToDraw)
    Reserve(std::max(FObjList.size() + kInitialObjects, FObjList.capacity()),
            std::max(FPtList.size() + kInitialPoints, FPtList.capacity()));
  FInfo = loaded.Info;
  FNoteIndex = std::move(loaded.NoteIndex);
  // The cache names are emptied; the current note and its key are left as they were.
  FCacheIndex.clear();
  Announce(TChangeKind::Loaded, {}, 0, {});
}

void TDocument::AddReader(const void* owner, std::function<void()> stop) const {
  // The same owner can be registered more than once; RemoveReader drops every entry for it.
  FReaders.emplace_back(owner, std::move(stop));
}

void TDocument::RemoveReader(const void* owner) const {
  std::erase_if(FReaders, [owner](const auto& r) { return r.first == owner; });
}

void TDocument::StopReaders() {
  // Iterating a copy lets a stop callback call RemoveReader without invalidating the loop.
  const auto readers = FReaders;
  for (const auto& r : readers) r.second();
}

void TDocument::SetModified(bool modified) {
  // ModifiedChanged is emitted only when the flag really changes.
  if (FState.Modified == modified) return;
  FState.Modified = modified;
  Q_EMIT ModifiedChanged(modified);
}

void TDocument::SetProjectFile(const QString& path) {
  // HasFile follows from the path alone; there is no Changing() and no signal.
  FState.HasFile = !path.isEmpty();
  FState.ProjectPath = path;
}

}  // namespace inkora
