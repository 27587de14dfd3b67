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
#include "model/uTimeline.h"

#include <QObject>
#include <QSize>
#include <QString>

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
  // its picture in the cache, RecClock 0, everything drawn so far marked as
  // present from the start (Time -1), selection and clipboard emptied, the
  // lists emptied, the start note and last object remembered.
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
  // the timeline streams, "IKT.dat" and the media file, zipped. The Modified
  // flag and the Save items are left as they are.
  TArchiveResult WriteContents(const QString& path, const TArchiveProgress& progress = {});

 private:
  TEditContext E;
  TTimeline& FTimeline;
  TZoom& FZoom;
  TNoteCollection& FNotes;
  TClipboard& FClipboard;
  ICaptureGraph* FCapture;
};

}  // namespace inkora
