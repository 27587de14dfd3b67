// A small lecture recorded through the board's engine, for the player's
// tests: a 400 x 300 board; at 1 s a thick red stroke across the middle of
// note 1 (samples every 0.1 s up to 1.4 s); at 3 s a new note 2 with a stroke
// at 3.5 s; at 5 s back to note 1. The media member is a copy of the file the
// caller gives (none when empty).
#pragma once

#include "../engine/fakes.h"
#include "../support/boardProbe.h"
#include "../support/recordingFakes.h"
#include "formats/uArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace inkora::test {

struct TPlayerLectureFacts {
  static constexpr QSize Board{400, 300};
  // The red stroke: from (40, 150) to (360, 150), its samples at 1.0 .. 1.4 s.
  static constexpr double StrokeStart = 1.0, StrokeEnd = 1.4;
  static constexpr QPoint StrokeFrom{40, 150}, StrokeTo{360, 150};
  static constexpr double NewNote = 3.0, BackToFirst = 5.0;
  static constexpr double LastEvent = 5.0;
  static constexpr TColor Red = 0x0000FF;  // $00BBGGRR
};

// Records the lecture into path; false (with the reason in error) when it
// cannot be written. media: the file that becomes the lecture's media member
// of kind; "" for a lecture without one.
inline bool makePlayerLecture(const QString& path, const QString& media, TMediaKind kind, QString* error) {
  using F = TPlayerLectureFacts;
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("base"));
  TSettings settings;
  TRecordingHost host;
  TNullCaptureGraph graph;
  TBoard board(settings, TBoardPorts{.View = host, .Prompts = host, .Capture = &graph});
  board.SetBoardSize(F::Board);
  Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
  if (!Parts(board).Project.ResetProject()) {
    *error = "the board's project cannot be reset";
    return false;
  }
  TRecClock& clock = Parts(board).Clock;
  auto stroke = [&](const std::vector<QPoint>& pts, double start) {
    clock.SetRecClock(start);
    Parts(board).Tools.SetTool(tcFreePen);
    board.pbMouseDown(TMouseButton::Left, ssLeft, pts.front().x(), pts.front().y());
    for (size_t i = 1; i < pts.size(); ++i) {
      clock.SetRecClock(start + 0.1 * double(i));
      if (i + 1 < pts.size()) board.pbMouseMove(ssLeft, pts[i].x(), pts[i].y());
      else board.pbMouseUp(TMouseButton::Left, 0, pts[i].x(), pts[i].y());
    }
  };
  clock.SetRecClock(0);
  Parts(board).Recorder.BeginTimeline(kind);
  Parts(board).Recorder.AppendStartObjects();
  clock.SetRecState(rsRecording);
  Parts(board).Tools.SetColorIndex(9);  // red
  Parts(board).Tools.SetPenWidth(8);
  std::vector<QPoint> across;
  for (int i = 0; i <= 4; ++i) across.push_back(F::StrokeFrom + (F::StrokeTo - F::StrokeFrom) * i / 4);
  stroke(across, F::StrokeStart);
  clock.SetRecClock(F::NewNote);
  Parts(board).Notes.NewNote(pkPlainNote);
  stroke({{100, 100}, {150, 120}, {200, 100}}, F::NewNote + 0.5);
  clock.SetRecClock(F::BackToFirst);
  Parts(board).Notes.PrevNote();
  clock.SetRecState(rsStopped);

  if (!media.isEmpty()) {
    const QString member = Parts(board).Doc.WorkFolder() + TTimelineRecorder::MediaFileName(kind);
    QFile::remove(member);
    if (!QFile::copy(media, member)) {
      *error = "the media cannot be copied: " + media;
      return false;
    }
  }
  const TArchiveResult written = Parts(board).Recorder.WriteContents(path);
  if (!written.Ok) *error = written.Message;
  return written.Ok;
}

}  // namespace inkora::test
