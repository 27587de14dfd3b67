// Replaying a recorded lecture: a session is recorded through a real board,
// the board's document is captured at chosen times while it runs, the
// contents file is written and opened by the replay, and the replayed state
// and frame at each of those times must be what the board held then.
#include "engine/replay/uLectureReplay.h"
#include "engine/replay/uReplayRenderer.h"

#include "../support/recordedSessions.h"
#include "engine/editing/uClipboard.h"
#include "engine/editing/uErasing.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/recording/uTimelineRecorder.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "formats/uArchive.h"
#include "formats/uPtsStorage.h"
#include "render/uNoteCompose.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <functional>
#include <vector>

namespace inkora {
namespace {

constexpr QSize kBoard = test::kSessionBoard;
constexpr int kWaitMs = 30'000;

// Waits until done() holds, at most kWaitMs.
template <class F>
bool waitFor(F done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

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

class LectureReplayTest : public test::TRecordedSession<> {
 public:
  // A free-pen stroke, one sample every step seconds; the board is captured
  // after every sample while the stroke is drawn.
  int32_t Stroke(const std::vector<QPoint>& pts, double step, bool captureWhileDrawing = false) {
    return TRecordedSession::Stroke(pts, step, captureWhileDrawing ? std::function<void(int32_t)>([this](int32_t id) {
      Capture(id);
    })
                                                                  : nullptr);
  }
  int32_t Figure(uint8_t tool, QPoint from, QPoint to) { return TRecordedSession::Figure(tool, from, to); }
  void RecordEveryKindOfEvent(int32_t* earlyStroke, int32_t* firstStroke);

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

  std::vector<TCapture> captures;
  // Objects a session names for a change of its lists.
  std::vector<int32_t> Marked;
  const QString lecture = dir.filePath("lecture.ikt");
  TLectureReplay replay;
};

// Ink within two pixels of p (the note is white).
bool inkNear(const QImage& frame, QPoint p) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (frame.rect().contains(q) && qGray(frame.pixel(q)) < 200) return true;
    }
  return false;
}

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

// Records a lecture with every kind of event the timeline logs (strokes,
// a figure, a move, both erasers, a paste, note changes, a delete, zooms, a
// scroll and an erase-all), capturing the board at each step.
void LectureReplayTest::RecordEveryKindOfEvent(int32_t* earlyStroke, int32_t* firstStroke) {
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
  *earlyStroke = early;
  *firstStroke = stroke;
}

TEST_F(LectureReplayTest, TheStateAndFrameAtEveryTimeAreWhatTheBoardHeldThen) {
  int32_t early = -1, stroke = -1;
  ASSERT_NO_FATAL_FAILURE(RecordEveryKindOfEvent(&early, &stroke));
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
      } else {
        // Half drawn: ink along the samples captured so far, none where the
        // pen has not been yet.
        const QImage frame = replay.FrameAt(t);
        size_t done = i;
        while (done < captures.size() && captures[done].Drawing >= 0) ++done;
        ASSERT_LT(done, captures.size());
        const std::vector<QPoint>& all = captures[done].Samples[size_t(c.Drawing)];
        const size_t shown = c.Samples[size_t(c.Drawing)].size();
        for (size_t k = 0; k < all.size(); ++k)
          EXPECT_EQ(inkNear(frame, all[k]), k < shown) << "sample " << k << " of " << shown << " at t=" << t;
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
// information block is damaged or gone still plays, and says so. Opened in
// two steps, the same files are refused, by the first step or by the
// preparation; a file whose only fault is in its samples shows its start
// (which needs none) before the preparation tells why it cannot play on.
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
    bool StartShows;  // the first of the two steps opens it and shows the start
  };
  // A sample naming an object the file does not hold.
  const auto straySample = [](const QString& f) {
    TPtsStorage samples;
    ASSERT_TRUE(samples.LoadFromFile(f + "Pts.evt"));
    TPoints stray = samples.Points().back();
    stray.ObjId = 9999;
    ASSERT_TRUE(samples.Add(stray));
    ASSERT_TRUE(samples.SaveToFile(f + "Pts.evt"));
  };
  const std::vector<TCase> cases{
      {"cut in half", nullptr, bytes.left(bytes.size() / 2), false, false},
      {"not an archive", nullptr, QByteArray(4096, 'x'), false, false},
      {"without its headers", [](const QString& f) { QFile::remove(f + "RecHeader.evt"); }, {}, false, false},
      {"without the timeline's samples", [](const QString& f) { QFile::remove(f + "RecPts.evt"); }, {}, false, false},
      {"an information block of the wrong size",
       [](const QString& f) {
         QFile ikt(f + "IKT.dat");
         ASSERT_TRUE(ikt.resize(100));
       },
       {}, true, true},
      {"without its information block", [](const QString& f) { QFile::remove(f + "IKT.dat"); }, {}, true, true},
      {"a sample of an object that does not exist", straySample, {}, false, true},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QStringLiteral("case%1.ikt").arg(++n));
    if (c.Members) {
      const QString folder = dir.filePath(QStringLiteral("case%1").arg(n)) + "/";
      ASSERT_TRUE(QDir().mkpath(folder));
      for (const QString& name : QDir(unpacked).entryList(QDir::Files)) QFile::copy(unpacked + name, folder + name);
      ASSERT_NO_FATAL_FAILURE(c.Members(folder));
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
  n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << ", in two steps");
    const QString path = dir.filePath(QStringLiteral("case%1.ikt").arg(++n));
    std::atomic<int> told{0}, toldOk{0};
    TLectureReplay r;
    QString error;
    const bool started =
        r.OpenAsync(path, dir.filePath(QStringLiteral("steps%1").arg(n)) + "/", &error, [&](bool ok) {
          toldOk += ok ? 1 : 0;
          ++told;
        });
    ASSERT_EQ(started, c.StartShows) << error.toStdString();
    if (!started) {
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    // The start of a lecture begun on an empty board needs no samples.
    TReplayRenderer renderer(r);
    EXPECT_TRUE(renderer.FrameAt(0).convertToFormat(QImage::Format_RGB32) ==
                captures.front().Composite.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(r.FrameAt(0) == renderer.FrameAt(0));
    EXPECT_EQ(r.WaitPrepared(kWaitMs), c.Opens);
    ASSERT_TRUE(waitFor([&] { return told.load() == 1; }));
    EXPECT_EQ(toldOk.load(), c.Opens ? 1 : 0);
    if (!c.Opens) {
      EXPECT_FALSE(r.PreparationError().isEmpty());
      continue;
    }
    EXPECT_TRUE(r.PreparationError().isEmpty());
    EXPECT_FALSE(r.Warnings().isEmpty());
    for (const TCapture& cap : captures) {
      expectState(r, r.StateAt(cap.Time), cap, c.Name);
      EXPECT_TRUE(renderer.FrameAt(cap.Time) == r.FrameAt(cap.Time)) << "t=" << cap.Time;
    }
  }
  // A replay that held a lecture and fails to open the next holds nothing
  // of either (the work folder was emptied for the new one).
  TLectureReplay again;
  ASSERT_TRUE(again.OpenAsync(lecture, dir.filePath("again") + "/") && again.WaitPrepared(kWaitMs));
  ASSERT_FALSE(again.OpenAsync(dir.filePath("case1.ikt"), dir.filePath("again") + "/"));
  EXPECT_TRUE(again.NoteIndex().isEmpty());
  EXPECT_TRUE(again.StateAt(captures.back().Time).Objects.empty());
  EXPECT_FALSE(again.FrameAt(captures.back().Time).isNull());
}

// Opened in two steps a lecture is the same as opened at once: its
// information, its states and its frames at every time; the owner is told
// once that it is prepared. A replay dropped while it prepares stops (told
// at most once, if it got to the end first).
TEST_F(LectureReplayTest, OpeningInTwoStepsGivesTheSameLecture) {
  int32_t early = -1, stroke = -1;
  ASSERT_NO_FATAL_FAILURE(RecordEveryKindOfEvent(&early, &stroke));
  ASSERT_NO_FATAL_FAILURE(StopAndOpen());
  std::atomic<int> told{0};
  TLectureReplay steps;
  QString error;
  ASSERT_TRUE(steps.OpenAsync(lecture, dir.filePath("steps") + "/", &error, [&](bool ok) { told += ok ? 1 : 100; }))
      << error.toStdString();
  EXPECT_EQ(steps.FormSize(), replay.FormSize());
  EXPECT_EQ(steps.NoteIndex(), replay.NoteIndex());
  EXPECT_EQ(steps.NoteChangeTimes(), replay.NoteChangeTimes());
  // A stroke drawn before the recording is on the start: its frame waits for the samples.
  EXPECT_TRUE(steps.FrameAt(0) == replay.FrameAt(0));
  ASSERT_TRUE(steps.WaitPrepared(kWaitMs)) << steps.PreparationError().toStdString();
  ASSERT_TRUE(waitFor([&] { return told.load() != 0; }));
  EXPECT_EQ(told.load(), 1);
  EXPECT_EQ(steps.LastEventTime(), replay.LastEventTime());
  EXPECT_EQ(steps.Warnings(), replay.Warnings());
  for (const TCapture& c : captures) {
    expectState(steps, steps.StateAt(c.Time), c, "two steps");
    EXPECT_TRUE(steps.FrameAt(c.Time) == replay.FrameAt(c.Time)) << "t=" << c.Time;
  }

  std::atomic<int> late{0};
  {
    TLectureReplay dropped;
    ASSERT_TRUE(dropped.OpenAsync(lecture, dir.filePath("dropped") + "/", &error, [&](bool) { ++late; }));
  }
  EXPECT_LE(late.load(), 1);
}

// Every pixel that differs between two frames lies in changed.
::testing::AssertionResult changedWithin(const QImage& before, const QImage& after, const QRect& changed) {
  if (before.size() != after.size() || before.format() != after.format())
    return changed.contains(after.rect()) ? ::testing::AssertionSuccess()
                                          : ::testing::AssertionFailure() << "a new size without a whole change";
  for (int y = 0; y < after.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
    for (int x = 0; x < after.width(); ++x)
      if (a[x] != b[x] && !changed.contains(x, y))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed outside " << changed.x() << ","
                                             << changed.y() << " " << changed.width() << "x" << changed.height();
  }
  return ::testing::AssertionSuccess();
}

// One recorded session the renderer plays; change (when given) alters the
// recorded lists before they are replayed.
struct TRendererCase {
  const char* Name;
  void (*Record)(LectureReplayTest& t);
  void (*Change)(LectureReplayTest& t, TTimeline& timeline);
};

void PrintTo(const TRendererCase& c, std::ostream* out) { *out << c.Name; }

class ReplayRendererTest : public LectureReplayTest, public ::testing::WithParamInterface<TRendererCase> {};

// Strokes drawn before and during the recording across each other, a filled
// rectangle over them, a stroke moved from under it and the rectangle
// erased; Marked holds the strokes drawn while recording.
void recordOverlaps(LectureReplayTest& t) {
  t.Stroke({{40, 40}, {200, 200}, {360, 60}}, 0);
  t.Stroke({{40, 200}, {200, 40}, {360, 220}}, 0);
  t.Start();
  t.At(0.5);
  t.Marked.push_back(t.Stroke({{30, 120}, {90, 100}, {150, 140}, {210, 110}, {270, 150}, {330, 120}}, 0.05));
  t.At(1.0);
  t.Marked.push_back(t.Stroke({{200, 20}, {190, 80}, {210, 140}, {195, 200}, {205, 260}}, 0.05));
  t.At(1.5);
  const int32_t box = t.Figure(tcFilledRectangle, {120, 90}, {260, 170});
  t.At(2.0);
  t.Select({150, 140});
  t.Select({30, 120});
  const float movedFrom = t.doc().Obj(t.Marked.front())->Bounds.X;
  t.Drag({{30, 120}, {40, 130}, {50, 150}});
  ASSERT_EQ(t.doc().Obj(t.Marked.front())->Bounds.X, movedFrom + 20);
  t.At(2.5);
  t.Marked.push_back(t.Stroke({{100, 250}, {150, 240}, {200, 255}}, 0.05));
  t.At(3.0);
  Parts(t.board).Tools.SetTool(tcObjectEraser);
  t.Click({190, 130});
  EXPECT_TRUE(t.doc().Obj(box)->Deleted);
}

// The first stroke drawn while recording begins after the second has
// ended: it appears under a stroke already shown and grows there.
void drawnLater(LectureReplayTest& t, TTimeline& tl) {
  const int32_t late = t.Marked.front();
  constexpr double kLater = 1.0;
  for (TRecHeaderObj& h : tl.RecHeaderList)
    if (h.ObjId == late) h.Time += kLater;
  for (TRecDetailObj& d : tl.RecDetailList)
    if (d.Obj.ObjId == late && d.Obj.EventCode == ecCompleted) d.Obj.Time += kLater;
  for (TRecPoints& p : tl.RecPtList)
    if (p.ObjId == late && tl.RecDetailList[size_t(p.DetailNo)].Obj.EventCode == ecCompleted) p.Time += kLater;
}

// The renderer's frames, played tick by tick, after seeks backwards and
// forwards, are the replay's own frames at every time, and whatever changed
// between two frames lies in the rectangle it reports.
TEST_P(ReplayRendererTest, FramesPlayedOrSoughtAreTheReplaysOwn) {
  const TRendererCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(c.Record(*this));
  Stop();
  TTimeline tl = board.Timeline();
  tl.ContentsInfo.FormWidth = kBoard.width();
  tl.ContentsInfo.FormHeight = kBoard.height();
  if (c.Change) c.Change(*this, tl);
  TLoadedPresentation project;
  project.Objects = doc().ObjList();
  project.Points = doc().PtList();
  project.Info = doc().ProjectInfo();
  project.NoteIndex = doc().NoteIndex();
  replay.Build(std::move(project), tl, doc().WorkFolder());

  // Every time something happens, a moment after it and a time between.
  std::vector<double> times{-1.0};
  for (const TRecHeaderObj& h : tl.RecHeaderList) times.push_back(h.Time);
  for (const TRecDetailObj& d : tl.RecDetailList) times.push_back(d.Obj.Time);
  for (const TRecPoints& p : tl.RecPtList) times.push_back(p.Time);
  for (const TDrawObj& o : doc().ObjList()) times.push_back(o.Time);
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  for (size_t i = 0, n = times.size(); i < n; ++i) {
    times.push_back(times[i] + 0.001);
    if (i + 1 < n) times.push_back((times[i] + times[i + 1]) / 2);
  }
  times.push_back(times.back() + 1);
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());

