// The recording session through the board's commands: the contents types and
// their questions, the state that greys record and stop, the clock and its
// text, the camera preview's place, what is asked after a recording, and
// what a failure leaves behind (a half-started video, a missing folder, a
// capture that breaks while recording, names made in the same millisecond).
#include "engine/recording/uRecordingSession.h"

#include "base/uLang.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"

#include "fakes.h"
#include "../support/recordingFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace inkora {
namespace {

constexpr int64_t kSecond = 10000000;  // 100-ns units

using test::TFakeGraph;
using test::TFakeScreenRecorder;
using test::TFakeView;

// A board with a capture graph, a screen recorder and the recording windows,
// its recordings going into a folder of the test's own without questions.
class RecordingSession : public ::testing::Test {
 protected:
  RecordingSession() : board(settings, TBoardPorts{host, host, nullptr, nullptr, &graph, &screen}, setup()) {
    board.SetBoardSize(QSize(400, 300));
    EXPECT_TRUE(Parts(board).Project.ResetProject());
    board.FillRecordDevices();
    board.SetRecordingView(&view);
    settings.RecFolder = dir.filePath("contents");
    settings.Nameing = false;
    settings.ConfirmRecord = false;
    settings.ContentsType = ctAudio;
    settings.AudioProfile = "Speech.prx";
    settings.VideoProfile = "Camera.prx";
  }
  TBoardSetup setup() {
    EXPECT_TRUE(QDir().mkpath(dir.filePath("base")));
    return {.Folders = TWorkFolders(dir.filePath("base") + "/"), .ProfileFolder = dir.filePath("program")};
  }
  TRecordingSession& Session() { return Parts(board).Recording; }
  int32_t State() const { return board.Clock().RecState(); }
  bool Run(TCommandId id) { return RunCommand(board, id); }
  // The board's devices as the machine has them now.
  void Devices(QStringList audio, QStringList video) {
    graph.Audio = std::move(audio);
    graph.Video = std::move(video);
  }

