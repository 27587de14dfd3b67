#include "engine/replay/uLectureReplay.h"

#include "formats/uProject.h"
#include "formats/uTimelineStorage.h"
#include "render/uNoteCompose.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace inkora {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// The widest and tallest board a frame is made for.
constexpr int kMaxFormSide = 16384;

bool isGeometryCode(uint8_t code) {
  return code == ecCompleted || code == ecMoved || code == ecResized || code == ecRotated || code == ecPasted;
}

// The kinds an erase-all takes off its note.
bool erasedByEraseAll(uint8_t kind) { return (kind >= okFreePen && kind <= 11) || kind == 13 || kind == 14; }

template <class T>
bool readStream(const QString& path, qint64 maxRecords, int recordSize, T& storage, QString* error) {
  QByteArray bytes;
  if (!ReadBoundedFile(path, maxRecords * recordSize, bytes, error)) return false;
  return storage.SetBytes(std::move(bytes), error);
}

// The last event at or before t, nullptr when none.
template <class E>
const E* lastAtOrBefore(const std::vector<E>& events, double t) {
  auto it = std::upper_bound(events.begin(), events.end(), t, [](double v, const E& e) { return v < e.Time; });
  return it == events.begin() ? nullptr : &*(it - 1);
}

}  // namespace

bool TLectureReplay::Open(const QString& path, const QString& workFolder, QString* error) {
  TLoadedPresentation project;
  // The archive is staged beside the work folder and takes its place.
  QDir().mkpath(workFolder);
  const TArchiveResult read = ReadProject(path, workFolder, project, {});
  if (!read.Ok) {
    if (error) *error = read.Message;
    return false;
  }
  QString folder = workFolder;
  if (!folder.endsWith('/')) folder += '/';
  TRecHeaderStorage headers;
  TRecDetailStorage details;
  TRecPtsStorage points;
  TTimeline timeline;
  if (!readStream(folder + "RecHeader.evt", kMaxRecHeaderRecords, kRecHeaderRecordSize, headers, error) ||
      !readStream(folder + "RecDetail.evt", kMaxRecDetailRecords, kRecDetailRecordSize, details, error) ||
      !readStream(folder + "RecPts.evt", kMaxRecPointRecords, kRecPointRecordSize, points, error))
    return false;
  // Without a sound information block the lecture still plays: where it
  // started is read off the objects themselves.
  QString infoError;
  const bool haveInfo = LoadContentsInfo(folder + "IKT.dat", timeline.ContentsInfo, &infoError);
  if (!haveInfo) timeline.ContentsInfo = GuessedContentsInfo(project.Objects);
  timeline.RecHeaderList = headers.Headers();
  timeline.RecDetailList = details.Details();
  timeline.RecPtList = points.Points();
  Build(std::move(project), timeline, folder);
  if (!haveInfo) FWarnings.prepend(infoError);
  return true;
}

TContentsInfo TLectureReplay::GuessedContentsInfo(const std::vector<TDrawObj>& objects) {
  TContentsInfo info;
  // The objects drawn before the recording carry the time -1; the start's
  // page object and note change come right after them.
  int32_t i = 0;
  while (size_t(i) < objects.size() && objects[size_t(i)].Time < 0) ++i;
  info.StartLastObj = i - 1;
  info.StartNote = 1;
  for (size_t k = size_t(i); k < objects.size(); ++k)
    if (objects[k].Kind == okNoteChange) {
      info.StartNote = objects[k].NoteNo;
      break;
    }
  return info;
}

