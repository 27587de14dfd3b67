#include "engine/replay/uLectureReplay.h"

#include "formats/uProject.h"
#include "formats/uTimelineStorage.h"
#include "formats/uDrawStorage.h"
#include "formats/uInfoStorage.h"
#include "formats/uMemberPipe.h"
#include "formats/uPtsStorage.h"
#include "render/uNoteCompose.h"
#include "base/uLang.h"
#include "base/uWorkFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

namespace inkora {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Note pictures up to this size together are all read before the first
// frame; beyond it only those of the start.
constexpr uint64_t kEarlyPictureBytes = uint64_t(32) << 20;
// How much the preparation's threads give way to the others.
constexpr int kPreparationNice = 10;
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
  StopPreparation();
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
  FLeadingWarnings.clear();
  if (!haveInfo) FLeadingWarnings << infoError;
  std::vector<TPoints> samples = std::move(project.Points);
  BuildIndex(std::move(project), timeline, folder);
  Adopt(IndexSamples(std::move(samples), points.Points()));
  return true;
}

// ---- opening in two steps ----

struct TLectureReplay::TPreparation {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Ended = false;
  QString Error;
  std::unique_ptr<TSampleTables> Tables;  // until the owner takes them
  std::atomic<bool> Stop{false};
};

namespace {

// A member reader that gives up once the replay no longer wants the member.
class TStoppableSink final : public IMemberSink {
 public:
  TStoppableSink(IMemberSink& inner, const std::atomic<bool>& stop) : FInner(inner), FStop(stop) {}
  bool Begin(uint64_t size, QString* why) override { return !stopped(why) && FInner.Begin(size, why); }
  bool Take(QByteArray piece, QString* why) override { return !stopped(why) && FInner.Take(std::move(piece), why); }
  bool End(QString* why) override { return !stopped(why) && FInner.End(why); }

 private:
  bool stopped(QString* why) const {
    if (!FStop.load()) return false;
    if (why) *why = QStringLiteral("stopped");
    return true;
  }
  IMemberSink& FInner;
  const std::atomic<bool>& FStop;
};

}  // namespace