  QTemporaryDir dir;
  TSettings settings;
  test::TRecordingHost host;
  TFakeGraph graph;
  TFakeScreenRecorder screen;
  TFakeView view;
  TBoard board;
};

// What a press of the record button leads to, per contents type, device set
// and answer: the questions in order, the state reached and what was started.
TEST_F(RecordingSession, RecordDispatchesOnTheContentsTypeAndAsksFirst) {
  struct Row {
    const char* Name;
    int Type;
    bool Mic, Cam, Confirm;
    std::vector<TModalResult> Answers;
    std::vector<TTextKey> Questions;
    int32_t State;
    int GraphStarts, ScreenStarts;
    TCaptureMode Mode;
  };
  const TModalResult Y = TModalResult::Yes, N = TModalResult::No;
  const Row rows[] = {
      {"audio", ctAudio, true, true, false, {}, {}, rsRecording, 1, 0, cmAudioOnly},
      {"audio confirmed", ctAudio, true, true, true, {Y}, {kMsgStartAudioRecording}, rsRecording, 1, 0, cmAudioOnly},
      {"audio declined", ctAudio, true, true, true, {N}, {kMsgStartAudioRecording}, rsInitial, 0, 0, {}},
      {"audio without mic", ctAudio, false, true, true, {}, {kMsgNoAudioDevice}, rsInitial, 0, 0, {}},
      {"video", ctVideo, true, true, false, {}, {}, rsRecording, 1, 0, cmVideoWithSound},
      {"video confirmed", ctVideo, true, true, true, {Y}, {kMsgStartVideoRecording}, rsRecording, 1, 0,
       cmVideoWithSound},
      {"video without mic", ctVideo, false, true, false, {}, {kMsgNoAudioDevice}, rsInitial, 0, 0, {}},
      {"video without camera", ctVideo, true, false, false, {}, {kMsgNoVideoDevice}, rsInitial, 0, 0, {}},
      {"screen", ctNote, true, false, false, {}, {}, rsScreenRecording, 0, 1, {}},
      {"screen confirmed", ctNote, true, false, true, {Y}, {kMsgRecordPresentation}, rsScreenRecording, 0, 1, {}},
      {"screen declined", ctNote, true, false, true, {N}, {kMsgRecordPresentation}, rsInitial, 0, 0, {}},
      {"screen without mic", ctNote, false, false, false, {}, {kMsgNoAudioDevice}, rsInitial, 0, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TFakeGraph g;
    g.Audio = r.Mic ? QStringList{"Mic"} : QStringList{};
    g.Video = r.Cam ? QStringList{"Cam"} : QStringList{};
    TFakeScreenRecorder s;
    test::TRecordingHost h;
    TFakeView v;
    TSettings set;
    set.RecFolder = dir.filePath(QString("c-%1").arg(r.Name));
    set.Nameing = false;
    set.ConfirmRecord = r.Confirm;
    set.ContentsType = r.Type;
    TBoard b(set, TBoardPorts{h, h, nullptr, nullptr, &g, &s}, setup());
    b.SetBoardSize(QSize(200, 100));
    ASSERT_TRUE(Parts(b).Project.ResetProject());
    b.FillRecordDevices();
    b.SetRecordingView(&v);
    h.Answers.assign(r.Answers.begin(), r.Answers.end());

    EXPECT_TRUE(RunCommand(b, TCommandId::Record));
    std::vector<QString> expected;
    for (const TTextKey& k : r.Questions) expected.push_back(Str(k));
    EXPECT_EQ(h.Questions, expected);
    EXPECT_EQ(b.Clock().RecState(), r.State);
    EXPECT_EQ(g.Starts, r.GraphStarts);
    EXPECT_EQ(s.Started.size(), r.ScreenStarts);
    if (r.GraphStarts) {
      EXPECT_EQ(g.Mode, r.Mode);
      const bool video = r.Mode == cmVideoWithSound;
      EXPECT_EQ(g.Output, Parts(b).Doc.WorkFolder() + (video ? "$Video.wmv" : "$Audio.wma"));
      EXPECT_EQ(g.Profile, dir.filePath(video ? "program/Video Profiles/" : "program/Audio Profiles/"));
      EXPECT_TRUE(b.Recording().RecPath().endsWith(".ikt"));
      EXPECT_EQ(b.Recording().RecPeriod(), kRecPeriodMs);
      EXPECT_EQ(b.Recording().PreviewExists(), video);
    }
    if (r.ScreenStarts) {
      EXPECT_EQ(b.Recording().RecPath(), s.Started.first());
      EXPECT_TRUE(s.Started.first().endsWith(".wmv"));
      EXPECT_EQ(b.Recording().RecPeriod(), kScreenRecPeriodMs);
    }
    EXPECT_EQ(b.Recording().ClockRunning(), r.State == rsRecording || r.State == rsScreenRecording);
  }
}

// The choice dialog offers what the devices allow, and its answer leads to
// that type; cancelling it records nothing.
TEST_F(RecordingSession, TheChoiceDialogOffersWhatTheDevicesAllow) {
  struct Row {
    bool Mic, Cam;
    TRecTypeOffer Offer;
  };
  const Row rows[] = {
      {true, true, {true, true, true}},
      {true, false, {true, false, true}},
      {false, true, {false, false, false}},
      {false, false, {false, false, false}},
  };
  for (const Row& r : rows) {
    test::TRecordingHost h;
    TFakeGraph g;
    g.Audio = r.Mic ? QStringList{"Mic"} : QStringList{};
    g.Video = r.Cam ? QStringList{"Cam"} : QStringList{};
    TSettings set;
    set.ContentsType = ctAsk;
    TBoard b(set, TBoardPorts{h, h, nullptr, nullptr, &g}, setup());
    b.FillRecordDevices();
    RunCommand(b, TCommandId::Record);
    ASSERT_EQ(h.RecTypeOffers.size(), 1u);
    EXPECT_EQ(h.RecTypeOffers[0].Audio, r.Offer.Audio);
    EXPECT_EQ(h.RecTypeOffers[0].Video, r.Offer.Video);
    EXPECT_EQ(h.RecTypeOffers[0].Screen, r.Offer.Screen);
    EXPECT_EQ(h.Lowered, 1);
    EXPECT_EQ(h.Raised, 1);
    EXPECT_TRUE(h.Questions.empty());  // cancelled: nothing follows
  }
}

TEST_F(RecordingSession, TheChosenTypeIsStarted) {
  test::TRecordingHost h;
  settings.ContentsType = ctAsk;
  settings.ConfirmRecord = true;
  TBoard b(settings, TBoardPorts{h, h, nullptr, nullptr, &graph, &screen}, setup());
  b.FillRecordDevices();
  const std::pair<int, TTextKey> rows[] = {
      {1, kMsgStartAudioRecording}, {2, kMsgStartVideoRecording}, {3, kMsgRecordPresentation}};
  for (const auto& [choice, question] : rows) {
    h.RecTypeChoice = choice;
    h.Questions.clear();
    RunCommand(b, TCommandId::Record);  // answered Cancel: nothing starts
    EXPECT_EQ(h.Questions, std::vector<QString>{Str(question)}) << choice;
  }
  // Without a microphone every choice is greyed, audio is still the one
  // checked, and taking it says why nothing can be recorded.
  graph.Audio.clear();
  TBoard none(settings, TBoardPorts{h, h, nullptr, nullptr, &graph, &screen}, setup());
  none.FillRecordDevices();
  h.RecTypeChoice = 1;
  h.Questions.clear();
  RunCommand(none, TCommandId::Record);
  EXPECT_EQ(h.Questions, std::vector<QString>{Str(kMsgNoAudioDevice)});
}

// Record is greyed while a recording runs, stop while none does, view video
// is there only with a camera preview; the file items and the bar's
// position wait during a recording with timeline only.
TEST_F(RecordingSession, CommandsFollowTheRecordingState) {
  const auto enabled = [this](TCommandId id) { return CommandEnabled(board, CommandOf(id)); };
  struct Row {
    int Type;
    int32_t State;
    bool Record, Stop, ViewVideo, FileItems;
  };
  const Row rows[] = {
      {ctAudio, rsRecording, false, true, false, false},
      {ctVideo, rsRecording, false, true, true, false},
      {ctNote, rsScreenRecording, false, true, false, true},
  };
  EXPECT_TRUE(enabled(TCommandId::Record));
  EXPECT_FALSE(enabled(TCommandId::Stop));
  EXPECT_FALSE(enabled(TCommandId::ViewVideo));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Type);
    settings.ContentsType = r.Type;
    ASSERT_TRUE(Run(TCommandId::Record));
    ASSERT_EQ(State(), r.State);
    EXPECT_EQ(enabled(TCommandId::Record), r.Record);
    EXPECT_EQ(enabled(TCommandId::Stop), r.Stop);
    EXPECT_EQ(enabled(TCommandId::ViewVideo), r.ViewVideo);
    for (TCommandId id : {TCommandId::New, TCommandId::Open, TCommandId::SaveAs, TCommandId::SaveNote,
                          TCommandId::PrintNote, TCommandId::ToolbarPosition})
      EXPECT_EQ(enabled(id), r.FileItems) << CommandOf(id).Name;
    EXPECT_FALSE(Run(TCommandId::Record));  // a second start is refused
    ASSERT_TRUE(Run(TCommandId::Stop));
    EXPECT_EQ(State(), rsStopped);
    EXPECT_TRUE(enabled(TCommandId::Record));
    EXPECT_FALSE(enabled(TCommandId::Stop));
    EXPECT_FALSE(enabled(TCommandId::ViewVideo));
    EXPECT_TRUE(enabled(TCommandId::New));
  }
  // The record, stop and view-video buttons follow the zoom button.
  const auto bar = DockedBarItems();
  const auto zoomAt = std::find_if(bar.begin(), bar.end(), [](const TBarItem& i) { return i.Id == TCommandId::ZoomClick; });
  ASSERT_NE(zoomAt, bar.end());
  ASSERT_GE(bar.end() - zoomAt, 4);
  EXPECT_EQ(zoomAt[1].Id, TCommandId::Record);
  EXPECT_EQ(zoomAt[2].Id, TCommandId::Stop);
  EXPECT_EQ(zoomAt[3].Id, TCommandId::ViewVideo);
  EXPECT_TRUE(zoomAt[3].Has(bfOnlyEnabled));
}