void TLectureReplay::Build(TLoadedPresentation&& project, const TTimeline& timeline, const QString& workFolder) {
  FProject = std::move(project);
  FTimeline = timeline;
  FWorkFolder = workFolder;
  if (!FWorkFolder.isEmpty() && !FWorkFolder.endsWith('/')) FWorkFolder += '/';
  FWarnings = ValidateTimeline(FTimeline.RecHeaderList, FTimeline.RecDetailList, FTimeline.RecPtList,
                               qsizetype(FProject.Objects.size()))
                  .Messages;
  const TContentsInfo& info = FTimeline.ContentsInfo;
  const auto& objs = FProject.Objects;
  const int32_t count = int32_t(objs.size());
  auto known = [count](int32_t id) { return id >= 0 && id < count; };

  // The settings the note is drawn with come from the contents information.
  FSettings.NoteColor = info.NoteColor;
  FSettings.LogoTrans = info.LogoTrans;
  FSettings.LogoPos = info.LogoPos;
  FSettings.LogoFile = info.LogoName.isEmpty() ? QString() : FWorkFolder + info.LogoName;
  FSettings.BGFile.clear();
  // A size no screen has (a damaged block) would only make huge frames:
  // the page objects record the board's size as well.
  auto plausible = [](int w, int h) { return w > 0 && h > 0 && w <= kMaxFormSide && h <= kMaxFormSide; };
  FFormSize = plausible(info.FormWidth, info.FormHeight) ? QSize(info.FormWidth, info.FormHeight) : QSize();
  if (FFormSize.isEmpty())
    for (const TDrawObj& o : objs)
      if (o.Kind == okNoteBackground && plausible(o.BoardWidth, o.BoardHeight)) {
        FFormSize = QSize(o.BoardWidth, o.BoardHeight);
        break;
      }

  // Appearance: what existed when the recording started is there from the
  // start; a later object appears with the first header naming it, or at
  // its own time when no header does (a zoom rectangle's zoom event).
  FTracks.assign(size_t(count), {});
  std::vector<bool> headed(size_t(count), false);
  FLastTime = 0;
  for (int32_t i = 0; i < count; ++i) {
    TTrack& tr = FTracks[size_t(i)];
    const double own = objs[size_t(i)].Time;
    tr.Appear = i <= info.StartLastObj ? -kNever : (std::isfinite(own) && own >= 0 ? own : 0);
    tr.Erased = kNever;
  }
  for (const TRecHeaderObj& h : FTimeline.RecHeaderList) {
    if (!known(h.ObjId) || !std::isfinite(h.Time)) continue;
    if (h.ObjId <= info.StartLastObj) continue;  // a change of an object that was already there
    TTrack& tr = FTracks[size_t(h.ObjId)];
    tr.Appear = headed[size_t(h.ObjId)] ? std::min(tr.Appear, h.Time) : h.Time;
    headed[size_t(h.ObjId)] = true;
  }
  for (int32_t i = 0; i < count; ++i)
    if (std::isfinite(FTracks[size_t(i)].Appear)) FLastTime = std::max(FLastTime, FTracks[size_t(i)].Appear);

  // Geometry snapshots per object, and the samples of each snapshot.
  const auto& details = FTimeline.RecDetailList;
  for (size_t d = 0; d < details.size(); ++d) {
    const TDrawObj& o = details[d].Obj;
    if (!isGeometryCode(o.EventCode) || !known(o.ObjId) || !std::isfinite(o.Time)) continue;
    if (o.Kind != objs[size_t(o.ObjId)].Kind) continue;  // a snapshot of some other object: unusable
    TTrack& tr = FTracks[size_t(o.ObjId)];
    tr.Versions.emplace_back(o.Time, int32_t(d));
    if ((o.EventCode == ecCompleted || o.EventCode == ecPasted) && tr.Completion < 0) tr.Completion = int32_t(d);
    FLastTime = std::max(FLastTime, o.Time);
  }
  for (TTrack& tr : FTracks)
    std::stable_sort(tr.Versions.begin(), tr.Versions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  FDetailSamples.assign(details.size(), {});
  const auto& pts = FTimeline.RecPtList;
  for (size_t i = 0; i < pts.size(); ++i) {
    const TRecPoints& p = pts[i];
    if (p.DetailNo < 0 || size_t(p.DetailNo) >= details.size() || !std::isfinite(p.Time)) continue;
    if (p.ObjId != details[size_t(p.DetailNo)].Obj.ObjId) continue;
    FDetailSamples[size_t(p.DetailNo)].push_back(int32_t(i));
    FLastTime = std::max(FLastTime, p.Time);
  }
  for (auto& list : FDetailSamples)
    std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return pts[size_t(a)].Time < pts[size_t(b)].Time; });
  FObjectSamples.assign(size_t(count), {});
  for (size_t i = 0; i < FProject.Points.size(); ++i) {
    const TPoints& p = FProject.Points[i];
    if (known(p.ObjId)) FObjectSamples[size_t(p.ObjId)].push_back(int32_t(i));
  }
  for (auto& list : FObjectSamples)
    std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) {
      return FProject.Points[size_t(a)].Time < FProject.Points[size_t(b)].Time;
    });

  // The events, in time order (a file whose headers are out of order still
  // replays in the order of its times).
  FNoteEvents.clear();
  FZoomEvents.clear();
  FScrollEvents.clear();
  std::vector<TEvent> erasures;
  for (int32_t i = 0; i < count; ++i) {
    const double at = FTracks[size_t(i)].Appear;
    if (!std::isfinite(at)) continue;
    switch (objs[size_t(i)].Kind) {
      case okNoteChange: FNoteEvents.push_back({at, i}); break;
      case okZoom: FZoomEvents.push_back({at, i}); break;
      case okScroll: FScrollEvents.push_back({at, i}); break;
      case okErase:
      case okEraseAll: erasures.push_back({at, i}); break;
      default: break;
    }
  }
  auto byTime = [](const TEvent& a, const TEvent& b) { return a.Time < b.Time; };
  for (auto* list : {&FNoteEvents, &FZoomEvents, &FScrollEvents, &erasures})
    std::stable_sort(list->begin(), list->end(), byTime);

  // Erasures. An erase event takes its target off. Delete and Cut log no
  // erase event, only the erased object's snapshot with code 24 (the
  // erasers log one as well): the object it names (the target, or the
  // snapshot's own object when that is no erase event) goes at its time.
  std::map<int32_t, std::vector<double>> eraseAllTimes;  // per note
  for (const TEvent& e : erasures) {
    const TDrawObj& ev = objs[size_t(e.ObjId)];
    if (ev.Kind == okEraseAll) {
      eraseAllTimes[NoteOfEvent(ev)].push_back(e.Time);
    } else if (known(ev.TargetId) && ev.TargetId != e.ObjId) {
      FTracks[size_t(ev.TargetId)].Erased = std::min(FTracks[size_t(ev.TargetId)].Erased, e.Time);
    }
  }
  for (const TRecDetailObj& d : details) {
    const TDrawObj& o = d.Obj;
    if (o.EventCode != ecErased || !std::isfinite(o.Time)) continue;
    for (const int32_t id : {o.TargetId, o.ObjId})
      if (known(id) && objs[size_t(id)].Kind != okErase && objs[size_t(id)].Kind != okEraseAll) {
        FTracks[size_t(id)].Erased = std::min(FTracks[size_t(id)].Erased, o.Time);
        break;
      }
  }
  // An erase-all takes off what was on its note then: an object goes with
  // the first erase-all of its note at or after its appearance (one pass,
  // however many erase-alls a file holds).
  for (auto& [note, times] : eraseAllTimes) std::sort(times.begin(), times.end());
  for (int32_t i = 0; i < count && !eraseAllTimes.empty(); ++i) {
    if (!erasedByEraseAll(objs[size_t(i)].Kind)) continue;
    const auto it = eraseAllTimes.find(objs[size_t(i)].NoteNo);
    if (it == eraseAllTimes.end()) continue;
    TTrack& tr = FTracks[size_t(i)];
    const auto at = std::lower_bound(it->second.begin(), it->second.end(), tr.Appear);
    if (at != it->second.end()) tr.Erased = std::min(tr.Erased, *at);
  }
  // An object the file holds deleted that no erasure of the timeline took
  // away was deleted in a way the timeline does not log (before the
  // recording, or by a delete): it is not shown at all.
  for (int32_t i = 0; i < count; ++i)
    if (objs[size_t(i)].Deleted && !std::isfinite(FTracks[size_t(i)].Erased)) FTracks[size_t(i)].Erased = -kNever;
}