bool TLectureReplay::OpenAsync(const QString& path, const QString& workFolder, QString* error,
                               std::function<void(bool ok)> prepared) {
  StopPreparation();
  FSamples.reset();
  const QString name = QFileInfo(path).fileName();
  // A file that cannot be opened leaves the replay empty: the work folder
  // was emptied for it.
  auto refuse = [&](const QString& message) {
    if (error) *error = message;
    FLeadingWarnings.clear();
    BuildIndex({}, {}, {});
    Adopt({});
    return false;
  };
  auto fail = [&](const QString& why) { return refuse(Str(kInkoraProjectCannotBeOpened).arg(name, why)); };
  QString folder = workFolder;
  if (!folder.endsWith('/')) folder += '/';
  // The archive's members take the work folder's place.
  DeleteTree(folder);
  if (!QDir().mkpath(folder)) return fail(QString::fromUtf8(kWorkAreaError));

  // First what every frame needs: the small members as files, the objects
  // and the timeline's headers and details decoded as they are inflated
  // (the larger two on threads of their own).
  TRecordSink<TDrawObj> objects{"MainEvt.evt", kObjectRecordSize, kMaxObjectRecords, DecodeObjectRecord};
  TRecordSink<TRecHeaderObj> headers{"RecHeader.evt", kRecHeaderRecordSize, kMaxRecHeaderRecords, DecodeRecHeader};
  TRecordSink<TRecDetailObj> details{"RecDetail.evt", kRecDetailRecordSize, kMaxRecDetailRecords, DecodeRecDetail};
  QHash<QString, uint64_t> all;
  {
    TMemberPipe objectPipe(objects), detailPipe(details);
    const TArchiveResult first =
        UnzipMembers(path, folder, {"IKT.dat", "IKP.dat", "Notes.inx"},
                     {{"MainEvt.evt", &objectPipe}, {"RecHeader.evt", &headers}, {"RecDetail.evt", &detailPipe}}, &all);
    if (!first.Ok) return refuse(first.Message);
  }
  for (const QString member : {"MainEvt.evt", "Pts.evt", "RecHeader.evt", "RecDetail.evt", "RecPts.evt"})
    if (!all.contains(member)) return fail(QStringLiteral("%1: %2").arg(member, Str(kInkoraFileNotFound)));
  TLoadedPresentation project;
  QString why;
  if (!LoadProjectInfo(folder + "IKP.dat", project.Info, &why)) return fail(why);
  if (!LoadNoteIndex(folder + "Notes.inx", project.NoteIndex, &why)) return fail(why);
  project.Objects = std::move(objects.Records());
  TValidation check = ValidateNoteIndex(project.NoteIndex);
  if (check.Ok()) check = ValidateObjects(project.Objects, project.NoteIndex.size());
  if (!check.Ok()) return fail(check.Text());
  for (qsizetype i = 0; i < project.NoteIndex.size(); ++i)
    if (!all.contains(project.NoteIndex[i])) return fail(Str(kInkoraNotePictureMissing).arg(i + 1));

  TTimeline timeline;
  QString infoError;
  const bool haveInfo = LoadContentsInfo(folder + "IKT.dat", timeline.ContentsInfo, &infoError);
  if (!haveInfo) timeline.ContentsInfo = GuessedContentsInfo(project.Objects);
  timeline.RecHeaderList = std::move(headers.Records());
  timeline.RecDetailList = std::move(details.Records());
  FLeadingWarnings.clear();
  if (!haveInfo) FLeadingWarnings << infoError;

  // Then every other member but the samples' streams (the note pictures
  // only for the first frames when all of them are large): the logo and the
  // media come with them, so the first frame shows at once and the sound
  // can start.
  BuildIndex(std::move(project), timeline, folder);
  const QSet<QString> taken{"IKT.dat", "IKP.dat", "Notes.inx", "MainEvt.evt", "RecHeader.evt", "RecDetail.evt"};
  QSet<QString> early, pictures(FProject.NoteIndex.begin(), FProject.NoteIndex.end());
  uint64_t pictureBytes = 0;
  for (const QString& key : pictures) pictureBytes += all.value(key);
  for (const QString& member : all.keys())
    if (!taken.contains(member) && member != "Pts.evt" && member != "RecPts.evt" &&
        (!pictures.contains(member) || pictureBytes <= kEarlyPictureBytes))
      early.insert(member);
  if (pictureBytes > kEarlyPictureBytes) {
    for (const int32_t note : {FTimeline.ContentsInfo.StartNote, ViewAt(0).CurNote})
      if (note >= 1 && note <= FProject.NoteIndex.size()) early.insert(FProject.NoteIndex[note - 1]);
  }
  const TArchiveResult second = UnzipMembers(path, folder, early);
  if (!second.Ok) return refuse(second.Message);
  FEarlyPictures = early;

  // The rest on a worker thread: the samples decoded as they are inflated
  // and indexed, the other pictures written out.
  QSet<QString> rest;
  for (const QString& member : all.keys())
    if (!early.contains(member) && !taken.contains(member)) rest.insert(member);
  auto prep = std::make_shared<TPreparation>();
  FPreparation = prep;
  FWorker = std::thread([this, prep, path, folder, rest, prepared = std::move(prepared)] {
    // Behind the frames and the sound the owner shows meanwhile; the
    // pipes' threads inherit it.
    setpriority(PRIO_PROCESS, pid_t(gettid()), kPreparationNice);
    TPointSink points(nullptr, 0);
    TRecordSink<TRecPoints> recPoints{"RecPts.evt", kRecPointRecordSize, kMaxRecPointRecords, DecodeRecPoint};
    QString failure;
    std::unique_ptr<TSampleTables> tables;
    {
      TMemberPipe pointPipe(points), recPipe(recPoints);
      TStoppableSink pointSink(pointPipe, prep->Stop), recSink(recPipe, prep->Stop);
      const TArchiveResult read =
          UnzipMembers(path, folder, rest, {{"Pts.evt", &pointSink}, {"RecPts.evt", &recSink}});
      if (!read.Ok) failure = read.Message;
    }
    if (failure.isEmpty()) {
      const TValidation check = points.Validate(qsizetype(FProject.Objects.size()));
      if (!check.Ok()) failure = Str(kInkoraProjectCannotBeOpened).arg(QFileInfo(path).fileName(), check.Text());
    }
    if (failure.isEmpty() && !prep->Stop.load())
      tables = std::make_unique<TSampleTables>(IndexSamples(std::move(points.Records()), std::move(recPoints.Records())));
    {
      std::lock_guard lock(prep->Lock);
      prep->Ended = true;
      prep->Error = prep->Stop.load() ? QString() : failure;
      prep->Tables = std::move(tables);
    }
    prep->Changed.notify_all();
    if (prepared && !prep->Stop.load()) prepared(failure.isEmpty());
  });
  return true;
}

