// The timeline of a lecture recording, driven through a real board: each
// session below starts a timeline, does one thing as a teacher would, stops,
// writes the contents file, opens it as an archive and reads its streams
// back with the layouts' readers.
#include "engine/recording/uTimelineRecorder.h"

#include "engine/editing/uClipboard.h"
#include "engine/editing/uErasing.h"
#include "engine/editing/uTransforms.h"
#include "engine/notes/uNoteList.h"
#include "engine/uCommands.h"
#include "engine/zoom/uZoom.h"
#include "../support/recordedSessions.h"
#include "formats/uArchive.h"
#include "formats/uDrawStorage.h"
#include "formats/uPtsStorage.h"
#include "formats/uTimelineStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace inkora {
namespace {

constexpr QSize kBoard = test::kSessionBoard;
// Duration the measuring graph reports for any path that is a regular file. expectSoundContents
// expects Info.MediaDuration to equal it as a double, so the value is checked from the graph
// through the contents writer into IKT.dat.
constexpr int64_t kMediaDuration = 123'456'789;

// A capture graph that only measures finished files: a file that exists
// lasts kMediaDuration.
class TMeasuringGraph final : public test::TNullCaptureGraph {
 public:
  // Last path handed to OpenFile; the video test checks that it names the video file in the work
  // folder.
  QString Opened;
  // A path that is not a regular file opens with duration 0 and returns false, so a kind whose
  // media file was never written measures 0.
  bool OpenFile(const QString& path) override {
    Opened = path;
    FDuration = QFileInfo(path).isFile() ? kMediaDuration : 0;
    return FDuration != 0;
  }
  // Whatever the last OpenFile set; it is 0 before any call.
  int64_t Duration() const override { return FDuration; }

 private:
  int64_t FDuration = 0;
};

// A contents file as its reader sees it.
struct TContents {
  // Names the unpack reports, used to check that each expected member is in the archive.
  QStringList Members;
  // Raw stream bytes, kept so that record sizes and single bytes can be checked apart from the
  // parsed lists.
  QByteArray HeaderBytes, DetailBytes, PointBytes, Ikt;
  std::vector<TRecHeaderObj> Headers;
  std::vector<TRecDetailObj> Details;
  std::vector<TRecPoints> Points;
  std::vector<TDrawObj> Objects;
  std::vector<TPoints> Samples;
  TContentsInfo Info;

  // The headers after the two of the start, as the kinds of the objects they name.
  std::vector<int> HeaderKinds() const {
    // Index 2 is the first header after the two start headers. An ObjId outside Objects maps to
    // -1, so a bad id shows up as a mismatch in the comparison and is never indexed.
    std::vector<int> kinds;
    for (size_t i = 2; i < Headers.size(); ++i)
      kinds.push_back(Headers[i].ObjId >= 0 && size_t(Headers[i].ObjId) < Objects.size()
                          ? Objects[size_t(Headers[i].ObjId)].Kind
                          : -1);
    return kinds;
  }
  // Event code of each detail record in file order; each session compares this list with its
  // expected DetailCodes.
  std::vector<int> DetailCodes() const {
    std::vector<int> codes;
    for (const TRecDetailObj& d : Details) codes.push_back(d.Obj.EventCode);
    return codes;
  }
};

// A missing or unreadable file yields an empty array, which the storages' SetBytes then receives.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Public: the sessions' steps below act on it.
class TimelineTest : public test::TRecordedSession<TMeasuringGraph> {
 public:
  // Centre of the nth handle rectangle for the current selection at board size kBoard, rounded
  // with RoundEven. n is not range-checked, so it must be a valid index into the returned list, as
  // kHandleBottomRight and kHandleRotate are here.
  QPoint HandleAt(int n) {
    const TRectS r = SelectionHandleRects(board.Selection(), board.Doc(), kBoard)[size_t(n)];
    return QPoint(RoundEven(r.X + r.Width / 2), RoundEven(r.Y + r.Height / 2));
  }

