// A board that records a lecture with timeline as a teacher would: its
// recording clock set by the test, pointer input driven through the board's
// own handlers, free-pen strokes and figures drawn sample by sample. The base
// of the tests that record sessions and read or replay what was logged.
#pragma once

#include "boardProbe.h"
#include "recordingFakes.h"

#include "../engine/fakes.h"

#include <QDir>
#include <QPoint>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace inkora::test {

inline constexpr QSize kSessionBoard(400, 300);

// Graph: the capture graph the board measures recorded media with.
template <class Graph = TNullCaptureGraph>
class TRecordedSession : public ::testing::Test {
 public:
  TRecordedSession() : board(settings, TBoardPorts{.View = host, .Prompts = host, .Capture = &graph}) {
    EXPECT_TRUE(QDir().mkpath(dir.filePath("base")));
    board.SetBoardSize(kSessionBoard);
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    EXPECT_TRUE(Parts(board).Project.ResetProject());
  }

  TBoardProbe probe() { return Parts(board); }
  TDocument& doc() { return Parts(board).Doc; }
  TRecClock& clock() { return Parts(board).Clock; }
  TTimelineRecorder& rec() { return Parts(board).Recorder; }
  TEditContext edit() { return Parts(board).Edit; }
  void At(double t) { clock().SetRecClock(t); }

  // A recording starts as the session starts one.
  void Start(TMediaKind kind = mkAudio) {
    At(0);
    rec().BeginTimeline(kind);
    rec().AppendStartObjects();
    clock().SetRecState(rsRecording);
  }
  void Stop() { clock().SetRecState(rsStopped); }

  void Press(QPoint p) { board.pbMouseDown(TMouseButton::Left, ssLeft, p.x(), p.y()); }
  void MoveTo(QPoint p) { board.pbMouseMove(ssLeft, p.x(), p.y()); }
  void Release(QPoint p) { board.pbMouseUp(TMouseButton::Left, 0, p.x(), p.y()); }
  void Click(QPoint p, TShiftState mods = 0) {
    board.pbMouseDown(TMouseButton::Left, ssLeft | mods, p.x(), p.y());
    board.pbMouseUp(TMouseButton::Left, mods, p.x(), p.y());
  }
  void Drag(std::initializer_list<QPoint> path) {
    const QPoint* p = path.begin();
    Press(*p);
    for (++p; p != path.end(); ++p) MoveTo(*p);
    Release(*(path.end() - 1));
  }
  // A free-pen stroke through these points; the clock advances by step
  // before each sample after the first. whileDrawing (when given) is called
  // with the stroke's id after the press and after each move.
  int32_t Stroke(const std::vector<QPoint>& pts, double step = 0,
                 const std::function<void(int32_t id)>& whileDrawing = {}) {
    Parts(board).Tools.SetTool(tcFreePen);
    const int32_t id = doc().ObjCount();
    Press(pts.front());
    if (whileDrawing) whileDrawing(id);
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      At(clock().RecClock() + step);
      MoveTo(pts[i]);
      if (whileDrawing) whileDrawing(id);
    }
    At(clock().RecClock() + step);
    Release(pts.back());
    return id;
  }
  int32_t Figure(uint8_t tool, QPoint from, QPoint to) {
    Parts(board).Tools.SetTool(tool);
    const int32_t id = doc().ObjCount();
    Drag({from, (from + to) / 2, to});
    return id;
  }
  void Select(QPoint p, TShiftState mods = 0) {
    Parts(board).Tools.SetTool(tcSelect);
    Click(p, mods);
  }

  QTemporaryDir dir;
  TSettings settings;
  TRecordingHost host;
  Graph graph;
  TBoard board;
};

}  // namespace inkora::test