// A video recording's preview: at the profile's frame size, in its corner,
// shown; view video hides and shows it; stop closes it.
TEST_F(RecordingSession, TheCameraPreviewIsPlacedShownToggledAndClosed) {
  settings.ContentsType = ctVideo;
  settings.VideoPos = 2;
  settings.InputType = 2;
  graph.Crossbar = true;
  view.Board.ToolbarPos = 4;
  ASSERT_TRUE(Run(TCommandId::Record));
  ASSERT_TRUE(view.Preview);
  EXPECT_EQ(view.Preview->Size, QSize(320, 240));
  EXPECT_EQ(graph.Owner, &*view.Preview);
  EXPECT_EQ(graph.Routed, 2);
  EXPECT_EQ(view.PreviewAt, QPoint(1000 - 320 - 51, 0));
  EXPECT_TRUE(view.Visible);
  EXPECT_EQ(board.Timeline().ContentsInfo.VideoWidth, 320);
  EXPECT_EQ(board.Timeline().ContentsInfo.VideoHeight, 240);
  ASSERT_TRUE(Run(TCommandId::ViewVideo));
  EXPECT_FALSE(view.Visible);
  ASSERT_TRUE(Run(TCommandId::ViewVideo));
  EXPECT_TRUE(view.Visible);
  ASSERT_TRUE(Run(TCommandId::Stop));
  EXPECT_EQ(view.Closed, 1);
  EXPECT_FALSE(view.Preview);
  EXPECT_EQ(graph.Owner, nullptr);
  EXPECT_FALSE(board.Recording().PreviewExists());
}