  // Writes the contents file (with a media file of this kind in the work
  // folder) and reads it back.
  TContents WriteAndRead(TMediaKind kind = mkAudio) {
    // A placeholder file under the kind's media name makes it a regular file, so TMeasuringGraph
    // reports kMediaDuration for it; its contents are never read as media.
    QFile media(doc().WorkFolder() + TTimelineRecorder::MediaFileName(kind));
    EXPECT_TRUE(media.open(QIODevice::WriteOnly));
    media.write("not really sound");
    media.close();
    // Each call writes to the same lecture.ikt in the fixture's folder, replacing the previous
    // one.
    const QString path = dir.filePath("lecture.ikt");
    const TArchiveResult written = rec().WriteContents(path);
    EXPECT_TRUE(written.Ok) << written.Message.toStdString();
    return Read(path);
  }
  // Each read unpacks into a new folder read-1, read-2 and so on, counted by FReads, so members of
  // an earlier archive never mix with this one.
  TContents Read(const QString& path) {
    TContents c;
    const QString out = dir.filePath("read-" + QString::number(++FReads));
    EXPECT_TRUE(QDir().mkpath(out));
    const TArchiveResult unpacked = UnzipToFolder(path, out);
    EXPECT_TRUE(unpacked.Ok) << unpacked.Message.toStdString();
    c.Members = unpacked.Members;
    c.HeaderBytes = readFile(out + "/RecHeader.evt");
    c.DetailBytes = readFile(out + "/RecDetail.evt");
    c.PointBytes = readFile(out + "/RecPts.evt");
    c.Ikt = readFile(out + "/IKT.dat");
    TRecHeaderStorage h;
    TRecDetailStorage d;
    TRecPtsStorage p;
    TDrawStorage o;
    TPtsStorage s;
    // EXPECT rather than ASSERT, so a stream that fails to parse still lets the remaining checks
    // run on whatever lists were read.
    EXPECT_TRUE(h.SetBytes(c.HeaderBytes) && d.SetBytes(c.DetailBytes) && p.SetBytes(c.PointBytes));
    EXPECT_TRUE(o.SetBytes(readFile(out + "/MainEvt.evt")) && s.SetBytes(readFile(out + "/Pts.evt")));
    c.Headers = h.Headers();
    c.Details = d.Details();
    c.Points = p.Points();
    c.Objects = o.Objects();
    c.Samples = s.Points();
    c.Info = DecodeContentsInfo(c.Ikt);
    return c;
  }

  // Counts Read calls to name the unpack folders.
  int FReads = 0;
};

// What every contents file holds, whatever was done while recording.
void expectSoundContents(const TContents& c, TMediaKind kind, int32_t startNote, int32_t startLastObj) {
  // Every archive must hold these members, whatever the session did.
  for (const char* member : {"MainEvt.evt", "Pts.evt", "RecPts.evt", "RecDetail.evt", "RecHeader.evt", "IKP.dat",
                             "IKT.dat", "Notes.inx"})
    EXPECT_TRUE(c.Members.contains(member)) << member;
  // The media file is named by the kind recorded.
  EXPECT_TRUE(c.Members.contains(TTimelineRecorder::MediaFileName(kind)));
  // Each stream must be a whole number of fixed-size records; a partial record fails here.
  EXPECT_EQ(c.HeaderBytes.size() % kRecHeaderRecordSize, 0);
  EXPECT_EQ(c.DetailBytes.size() % kRecDetailRecordSize, 0);
  EXPECT_EQ(c.PointBytes.size() % kRecPointRecordSize, 0);
  // ASSERT, because the Ikt byte and the decoded Info fields are read next.
  ASSERT_EQ(c.Ikt.size(), kContentsInfoSize);
  // Steps through the detail stream by record size and requires the two bytes at offset 471 of
  // every record to be zero.
  for (qsizetype at = 0; at < c.DetailBytes.size(); at += kRecDetailRecordSize)
    EXPECT_EQ(c.DetailBytes.mid(at + 471, 2), QByteArray(2, '\0')) << "detail at " << at;
  // Same per-record walk for the point stream, at the single byte 55.
  for (qsizetype at = 0; at < c.PointBytes.size(); at += kRecPointRecordSize)
    EXPECT_EQ(c.PointBytes[at + 55], '\0') << "point at " << at;

  // The first IKT.dat byte holds the media kind's numeric value.
  EXPECT_EQ(c.Ikt[0], char(kind));
  EXPECT_EQ(c.Info.MediaDuration, double(kMediaDuration));
  EXPECT_EQ(c.Info.StartNote, startNote);
  EXPECT_EQ(c.Info.StartLastObj, startLastObj);
  EXPECT_EQ(c.Info.FormWidth, kBoard.width());
  // A version string with exactly three dots, that is, four dot-separated parts.
  EXPECT_EQ(c.Info.AppVersion.count(u'.'), 3) << c.Info.AppVersion.toStdString();
  // The audio recording must carry a 0×0 frame; the video test checks its own size.
  if (kind == mkAudio) {
    EXPECT_EQ(QSize(c.Info.VideoWidth, c.Info.VideoHeight), QSize(0, 0));
  }

  // The two start objects, each with its header at time 0.
  ASSERT_GE(c.Headers.size(), 2u);
  // Header 0 must name the note background and header 1 the note change, both at time 0 on the
  // start note at board size. With startLastObj 2 (page, note change and a stroke drawn before),
  // they name objects 3 and 4.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.Headers[size_t(i)].HeaderNo, i);
    EXPECT_EQ(c.Headers[size_t(i)].HeaderKind, 0);
    EXPECT_EQ(c.Headers[size_t(i)].Time, 0.0);
    const int32_t id = c.Headers[size_t(i)].ObjId;
    // ASSERT, because the lines below index Objects by this id.
    ASSERT_EQ(id, startLastObj + 1 + i);
    EXPECT_EQ(c.Objects[size_t(id)].Kind, i == 0 ? okNoteBackground : okNoteChange);
    EXPECT_EQ(c.Objects[size_t(id)].Time, 0.0);
    EXPECT_EQ(c.Objects[size_t(id)].NoteNo, startNote);
    EXPECT_EQ(QSize(c.Objects[size_t(id)].BoardWidth, c.Objects[size_t(id)].BoardHeight), kBoard);
  }
  // Whatever was there before the start is present from it.
  for (int32_t id = 0; id <= startLastObj; ++id) EXPECT_EQ(c.Objects[size_t(id)].Time, -1.0) << "object " << id;
  // Samples of objects that existed before the start must also be at time -1; samples of objects
  // made while recording are not checked here.
  for (const TPoints& s : c.Samples) {
    if (s.ObjId <= startLastObj) {
      EXPECT_EQ(s.Time, -1.0) << "sample of " << s.ObjId;
    }
  }

