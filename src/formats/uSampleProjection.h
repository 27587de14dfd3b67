// The samples of a presentation reduced to what drawing them needs, for
// rendering note by note without the whole point stream in memory: each
// sample's kind and position, the position as the step from the sample
// before in a variable-length code (a stroke's steps are small: about three
// bytes a sample instead of 51), and the widths only where a stroke is drawn
// by them (brush strokes). Filled from the point stream as it is inflated,
// in one pass; a note's samples come back as full records when it is drawn.
#pragma once

#include "formats/uRecordStorage.h"
#include "model/uTypes.h"

#include <span>
#include <vector>

namespace inkora {

class TSampleProjection final : public TRecordStreamSink {
 public:
  // objects: the reader of the presentation's objects. When it has read
  // them all before the samples begin, only brush strokes keep widths;
  // otherwise (or without it) every sample keeps them.
  explicit TSampleProjection(const TRecordSink<TDrawObj>* objects = nullptr);

  // The samples of the objects that newIds keeps (newIds[ObjId] >= 0), in
  // stream order, as records with ObjId = newIds[ObjId] and PtKind, Pt,
  // PressWidth and BrushWidth set (the other fields are not kept).
  std::vector<TPoints> Samples(std::span<const int32_t> newIds) const;
  // Each sample names an object: its ObjId lies in 0..objCount-1.
  TValidation Validate(qsizetype objCount) const;
  // Bytes held, for the memory a reader keeps.
  size_t HeldBytes() const;

 protected:
  void Expect(qint64 records) override;
  void Record(const char* record) override;

 private:
  // Consecutive samples of one object.
  struct TRun {
    int32_t ObjId;
    uint32_t First;   // stream index of its first sample
    uint32_t Count;
    size_t Bytes;     // where its samples' code starts
    int64_t Widths;   // index of its first sample's widths, -1: none kept
  };
  struct TWidths {
    double Press;
    float Brush;
  };

  const TRecordSink<TDrawObj>* FObjectReader;
  const std::vector<TDrawObj>* FObjects = nullptr;
  bool FAllWidths = true;
  std::vector<uint8_t> FCode;  // per sample: kind, then x and y steps
  int32_t FLastX = 0, FLastY = 0;
  uint32_t FCount = 0;
  std::vector<TRun> FRuns;
  std::vector<TWidths> FWidths;
};

}  // namespace inkora