std::vector<double> TLectureReplay::NoteChangeTimes() const {
  std::vector<double> times;
  for (const TEvent& e : FNoteEvents) times.push_back(e.Time);
  return times;
}

int32_t TLectureReplay::NoteOfEvent(const TDrawObj& event) const {
  // The key names the note even when notes were inserted before it later:
  // the objects of the file are numbered as its notes are at the end.
  const int at = event.NoteKey.isEmpty() ? -1 : int(FProject.NoteIndex.indexOf(event.NoteKey));
  return at >= 0 ? at + 1 : event.NoteNo;
}

bool TLectureReplay::Present(int32_t id, double t) const {
  const TTrack& tr = FTracks[size_t(id)];
  return tr.Appear <= t && t < tr.Erased;
}

int32_t TLectureReplay::DetailAt(int32_t id, double t) const {
  const TTrack& tr = FTracks[size_t(id)];
  auto it = std::upper_bound(tr.Versions.begin(), tr.Versions.end(), t,
                             [](double v, const std::pair<double, int32_t>& e) { return v < e.first; });
  if (it != tr.Versions.begin()) return (it - 1)->second;
  // Still being drawn: the completing snapshot gives its pen, colour and note.
  return tr.Completion;
}

template <class F>
void TLectureReplay::ForEachShownSample(int32_t id, double t, F&& f) const {
  const int32_t d = DetailAt(id, t);
  if (d >= 0 && !FDetailSamples[size_t(d)].empty()) {
    for (int32_t i : FDetailSamples[size_t(d)]) {
      const TRecPoints& r = FTimeline.RecPtList[size_t(i)];
      if (r.Time > t) break;
      TPoints p;
      p.Time = r.Time;
      p.PressWidth = r.PressWidth;
      p.ObjId = id;
      p.BrushWidth = r.BrushWidth;
      p.OrgPt = r.OrgPt;
      p.Pt = r.Pt;
      p.SparePt = r.SparePt;
      p.PtKind = r.PtKind;
      f(p);
    }
    return;
  }
  // No samples in the timeline (an object from before the recording, or a
  // timeline that lost them): the project's own, up to t.
  for (int32_t i : FObjectSamples[size_t(id)]) {
    const TPoints& p = FProject.Points[size_t(i)];
    if (p.Time > t) break;
    f(p);
  }
}