  // ValidateTimeline checks the three lists against the object count; its text is printed when it
  // fails.
  const TValidation v = ValidateTimeline(c.Headers, c.Details, c.Points, qsizetype(c.Objects.size()));
  EXPECT_TRUE(v.Ok()) << v.Text().toStdString();
}

// The samples of the timeline that belong to detail record n, as (kind, point).
std::vector<std::pair<int, QPoint>> pointsOf(const TContents& c, int32_t n) {
  // Keeps the order of c.Points, so sequences of kinds and points can be compared whole.
  std::vector<std::pair<int, QPoint>> pts;
  for (const TRecPoints& p : c.Points)
    if (p.DetailNo == n) pts.emplace_back(p.PtKind, p.Pt);
  return pts;
}

// The same filter over the saved samples by ObjId. It has the same shape as pointsOf, so a pasted
// object's timeline points can be compared with its saved samples.
std::vector<std::pair<int, QPoint>> samplesOf(const TContents& c, int32_t id) {
  std::vector<std::pair<int, QPoint>> pts;
  for (const TPoints& p : c.Samples)
    if (p.ObjId == id) pts.emplace_back(p.PtKind, p.Pt);
  return pts;
}

// The erase records of objects taken off by Delete or Cut at time: one per
// header after the start's, each naming the object erased and stored with
// every other field zero; the objects are marked deleted, and no event
// object was appended.
std::function<void(TimelineTest&, const TContents&)> expectRemoved(double time) {
  // Takes the fixture as well as the contents, because the expected NoteKey is the document's
  // current key at check time.
  return [time](TimelineTest& t, const TContents& c) {
    // Exactly one erase record per header after the two start headers.
    ASSERT_EQ(c.Details.size(), c.Headers.size() - 2);
    EXPECT_EQ(c.Objects.back().Kind, okNoteChange);  // the start's note change is still the last
    // Erase records carry no point records.
    EXPECT_TRUE(c.PointBytes.isEmpty());
    for (size_t i = 0; i < c.Details.size(); ++i) {
      SCOPED_TRACE(i);
      // Detail i must erase the object named by header i + 2.
      const int32_t id = c.Headers[i + 2].ObjId;
      EXPECT_EQ(c.Headers[i + 2].Time, time);
      EXPECT_EQ(c.Objects[size_t(id)].Deleted, 1);
      // The expected record is built field by field and serialised through TRecDetailStorage. Its
      // bytes are compared with slice i of the stream, so any stored field that is not the
      // expected value or the storage's default fails as a byte mismatch.
      TRecDetailObj expected;
      expected.DetailNo = int32_t(i);
      TDrawObj& o = expected.Obj;
      o.TargetId = o.ObjId = id;
      o.Kind = okErase;
      o.EventCode = ecErased;
      o.Time = time;
      o.NoteKey = t.doc().CurNoteKey();
      o.AuxColor = o.Color = 0;
      o.NoteNo = o.BoardWidth = o.BoardHeight = o.Width = 0;
      o.Zoom = 0;
      TRecDetailStorage stored;
      ASSERT_TRUE(stored.Add(expected));
      EXPECT_EQ(c.DetailBytes.mid(qsizetype(i) * kRecDetailRecordSize, kRecDetailRecordSize), stored.Bytes());
    }
  };
}

