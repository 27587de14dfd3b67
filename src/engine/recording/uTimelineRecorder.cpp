#include "engine/recording/uTimelineRecorder.h"

#include "engine/editing/uSelecting.h"
#include "formats/uProject.h"
#include "formats/uTimelineStorage.h"

#include <algorithm>

namespace inkora {

namespace {

// Room the lists get when a timeline starts, so that logging a sample does
// not allocate until a lecture has drawn this much.
constexpr size_t kHeaderRoom = 1 << 14;
constexpr size_t kDetailRoom = 1 << 12;
constexpr size_t kPointRoom = 1 << 17;
constexpr size_t kOpenStrokeRoom = 16;

bool isStroke(uint8_t kind) { return kind == okFreePen || kind == okBrushPen; }

// A record with every field zero: a stroke's placeholder until its release,
// and the base of an erase event's detail.
const TDrawObj& zeroObject() {
  static const TDrawObj zero = [] {
    TDrawObj o;
    o.TargetId = 0;
    o.ObjId = 0;
    o.Time = 0;
    o.AuxColor = 0;
    o.NoteNo = 0;
    o.BoardWidth = 0;
    o.BoardHeight = 0;
    o.Color = 0;
    o.Width = 0;
    o.Zoom = 0;
    return o;
  }();
  return zero;
}

}  // namespace

TTimelineRecorder::TTimelineRecorder(const TEditContext& edit, TTimeline& timeline, TZoom& zoom,
                                     TNoteCollection& notes, TClipboard& clipboard, ICaptureGraph* capture,
                                     QObject* parent)
    : QObject(parent), E(edit), FTimeline(timeline), FZoom(zoom), FNotes(notes), FClipboard(clipboard),
      FCapture(capture) {
  FOpenStrokes.reserve(kOpenStrokeRoom);
  connect(&E.Doc, &TDocument::Changed, this, &TTimelineRecorder::DocumentChanged);
  connect(&E.Doc, &TDocument::Transforming, this, &TTimelineRecorder::KeepStartGeometry);
}

TTimelineRecorder::~TTimelineRecorder() = default;

QString TTimelineRecorder::MediaFileName(TMediaKind kind) { return ContentsMediaMember(kind); }

// ---- the start ----

void TTimelineRecorder::BeginTimeline(TMediaKind kind) {
  FZoom.ZoomTo100();
  FNotes.StoreNoteCache(E.Doc.CurNote());
  FTimeline.ContentsInfo = {};
  FTimeline.ContentsInfo.MediaKind = kind;
  E.Doc.StampTimes(-1.0);
  TEditContext e = E;
  ClearSelection(e);
  FClipboard.Clear();
  FTimeline.RecHeaderList.clear();
  FTimeline.RecDetailList.clear();
  FTimeline.RecPtList.clear();
  FOpenStrokes.clear();
  FTimeline.RecHeaderList.reserve(kHeaderRoom);
  FTimeline.RecDetailList.reserve(kDetailRoom);
  FTimeline.RecPtList.reserve(kPointRoom);
  FTimeline.ContentsInfo.StartNote = E.Doc.CurNote();
  FTimeline.ContentsInfo.StartLastObj = E.Doc.ObjCount() - 1;
  FStartGeometryKept.assign(size_t(E.Doc.ObjCount()), false);
}

void TTimelineRecorder::AppendStartObjects() {
  // The headers are made here, not by the observer, whatever the state.
  FAppendingStart = true;
  for (uint8_t kind : {uint8_t(okNoteBackground), uint8_t(okNoteChange)}) {
    TDrawObj obj = NoteEvent(E.Doc, kind, 0.0);
    obj.BoardWidth = E.Canvas.Width();
    obj.BoardHeight = E.Canvas.Height();
    AppendRecHeader(E.Doc.AppendObject(obj), 0.0);
  }
  FAppendingStart = false;
}

void TTimelineRecorder::SetVideoSize(QSize size) {
  FTimeline.ContentsInfo.VideoWidth = size.width();
  FTimeline.ContentsInfo.VideoHeight = size.height();
}

void TTimelineRecorder::Clear() {
  FTimeline.Clear();
  FOpenStrokes.clear();
  FStartGeometryKept.clear();
}

// ---- the records ----

void TTimelineRecorder::AppendRecHeader(int32_t objId, double time) {
  TRecHeaderObj& h = FTimeline.RecHeaderList.emplace_back();
  h.HeaderNo = int32_t(FTimeline.RecHeaderList.size() - 1);
  h.ObjId = objId;
  h.HeaderKind = 0;
  h.Time = time;
}

void TTimelineRecorder::FillRecDetail(int32_t detailNo, const TDrawObj& obj, uint8_t eventCode) {
  TRecDetailObj& d = FTimeline.RecDetailList[size_t(detailNo)];
  d.DetailNo = detailNo;
  d.Obj = obj;
  d.Obj.EventCode = eventCode;
  d.Obj.Time = E.Clock.RecClock();
  d.Obj.NoteKey = E.Doc.CurNoteKey();
}

int32_t TTimelineRecorder::AppendDetail(const TDrawObj& obj, uint8_t eventCode) {
  const int32_t no = AppendPlaceholder();
  FillRecDetail(no, obj, eventCode);
  return no;
}

int32_t TTimelineRecorder::AppendPlaceholder() {
  TRecDetailObj& d = FTimeline.RecDetailList.emplace_back();
  d.DetailNo = int32_t(FTimeline.RecDetailList.size() - 1);
  d.Obj = zeroObject();
  return d.DetailNo;
}

void TTimelineRecorder::AppendPoint(const TPoints& pt, int32_t objId, int32_t detailNo, double time) {
  TRecPoints& r = FTimeline.RecPtList.emplace_back();
  r.ObjId = objId;
  r.DetailNo = detailNo;
  r.Time = time;
  r.PtKind = pt.PtKind;
  r.PressWidth = pt.PressWidth;
  r.BrushWidth = pt.BrushWidth;
  r.OrgPt = pt.OrgPt;
  r.Pt = pt.Pt;
  r.SparePt = pt.SparePt;
}

void TTimelineRecorder::AppendSamples(int32_t objId, int32_t detailNo, double time) {
  E.Doc.ForEachSample(objId, [&](const TPoints& pt) { AppendPoint(pt, objId, detailNo, time < 0 ? pt.Time : time); });
}

int32_t TTimelineRecorder::OpenDetail(int32_t objId) const {
  for (const auto& [id, detail] : FOpenStrokes)
    if (id == objId) return detail;
  return -1;
}

void TTimelineRecorder::CloseStroke(int32_t objId) {
  std::erase_if(FOpenStrokes, [objId](const auto& open) { return open.first == objId; });
}

// ---- the observer ----

void TTimelineRecorder::DocumentChanged(const TDocChange& change) {
  if (change.Kind == TChangeKind::Cleared || change.Kind == TChangeKind::Loaded) {
    Clear();
    return;
  }
  if (!Logging()) return;
  switch (change.Kind) {
    case TChangeKind::ObjectAdded:
      for (int32_t id : change.Ids) ObjectAdded(id, change.Cause);
      break;
    case TChangeKind::SampleAdded: {
      // The sample just appended is the last of PtList.
      const int32_t id = change.Ids.empty() ? -1 : change.Ids.front();
      const int32_t detail = OpenDetail(id);
      if (detail < 0 || E.Doc.PtList().empty()) break;
      const TPoints& pt = E.Doc.PtList().back();
      AppendPoint(pt, id, detail, pt.Time);
      break;
    }
    case TChangeKind::ObjectReplaced:
    case TChangeKind::ObjectsDeleted:
      if (change.Kind == TChangeKind::ObjectsDeleted && change.Cause == TChangeCause::Removed) {
        for (int32_t id : change.Ids) Removed(id);
        break;
      }
      // A stroke's release: its placeholder takes the finished stroke. A
      // stroke given up while drawn: its placeholder says what became of it.
      if (change.Kind == TChangeKind::ObjectReplaced && change.Live != TLiveDraw::Drawn) break;
      for (int32_t id : change.Ids) {
        const int32_t detail = OpenDetail(id);
        const TDrawObj* o = E.Doc.Obj(id);
        if (detail < 0 || !o) continue;
        FillRecDetail(detail, *o, o->EventCode);
        CloseStroke(id);
      }
      break;
    case TChangeKind::ObjectsTransformed: {
      uint8_t code = 0;
      switch (change.Transform) {
        case TTransformKind::Move:
        case TTransformKind::Reset:
        case TTransformKind::MoveAllEnd: code = ecMoved; break;
        case TTransformKind::Resize: code = ecResized; break;
        case TTransformKind::Rotate: code = ecRotated; break;
        // A move-all's steps on the way: only where it ends counts.
        case TTransformKind::MoveAll:
        case TTransformKind::None: break;
      }
      if (code == 0) break;
      for (int32_t id : change.Ids) Transformed(id, code);
      break;
    }
    default: break;
  }
}

void TTimelineRecorder::ObjectAdded(int32_t id, TChangeCause cause) {
  const TDrawObj* o = E.Doc.Obj(id);
  if (!o) return;
  if (isStroke(o->Kind)) {
    AppendRecHeader(id, o->Time);
    const int32_t placeholder = AppendPlaceholder();
    if (E.Doc.SampleCount(id) == 0) {
      // A stroke begun: its samples follow one by one, its release fills it.
      FOpenStrokes.emplace_back(id, placeholder);
      return;
    }
    // A stroke that came whole (pasted): its samples at the copy's time.
    AppendSamples(id, placeholder, o->Time);
    FillRecDetail(placeholder, *o, o->EventCode);
    return;
  }
  switch (o->Kind) {
    case okNoteBackground:
      // An imported page is announced by its note change alone.
      if (cause != TChangeCause::ImportedPage) AppendRecHeader(id, o->Time);
      break;
    case okErase: {
      AppendRecHeader(id, o->Time);
      const int32_t no = AppendPlaceholder();
      TDrawObj& d = FTimeline.RecDetailList[size_t(no)].Obj;
      d.Kind = okErase;
      d.EventCode = ecErased;
      d.Spare1 = o->Spare1;
      d.TargetId = o->TargetId;
      // The object eraser names the object erased; the area eraser the
      // erase event itself.
      d.ObjId = cause == TChangeCause::AreaEraser ? id : o->TargetId;
      d.Time = o->Time;
      d.PlainNote = o->PlainNote;
      d.NoteKey = E.Doc.CurNoteKey();
      break;
    }
    case okZoom:
      // A zoom rectangle's view is logged by the scroll event after it.
      if (cause != TChangeCause::ZoomRect) AppendRecHeader(id, o->Time);
      break;
    case okNoteChange:
    case okEraseAll:
    case okScroll: AppendRecHeader(id, o->Time); break;
    default:
      // A figure or an image, complete as it is appended.
      AppendRecHeader(id, o->Time);
      AppendDetail(*o, o->EventCode);
      break;
  }
}

void TTimelineRecorder::Transformed(int32_t id, uint8_t eventCode) {
  const TDrawObj* o = E.Doc.Obj(id);
  if (!o) return;
  AppendRecHeader(id, E.Clock.RecClock());
  const int32_t detail = AppendDetail(*o, eventCode);
  if (isStroke(o->Kind)) AppendSamples(id, detail);
}

void TTimelineRecorder::KeepStartGeometry(const TDocChange& change) {
  if (!Logging()) return;
  for (int32_t id : change.Ids) {
    if (id < 0 || size_t(id) >= FStartGeometryKept.size() || FStartGeometryKept[size_t(id)]) continue;
    const TDrawObj* o = E.Doc.Obj(id);
    if (!o) continue;
    FStartGeometryKept[size_t(id)] = true;
    const int32_t detail = AppendDetail(*o, ecMoved);
    FTimeline.RecDetailList[size_t(detail)].Obj.Time = -1.0;
    if (isStroke(o->Kind)) AppendSamples(id, detail);
  }
}

void TTimelineRecorder::Removed(int32_t id) {
  if (!E.Doc.Obj(id)) return;
  // No event object is appended (the object list keeps its shape): the
  // header names the object itself, the detail is an erase of it.
  const double time = E.Clock.RecClock();
  AppendRecHeader(id, time);
  TDrawObj& d = FTimeline.RecDetailList[size_t(AppendPlaceholder())].Obj;
  d.Kind = okErase;
  d.EventCode = ecErased;
  d.TargetId = id;
  d.ObjId = id;
  d.Time = time;
  d.NoteKey = E.Doc.CurNoteKey();
}

// ---- the contents file ----

double TTimelineRecorder::MeasureMediaDuration(TMediaKind kind) {
  if (!FCapture || E.Doc.WorkFolder().isEmpty()) return 0;
  if (!FCapture->OpenFile(E.Doc.WorkFolder() + MediaFileName(kind))) return 0;
  return double(FCapture->Duration());
}

TArchiveResult TTimelineRecorder::WriteContents(const QString& path, const TArchiveProgress& progress) {
  TContentsInfo& info = FTimeline.ContentsInfo;
  info.MediaDuration = MeasureMediaDuration(TMediaKind(info.MediaKind));
  const QSize form = E.Canvas.FormSize().isValid() ? E.Canvas.FormSize() : E.Canvas.Size();
  info.FormWidth = form.width();
  info.FormHeight = form.height();
  return WriteContentsFile(E.Doc, E.Settings, FTimeline, path, progress, &info);
}

}  // namespace inkora
