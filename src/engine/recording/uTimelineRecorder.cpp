#include "engine/recording/uTimelineRecorder.h"

namespace inkora {

TTimelineRecorder::TTimelineRecorder(const TEditContext& edit, TTimeline& timeline, TZoom& zoom,
                                     TNoteCollection& notes, TClipboard& clipboard, ICaptureGraph* capture,
                                     QObject* parent)
    : QObject(parent), E(edit), FTimeline(timeline), FZoom(zoom), FNotes(notes), FClipboard(clipboard),
      FCapture(capture) {}

TTimelineRecorder::~TTimelineRecorder() = default;

void TTimelineRecorder::BeginTimeline(TMediaKind kind) { FTimeline.ContentsInfo.MediaKind = kind; }

void TTimelineRecorder::AppendStartObjects() {}

void TTimelineRecorder::SetVideoSize(QSize size) {
  FTimeline.ContentsInfo.VideoWidth = size.width();
  FTimeline.ContentsInfo.VideoHeight = size.height();
}

void TTimelineRecorder::Clear() { FTimeline.Clear(); }

double TTimelineRecorder::MeasureMediaDuration(TMediaKind) { return 0; }

TArchiveResult TTimelineRecorder::WriteContents(const QString&, const TArchiveProgress&) { return {}; }

}  // namespace inkora