// Each Session is one row: what is drawn before the start, what happens while recording, the
// header kinds after the start headers, the detail codes, and an optional deeper check.
TEST_F(TimelineTest, EachSessionLogsWhatItsTableRowSays) {
  // Six samples 20 px right and 10 px down from each other; the third, (140,120), is the point the
  // sessions select or click.
  const std::vector<QPoint> line = {{100, 100}, {120, 110}, {140, 120}, {160, 130}, {180, 140}, {200, 150}};
  struct Session {
    const char* Name;
    std::function<void(TimelineTest&)> Before;  // done before the recording starts
    // Runs between Start and Stop.
    std::function<void(TimelineTest&)> During;
    std::vector<int> HeaderKinds;  // after the two start headers
    std::vector<int> DetailCodes;
    // May be nullptr; it runs only when the header kinds and detail codes already match.
    std::function<void(TimelineTest&, const TContents&)> Check;
  };
  const auto nothing = [](TimelineTest&) {};
  // Draws the line before the recording; it then has ObjId 2, after the note's page and note
  // change.
  const auto aStroke = [line](TimelineTest& t) { t.Stroke(line); };
  const std::vector<Session> sessions = {
      {"nothing drawn", nothing, nothing, {}, {},
       [](TimelineTest&, const TContents& c) {
         // Only the two start headers are written, with empty detail and point streams.
         EXPECT_EQ(c.Headers.size(), 2u);
         EXPECT_TRUE(c.DetailBytes.isEmpty());
         EXPECT_TRUE(c.PointBytes.isEmpty());
       }},
      {"one stroke of six samples", nothing,
       [line](TimelineTest& t) {
         // Samples 0.01 s apart from 2.0, so sample i is at 2.0 + 0.01·i and the release is at
         // 2.05 for i = 5.
         t.clock().SetRecClock(2.0);
         t.Stroke(line, 0.01);
       },
       {okFreePen}, {ecCompleted},
       [line](TimelineTest& t, const TContents& c) {
         const int32_t id = c.Headers[2].ObjId;
         EXPECT_EQ(c.Headers[2].Time, 2.0);  // the stroke's own time
         ASSERT_EQ(c.Details.size(), 1u);
         EXPECT_EQ(c.Details[0].DetailNo, 0);
         EXPECT_EQ(c.Details[0].Obj.ObjId, id);
         EXPECT_EQ(c.Details[0].Obj.Kind, okFreePen);
         EXPECT_NEAR(c.Details[0].Obj.Time, 2.05, 1e-9);  // filled at the release
         EXPECT_EQ(c.Details[0].Obj.P2, line.back());
         EXPECT_EQ(c.Details[0].Obj.NoteKey, t.doc().CurNoteKey());
         const std::vector<std::pair<int, QPoint>> expected = {
             {pkFirst, line[0]},  {pkMiddle, line[1]}, {pkMiddle, line[2]},
             {pkMiddle, line[3]}, {pkMiddle, line[4]}, {pkLast, line[5]}};
         EXPECT_EQ(pointsOf(c, 0), expected);
         ASSERT_EQ(c.Points.size(), line.size());
         for (size_t i = 0; i < c.Points.size(); ++i) {
           EXPECT_EQ(c.Points[i].ObjId, id);
           EXPECT_NEAR(c.Points[i].Time, 2.0 + 0.01 * i, 1e-9);
         }
       }},
      {"a figure", nothing, [](TimelineTest& t) { t.Figure(tcRectangle, {50, 50}, {150, 120}); }, {okRectangle},
       {ecCompleted},
       [](TimelineTest&, const TContents& c) {
         // The completed figure's detail names the figure's header object and carries no point
         // records.
         EXPECT_EQ(c.Details[0].Obj.ObjId, c.Headers[2].ObjId);
         EXPECT_TRUE(c.PointBytes.isEmpty());
       }},
      {"a move", aStroke,
       [](TimelineTest& t) {
         // Drags from line[2] to (170,140), an offset of (30,20), which is the shift the moved
         // points are expected to carry.
         t.Select({140, 120});
         t.clock().SetRecClock(4.5);
         t.Drag({{140, 120}, {150, 125}, {170, 140}});
       },
       // Drawn before the recording: where it stood from the start (time -1),
       // then where the move left it.
       {okFreePen}, {ecMoved, ecMoved},
       [line](TimelineTest&, const TContents& c) {
         EXPECT_EQ(c.Headers[2].ObjId, 2);  // the stroke, after the note's page and note change
         EXPECT_EQ(c.Headers[2].Time, 4.5);
         EXPECT_EQ(c.Details[0].Obj.ObjId, 2);
         // The first record is the stroke as it stood before the move, at time -1, since the
         // stroke predates the recording.
         EXPECT_EQ(c.Details[0].Obj.Time, -1.0);
         EXPECT_EQ(c.Details[1].Obj.Time, 4.5);
         std::vector<std::pair<int, QPoint>> before, moved;
         for (size_t i = 0; i < line.size(); ++i) {
           // Kinds follow sample position: first, last, and middle for all others.
           const int kind = i == 0 ? pkFirst : i + 1 == line.size() ? pkLast : pkMiddle;
           before.emplace_back(kind, line[i]);
           moved.emplace_back(kind, line[i] + QPoint(30, 20));
         }
         EXPECT_EQ(pointsOf(c, 0), before);
         EXPECT_EQ(pointsOf(c, 1), moved);
         for (const TRecPoints& p : c.Points) EXPECT_EQ(p.Time, -1.0);  // the samples' capture time
       }},
      {"a resize", aStroke,
       [](TimelineTest& t) {
         t.Select({140, 120});
         // The bottom-right handle is dragged 100 px right and 50 px down.
         const QPoint h = t.HandleAt(kHandleBottomRight);
         t.Drag({h, h + QPoint(20, 10), h + QPoint(100, 50)});
       },
       {okFreePen}, {ecMoved, ecResized},
       [line](TimelineTest&, const TContents& c) {
         // The resized record keeps its six points; the check requires an unchanged first point
         // and a changed last point.
         ASSERT_EQ(pointsOf(c, 1).size(), line.size());
         EXPECT_EQ(pointsOf(c, 0).back().second, line.back());
         EXPECT_EQ(pointsOf(c, 1).front().second, line.front());
         EXPECT_NE(pointsOf(c, 1).back().second, line.back());
       }},
      {"a rotate", aStroke,
       [](TimelineTest& t) {
         t.Select({140, 120});
         // The rotate handle is dragged out to (300,145).
         const QPoint h = t.HandleAt(kHandleRotate);
         t.Drag({h, {250, 130}, {300, 145}});
       },
       {okFreePen}, {ecMoved, ecRotated},
       [line](TimelineTest&, const TContents& c) {
         EXPECT_EQ(pointsOf(c, 1).size(), line.size());
         // The before-record keeps angle 0; the rotated record must differ from it.
         EXPECT_EQ(c.Details[0].Obj.Angle, 0.0f);
         EXPECT_NE(c.Details[1].Obj.Angle, 0.0f);
       }},
      {"a reset", aStroke,
       [](TimelineTest& t) {
         // ResetShape on the selected stroke is logged as two moves, the second with the same
         // number of points.
         t.Select({140, 120});
         TEditContext e = t.edit();
         ResetShape(e);
       },
       {okFreePen}, {ecMoved, ecMoved},
       [line](TimelineTest&, const TContents& c) { EXPECT_EQ(pointsOf(c, 1).size(), line.size()); }},
      {"a move of the whole note, logged where it ends", aStroke,
       [](TimelineTest& t) {
         // The filled rectangle is drawn while recording, then move-all drags from (10,10) to
         // (30,30), an offset of (20,20). The rectangle's Bounds.X goes from 250 to 270, and the
         // stroke's first point moves by (20,20).
         t.Figure(tcFilledRectangle, {250, 200}, {300, 250});
         t.probe().Tools.SetTool(tcMoveAll);
         t.Drag({{10, 10}, {15, 15}, {20, 20}, {30, 30}});
       },
       // The rectangle drawn; the stroke drawn before as it stood when the
       // move began; both objects where the move left them.
       {okFilledRectangle, okFilledRectangle, okFreePen}, {ecCompleted, ecMoved, ecMoved, ecMoved},
       [line](TimelineTest&, const TContents& c) {
         ASSERT_EQ(c.Details.size(), 4u);
         // Detail 1 is the pre-recording stroke as it stood at the move's start, so it is at time
         // -1 and its first point is unmoved.
         EXPECT_EQ(c.Details[1].Obj.Time, -1.0);
         EXPECT_EQ(pointsOf(c, 1).front().second, line.front());
         EXPECT_EQ(c.Details[2].Obj.Bounds.X, 270.0f);
         const auto moved = pointsOf(c, 3);
         ASSERT_EQ(moved.size(), line.size());
         EXPECT_EQ(moved.front().second, line.front() + QPoint(20, 20));
       }},
      {"the object eraser", aStroke, [](TimelineTest& t) {
         // A click on line[2] with the object eraser at clock 3.0. Its single erase record names
         // object 2 as both TargetId and ObjId, with board width and colour zero.
         t.probe().Tools.SetTool(tcObjectEraser);
         t.clock().SetRecClock(3.0);
         t.Click({140, 120});
       },
       {okErase}, {ecErased},
       [](TimelineTest&, const TContents& c) {
         const TDrawObj& d = c.Details[0].Obj;
         EXPECT_EQ(d.Kind, okErase);
         EXPECT_EQ(d.TargetId, 2);
         EXPECT_EQ(d.ObjId, 2);  // the object erased
         EXPECT_EQ(d.Time, 3.0);
         EXPECT_EQ(d.BoardWidth, 0);
         EXPECT_EQ(d.Color, 0);
         EXPECT_FALSE(d.NoteKey.isEmpty());
       }},
      {"the area eraser", aStroke, [](TimelineTest& t) {
         // Unlike the object eraser, the area eraser's record keeps TargetId 2 but its ObjId is
         // the new erase event's own id, the one header 2 names.
         t.probe().Tools.SetTool(tcAreaEraser);
         t.Drag({{130, 110}, {140, 120}, {150, 130}});
       },
       {okErase}, {ecErased},
       [](TimelineTest&, const TContents& c) {
         EXPECT_EQ(c.Details[0].Obj.TargetId, 2);
         EXPECT_EQ(c.Details[0].Obj.ObjId, c.Headers[2].ObjId);  // the erase event itself
       }},
      {"erase all", aStroke, [](TimelineTest& t) {
         // Erase all logs an okEraseAll header with no detail record, so there is nothing more to
         // check.
         TEditContext e = t.edit();
         EraseAll(e);
       },
       {okEraseAll}, {}, nullptr},
      // Delete and Cut append no erase event: each object taken off is
      // logged as the object eraser logs it, under its own ObjId.
      {"Delete", aStroke, [](TimelineTest& t) {
         // Each removed object is checked by expectRemoved at the clock value set just before.
         t.Select({140, 120});
         t.clock().SetRecClock(3.5);
         ASSERT_TRUE(RunCommand(t.board, TCommandId::Delete));
       },
       {okFreePen}, {ecErased}, expectRemoved(3.5)},
      {"Cut", [line](TimelineTest& t) {
         // Two objects exist before the start. The line is selected first, then the stroke is
         // added with Shift; the headers are expected line first, then stroke.
         t.Stroke(line);
         t.Figure(tcLine, {250, 50}, {350, 80});
       },
       [](TimelineTest& t) {
         t.Select({300, 65});
         t.Select({140, 120}, ssShift);
         t.clock().SetRecClock(5.25);
         ASSERT_TRUE(RunCommand(t.board, TCommandId::Cut));
       },
       {okLine, okFreePen}, {ecErased, ecErased}, expectRemoved(5.25)},
      {"a paste of a stroke and a figure", [line](TimelineTest& t) {
         t.Stroke(line);
         t.Figure(tcLine, {250, 50}, {350, 80});
       },
       [](TimelineTest& t) {
         // Both objects are copied, then pasted at 6.25. The pasted stroke's timeline points must
         // equal its saved samples and be offset by kPasteStep on both axes, and every point
         // record must carry the paste time.
         t.Select({140, 120});
         t.Select({300, 65}, ssShift);
         ASSERT_EQ(t.board.Selection().Count(), 2);
         TEditContext e = t.edit();
         CopySelection(e, t.probe().Clipboard, false);
         t.clock().SetRecClock(6.25);
         PasteClipboard(e, t.probe().Clipboard);
       },
       {okFreePen, okLine}, {ecPasted, ecPasted},
       [line](TimelineTest&, const TContents& c) {
         EXPECT_EQ(c.Details[0].Obj.ObjId, c.Headers[2].ObjId);
         EXPECT_EQ(c.Details[1].Obj.ObjId, c.Headers[3].ObjId);
         EXPECT_EQ(c.Headers[2].Time, 6.25);
         EXPECT_EQ(pointsOf(c, 0), samplesOf(c, c.Headers[2].ObjId));
         ASSERT_EQ(pointsOf(c, 0).size(), line.size());
         EXPECT_EQ(pointsOf(c, 0).front().second, line.front() + QPoint(kPasteStep, kPasteStep));
         for (const TRecPoints& p : c.Points) EXPECT_EQ(p.Time, 6.25);
       }},
      {"a note change", [](TimelineTest& t) { t.probe().Notes.NewNote(pkPlainNote); },
       [](TimelineTest& t) { t.probe().Notes.PrevNote(); }, {okNoteChange}, {}, nullptr},
      {"a new note", nothing, [](TimelineTest& t) { t.probe().Notes.NewNote(pkPlainNote); },
       {okNoteBackground, okNoteChange}, {}, nullptr},
      {"a note chosen in the note list", [](TimelineTest& t) { t.probe().Notes.NewNote(pkPlainNote); },
       [](TimelineTest& t) { ShowNoteList(t.probe().NoteList, t.probe().Notes, t.probe().Project); },
       {okNoteChange}, {}, nullptr},
      {"an imported page, announced by its note change alone", nothing,
       [](TimelineTest& t) {
         // The page is appended with cause ImportedPage at board size; only the note change after
         // it gets a header.
         TDrawObj page = NoteEvent(t.doc(), okNoteBackground, 1.0);
         page.BoardWidth = kBoard.width();
         page.BoardHeight = kBoard.height();
         t.doc().AppendObject(page, {}, TLiveDraw::None, TChangeCause::ImportedPage);
         t.doc().AppendObject(NoteEvent(t.doc(), okNoteChange, 1.0));
       },
       {okNoteChange}, {}, nullptr},
      {"a zoom step, from a zoomed note", [](TimelineTest& t) { t.probe().Zoom.ZoomCommand(zs300); },
       [](TimelineTest& t) {
         EXPECT_EQ(t.probe().Zoom.Factor(), 1.0f);  // the recording starts at 100 %
         t.probe().Zoom.ZoomCommand(zs200);
       },
       {okZoom}, {}, nullptr},
      {"a zoom rectangle", nothing,
       [](TimelineTest& t) {
         // The zoom-rectangle drag logs a scroll header. The zoom event precedes the object that
         // header names and must have factor 2.
         t.probe().Zoom.ZoomCommand(zsRect);
         t.Drag({{100, 75}, {200, 150}, {300, 225}});
       },
       {okScroll}, {},
       [](TimelineTest&, const TContents& c) {
         // The zoom event is in the list, without a header of its own.
         const TDrawObj& zoom = c.Objects[size_t(c.Headers[2].ObjId - 1)];
         // The object just before the scroll's object must be the zoom event.
         EXPECT_EQ(zoom.Kind, okZoom);
         EXPECT_EQ(zoom.Zoom, 2.0f);
       }},
      {"scrolls by the bar and the navigator", nothing,
       [](TimelineTest& t) {
         // A zoom step, then a scroll by the bar and one by the navigator, each logged with its
         // own header.
         t.probe().Zoom.ZoomCommand(zs200);
         t.probe().Zoom.ScrollMessage(10, 20);
         t.probe().Zoom.NavigatorScroll(30, 40);
       },
       {okZoom, okScroll, okScroll}, {}, nullptr},
  };

  // Each row starts from a reset project with the clock at 7.5, so objects drawn before the start
  // carry a time that differs from the -1 the contents must show.
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.Name);
    ASSERT_TRUE(Parts(board).Project.ResetProject());
    clock().SetRecClock(7.5);  // what was drawn before carried times of its own
    s.Before(*this);
    // A zoomed note goes back to 100 % first, which leaves a zoom event.
    const int32_t startNote = doc().CurNote(),
                  startLastObj = doc().ObjCount() - 1 + (Parts(board).Zoom.Zoomed() ? 1 : 0);
    // With ObjCount 5 on a zoomed note, startLastObj is 5: the return to 100 % takes index 5, and
    // the start headers name objects 6 and 7.
    Start();
    s.During(*this);
    Stop();
    const TContents c = WriteAndRead();
    expectSoundContents(c, mkAudio, startNote, startLastObj);
    EXPECT_EQ(c.HeaderKinds(), s.HeaderKinds);
    EXPECT_EQ(c.DetailCodes(), s.DetailCodes);
    // The records looked into are there only when the shape is right.
    if (s.Check && c.HeaderKinds() == s.HeaderKinds && c.DetailCodes() == s.DetailCodes) s.Check(*this, c);
  }
}

