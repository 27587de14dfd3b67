// Free-pen strokes as the smoother collects them, kept between composites so
// that a redraw strokes them without replaying the smoother. Each stroke's
// paths are worked out for one target size; an entry is used only while the
// stroke's samples and that size are what they were when it was made, and
// the owner drops entries on every change of the document that can change
// them. Bands composite on several threads at once: every member is safe to
// call from any thread.
#pragma once

#include "model/uDocument.h"
#include "model/uTypes.h"

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace inkora {

// One stroke's replay: every path it strokes, in order, in target pixels.
struct TStrokePaths {
  struct TPiece {
    uint32_t End = 0;    // the piece's points are [previous End, End) of Points
    bool Dot = false;    // a click dot follows the path, at DotAt
    QPoint DotAt;
  };
  // Each piece's first point is where its path starts; the rest are lines.
  // The smoother works in single precision, so floats hold its paths exactly.
  std::vector<TPointS> Points;
  std::vector<TPiece> Pieces;

  // What the paths were worked out from.
  QSize Target;
  int32_t BoardWidth = 0, BoardHeight = 0;
  int SampleCount = 0;
  uint8_t Pressure = 0;
};

class TStrokePathCache {
 public:
  // Keeps only what serves composites of this note of model at this size:
  // a composite of another note, document or size drops the rest first.
  // Called before a composite starts its bands.
  void Use(const TDocument& model, int note, QSize target);

  // The paths of stroke obj for target, when held and still made from what
  // the stroke holds now; null otherwise.
  std::shared_ptr<const TStrokePaths> Find(const TDocument& model, const TDrawObj& obj, QSize target) const;
  void Store(int32_t objId, std::shared_ptr<const TStrokePaths> paths);

  // Drops what a change of the document can have made wrong.
  void Invalidate(const TDocChange& change);
  void Clear();

  // How many strokes and points are held.
  size_t StrokeCount() const;
  size_t PointCount() const;

 private:
  mutable std::mutex FLock;
  std::unordered_map<int32_t, std::shared_ptr<const TStrokePaths>> FPaths;
  size_t FPoints = 0;
  const TDocument* FModel = nullptr;
  int FNote = 0;
  QSize FTarget;
};

}  // namespace inkora