// The corner of the preview beside the bar, as the board lays it out:
// W×H the board, w×h the preview, T the bar's height, L its width.
TEST(RecordingPlaces, PreviewCornerBesideTheBar) {
  const int W = 1000, H = 800, w = 320, h = 240, T = 45, L = 51;
  const TBoardFrame frame{QSize(W, H), T, L, 1};
  // Rows: VideoPos; columns: ToolbarPos 1..5.
  const QPoint table[4][5] = {
      {{0, 0}, {0, T}, {L, 0}, {0, 0}, {0, 0}},
      {{0, H - h - T}, {0, H - h}, {L, H - h}, {0, H - h}, {0, H - h}},
      {{W - w, 0}, {W - w, T}, {W - w, 0}, {W - w - L, 0}, {W - w, 0}},
      {{W - w, H - h - T}, {W - w, H - h}, {W - w, H - h}, {W - w - L, H - h}, {W - w, H - h}},
  };
  for (int pos = 0; pos < 4; ++pos)
    for (int bar = 1; bar <= 5; ++bar)
      EXPECT_EQ(PreviewPlace(pos, bar, frame, QSize(w, h)), table[pos][bar - 1]) << pos << " " << bar;
  // The elapsed time: 10 pixels from the right, 43 from the top, clear of a
  // bar at the top or the right.
  EXPECT_EQ(RecTimePlace(1, W, 60, frame), QPoint(W - 70, 43));
  EXPECT_EQ(RecTimePlace(2, W, 60, frame), QPoint(W - 70, 43 + T));
  EXPECT_EQ(RecTimePlace(4, W, 60, frame), QPoint(W - 70 - L, 43));
}

TEST(RecordingClock, ElapsedTimeOfTicksOfATenthOfASecond) {
  const std::pair<int64_t, const char*> rows[] = {
      {0, "0:00:00"},       {9, "0:00:00"},         {10, "0:00:01"},        {650, "0:01:05"},
      {35990, "0:59:59"},   {36000, "1:00:00"},     {36600, "1:01:00"},     {3600 * 10 * 25, "25:00:00"},
  };
  for (const auto& [ticks, text] : rows) EXPECT_EQ(SplitRecTime(ticks), QString(text)) << ticks;
}

