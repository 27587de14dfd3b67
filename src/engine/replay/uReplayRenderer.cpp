/*
 * Keeps an incremental frame of a replayed note. FrameAt decides between a whole composite and an
 * update. Update walks the note's objects in order against FShown, which runs parallel to the
 * local objects of FNote. It appends new samples or a top object in place and otherwise asks for a
 * Rebuild. Damage is gathered in note pixels, clipped to FWindow and, when small enough,
 * composited as that area alone.
 */
#include "engine/replay/uReplayRenderer.h"

#include "render/uNoteCompose.h"
#include "render/uRender.h"

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

// Only these two kinds carry samples, so only they grow over time.
bool isStroke(uint8_t kind) { return kind == okFreePen || kind == okBrushPen; }

// A damaged area at least this share of the frame is composited whole: the
// background alone then costs as much.
constexpr double kWholeShare = 0.5;

}  // namespace

TReplayRenderer::TReplayRenderer(const TLectureReplay& replay) : FReplay(replay) {}

void TReplayRenderer::Invalidate() { FValid = false; }

QRect TReplayRenderer::ReachOf(int32_t local) const {
  const TDrawObj& o = FNote.ObjList()[size_t(local)];
  QRect reach = ObjectReach(FNote, o, FNoteSize);
  // An object with no known reach is treated as covering the whole visible window.
  if (reach.isEmpty()) return FWindow;
  if (!isStroke(o.Kind) || FNote.SampleCount(local) == 0) return reach;
  // A stroke's reach comes from its bounds; its samples are taken in as well,
  // so that a file whose bounds do not hold them still redraws all of it.
  const QTransform turn = ObjectTransform(o, FNoteSize);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  float widest = 0;
  FNote.ForEachSample(local, [&](const TPoints& p) {
    const QPointF at = turn.map(QPointF(ScaleToBoard(p.Pt, o.BoardWidth, o.BoardHeight, FNoteSize)));
    x0 = std::min(x0, at.x());
    y0 = std::min(y0, at.y());
    x1 = std::max(x1, at.x());
    y1 = std::max(y1, at.y());
    widest = std::max(widest, std::isfinite(p.BrushWidth) ? std::abs(p.BrushWidth) : 0.0f);
  });
  // With pen width 4 and a widest sample width of 3, the pad is 8.4 + 6 + 34 = 48.4 pixels. A
  // non-finite or huge pad falls back to the whole window.
  const double pad = std::abs(double(o.Width)) * 2.1 + 2.0 * double(widest) + 34;
  if (!std::isfinite(pad) || pad > 1e6) return FWindow;
  return reach | QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-pad, -pad, pad, pad).toAlignedRect();
}

void TReplayRenderer::Rebuild(double t, const TLectureReplay::TSampleTables* tables) {
  std::vector<TLectureReplay::TShownObject> shown;
  // FShown is rebuilt in the order of the objects loaded, so index i stays the local id of object
  // i.
  FNote.Load(FReplay.NoteAt(FView.CurNote, t, tables, &shown), false);
  FShown.clear();
  FShown.reserve(shown.size());
  for (size_t i = 0; i < shown.size(); ++i)
    FShown.push_back({shown[i].Id, shown[i].Detail, shown[i].Samples, ReachOf(int32_t(i))});
}

