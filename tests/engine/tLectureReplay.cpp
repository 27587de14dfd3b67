// Replaying a recorded lecture: a session is recorded through a real board,
// the board's document is captured at chosen times while it runs, the
// contents file is written and opened by the replay, and the replayed state
// and frame at each of those times must be what the board held then.
#include "engine/replay/uLectureReplay.h"

#include "../support/boardProbe.h"
#include "../support/recordingFakes.h"
#include "engine/editing/uClipboard.h"
#include "engine/editing/uErasing.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/recording/uTimelineRecorder.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "fakes.h"
#include "formats/uArchive.h"
#include "render/uNoteCompose.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace inkora {
namespace {

constexpr QSize kBoard(400, 300);

// What the board held at one time.
struct TCapture {
  double Time = 0;
  std::vector<TDrawObj> Objects;
  std::vector<std::vector<QPoint>> Samples;  // per object, its samples' positions
  int32_t CurNote = 0;
  float Zoom = 1.0f;
  QPoint Scroll;
  QImage Composite;  // the current note composited from the board's document (at 100 % only)
  // The stroke being drawn: the board holds it bare until the release and
  // shows it live, so only its samples can be compared.
  int32_t Drawing = -1;
};

class LectureReplayTest : public ::testing::Test {
 public:
  LectureReplayTest() : board(settings, TBoardPorts{.View = host, .Prompts = host, .Capture = &graph}) {
    EXPECT_TRUE(QDir().mkpath(dir.filePath("base")));
    board.SetBoardSize(kBoard);
    Parts(board).Project.Folders = TWorkFolders(dir.filePath("base") + "/");
    EXPECT_TRUE(Parts(board).Project.ResetProject());
  }

  TDocument& doc() { return Parts(board).Doc; }
  TRecClock& clock() { return Parts(board).Clock; }
  void At(double t) { clock().SetRecClock(t); }

  void Start() {
    At(0);
    Parts(board).Recorder.BeginTimeline(mkAudio);
    Parts(board).Recorder.AppendStartObjects();
    clock().SetRecState(rsRecording);
  }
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
  // A free-pen stroke, one sample every step seconds; the board is captured
  // after every sample while the stroke is drawn.
  int32_t Stroke(const std::vector<QPoint>& pts, double step, bool captureWhileDrawing = false) {
    Parts(board).Tools.SetTool(tcFreePen);
    const int32_t id = doc().ObjCount();
    Press(pts.front());
    if (captureWhileDrawing) Capture(id);
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      At(clock().RecClock() + step);
      MoveTo(pts[i]);
      if (captureWhileDrawing) Capture(id);
    }
    At(clock().RecClock() + step);
    Release(pts.back());
    return id;
  }
  void Figure(uint8_t tool, QPoint from, QPoint to) {
    Parts(board).Tools.SetTool(tool);
    Drag({from, (from + to) / 2, to});
  }

  void Capture(int32_t drawing = -1) {
    TCapture c;
    c.Time = clock().RecClock();
    c.Drawing = drawing;
    c.Objects = doc().ObjList();
    for (const TDrawObj& o : c.Objects) {
      c.Samples.emplace_back();
      doc().ForEachSample(o.ObjId, [&](const TPoints& p) { c.Samples.back().push_back(p.Pt); });
    }
    c.CurNote = doc().CurNote();
    c.Zoom = Parts(board).Zoom.Factor();
    c.Scroll = QPoint(Parts(board).Canvas.HScroll(), Parts(board).Canvas.VScroll());
    if (drawing < 0) {
      // The note as the board composites its window, at its zoom.
      c.Composite = QImage(kBoard, QImage::Format_ARGB32_Premultiplied);
      TComposeContext ctx = Parts(board).Canvas.Context(settings, doc().WorkFolder());
      ctx.PathCache = nullptr;
      ctx.Bands = 1;
      CompositeNote(c.Composite, doc(), doc().CurNote(), ctx);
    }
    captures.push_back(std::move(c));
  }