// A screen recording shows its time every tenth tick; a recording with
// timeline takes RecClock from the graph's position, which never runs
// backwards, and shows the graph's text.
TEST_F(RecordingSession, TheClockTicksShowTheTimeAndFollowTheGraph) {
  settings.ContentsType = ctNote;
  ASSERT_TRUE(Run(TCommandId::Record));
  for (int i = 0; i < 21; ++i) Session().OnRecTick();  // ticks 0..20
  EXPECT_EQ(view.Times, QStringList({"0:00:01", "0:00:02"}));
  ASSERT_TRUE(Run(TCommandId::Stop));
  EXPECT_FALSE(Session().ClockRunning());
  EXPECT_GE(view.Hidden, 1);

  view.Times.clear();
  settings.ContentsType = ctAudio;
  ASSERT_TRUE(Run(TCommandId::Record));
  const std::pair<int64_t, double> steps[] = {
      {kSecond / 2, 0.5}, {65 * kSecond, 65.0}, {64 * kSecond, 65.0}, {66 * kSecond, 66.0}};
  for (const auto& [position, clock] : steps) {
    graph.Position = position;
    Session().OnRecTick();
    EXPECT_DOUBLE_EQ(board.Clock().RecClock(), clock) << position;
  }
  EXPECT_EQ(view.Times, QStringList({"0:00:00", "0:01:05", "0:01:05", "0:01:06"}));
}

// Stopping a recording with timeline returns the view to 100 % while the
// timeline still logs it, then leaves recording.
TEST_F(RecordingSession, StopZoomsBackWhileStillRecording) {
  ASSERT_TRUE(Run(TCommandId::Record));
  ASSERT_TRUE(Run(TCommandId::Zoom5));
  ASSERT_TRUE(board.Zoom().Zoomed());
  std::vector<int32_t> statesAtZoom;
  QObject::connect(&board.Zoom(), &TZoom::ZoomChanged, &board,
                   [&] { statesAtZoom.push_back(board.Clock().RecState()); });
  ASSERT_TRUE(Run(TCommandId::Stop));
  EXPECT_FALSE(board.Zoom().Zoomed());
  ASSERT_FALSE(statesAtZoom.empty());
  EXPECT_EQ(statesAtZoom.front(), rsRecording);
  EXPECT_EQ(graph.Stops, 1);
  EXPECT_EQ(State(), rsStopped);
}

// After a recording with timeline the play question comes only with a
// contents player; after a screen recording it is asked and the video opens
// with the desktop's player.
TEST_F(RecordingSession, ThePlayQuestionComesOnlyWithAPlayer) {
  settings.RecFolder = dir.filePath("contents");
  ASSERT_TRUE(Run(TCommandId::Record));
  host.Questions.clear();
  ASSERT_TRUE(Run(TCommandId::Stop));
  EXPECT_TRUE(QFileInfo::exists(board.Recording().RecPath()));
  EXPECT_TRUE(host.Questions.empty());  // the contents file written, nothing asked
  EXPECT_TRUE(view.Played.isEmpty());

  view.PlayerInstalled = true;
  ASSERT_TRUE(Run(TCommandId::Record));
  host.Questions.clear();
  host.Answers = {TModalResult::Yes};
  const int lowered = host.Lowered;
  ASSERT_TRUE(Run(TCommandId::Stop));
  ASSERT_TRUE(QFileInfo::exists(board.Recording().RecPath()));
  EXPECT_EQ(host.Questions, std::vector<QString>{Str(kMsgWantToPlay)});
  EXPECT_EQ(view.Played, QStringList{board.Recording().RecPath()});
  EXPECT_GT(host.Lowered, lowered);

  settings.ContentsType = ctNote;
  ASSERT_TRUE(Run(TCommandId::Record));
  host.Questions.clear();
  host.Answers = {TModalResult::Yes};
  ASSERT_TRUE(Run(TCommandId::Stop));
  EXPECT_EQ(screen.Ends, 1);
  EXPECT_EQ(host.Questions, std::vector<QString>{Str(kMsgWantToPlay)});
  EXPECT_EQ(view.Opened, QStringList{screen.Started.first()});
}