int TLectureReplay::ShownSamples(int32_t objId, double t) const {
  if (objId < 0 || size_t(objId) >= FTracks.size() || !Present(objId, t)) return 0;
  int n = 0;
  ForEachShownSample(objId, t, [&](const TPoints&) { ++n; });
  return n;
}

TReplayState TLectureReplay::StateAt(double t, TReplaySamples samples) const {
  TReplayState s;
  s.Time = t;
  const auto& objs = FProject.Objects;
  const TContentsInfo& info = FTimeline.ContentsInfo;
  s.CurNote = info.StartNote;
  if (const TEvent* e = lastAtOrBefore(FNoteEvents, t)) {
    s.CurNote = NoteOfEvent(objs[size_t(e->ObjId)]);
  }
  if (s.CurNote >= 1 && s.CurNote <= FProject.NoteIndex.size()) s.CurNoteKey = FProject.NoteIndex[s.CurNote - 1];
  if (const TEvent* e = lastAtOrBefore(FZoomEvents, t)) {
    const float z = objs[size_t(e->ObjId)].Zoom;
    s.Zoom = std::isfinite(z) && z >= 1.0f && z <= 10.0f ? z : 1.0f;
  }
  if (const TEvent* e = lastAtOrBefore(FScrollEvents, t)) {
    s.HScroll = objs[size_t(e->ObjId)].HScroll;
    s.VScroll = objs[size_t(e->ObjId)].VScroll;
  }
  // A zoom keeps the scroll positions as far as the zoomed note allows
  // them; at 100 % there is nothing to scroll.
  const QSize note = ZoomedNoteSize(s.Zoom);
  s.HScroll = std::clamp(s.HScroll, 0, std::max(0, note.width() - FFormSize.width()));
  s.VScroll = std::clamp(s.VScroll, 0, std::max(0, note.height() - FFormSize.height()));

  s.Objects.reserve(objs.size());
  for (int32_t i = 0; i < int32_t(objs.size()); ++i) {
    const TDrawObj& own = objs[size_t(i)];
    const bool present = Present(i, t);
    const int32_t d = present ? DetailAt(i, t) : -1;
    if (d < 0) {
      s.Objects.push_back(own);
    } else {
      // A snapshot carries its own time, event code and the note key current
      // then; the object keeps its own.
      TDrawObj o = FTimeline.RecDetailList[size_t(d)].Obj;
      o.Time = own.Time;
      o.EventCode = own.EventCode;
      o.NoteKey = own.NoteKey;
      o.PlainNote = own.PlainNote;
      o.NoteNo = own.NoteNo;  // numbered as the file's notes are
      s.Objects.push_back(std::move(o));
    }
    s.Objects.back().ObjId = i;
    s.Objects.back().Deleted = present ? 0 : 1;
    if (present && (samples == TReplaySamples::AllNotes || s.Objects.back().NoteNo == s.CurNote))
      ForEachShownSample(i, t, [&](const TPoints& p) { s.Points.push_back(p); });
  }

  return s;
}

QSize TLectureReplay::ZoomedNoteSize(float zoom) const {
  return {RoundEven(FFormSize.width() * double(zoom)), RoundEven(FFormSize.height() * double(zoom))};
}

QImage TLectureReplay::FrameAt(double t) const { return Frame(StateAt(t, TReplaySamples::CurrentNote)); }

QImage TLectureReplay::Frame(const TReplayState& state) const {
  const QSize size = FFormSize.isEmpty() ? QSize(1, 1) : FFormSize;
  QImage frame(size, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::white);
  TDocument doc;
  TLoadedPresentation view;
  view.Objects = state.Objects;
  view.Points = state.Points;
  view.Info = FProject.Info;
  view.NoteIndex = FProject.NoteIndex;
  doc.Load(std::move(view), false);
  TComposeContext ctx{FSettings, FWorkFolder, state.Zoom};
  if (state.Zoom != 1.0f) {
    // The window of the zoomed note that the scroll positions show.
    ctx.NoteSize = ZoomedNoteSize(state.Zoom).expandedTo(QSize(1, 1));
    ctx.Origin = QPoint(std::clamp(state.HScroll, 0, std::max(0, ctx.NoteSize.width() - size.width())),
                        std::clamp(state.VScroll, 0, std::max(0, ctx.NoteSize.height() - size.height())));
  }
  CompositeNote(frame, doc, state.CurNote, ctx);
  return frame;
}

}  // namespace inkora