  // Stops, writes the contents file and opens it in the replay.
  void StopAndOpen() {
    ASSERT_NO_FATAL_FAILURE(StopAndWrite());
    QString error;
    ASSERT_TRUE(replay.Open(lecture, dir.filePath("player") + "/", &error)) << error.toStdString();
    EXPECT_TRUE(replay.Warnings().isEmpty()) << replay.Warnings().join('\n').toStdString();
  }
  void StopAndWrite() {
    clock().SetRecState(rsStopped);
    QFile media(doc().WorkFolder() + TTimelineRecorder::MediaFileName(mkAudio));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    media.write("not really sound");
    media.close();
    const TArchiveResult written = Parts(board).Recorder.WriteContents(lecture);
    ASSERT_TRUE(written.Ok) << written.Message.toStdString();
  }

  QTemporaryDir dir;
  TSettings settings;
  test::TRecordingHost host;
  test::TNullCaptureGraph graph;
  TBoard board;
  std::vector<TCapture> captures;
  const QString lecture = dir.filePath("lecture.ikt");
  TLectureReplay replay;
};

// The replayed state at t equals what the board held in c.
void expectState(const TLectureReplay& replay, const TReplayState& s, const TCapture& c, const char* when) {
  SCOPED_TRACE(testing::Message() << when << " t=" << s.Time);
  EXPECT_EQ(s.CurNote, c.CurNote);
  EXPECT_EQ(s.Zoom, c.Zoom);
  EXPECT_EQ(QPoint(s.HScroll, s.VScroll), c.Scroll);
  ASSERT_GE(s.Objects.size(), c.Objects.size());
  std::vector<std::vector<QPoint>> shown(s.Objects.size());
  for (const TPoints& p : s.Points) shown[size_t(p.ObjId)].push_back(p.Pt);
  for (size_t i = 0; i < s.Objects.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "object " << i);
    const TDrawObj& r = s.Objects[i];
    if (i >= c.Objects.size()) {
      EXPECT_TRUE(r.Deleted) << "shown before it was made";
      continue;
    }
    const TDrawObj& b = c.Objects[i];
    EXPECT_EQ(bool(r.Deleted), bool(b.Deleted));
    if (b.Deleted) continue;
    EXPECT_EQ(r.Kind, b.Kind);
    EXPECT_EQ(shown[i], c.Samples[i]);
    EXPECT_EQ(replay.ShownSamples(int32_t(i), s.Time), int(c.Samples[i].size()));
    if (int32_t(i) == c.Drawing) continue;
    EXPECT_EQ(r.NoteNo, b.NoteNo);
    EXPECT_EQ(r.Color, b.Color);
    EXPECT_EQ(r.Width, b.Width);
    EXPECT_EQ(r.P1, b.P1);
    EXPECT_EQ(r.P2, b.P2);
    EXPECT_EQ(r.Angle, b.Angle);
    if (b.Kind != okFreePen) {
      EXPECT_EQ(r.Bounds.X, b.Bounds.X);
      EXPECT_EQ(r.Bounds.Y, b.Bounds.Y);
      EXPECT_EQ(r.Bounds.Width, b.Bounds.Width);
      EXPECT_EQ(r.Bounds.Height, b.Bounds.Height);
    }
  }
}