bool TReplayRenderer::Update(double t, const TLectureReplay::TSampleTables* tables, QRect& damage) {
  const std::vector<int32_t>& ids = FReplay.NoteObjects(FView.CurNote);
  const bool forward = t >= FTime;
  bool rebuild = false;
  // Objects whose new reach is known only once the document is rebuilt.
  std::vector<int32_t> later;
  size_t k = 0;
  for (const int32_t id : ids) {
    // k runs through FShown in step with the note's ids. An id counts as shown only when it is the
    // next entry not yet matched.
    TShown* shown = k < FShown.size() && FShown[k].Id == id ? &FShown[k] : nullptr;
    if (shown) ++k;
    const bool present = FReplay.Present(id, t);
    if (!present) {
      if (shown) {
        damage |= shown->Reach;
        rebuild = true;
      }
      continue;
    }
    const int32_t d = FReplay.DetailAt(id, t);
    if (!shown) {
      // A rebuild already pending, or shown entries still unmatched, mean this object would not
      // land on top. It waits for the rebuild, which places it in order.
      if (rebuild || k != FShown.size()) {
        // Under objects already shown: its place in the list matters.
        rebuild = true;
        later.push_back(id);
        continue;
      }
      // Above everything shown: appended as the board appends it.
      const int32_t local = FNote.AppendObject(FReplay.ShownObject(id, d));
      int n = 0;
      if (tables) {
        bool fromDetail = false;
        const auto& list = FReplay.SampleList(*tables, id, d, &fromDetail);
        n = TLectureReplay::ShownCount(*tables, list, fromDetail, t);
        for (int i = 0; i < n; ++i)
          FNote.AppendSample(local, TLectureReplay::SampleOf(*tables, list, fromDetail, size_t(i), local));
      }
      FShown.push_back({id, d, n, ReachOf(local)});
      damage |= FShown.back().Reach;
      k = FShown.size();
      continue;
    }
    if (d != shown->Detail) {
      // Moved, resized or turned: where it was and where it is.
      damage |= shown->Reach;
      rebuild = true;
      later.push_back(id);
      continue;
    }
    if (!tables || !isStroke(FReplay.FProject.Objects[size_t(id)].Kind)) continue;
    bool fromDetail = false;
    const auto& list = FReplay.SampleList(*tables, id, d, &fromDetail);
    // Samples only come as time goes on: forwards, count on from those shown.
    const int n = TLectureReplay::ShownCount(*tables, list, fromDetail, t, forward ? shown->Samples : 0);
    if (n == shown->Samples) continue;
    damage |= shown->Reach;
    // Fewer samples, going back in time, cannot be undone in place, and once a rebuild is pending
    // appending would be lost anyway.
    if (n < shown->Samples || rebuild) {
      rebuild = true;
      later.push_back(id);
      continue;
    }
    // FShown is indexed by local id, so the entry's offset is the object's local id in FNote.
    const int32_t local = int32_t(shown - FShown.data());
    for (int i = shown->Samples; i < n; ++i)
      FNote.AppendSample(local, TLectureReplay::SampleOf(*tables, list, fromDetail, size_t(i), local));
    shown->Samples = n;
    shown->Reach = ReachOf(local);
    damage |= shown->Reach;
  }
  if (rebuild) {
    Rebuild(t, tables);
    for (const int32_t id : later) {
      // The new reach of each deferred object is known only after the rebuild. lower_bound needs
      // FShown ordered by Id.
      const auto it = std::lower_bound(FShown.begin(), FShown.end(), id,
                                       [](const TShown& s, int32_t v) { return s.Id < v; });
      if (it != FShown.end() && it->Id == id) damage |= it->Reach;
    }
  }
  damage &= FWindow;
  // Returns false at half the window or more. In a 1000×800 window the limit is 400,000 pixels, so
  // 600×700 damage asks for a whole composite.
  return double(damage.width()) * damage.height() < kWholeShare * FWindow.width() * FWindow.height();
}

const QImage& TReplayRenderer::FrameAt(double t, QRect* changed) {
  // Asking again for the same time returns the kept frame and reports nothing changed.
  if (FValid && t == FTime) {
    if (changed) *changed = QRect();
    return FFrame;
  }
  const TReplayView view = FReplay.ViewAt(t);
  const TLectureReplay::TSampleTables* tables = FReplay.FrameSamples(view, t);
  const QSize size = FReplay.FrameSize();
  const TComposeContext ctx = FReplay.ComposeContext(view, size);
  QRect damage;
  // The whole frame is composited on first use, after Invalidate, on a new view (note, zoom or
  // scroll), when samples become available or unavailable, or when the size changes.
  bool whole = !FValid || !(view == FView) || (tables != nullptr) != FHadSamples || FFrame.size() != size;
  if (whole) {
    FView = view;
    FHadSamples = tables != nullptr;
    FNoteSize = ctx.NoteSize.isEmpty() ? size : ctx.NoteSize;
    // Without a note size the frame shows the note from its own origin at frame size.
    FWindow = QRect(ctx.NoteSize.isEmpty() ? QPoint() : ctx.Origin, size);
    Rebuild(t, tables);
  } else {
    whole = !Update(t, tables, damage);
  }
  if (whole) {
    if (FFrame.size() != size) FFrame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FFrame.fill(Qt::white);
    CompositeNote(FFrame, FNote, FView.CurNote, ctx);
    damage = FFrame.rect();
  } else if (!damage.isEmpty()) {
    CompositeNoteArea(FFrame, FNote, FView.CurNote, ctx, damage);
    // Damage is in note pixels; moving it by the window's corner gives frame pixels for the
    // caller.
    damage.translate(-FWindow.topLeft());
  }
  if (changed) *changed = damage;
  FValid = true;
  FTime = t;
  return FFrame;
}

}  // namespace inkora