// The screen recording's refusals, in their order.
TEST_F(RecordingSession, ScreenRecordingRefusals) {
  settings.ContentsType = ctNote;
  struct Row {
    const char* Name;
    int Monitors;
    bool UseDual, Installed, Loaded, Starts;
    QString Error;
    QString Said;
  };
  const Row rows[] = {
      {"dual mode", 2, true, true, true, true, {}, Str(kMsgDualModeRecording)},
      {"expanded display", 2, false, true, true, true, {}, Str(kMsgExpandedDisplay)},
      {"no encoder", 1, false, false, true, true, {}, Str(kMsgInstallScreenEncoder)},
      {"no recorder library", 1, false, true, false, true, {}, Str(kMsgUnableToRecord)},
      {"start fails", 1, false, true, true, false, "no screen", Str(kMsgUnableToRecord) + "\nno screen"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    view.Monitors = r.Monitors;
    settings.UseDual = r.UseDual;
    screen.Installed = r.Installed;
    screen.IsLoaded = r.Loaded;
    screen.StartWorks = r.Starts;
    screen.Error = r.Error;
    host.Questions.clear();
    Run(TCommandId::Record);
    EXPECT_EQ(host.Questions, std::vector<QString>{r.Said});
    EXPECT_NE(State(), rsScreenRecording);
    EXPECT_FALSE(Session().ClockRunning());
  }
}

// A video start that fails after the preview was made leaves nothing behind:
// no preview, no clock, no graph, and the session stopped.
TEST_F(RecordingSession, AFailedVideoStartUndoesWhatItDid) {
  settings.ContentsType = ctVideo;
  graph.StartWorks = false;
  graph.StartError = "camera busy";
  ASSERT_TRUE(Run(TCommandId::Record));
  EXPECT_EQ(host.Questions, std::vector<QString>{Str(kMsgVideoDeviceProblem) + "\ncamera busy"});
  EXPECT_EQ(view.Closed, 1);
  EXPECT_FALSE(view.Preview);
  EXPECT_FALSE(board.Recording().PreviewExists());
  EXPECT_EQ(graph.Owner, nullptr);
  EXPECT_FALSE(Session().ClockRunning());
  EXPECT_EQ(State(), rsStopped);
  EXPECT_TRUE(CommandEnabled(board, CommandOf(TCommandId::Record)));
  EXPECT_FALSE(CommandEnabled(board, CommandOf(TCommandId::Stop)));
  // An audio start that fails the same way.
  settings.ContentsType = ctAudio;
  host.Questions.clear();
  ASSERT_TRUE(Run(TCommandId::Record));
  EXPECT_EQ(host.Questions, std::vector<QString>{Str(kMsgCannotStartRecording) + "\ncamera busy"});
  EXPECT_EQ(State(), rsStopped);
  EXPECT_FALSE(Session().ClockRunning());
}

// The recording folder is made when missing; one that cannot be made or
// written into is said before anything starts.
TEST_F(RecordingSession, TheRecordingFolderIsCheckedBeforeAnythingStarts) {
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Row {
    const char* Name;
    QString Folder;
    bool Starts;
    QString Said;
  };
  const Row rows[] = {
      {"missing", dir.filePath("a/b/c"), true, {}},
      {"under a file", dir.filePath("plain/sub"), false, Str(kInkoraRecFolderNotCreated).arg(dir.filePath("plain/sub"))},
      {"a file", dir.filePath("plain"), false, Str(kInkoraRecFolderNotWritable).arg(dir.filePath("plain"))},
      {"no folder", QString(), false, Str(kInkoraRecFolderNotCreated).arg(QString(), QString())},
  };
  for (int type : {int(ctAudio), int(ctNote)}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.Name) + " " + std::to_string(type));
      QDir(dir.filePath("a")).removeRecursively();
      settings.ContentsType = type;
      settings.RecFolder = r.Folder;
      const int starts = graph.Starts + int(screen.Started.size());
      host.Questions.clear();
      ASSERT_TRUE(Run(TCommandId::Record));
      EXPECT_EQ(graph.Starts + int(screen.Started.size()) > starts, r.Starts);
      if (r.Starts) {
        EXPECT_TRUE(QFileInfo(r.Folder).isDir());
        EXPECT_TRUE(host.Questions.empty());
        EXPECT_EQ(QFileInfo(board.Recording().RecPath()).absolutePath(), r.Folder);
        Run(TCommandId::Stop);
      } else {
        ASSERT_EQ(host.Questions.size(), 1u);
        EXPECT_TRUE(host.Questions[0].startsWith(r.Said.left(r.Said.indexOf(':'))) ) << host.Questions[0].toStdString();
        EXPECT_NE(State(), rsRecording);
        EXPECT_NE(State(), rsScreenRecording);
      }
    }
  }
}