// On the fixture's fresh board, the start note is 1 and the last object before the start is 1.
TEST_F(TimelineTest, AVideoRecordingKeepsItsFrameSizeAndMeasuresItsVideoFile) {
  Start(mkVideo);
  // The frame size is set while the recording runs, and it is the size the contents file must
  // keep.
  rec().SetVideoSize({640, 480});
  Stop();
  const TContents c = WriteAndRead(mkVideo);
  expectSoundContents(c, mkVideo, 1, 1);
  EXPECT_EQ(QSize(c.Info.VideoWidth, c.Info.VideoHeight), QSize(640, 480));
  // The graph last opened the video file, which is how its duration was measured.
  EXPECT_EQ(graph.Opened, doc().WorkFolder() + "$Video.wmv");
  EXPECT_EQ(rec().MeasureMediaDuration(mkAudio), 0.0);  // no sound file
}

// The same drawing, moving, zooming, note and erasing steps run once with no recording and once
// after a start and stop; neither run may add to the timeline lists.
TEST_F(TimelineTest, NothingIsLoggedWhileNoRecordingRuns) {
  const std::vector<QPoint> line = {{100, 100}, {150, 125}, {200, 150}};
  auto act = [&] {
    Stroke(line);
    Select({150, 125});
    Drag({{150, 125}, {170, 140}, {190, 150}});
    Parts(board).Zoom.ZoomCommand(zs200);
    Parts(board).Zoom.ZoomCommand(zs100);
    Parts(board).Notes.NewNote(pkPlainNote);
    Parts(board).Tools.SetTool(tcObjectEraser);
    Click({190, 150});
  };
  act();
  EXPECT_TRUE(board.Timeline().RecHeaderList.empty());
  EXPECT_TRUE(board.Timeline().RecDetailList.empty());
  EXPECT_TRUE(board.Timeline().RecPtList.empty());

  // Started and stopped: after the stop nothing more is logged, and the
  // timeline stays until a new or opened presentation empties it.
  Start();
  Stop();
  act();
  // Only the two start headers remain from the short recording; the actions after the stop added
  // nothing.
  EXPECT_EQ(board.Timeline().RecHeaderList.size(), 2u);
  EXPECT_TRUE(board.Timeline().RecDetailList.empty());
  EXPECT_TRUE(board.Timeline().RecPtList.empty());
  // A project reset empties the timeline.
  ASSERT_TRUE(Parts(board).Project.ResetProject());
  EXPECT_TRUE(board.Timeline().RecHeaderList.empty());
}

TEST_F(TimelineTest, AProjectSavedAfterARecordingCarriesItsTimelineAndKeepsItsState) {
  // A three-sample stroke is recorded, and the document is marked modified before the contents
  // file is written.
  Start();
  Stroke({{100, 100}, {150, 125}, {200, 150}});
  Stop();
  doc().SetModified(true);
  const TContents contents = WriteAndRead();
  // The contents file leaves the project's state alone.
  EXPECT_TRUE(doc().ProjectState().Modified);
  const QString project = dir.filePath("after.ikp");
  // The project archive is read with the same reader; its three timeline streams must match the
  // contents file byte for byte.
  ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);
  const TContents saved = Read(project);
  EXPECT_EQ(saved.HeaderBytes, contents.HeaderBytes);
  EXPECT_EQ(saved.DetailBytes, contents.DetailBytes);
  EXPECT_EQ(saved.PointBytes, contents.PointBytes);
  // One point record for each of the stroke's three samples.
  EXPECT_EQ(saved.PointBytes.size(), 3 * kRecPointRecordSize);
}

}  // namespace
}  // namespace inkora