void TLectureReplay::StopPreparation() {
  if (FPreparation) FPreparation->Stop.store(true);
  if (FWorker.joinable()) FWorker.join();
  FPreparation.reset();
}

TLectureReplay::~TLectureReplay() { StopPreparation(); }

bool TLectureReplay::Prepared() const { return Samples(false) != nullptr; }

bool TLectureReplay::WaitPrepared(int timeoutMs) const {
  if (FSamples) return true;
  if (!FPreparation) return false;
  {
    std::unique_lock lock(FPreparation->Lock);
    auto ended = [this] { return FPreparation->Ended; };
    if (timeoutMs < 0)
      FPreparation->Changed.wait(lock, ended);
    else if (!FPreparation->Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended))
      return false;
  }
  return Samples(false) != nullptr;
}

QString TLectureReplay::PreparationError() const {
  if (!FPreparation) return {};
  std::lock_guard lock(FPreparation->Lock);
  return FPreparation->Error;
}

const TLectureReplay::TSampleTables* TLectureReplay::Samples(bool wait) const {
  if (FSamples || !FPreparation) return FSamples.get();
  std::unique_ptr<TSampleTables> tables;
  {
    std::unique_lock lock(FPreparation->Lock);
    if (wait) FPreparation->Changed.wait(lock, [this] { return FPreparation->Ended; });
    tables = std::move(FPreparation->Tables);
  }
  if (tables) Adopt(std::move(*tables));
  return FSamples.get();
}

void TLectureReplay::Adopt(TSampleTables&& tables) const {
  FWarnings = FLeadingWarnings + tables.Warnings;
  FLastTime = std::max(FLastTime, tables.LastTime);
  FSamples = std::make_unique<const TSampleTables>(std::move(tables));
}

const QStringList& TLectureReplay::Warnings() const {
  Samples(false);
  return FWarnings;
}

double TLectureReplay::LastEventTime() const {
  Samples(true);
  return FLastTime;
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
  StopPreparation();
  FLeadingWarnings.clear();
  TTimeline lists;
  lists.RecHeaderList = timeline.RecHeaderList;
  lists.RecDetailList = timeline.RecDetailList;
  lists.ContentsInfo = timeline.ContentsInfo;
  std::vector<TPoints> samples = std::move(project.Points);
  BuildIndex(std::move(project), lists, workFolder);
  Adopt(IndexSamples(std::move(samples), std::vector<TRecPoints>(timeline.RecPtList)));
}

