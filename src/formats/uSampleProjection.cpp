/*
 * Packs each point record into compact per-object runs as the stream is fed in, then rebuilds full
 * records on demand. Expect resets all state and must come before the first Record. Record appends
 * the sample's kind byte and zigzag variable-length x and y steps to FCode, opening a new run
 * whenever ObjId changes. Widths go to FWidths only for runs flagged as brush. Samples walks the
 * runs to rebuild records for the wanted objects, and Validate reports samples whose object is out
 * of range.
 */
#include "formats/uSampleProjection.h"

#include "base/uBinary.h"
#include "formats/uPtsStorage.h"

namespace inkora {

namespace {

void putStep(std::vector<uint8_t>& code, int64_t step) {
  // Zigzag folds the sign into bit 0 (-1→1, 1→2, -2→3), then 7-bit groups go out low first with
  // 0x80 marking more; step 100 becomes 200, written as 0xC8, 0x01.
  uint64_t v = (uint64_t(step) << 1) ^ uint64_t(step >> 63);  // small either way: few bytes
  while (v >= 0x80) {
    code.push_back(uint8_t(v | 0x80));
    v >>= 7;
  }
  code.push_back(uint8_t(v));
}

int64_t getStep(const uint8_t*& p) {
  uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = *p++;
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // Undoes the zigzag: v=3 gives 1 ^ -1 = -2.
  return int64_t(v >> 1) ^ -int64_t(v & 1);
}

}  // namespace

TSampleProjection::TSampleProjection(const TRecordSink<TDrawObj>* objects)
    : TRecordStreamSink("Pts.evt", kPointRecordSize, kMaxPointRecords), FObjectReader(objects) {}

void TSampleProjection::Expect(qint64 records) {
  // The object kinds decide brush runs only if the object reader has already ended; otherwise
  // widths are kept for every sample.
  FObjects = FObjectReader && FObjectReader->Ended() ? &FObjectReader->Records() : nullptr;
  FAllWidths = !FObjects;
  FCode.clear();
  FRuns.clear();
  FWidths.clear();
  FCount = 0;
  FCode.reserve(size_t(records) * 3);
}

void TSampleProjection::Record(const char* record) {
  namespace R = PointRecord;
  const TFieldReader r(QByteArrayView(record, kPointRecordSize));
  const int32_t objId = r.I32(R::ObjId);
  if (FRuns.empty() || FRuns.back().ObjId != objId) {
    const bool brush = FAllWidths || (objId >= 0 && size_t(objId) < FObjects->size() &&
                                      (*FObjects)[size_t(objId)].Kind == okBrushPen);
    FRuns.push_back({objId, FCount, 0, FCode.size(), brush ? int64_t(FWidths.size()) : -1});
    // Each run starts its steps from 0, so Samples can decode any run alone from its Bytes offset.
    FLastX = FLastY = 0;
  }
  TRun& run = FRuns.back();
  ++run.Count;
  ++FCount;
  const int32_t x = r.I32(R::Pt), y = r.I32(R::Pt + 4);
  FCode.push_back(r.U8(R::PtKind));
  putStep(FCode, int64_t(x) - FLastX);
  putStep(FCode, int64_t(y) - FLastY);
  FLastX = x;
  FLastY = y;
  // A brush run pushes exactly one entry per sample, so its k-th sample's widths sit at Widths +
  // k.
  if (run.Widths >= 0) FWidths.push_back({r.Extended(R::PressWidth), r.Single(R::BrushWidth)});
}

std::vector<TPoints> TSampleProjection::Samples(std::span<const int32_t> newIds) const {
  // Ids outside newIds, or mapped to a negative value, are dropped.
  auto wanted = [&](int32_t objId) { return objId >= 0 && size_t(objId) < newIds.size() && newIds[size_t(objId)] >= 0; };
  size_t count = 0;
  for (const TRun& run : FRuns)
    if (wanted(run.ObjId)) count += run.Count;
  std::vector<TPoints> out;
  out.reserve(count);
  for (const TRun& run : FRuns) {
    if (!wanted(run.ObjId)) continue;
    const uint8_t* code = FCode.data() + run.Bytes;
    int64_t x = 0, y = 0;
    for (uint32_t k = 0; k < run.Count; ++k) {
      TPoints& p = out.emplace_back();
      p.ObjId = newIds[size_t(run.ObjId)];
      p.PtKind = *code++;
      x += getStep(code);
      y += getStep(code);
      p.Pt = QPoint(int(x), int(y));
      if (run.Widths >= 0) {
        const TWidths& w = FWidths[size_t(run.Widths) + k];
        p.PressWidth = w.Press;
        p.BrushWidth = w.Brush;
      }
    }
  }
  return out;
}

TValidation TSampleProjection::Validate(qsizetype objCount) const {
  TValidation v;
  for (const TRun& run : FRuns) {
    if (run.ObjId >= 0 && run.ObjId < objCount) continue;
    for (uint32_t k = 0; k < run.Count; ++k)
      v.Report(StraySampleText(qint64(run.First) + k, run.ObjId));
  }
  return v;
}

size_t TSampleProjection::HeldBytes() const {
  // Counts capacity, not size, since reserved memory is held too.
  return FCode.capacity() + FRuns.capacity() * sizeof(TRun) + FWidths.capacity() * sizeof(TWidths);
}

}  // namespace inkora