// With Nameing on the name is asked for (in the recording folder, with the
// type's filter); an existing one needs Yes to be replaced.
TEST_F(RecordingSession, AnAskedNameAndItsOverwriteQuestion) {
  settings.Nameing = true;
  QDir().mkpath(settings.RecFolder);
  const QString taken = QDir(settings.RecFolder).filePath("lesson.ikt");
  QFile f(taken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  host.FileChoices = {"", taken, QDir(settings.RecFolder).filePath("other")};
  ASSERT_TRUE(Run(TCommandId::Record));  // cancelled
  EXPECT_EQ(State(), rsInitial);
  ASSERT_EQ(host.SaveDialogs.size(), 1u);
  EXPECT_EQ(host.SaveDialogs[0].Folder, settings.RecFolder);
  EXPECT_TRUE(host.SaveDialogs[0].Filter.endsWith("|*.ikt"));
  host.Answers = {TModalResult::No};
  ASSERT_TRUE(Run(TCommandId::Record));  // taken, not replaced
  EXPECT_EQ(host.Questions, std::vector<QString>{Str(kMsgOverwrite)});
  EXPECT_EQ(State(), rsInitial);
  ASSERT_TRUE(Run(TCommandId::Record));  // a new name gets the suffix
  EXPECT_EQ(State(), rsRecording);
  EXPECT_EQ(board.Recording().RecPath(), QDir(settings.RecFolder).filePath("other.ikt"));
}

// Recordings named from the clock in the same millisecond, or where a file
// of that name already lies, get the next free stamp.
TEST_F(RecordingSession, AutomaticNamesNeverReplaceARecording) {
  const QDateTime fixed(QDate(2026, 3, 4), QTime(9, 15, 30, 250));
  Session().SetNow([fixed] { return fixed; });
  QDir().mkpath(settings.RecFolder);
  QFile old(QDir(settings.RecFolder).filePath("20260304091530250.ikt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  QStringList names;
  for (int type : {int(ctAudio), int(ctAudio), int(ctNote)}) {
    settings.ContentsType = type;
    ASSERT_TRUE(Run(TCommandId::Record));
    names << QFileInfo(board.Recording().RecPath()).fileName();
    ASSERT_TRUE(Run(TCommandId::Stop));
  }
  EXPECT_EQ(names, QStringList({"20260304091530251.ikt", "20260304091530252.ikt", "20260304091530253.wmv"}));
}

// A graph that fails while recording ends the recording there: the graph is
// stopped, the contents file written with what there was, the teacher told.
TEST_F(RecordingSession, AGraphFailureWhileRecordingKeepsWhatWasRecorded) {
  ASSERT_TRUE(Run(TCommandId::Record));
  graph.Position = 3 * kSecond;
  Session().OnRecTick();
  graph.Failure = "the microphone was unplugged";
  host.Questions.clear();
  Session().OnRecTick();
  EXPECT_EQ(State(), rsStopped);
  EXPECT_EQ(graph.Stops, 1);
  EXPECT_FALSE(Session().ClockRunning());
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(board.Recording().RecPath()));
  EXPECT_EQ(host.Questions[0], Str(kInkoraRecordingBroke)
                                   .arg("the microphone was unplugged", QDir::toNativeSeparators(board.Recording().RecPath())));
}

// Closing the board during a recording with timeline keeps the lecture.
TEST_F(RecordingSession, CloseFinishesARecordingFirst) {
  int closes = 0;
  QObject::connect(&board, &TBoard::CloseRequested, &board, [&] {
    ++closes;
    EXPECT_EQ(State(), rsStopped);
  });
  ASSERT_TRUE(Run(TCommandId::Record));
  ASSERT_TRUE(Run(TCommandId::Close));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(graph.Stops, 1);
  EXPECT_FALSE(Session().ClockRunning());
  EXPECT_TRUE(QFileInfo::exists(board.Recording().RecPath()));
}

}  // namespace
}  // namespace inkora
