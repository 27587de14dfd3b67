/*
 * Keeps each stroke's collected paths by object id under one mutex, with a running point total
 * that caps memory. Use ties the entries to one note, document and size. Find rechecks an entry
 * against the stroke's current state. Invalidate drops the entries a document change affects.
 */
#include "render/uStrokePathCache.h"

namespace inkora {

namespace {
// Beyond this many points (about 32 MB) no more strokes are kept: a note
// that large is replayed as before rather than held.
constexpr size_t kMaxPoints = size_t(4) << 20;
}  // namespace

void TStrokePathCache::Use(const TDocument& model, int note, QSize target) {
  std::lock_guard lock(FLock);
  // For the same note, document and size the entries still serve, so nothing is dropped.
  if (&model == FModel && note == FNote && target == FTarget) return;
  FPaths.clear();
  FPoints = 0;
  FModel = &model;
  FNote = note;
  FTarget = target;
}

std::shared_ptr<const TStrokePaths> TStrokePathCache::Find(const TDocument& model, const TDrawObj& obj,
                                                           QSize target) const {
  std::shared_ptr<const TStrokePaths> paths;
  {
    std::lock_guard lock(FLock);
    const auto it = FPaths.find(obj.ObjId);
    if (it == FPaths.end()) return nullptr;
    // The shared pointer is copied under the lock, which keeps the entry alive for the checks
    // below. Those run unlocked, even if another thread replaces or drops the entry meanwhile.
    paths = it->second;
  }
  // A changed sample count, for example after a sample was added, marks the paths stale.
  if (paths->Target != target || paths->BoardWidth != obj.BoardWidth || paths->BoardHeight != obj.BoardHeight ||
      paths->Pressure != obj.Pressure || paths->SampleCount != model.SampleCount(obj.ObjId))
    return nullptr;
  return paths;
}

void TStrokePathCache::Store(int32_t objId, std::shared_ptr<const TStrokePaths> paths) {
  if (!paths) return;
  std::lock_guard lock(FLock);
  if (paths->Target != FTarget) return;  // not the size being kept
  auto& slot = FPaths[objId];
  // A replaced entry's points are subtracted first, so the id is counted only once.
  if (slot) FPoints -= slot->Points.size();
  if (FPoints + paths->Points.size() > kMaxPoints) {
    // Over the cap the id is dropped outright, along with any entry it replaced, whose points were
    // already subtracted.
    FPaths.erase(objId);
    return;
  }
  FPoints += paths->Points.size();
  slot = std::move(paths);
}

void TStrokePathCache::Invalidate(const TDocChange& change) {
  switch (change.Kind) {
    case TChangeKind::NoteBackground:  // entries are checked against the size they serve
      return;
    case TChangeKind::ObjectAdded:
    case TChangeKind::SampleAdded:
    case TChangeKind::ObjectReplaced:
    case TChangeKind::ObjectsDeleted:
    case TChangeKind::SamplesMoved:
    case TChangeKind::ObjectsTransformed:
      // A change that names no ids cannot be targeted, so it falls through to clearing everything.
      if (!change.Ids.empty()) {
        std::lock_guard lock(FLock);
        for (int32_t id : change.Ids) {
          const auto it = FPaths.find(id);
          if (it == FPaths.end()) continue;
          FPoints -= it->second->Points.size();
          FPaths.erase(it);
        }
        return;
      }
      break;
    default:  // notes inserted, deleted or reordered, the lists cleared or loaded
      break;
  }
  Clear();
}

void TStrokePathCache::Clear() {
  std::lock_guard lock(FLock);
  FPaths.clear();
  FPoints = 0;
}

size_t TStrokePathCache::StrokeCount() const {
  std::lock_guard lock(FLock);
  return FPaths.size();
}

size_t TStrokePathCache::PointCount() const {
  std::lock_guard lock(FLock);
  return FPoints;
}

}  // namespace inkora