TEST_F(LectureReplayTest, TheStateAndFrameAtEveryTimeAreWhatTheBoardHeldThen) {
  // Drawn before the recording: there from the start.
  const int32_t early = Stroke({{20, 200}, {45, 225}, {70, 250}, {70, 250}}, 0);
  Start();
  Capture();  // 0: the start
  At(1.0);
  const int32_t stroke = Stroke({{100, 100}, {120, 110}, {140, 120}, {160, 130}, {180, 140}}, 0.1, true);
  At(1.5);
  Capture();  // completed
  At(2.0);
  const int32_t line = doc().ObjCount();
  Figure(tcLine, {250, 50}, {350, 80});
  Capture();
  At(3.0);
  Parts(board).Tools.SetTool(tcSelect);
  Click({140, 120});
  const float movedFrom = doc().Obj(stroke)->Bounds.X;
  Drag({{140, 120}, {150, 130}, {160, 140}});  // the stroke moves by 20, 20
  ASSERT_EQ(doc().Obj(stroke)->Bounds.X, movedFrom + 20);
  Capture();
  At(3.5);
  // Drawn before the recording and moved during it: where it stood until now.
  Click({45, 225});
  const float earlyFrom = doc().Obj(early)->Bounds.Y;
  Drag({{45, 225}, {50, 215}, {55, 205}});
  ASSERT_EQ(doc().Obj(early)->Bounds.Y, earlyFrom - 20);
  Capture();
  At(4.0);
  Parts(board).Tools.SetTool(tcObjectEraser);
  Click({300, 65});
  ASSERT_TRUE(doc().Obj(line)->Deleted);
  Capture();
  At(5.0);
  Parts(board).Tools.SetTool(tcSelect);
  Click({140, 130});
  {
    TEditContext e = Parts(board).Edit;
    CopySelection(e, Parts(board).Clipboard, false);
    At(5.5);
    PasteClipboard(e, Parts(board).Clipboard);
  }
  const int32_t pasted = doc().ObjCount() - 1;
  ASSERT_EQ(doc().Obj(pasted)->Kind, okFreePen);
  Capture();
  At(6.0);
  Parts(board).Tools.SetTool(tcAreaEraser);
  Drag({{130, 120}, {140, 130}, {150, 140}, {160, 150}});
  ASSERT_TRUE(doc().Obj(stroke)->Deleted);
  Capture();
  At(7.0);
  Parts(board).Notes.NewNote(pkPlainNote);
  ASSERT_EQ(doc().CurNote(), 2);
  Capture();
  At(7.5);
  Stroke({{50, 50}, {60, 60}, {70, 50}}, 0.1);
  Capture();
  At(8.0);
  Parts(board).Notes.PrevNote();
  ASSERT_EQ(doc().CurNote(), 1);
  Capture();
  At(8.5);
  Figure(tcFilledRectangle, {60, 40}, {160, 120});  // in view at 200 % too
  Capture();
  At(8.6);
  const int32_t deleted = doc().ObjCount();
  Figure(tcLine, {200, 200}, {300, 260});
  Capture();
  At(8.8);
  Parts(board).Tools.SetTool(tcSelect);
  Click({250, 230});
  ASSERT_TRUE(RunCommand(board, TCommandId::Delete));
  ASSERT_TRUE(doc().Obj(deleted)->Deleted);
  Capture();
  At(9.0);
  Parts(board).Zoom.ZoomCommand(zs200);
  Capture();
  At(9.5);
  Parts(board).Zoom.NavigatorScroll(30, 40);
  ASSERT_EQ(Parts(board).Canvas.HScroll(), 30);
  Capture();
  ASSERT_NE(captures.back().Composite.pixel(100, 100), captures.back().Composite.pixel(399, 299));
  At(10.0);
  Parts(board).Zoom.ZoomCommand(zs100);
  Capture();
  At(10.3);
  Parts(board).Zoom.ZoomCommand(zsRect);
  Parts(board).Zoom.ZoomRectFinish({50, 30}, {250, 130});  // its zoom event has no header
  ASSERT_EQ(Parts(board).Zoom.Factor(), 2.0f);
  Capture();
  At(10.6);
  Parts(board).Zoom.ZoomCommand(zs100);
  Capture();
  At(11.0);
  {
    TEditContext e = Parts(board).Edit;
    EraseAll(e);
  }
  ASSERT_TRUE(doc().Obj(early)->Deleted);
  Capture();
  ASSERT_NO_FATAL_FAILURE(StopAndOpen());
  ASSERT_GT(doc().SampleCount(stroke), 0);

  EXPECT_EQ(replay.FormSize(), kBoard);
  EXPECT_EQ(replay.NoteChangeTimes(), (std::vector<double>{0.0, 7.0, 8.0}));
  EXPECT_EQ(replay.LastEventTime(), 11.0);
  // Each capture holds from its time until the next event; the times
  // between (and a time before the first event) show the same board.
  for (size_t i = 0; i < captures.size(); ++i) {
    const TCapture& c = captures[i];
    std::vector<double> times{c.Time};
    if (i + 1 < captures.size() && captures[i + 1].Time > c.Time)
      times.push_back((c.Time + captures[i + 1].Time) / 2);
    for (double t : times) {
      const TReplayState s = replay.StateAt(t);
      expectState(replay, s, c, "forward");
      if (!c.Composite.isNull()) {
        const QImage frame = replay.FrameAt(t);
        ASSERT_EQ(frame.size(), c.Composite.size());
        EXPECT_TRUE(frame.convertToFormat(QImage::Format_RGB32) == c.Composite.convertToFormat(QImage::Format_RGB32))
            << "frame differs at t=" << t;
      }
    }
  }
  // Seeking backwards, then forwards again, gives the same boards.
  for (size_t i = captures.size(); i-- > 0;) expectState(replay, replay.StateAt(captures[i].Time), captures[i], "back");
  for (size_t i = 0; i < captures.size(); i += 3) expectState(replay, replay.StateAt(captures[i].Time), captures[i], "again");
  // Before the recording's first event only the objects drawn before it are there.
  const TReplayState before = replay.StateAt(-0.5);
  EXPECT_FALSE(before.Objects[size_t(early)].Deleted);
  EXPECT_EQ(replay.ShownSamples(early, -0.5), 4);
  for (size_t i = size_t(early) + 1; i < before.Objects.size(); ++i) EXPECT_TRUE(before.Objects[i].Deleted) << i;
  EXPECT_EQ(replay.ShownSamples(stroke, 0.5), 0);
}

