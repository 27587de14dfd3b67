// The timeline recorder: while a recording with timeline runs it follows
// every change of the document and logs it into the timeline's three lists
// (headers, detail snapshots, stroke samples), so that the lecture can later
// be replayed stroke by stroke in step with its sound. It is one observer of
// TDocument::Changed; an operation is logged by emitting its change, never by
// a call from the tool that made it. It also writes the contents file: the
// project streams, the timeline, the contents information and the media
// file, zipped.
#pragma once

#include "engine/editing/uClipboard.h"
#include "engine/editing/uEditContext.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/ports/uCaptureGraph.h"
#include "engine/zoom/uZoom.h"
#include "formats/uArchive.h"
#include "model/uDocument.h"
#include "model/uTimeline.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace inkora {

class TTimelineRecorder final : public QObject {
  Q_OBJECT
 public:
  // capture: measures the recorded media file; none: its duration is 0.
  TTimelineRecorder(const TEditContext& edit, TTimeline& timeline, TZoom& zoom, TNoteCollection& notes,
                    TClipboard& clipboard, ICaptureGraph* capture, QObject* parent = nullptr);
  ~TTimelineRecorder() override;

  const TTimeline& Timeline() const { return FTimeline; }

  // Starts a new timeline for a recording of this kind: the note at 100 %,
  // its picture in the cache, everything drawn so far marked as present from
  // the start (Time -1), selection and clipboard emptied, the lists emptied
  // (with room for a long lecture), the start note and last object
  // remembered. RecClock is the session's: it reads 0 when the recording
  // starts, and the start objects are stamped 0 whatever it reads.
  void BeginTimeline(TMediaKind kind);
  // The two start objects (a note page and a note change at time 0) with
  // their headers; logged although the recording state is not yet set.
  void AppendStartObjects();
  // The frame size of the recorded video (0 × 0 for sound only).
  void SetVideoSize(QSize size);
  // The lists and the contents information emptied (a new presentation).
  void Clear();

  // The duration of the recorded media file of this kind in the work folder,
  // in 100-ns units; 0 when it cannot be read.
  double MeasureMediaDuration(TMediaKind kind);
  // Writes the contents file at path: the project as WriteProject writes it,
  // the timeline streams, "IKT.dat" and the media file, zipped. The media
  // file's measured duration and the board form's size go into the contents
  // information first. The Modified flag and the Save items are left as
  // they are.
  TArchiveResult WriteContents(const QString& path, const TArchiveProgress& progress = {});

  // The name of the media file a recording of this kind leaves in the work
  // folder ("$Audio.wma", "$Video.wmv").
  static QString MediaFileName(TMediaKind kind);

 private:
  // The one observer of the document: maps each change to timeline records
  // while a recording with timeline runs; a new or loaded presentation
  // empties the timeline.
  void DocumentChanged(const TDocChange& change);
  void ObjectAdded(int32_t id, TChangeCause cause);
  void Transformed(int32_t id, uint8_t eventCode);
  // Before an object that was there when the recording started changes
  // shape for the first time: its geometry then, as a detail stamped -1
  // (present from the start, as its own time says), so that a replay shows
  // it where it stood until the change. No header: nothing happened then.
  void KeepStartGeometry(const TDocChange& change);
  // An object taken off the note without an erase event of its own (Delete,
  // Cut): logged as the object eraser logs the object it erases.
  void Removed(int32_t id);
  void AppendRecHeader(int32_t objId, double time);
  // A detail record of obj at the end of RecDetailList (its index returned)
  // or filled in place at detailNo: the object's fields, with this event
  // code, RecClock as its time and the current note key.
  int32_t AppendDetail(const TDrawObj& obj, uint8_t eventCode);
  void FillRecDetail(int32_t detailNo, const TDrawObj& obj, uint8_t eventCode);
  // An empty detail record (all fields zero) that a stroke's samples point
  // to until it is filled.
  int32_t AppendPlaceholder();
  void AppendPoint(const TPoints& pt, int32_t objId, int32_t detailNo, double time);
  // Every sample of stroke objId again, belonging to detailNo; time: the
  // samples' own (capture) times when negative.
  void AppendSamples(int32_t objId, int32_t detailNo, double time = -1.0);
  // The placeholder of a stroke being drawn; -1 when it has none.
  int32_t OpenDetail(int32_t objId) const;
  void CloseStroke(int32_t objId);

  bool Logging() const { return !FAppendingStart && E.Clock.RecState() == rsRecording; }

  TEditContext E;
  TTimeline& FTimeline;
  TZoom& FZoom;
  TNoteCollection& FNotes;
  TClipboard& FClipboard;
  ICaptureGraph* FCapture;
  // Strokes being drawn and their placeholder detail records.
  std::vector<std::pair<int32_t, int32_t>> FOpenStrokes;
  // Per object present at the start: its start geometry is logged.
  std::vector<bool> FStartGeometryKept;
  bool FAppendingStart = false;
};

}  // namespace inkora
