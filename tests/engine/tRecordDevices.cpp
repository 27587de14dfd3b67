// What the recording settings choose from: the device lists read once, the
// profiles of a folder and the one a stored name selects, the volume sliders
// over the volume port, and the clock text and preview placement of the
// capture port.
#include "engine/recording/uRecordDevices.h"
#include "engine/recording/uVolumeSliders.h"

#include "base/uLang.h"
#include "engine/uBoard.h"

#include "../support/recordingFakes.h"
#include "fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace inkora {
namespace {

// Only the device listing matters here.
class TListingGraph final : public test::TNullCaptureGraph {
 public:
  // Counts every ListDevices call, so the tests can tell whether a later fill listed the devices
  // again.
  int Listings = 0;
  // Raw position handed back by CurrentPosition; the clock rows use ten million units per second.
  int64_t Position = 0;
  // Audio answers two names and every other category one, so the two lists cannot be confused.
  QStringList ListDevices(TCaptureCategory c) override {
    ++Listings;
    return c == TCaptureCategory::Audio ? QStringList{"Mic A", "Mic B"} : QStringList{"Cam"};
  }
  int64_t CurrentPosition() override { return Position; }
};

TEST(RecordDevices, ListsAreReadOnceAtBoardStartAndKept) {
  TListingGraph graph;
  TRecordDevices devices;
  EXPECT_FALSE(devices.Filled());
  devices.Fill(graph);
  EXPECT_EQ(devices.AudioDevices(), QStringList({"Mic A", "Mic B"}));
  EXPECT_EQ(devices.VideoDevices(), QStringList({"Cam"}));
  // A second Fill must not list again: the count stays at the two calls of the first fill, one per
  // category.
  devices.Fill(graph);
  EXPECT_EQ(graph.Listings, 2);  // one per category, never again
}

TEST(RecordDevices, TheBoardListsThemThroughItsCaptureGraph) {
  TListingGraph graph;
  TSettings settings;
  test::TRecordingHost host;
  TBoard board(settings, TBoardPorts{host, host, nullptr, nullptr, &graph});
  // Before FillRecordDevices the board's lists are empty, even though the graph is already
  // attached.
  EXPECT_TRUE(board.RecordDevices().AudioDevices().isEmpty());
  board.FillRecordDevices();
  // Filling twice through the board also lists each category only once, as the count of 2 below
  // shows.
  board.FillRecordDevices();
  EXPECT_EQ(board.RecordDevices().AudioDevices(), QStringList({"Mic A", "Mic B"}));
  EXPECT_EQ(graph.Listings, 2);
  // Without a capture graph there is nothing to record from.
  test::TBoardRig rig;
  rig.board.FillRecordDevices();
  EXPECT_FALSE(rig.board.RecordDevices().Filled());
  EXPECT_EQ(rig.board.Capture(), nullptr);
}

TEST(RecordDevices, PositionTextOfTheClock) {
  TListingGraph graph;
  // Whole seconds are kept and the rest is dropped: 9999999 is 0.9999999 s, shown as 0, and
  // (5*60+9) seconds prints as 0:05:09.
  const std::pair<int64_t, const char*> rows[] = {
      {0, "0:00:00"},
      {9999999, "0:00:00"},              // just under a second
      {(5 * 60 + 9) * 10000000LL, "0:05:09"},
      {(3600LL * 13 + 60 * 59 + 59) * 10000000LL, "13:59:59"},
      {3600LL * 25 * 10000000LL, "1:00:00"},  // hours modulo 24
  };
  for (const auto& [pos, text] : rows) {
    graph.Position = pos;
    EXPECT_EQ(graph.PositionText(), QString(text)) << pos;
  }
}

TEST(RecordDevices, PreviewFillsItsOwnerOrKeepsTheAspectCentred) {
  struct Row {
    QSize Owner, Native;
    bool Keep;
    QRect Target;
  };
  // With Keep, the scale is the smaller of the owner/native ratios and the scaled frame is
  // centred, e.g. 800x400 over 640x480 gives min(1.25, 0.833) = 0.833, so 533 wide at x =
  // (800-533)/2 = 133.
  const Row rows[] = {
      {{800, 400}, {640, 480}, false, {0, 0, 800, 400}},   // fills whatever the aspect
      {{800, 400}, {640, 480}, true, {133, 0, 533, 400}},  // s = 400/480: 533.33 wide, centred
      {{320, 480}, {640, 480}, true, {0, 120, 320, 240}},  // s = 0.5, centred vertically
      {{640, 480}, {640, 480}, true, {0, 0, 640, 480}},
      {{801, 601}, {1280, 720}, true, {0, 75, 801, 451}},  // 450.56 rounds up; (601 - 451) div 2
      {{300, 200}, {0, 0}, true, {0, 0, 300, 200}},        // no frame size yet: the owner
  };
  for (const Row& r : rows)
    EXPECT_EQ(PreviewTarget(r.Owner, r.Native, r.Keep), r.Target)
        << r.Owner.width() << "x" << r.Owner.height() << " " << r.Native.width() << "x" << r.Native.height();
}

// An ASSERT failure here returns only from this helper, not from the calling test.
void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(RecordDevices, ProfilesOfAFolderAndTheStoredOne) {
  QTemporaryDir program;
  QDir(program.path()).mkdir("Video Profiles");
  const QString folder = program.path() + "/Video Profiles/";
  // Suffix matching ignores case (c.PRX is listed), and the names come back sorted whatever order
  // they were made in.
  for (const char* name : {"b.prx", "a.prx", "notes.txt", "c.PRX"}) touch(folder + name);
  QDir(folder).mkdir("d.prx");  // a folder is no profile

  struct Row {
    const char* Stored;
    int Index;
  };
  // An empty stored name selects the first profile; any other name must match exactly, so B.prx
  // and a missing file select -1.
  const Row rows[] = {{"", 0}, {"b.prx", 1}, {"c.PRX", 2}, {"B.prx", -1}, {"gone.prx", -1}};
  for (const Row& r : rows) {
    const TProfileList list = ListProfiles(program.path(), kVideoProfileFolder, r.Stored);
    EXPECT_EQ(list.Names, QStringList({"a.prx", "b.prx", "c.PRX"}));
    EXPECT_EQ(list.Index, r.Index) << r.Stored;
  }
  // No folder, or an empty one: nothing to choose, nothing selected.
  EXPECT_EQ(ListProfiles(program.path(), kAudioProfileFolder, "").Index, -1);
  QDir(program.path()).mkdir("Audio Profiles");
  const TProfileList none = ListProfiles(program.path(), kAudioProfileFolder, "");
  EXPECT_TRUE(none.Names.isEmpty());
  EXPECT_EQ(none.Index, -1);
  // ProfilePath joins the program path, the profile folder and the name, giving the same folder
  // string built above plus the file name.
  EXPECT_EQ(ProfilePath(program.path(), kVideoProfileFolder, "a.prx"), folder + "a.prx");
}

TEST(RecordDevices, PlayerIsFoundBesideTheProgram) {
  QTemporaryDir program;
  // PATH is saved and pointed at a folder that does not exist, so only the file beside the program
  // can be found.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(program.path() + "/bin"));
  EXPECT_FALSE(HasPlayer(program.path()));
  touch(program.path() + "/inkora-player");
  // An empty file without the execute bit is not counted as a player.
  EXPECT_FALSE(HasPlayer(program.path()));  // not a program
  QFile::setPermissions(program.path() + "/inkora-player", QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_TRUE(HasPlayer(program.path()));
  // Restored so later tests see the original search path.
  qputenv("PATH", path);
}

// A volume control with scripted answers; remembers what was set.
class TFakeVolumes final : public IVolumeControl {
 public:
  // The path Open reports; tests switch it between Endpoint, Mixer and None.
  TVolumePath Path = TVolumePath::Endpoint;
  // The answer for each channel; std::nullopt stands for a failed read, and a channel left out
  // also reads as nullopt through operator[].
  std::map<TVolumeChannel, std::optional<int>> Values;
  // The last value set per channel; a missing key means that channel was never set.
  std::map<TVolumeChannel, int> Set;
  TVolumePath Open() override { return Path; }
  std::optional<int> Volume(TVolumeChannel c) override { return Values[c]; }
  bool SetVolume(TVolumeChannel c, int v) override {
    Set[c] = v;
    return true;
  }
};

TEST(VolumeSliders, RangeAndPositionByPath) {
  TFakeVolumes control;
  control.Values = {{TVolumeChannel::Sound, 40}, {TVolumeChannel::Mic, 70}};
  TVolumeSliders endpoint(control);
  endpoint.Init();
  EXPECT_EQ(endpoint.Path(), TVolumePath::Endpoint);
  EXPECT_TRUE(endpoint.Sound().Enabled);
  // On the Endpoint path both sliders run from 0 to 100 and start at the read volume.
  EXPECT_EQ(endpoint.Sound().Maximum, 100);
  EXPECT_EQ(endpoint.Sound().Position, 40);
  EXPECT_EQ(endpoint.Mic().Position, 70);
  EXPECT_TRUE(endpoint.Sound().Failure.isEmpty());

  control.Path = TVolumePath::Mixer;
  control.Values = {{TVolumeChannel::Sound, 65535}, {TVolumeChannel::Mic, 1000}};
  TVolumeSliders mixer(control);
  mixer.Init();
  // On the Mixer path the range is 0 to 65535 for both channels.
  EXPECT_EQ(mixer.Sound().Maximum, 65535);
  EXPECT_EQ(mixer.Mic().Maximum, 65535);
  EXPECT_EQ(mixer.Sound().Position, 65535);
  EXPECT_EQ(mixer.Mic().Position, 1000);
}

TEST(VolumeSliders, AFailingChannelIsDisabledWithItsMessage) {
  TFakeVolumes control;
  // Only Sound fails its read, so Mic must stay enabled on its own.
  control.Values = {{TVolumeChannel::Sound, std::nullopt}, {TVolumeChannel::Mic, 50}};
  TVolumeSliders s(control);
  s.Init();
  EXPECT_FALSE(s.Sound().Enabled);
  EXPECT_EQ(s.Sound().Failure, Str(kMsgSoundCardFailure));
  EXPECT_EQ(s.Sound().Failure,
            QString("Sound Card does not operate properly or Audio Jack is not connected."));
  EXPECT_TRUE(s.Mic().Enabled);
  s.SoundChanged(30);
  EXPECT_EQ(control.Set.count(TVolumeChannel::Sound), 0u);  // a disabled slider moves nothing

  // With path None both channels are disabled, each with its own failure message.
  control.Path = TVolumePath::None;  // no sound server and no mixer
  TVolumeSliders none(control);
  none.Init();
  EXPECT_FALSE(none.Sound().Enabled);
  EXPECT_FALSE(none.Mic().Enabled);
  EXPECT_EQ(none.Mic().Failure, Str(kMsgMicrophoneFailure));
}

TEST(VolumeSliders, MovingASliderSetsTheVolumeAtOnceWithinItsRange) {
  TFakeVolumes control;
  control.Values = {{TVolumeChannel::Sound, 10}, {TVolumeChannel::Mic, 20}};
  TVolumeSliders s(control);
  s.Init();
  s.SoundChanged(55);
  // 140 lies above the endpoint maximum of 100, so both the value set and the slider position
  // become 100.
  s.MicChanged(140);
  EXPECT_EQ(control.Set[TVolumeChannel::Sound], 55);
  EXPECT_EQ(control.Set[TVolumeChannel::Mic], 100);
  EXPECT_EQ(s.Mic().Position, 100);
}

}  // namespace
}  // namespace inkora