// A damaged timeline is replayed as far as it can be: what names nothing is
// skipped and told, order comes from the times, and objects whose snapshots
// are gone still appear with their own samples.
TEST_F(LectureReplayTest, ADamagedTimelineIsSkippedWhereItIsWrongAndNeverCrashes) {
  Start();
  Capture();
  At(1.0);
  const int32_t stroke = Stroke({{100, 100}, {120, 110}, {140, 120}, {160, 130}, {180, 140}}, 0.1, true);
  At(2.0);
  Capture();
  At(3.0);
  Figure(tcRectangle, {250, 50}, {350, 80});
  Capture();
  clock().SetRecState(rsStopped);

  struct TCase {
    const char* Name;
    std::function<void(TTimeline&, std::vector<TDrawObj>&)> Damage;
    bool Warned;
    bool SameBoards;  // the captured boards still come out exactly
  };
  const std::vector<TCase> cases{
      {"sound", [](TTimeline&, std::vector<TDrawObj>&) {}, false, true},
      {"headers of objects that do not exist",
       [](TTimeline& tl, std::vector<TDrawObj>&) {
         const int32_t n = int32_t(tl.RecHeaderList.size());
         tl.RecHeaderList.push_back({n, 9999, 0, 1.5});
         tl.RecHeaderList.push_back({n + 1, -7, 0, 0.5});
       },
       true, true},
      {"headers out of time order",
       [](TTimeline& tl, std::vector<TDrawObj>&) {
         std::reverse(tl.RecHeaderList.begin(), tl.RecHeaderList.end());
       },
       true, true},
      {"samples of details and objects that do not exist",
       [](TTimeline& tl, std::vector<TDrawObj>&) {
         TRecPoints p = tl.RecPtList.front();
         p.DetailNo = 999;
         tl.RecPtList.push_back(p);
         p = tl.RecPtList.front();
         p.ObjId = 999;
         tl.RecPtList.push_back(p);
         p.DetailNo = -3;
         tl.RecPtList.push_back(p);
       },
       true, true},
      {"an erase event naming no object, after the captures",
       [](TTimeline& tl, std::vector<TDrawObj>& objs) {
         TDrawObj erase = objs.back();
         erase.Kind = okErase;
         erase.EventCode = ecErased;
         erase.TargetId = 12345;
         erase.ObjId = int32_t(objs.size());
         erase.Time = 50;
         objs.push_back(erase);
         tl.RecHeaderList.push_back({int32_t(tl.RecHeaderList.size()), erase.ObjId, 0, 50});
       },
       false, true},
      {"snapshots of another kind of object",
       [](TTimeline& tl, std::vector<TDrawObj>&) {
         for (TRecDetailObj& d : tl.RecDetailList) d.Obj.Kind = okImage;
       },
       false, false},
      {"a form of a size no screen has",
       [](TTimeline& tl, std::vector<TDrawObj>&) { tl.ContentsInfo.FormWidth = 2'000'000'000; }, false, true},
      {"the detail records lost",
       [](TTimeline& tl, std::vector<TDrawObj>&) { tl.RecDetailList.clear(); }, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTimeline tl = board.Timeline();
    tl.ContentsInfo.FormWidth = kBoard.width();
    tl.ContentsInfo.FormHeight = kBoard.height();
    std::vector<TDrawObj> objs = doc().ObjList();
    c.Damage(tl, objs);
    TLoadedPresentation project;
    project.Objects = objs;
    project.Points = doc().PtList();
    project.Info = doc().ProjectInfo();
    project.NoteIndex = doc().NoteIndex();
    TLectureReplay damaged;
    damaged.Build(std::move(project), tl, doc().WorkFolder());
    EXPECT_EQ(!damaged.Warnings().isEmpty(), c.Warned) << damaged.Warnings().join('\n').toStdString();
    EXPECT_EQ(damaged.FormSize(), kBoard);
    for (const TCapture& cap : captures) {
      const TReplayState st = damaged.StateAt(cap.Time);
      if (c.SameBoards) {
        expectState(damaged, st, cap, c.Name);
      } else {
        // Without usable snapshots the objects still come and show their
        // own samples up to the time.
        EXPECT_EQ(bool(st.Objects[size_t(stroke)].Deleted), cap.Objects.size() <= size_t(stroke));
        if (size_t(stroke) < cap.Samples.size())
          EXPECT_EQ(damaged.ShownSamples(stroke, cap.Time), int(cap.Samples[size_t(stroke)].size()));
      }
      EXPECT_FALSE(damaged.Frame(st).isNull());
    }
  }
}

// A contents file that cannot be read is refused with a message; one whose
// information block is damaged or gone still plays, and says so.
TEST_F(LectureReplayTest, AnUnreadableContentsFileIsRefusedAndALostInformationBlockIsTold) {
  Start();
  Capture();
  At(1.0);
  Stroke({{100, 100}, {120, 110}, {140, 120}}, 0.1, true);
  At(2.0);
  Capture();
  ASSERT_NO_FATAL_FAILURE(StopAndWrite());
  QFile whole(lecture);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const QString unpacked = dir.filePath("unpacked") + "/";
  ASSERT_TRUE(QDir().mkpath(unpacked));
  ASSERT_TRUE(UnzipToFolder(lecture, unpacked).Ok);

  // Each case: the contents file's members changed (or its bytes replaced).
  struct TCase {
    const char* Name;
    std::function<void(const QString& folder)> Members;
    QByteArray Bytes;  // not empty: the file is these bytes
    bool Opens;
  };
  const std::vector<TCase> cases{
      {"cut in half", nullptr, bytes.left(bytes.size() / 2), false},
      {"not an archive", nullptr, QByteArray(4096, 'x'), false},
      {"without its headers", [](const QString& f) { QFile::remove(f + "RecHeader.evt"); }, {}, false},
      {"an information block of the wrong size",
       [](const QString& f) {
         QFile ikt(f + "IKT.dat");
         ASSERT_TRUE(ikt.resize(100));
       },
       {}, true},
      {"without its information block", [](const QString& f) { QFile::remove(f + "IKT.dat"); }, {}, true},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QStringLiteral("case%1.ikt").arg(++n));
    if (c.Members) {
      const QString folder = dir.filePath(QStringLiteral("case%1").arg(n)) + "/";
      ASSERT_TRUE(QDir().mkpath(folder));
      for (const QString& name : QDir(unpacked).entryList(QDir::Files)) QFile::copy(unpacked + name, folder + name);
      c.Members(folder);
      ASSERT_TRUE(ZipFolder(folder, path).Ok);
    } else {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Bytes);
    }
    TLectureReplay r;
    QString error;
    const bool opened = r.Open(path, dir.filePath(QStringLiteral("player%1").arg(n)) + "/", &error);
    ASSERT_EQ(opened, c.Opens) << error.toStdString();
    if (!opened) {
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    EXPECT_FALSE(r.Warnings().isEmpty());
    EXPECT_EQ(r.FormSize(), kBoard);
    for (const TCapture& cap : captures) expectState(r, r.StateAt(cap.Time), cap, c.Name);
  }
}

}  // namespace
}  // namespace inkora