  TReplayRenderer renderer(replay);
  QImage before;
  auto play = [&](double t, const char* how) {
    QRect changed;
    const QImage& frame = renderer.FrameAt(t, &changed);
    const bool same = frame == replay.FrameAt(t);
    const ::testing::AssertionResult within = before.isNull() ? ::testing::AssertionSuccess()
                                                              : changedWithin(before, frame, changed);
    EXPECT_TRUE(same) << how << " t=" << t;
    EXPECT_TRUE(within) << how << " t=" << t;
    before = frame.copy();
    return same && within;
  };
  for (const double t : times)
    if (!play(t, "forwards")) return;
  for (size_t i = times.size(); i-- > 0;)
    if (i % 3 == 0 && !play(times[i], "backwards")) return;
  std::mt19937 rng(27);
  std::uniform_int_distribution<size_t> any(0, times.size() - 1);
  for (int i = 0; i < 40; ++i)
    if (!play(times[any(rng)], "seeking")) return;
  // Asked again, a frame is the same and nothing changed; after Invalidate
  // the whole frame is new.
  QRect changed;
  renderer.FrameAt(times.back());
  renderer.FrameAt(times.back(), &changed);
  EXPECT_TRUE(changed.isEmpty());
  renderer.Invalidate();
  EXPECT_TRUE(renderer.FrameAt(times.back(), &changed) == replay.FrameAt(times.back()));
  EXPECT_EQ(changed, QRect(QPoint(), kBoard));
}

void recordEveryKind(LectureReplayTest& t) {
  int32_t early = -1, stroke = -1;
  t.RecordEveryKindOfEvent(&early, &stroke);
}

INSTANTIATE_TEST_SUITE_P(Sessions, ReplayRendererTest,
                         ::testing::Values(TRendererCase{"everyKindOfEvent", recordEveryKind, nullptr},
                                           TRendererCase{"overlappingStrokesMovedAndErased", recordOverlaps, nullptr},
                                           TRendererCase{"aStrokeAppearingUnderOthers", recordOverlaps, drawnLater}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace inkora