void TLectureReplay::BuildIndex(TLoadedPresentation&& project, const TTimeline& timeline, const QString& workFolder) {
  FSamples.reset();
  FEarlyPictures.clear();
  FProject = std::move(project);
  FProject.Points.clear();
  FProject.Index = {};
  FTimeline = timeline;
  FTimeline.RecPtList.clear();
  FWorkFolder = workFolder;
  if (!FWorkFolder.isEmpty() && !FWorkFolder.endsWith('/')) FWorkFolder += '/';
  FWarnings = FLeadingWarnings + ValidateTimeline(FTimeline.RecHeaderList, FTimeline.RecDetailList, {},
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

  // The drawable objects of each note, for frames that read only their note.
  FNoteObjects.clear();
  {
    std::map<int32_t, std::vector<int32_t>> byNote;
    for (int32_t i = 0; i < count; ++i)
      if (objs[size_t(i)].Kind >= okImage && objs[size_t(i)].Kind <= okSingleArrow)
        byNote[objs[size_t(i)].NoteNo].push_back(i);
    for (auto& [note, ids] : byNote) FNoteObjects.emplace_back(note, std::move(ids));
  }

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

TLectureReplay::TSampleTables TLectureReplay::IndexSamples(std::vector<TPoints>&& points,
                                                           std::vector<TRecPoints>&& recPoints) const {
  TSampleTables t;
  t.Points = std::move(points);
  t.RecPoints = std::move(recPoints);
  const auto& details = FTimeline.RecDetailList;
  const int32_t count = int32_t(FProject.Objects.size());
  t.Warnings = ValidateTimeline(FTimeline.RecHeaderList, details, t.RecPoints, count).Messages;
  const auto& pts = t.RecPoints;
  t.DetailSamples.assign(details.size(), {});
  for (size_t i = 0; i < pts.size(); ++i) {
    const TRecPoints& p = pts[i];
    if (p.DetailNo < 0 || size_t(p.DetailNo) >= details.size() || !std::isfinite(p.Time)) continue;
    if (p.ObjId != details[size_t(p.DetailNo)].Obj.ObjId) continue;
    t.DetailSamples[size_t(p.DetailNo)].push_back(int32_t(i));
    t.LastTime = std::max(t.LastTime, p.Time);
  }
  // Samples come in time order as a rule: sorting is only needed where they do not.
  auto byTime = [](auto& list, auto time) {
    if (!std::is_sorted(list.begin(), list.end(), [&](int32_t a, int32_t b) { return time(a) < time(b); }))
      std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return time(a) < time(b); });
  };
  for (auto& list : t.DetailSamples) byTime(list, [&](int32_t i) { return pts[size_t(i)].Time; });
  // The project's own samples stand for an object only where a snapshot it
  // can show has none (an object from before the recording, a timeline that
  // lost them); the others are not kept (in a long lecture they are as many
  // as the timeline's).
  auto hasSamples = [&](int32_t d) { return d >= 0 && !t.DetailSamples[size_t(d)].empty(); };
  std::vector<bool> ownUsed(size_t(count), false);
  for (int32_t id = 0; id < count; ++id) {
    const TTrack& tr = FTracks[size_t(id)];
    bool used = !hasSamples(tr.Completion);
    for (const auto& [time, d] : tr.Versions) used = used || !hasSamples(d);
    ownUsed[size_t(id)] = used;
  }
  std::vector<TPoints> kept;
  for (const TPoints& p : t.Points)
    if (p.ObjId >= 0 && p.ObjId < count && ownUsed[size_t(p.ObjId)]) kept.push_back(p);
  t.Points = std::move(kept);
  t.ObjectSamples.assign(size_t(count), {});
  for (size_t i = 0; i < t.Points.size(); ++i) t.ObjectSamples[size_t(t.Points[i].ObjId)].push_back(int32_t(i));
  for (auto& list : t.ObjectSamples) byTime(list, [&](int32_t i) { return t.Points[size_t(i)].Time; });
  return t;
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

TDrawObj TLectureReplay::ShownObject(int32_t id, int32_t d) const {
  const TDrawObj& own = FProject.Objects[size_t(id)];
  if (d < 0) {
    TDrawObj o = own;
    o.ObjId = id;
    o.Deleted = 0;
    return o;
  }
  // A snapshot carries its own time, event code and the note key current
  // then; the object keeps its own.
  TDrawObj o = FTimeline.RecDetailList[size_t(d)].Obj;
  o.Time = own.Time;
  o.EventCode = own.EventCode;
  o.NoteKey = own.NoteKey;
  o.PlainNote = own.PlainNote;
  o.NoteNo = own.NoteNo;  // numbered as the file's notes are
  o.ObjId = id;
  o.Deleted = 0;
  return o;
}

const std::vector<int32_t>& TLectureReplay::SampleList(const TSampleTables& tables, int32_t id, int32_t d,
                                                       bool* fromDetail) const {
  static const std::vector<int32_t> none;
  if (d >= 0 && size_t(d) < tables.DetailSamples.size() && !tables.DetailSamples[size_t(d)].empty()) {
    *fromDetail = true;
    return tables.DetailSamples[size_t(d)];
  }
  // No samples in the timeline (an object from before the recording, or a
  // timeline that lost them): the project's own.
  *fromDetail = false;
  return size_t(id) < tables.ObjectSamples.size() ? tables.ObjectSamples[size_t(id)] : none;
}

int TLectureReplay::ShownCount(const TSampleTables& tables, const std::vector<int32_t>& list, bool fromDetail,
                               double t, int from) {
  // In time order: those up to the first one after t.
  size_t n = std::min(size_t(std::max(from, 0)), list.size());
  if (fromDetail)
    while (n < list.size() && !(tables.RecPoints[size_t(list[n])].Time > t)) ++n;
  else
    while (n < list.size() && !(tables.Points[size_t(list[n])].Time > t)) ++n;
  return int(n);
}

TPoints TLectureReplay::SampleOf(const TSampleTables& tables, const std::vector<int32_t>& list, bool fromDetail,
                                 size_t i, int32_t id) {
  if (!fromDetail) {
    TPoints p = tables.Points[size_t(list[i])];
    p.ObjId = id;
    return p;
  }
  const TRecPoints& r = tables.RecPoints[size_t(list[i])];
  TPoints p;
  p.Time = r.Time;
  p.PressWidth = r.PressWidth;
  p.ObjId = id;
  p.BrushWidth = r.BrushWidth;
  p.OrgPt = r.OrgPt;
  p.Pt = r.Pt;
  p.SparePt = r.SparePt;
  p.PtKind = r.PtKind;
  return p;
}

int TLectureReplay::ShownSamples(int32_t objId, double t) const {
  if (objId < 0 || size_t(objId) >= FTracks.size() || !Present(objId, t)) return 0;
  const TSampleTables* tables = Samples(true);
  if (!tables) return 0;
  bool fromDetail = false;
  const auto& list = SampleList(*tables, objId, DetailAt(objId, t), &fromDetail);
  return ShownCount(*tables, list, fromDetail, t);
}

QString TLectureReplay::MediaPath() const {
  const TMediaKind named = TMediaKind(FTimeline.ContentsInfo.MediaKind);
  for (TMediaKind kind : {named == mkVideo ? mkVideo : mkAudio, named == mkVideo ? mkAudio : mkVideo}) {
    const QString media = FWorkFolder + ContentsMediaMember(kind);
    if (QFileInfo(media).isFile()) return media;
  }
  return {};
}

TReplayView TLectureReplay::ViewAt(double t) const {
  TReplayView v;
  const auto& objs = FProject.Objects;
  v.CurNote = FTimeline.ContentsInfo.StartNote;
  if (const TEvent* e = lastAtOrBefore(FNoteEvents, t)) v.CurNote = NoteOfEvent(objs[size_t(e->ObjId)]);
  if (v.CurNote >= 1 && v.CurNote <= FProject.NoteIndex.size()) v.CurNoteKey = FProject.NoteIndex[v.CurNote - 1];
  if (const TEvent* e = lastAtOrBefore(FZoomEvents, t)) {
    const float z = objs[size_t(e->ObjId)].Zoom;
    v.Zoom = std::isfinite(z) && z >= 1.0f && z <= 10.0f ? z : 1.0f;
  }
  if (const TEvent* e = lastAtOrBefore(FScrollEvents, t)) {
    v.HScroll = objs[size_t(e->ObjId)].HScroll;
    v.VScroll = objs[size_t(e->ObjId)].VScroll;
  }
  // A zoom keeps the scroll positions as far as the zoomed note allows
  // them; at 100 % there is nothing to scroll.
  const QSize note = ZoomedNoteSize(v.Zoom);
  v.HScroll = std::clamp(v.HScroll, 0, std::max(0, note.width() - FFormSize.width()));
  v.VScroll = std::clamp(v.VScroll, 0, std::max(0, note.height() - FFormSize.height()));
  return v;
}

TReplayState TLectureReplay::StateAt(double t, TReplaySamples samples) const {
  TReplayState s;
  s.Time = t;
  const TReplayView view = ViewAt(t);
  s.CurNote = view.CurNote;
  s.CurNoteKey = view.CurNoteKey;
  s.Zoom = view.Zoom;
  s.HScroll = view.HScroll;
  s.VScroll = view.VScroll;
  const TSampleTables* tables = Samples(true);
  const auto& objs = FProject.Objects;
  s.Objects.reserve(objs.size());
  for (int32_t i = 0; i < int32_t(objs.size()); ++i) {
    const bool present = Present(i, t);
    const int32_t d = present ? DetailAt(i, t) : -1;
    s.Objects.push_back(ShownObject(i, d));
    s.Objects.back().Deleted = present ? 0 : 1;
    if (!present || !tables || (samples == TReplaySamples::CurrentNote && s.Objects.back().NoteNo != s.CurNote))
      continue;
    bool fromDetail = false;
    const auto& list = SampleList(*tables, i, d, &fromDetail);
    const int n = ShownCount(*tables, list, fromDetail, t);
    for (int k = 0; k < n; ++k) s.Points.push_back(SampleOf(*tables, list, fromDetail, size_t(k), i));
  }
  return s;
}

const std::vector<int32_t>& TLectureReplay::NoteObjects(int32_t note) const {
  static const std::vector<int32_t> none;
  const auto it = std::lower_bound(FNoteObjects.begin(), FNoteObjects.end(), note,
                                   [](const auto& entry, int32_t n) { return entry.first < n; });
  return it != FNoteObjects.end() && it->first == note ? it->second : none;
}

bool TLectureReplay::ShowsStroke(int32_t note, double t) const {
  for (const int32_t id : NoteObjects(note)) {
    const uint8_t kind = FProject.Objects[size_t(id)].Kind;
    if ((kind == okFreePen || kind == okBrushPen) && Present(id, t)) return true;
  }
  return false;
}

TLoadedPresentation TLectureReplay::NoteAt(int32_t note, double t, const TSampleTables* tables,
                                           std::vector<TShownObject>* shown) const {
  TLoadedPresentation out;
  if (shown) shown->clear();
  out.Info = FProject.Info;
  out.NoteIndex = FProject.NoteIndex;
  for (const int32_t id : NoteObjects(note)) {
    if (!Present(id, t)) continue;
    const int32_t d = DetailAt(id, t);
    const int32_t local = int32_t(out.Objects.size());
    out.Objects.push_back(ShownObject(id, d));
    out.Objects.back().ObjId = local;
    int n = 0;
    if (tables) {
      bool fromDetail = false;
      const auto& list = SampleList(*tables, id, d, &fromDetail);
      n = ShownCount(*tables, list, fromDetail, t);
      for (int k = 0; k < n; ++k) out.Points.push_back(SampleOf(*tables, list, fromDetail, size_t(k), local));
    }
    if (shown) shown->push_back({id, d, n});
  }
  return out;
}

QSize TLectureReplay::ZoomedNoteSize(float zoom) const {
  return {RoundEven(FFormSize.width() * double(zoom)), RoundEven(FFormSize.height() * double(zoom))};
}

const TLectureReplay::TSampleTables* TLectureReplay::FrameSamples(const TReplayView& view, double t) const {
  // A frame shows before the samples are read when it needs none and its
  // note's picture came with the first step (the start of a lecture begun
  // on an empty board).
  const bool early = (view.CurNoteKey.isEmpty() || FEarlyPictures.contains(view.CurNoteKey)) &&
                     !ShowsStroke(view.CurNote, t);
  return Samples(!early);
}

QImage TLectureReplay::FrameAt(double t) const {
  const TReplayView view = ViewAt(t);
  TDocument note;
  note.Load(NoteAt(view.CurNote, t, FrameSamples(view, t)), false);
  return Compose(view, note);
}

QImage TLectureReplay::Frame(const TReplayState& state) const {
  TDocument doc;
  TLoadedPresentation view;
  view.Objects = state.Objects;
  view.Points = state.Points;
  view.Info = FProject.Info;
  view.NoteIndex = FProject.NoteIndex;
  doc.Load(std::move(view), false);
  return Compose({state.CurNote, state.CurNoteKey, state.Zoom, state.HScroll, state.VScroll}, doc);
}

TComposeContext TLectureReplay::ComposeContext(const TReplayView& view, QSize frame) const {
  TComposeContext ctx{FSettings, FWorkFolder, view.Zoom};
  if (view.Zoom != 1.0f) {
    // The window of the zoomed note that the scroll positions show.
    ctx.NoteSize = ZoomedNoteSize(view.Zoom).expandedTo(QSize(1, 1));
    ctx.Origin = QPoint(std::clamp(view.HScroll, 0, std::max(0, ctx.NoteSize.width() - frame.width())),
                        std::clamp(view.VScroll, 0, std::max(0, ctx.NoteSize.height() - frame.height())));
  }
  return ctx;
}

QSize TLectureReplay::FrameSize() const { return FFormSize.isEmpty() ? QSize(1, 1) : FFormSize; }

QImage TLectureReplay::Compose(const TReplayView& view, const TDocument& note) const {
  QImage frame(FrameSize(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::white);
  CompositeNote(frame, note, view.CurNote, ComposeContext(view, frame.size()));
  return frame;
}

}  // namespace inkora
