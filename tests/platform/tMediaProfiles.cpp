// Encoding profiles as the capture graph reads them, and the names of a
// camera's inputs.
#include "platform/media/uCameraInputs.h"
#include "platform/media/uProfile.h"
#include "platform/media/uVideoCap.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// The folder comes from a build-time definition, so these tests read the profile files that ship
// with the program, not copies.
const QString kProfiles = QStringLiteral(INKORA_PROFILE_DIR);

// Returns an empty array when the file cannot be opened, which callers treat as a failed read.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper when the file cannot be created; the calling test goes on and
// fails at its own checks.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Both readers must agree on each shipped profile: ReadMediaProfile for bitrates,
// TVideoCap::ReadProfileFrameSize for the frame. Sound-only profiles give zero for every video
// field. 333333 fits the 30 fps in the names if counted in 100-ns units: 10000000 / 333333 ≈ 30.
TEST(MediaProfiles, OurProfilesGiveTheirStreams) {
  struct Row {
    const char* File;
    int AudioBitrate, VideoBitrate, Width, Height;
    int64_t FrameDuration;
  };
  const Row rows[] = {
      {"Audio Profiles/Speech 32 Kbps.prx", 32000, 0, 0, 0, 0},
      {"Audio Profiles/Music 128 Kbps.prx", 128000, 0, 0, 0, 0},
      {"Video Profiles/Camera 640x480 30 fps.prx", 64000, 1000000, 640, 480, 333333},
      {"Video Profiles/Camera 1280x720 30 fps.prx", 128000, 2500000, 1280, 720, 333333},
  };
  TSystemCaptureDevices devices;
  // The capture object exists here only to call ReadProfileFrameSize on a path.
  TVideoCap cap(devices);
  for (const Row& r : rows) {
    // Profile names hold spaces and sit in sub-folders, joined with '/'.
    const QString path = kProfiles + '/' + r.File;
    const TMediaProfile p = ReadMediaProfile(path);
    EXPECT_TRUE(p.Valid) << r.File;
    EXPECT_EQ(p.AudioBitrate, r.AudioBitrate) << r.File;
    EXPECT_EQ(p.VideoBitrate, r.VideoBitrate) << r.File;
    const TProfileFrame f = cap.ReadProfileFrameSize(path);
    EXPECT_EQ(f.Width, r.Width) << r.File;
    EXPECT_EQ(f.Height, r.Height) << r.File;
    EXPECT_EQ(f.FrameDuration, r.FrameDuration) << r.File;
  }
}

TEST(MediaProfiles, Utf16WithAByteOrderMarkReadsTheSame) {
  const QString text = QString::fromUtf8(readAll(kProfiles + "/Video Profiles/Camera 640x480 30 fps.prx"));
  ASSERT_FALSE(text.isEmpty());
  QTemporaryDir dir;
  // Each byte order rewrites the same p.prx, so a round cannot read the one before it.
  for (const auto enc : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    QStringEncoder encode(enc, QStringEncoder::Flag::WriteBom);
    // As the profile manager gets it: with its terminating NUL.
    const QByteArray bytes = QByteArray(encode(text)) + QByteArray(2, '\0');
    // The two zero bytes make one UTF-16 NUL after the text, as well as the byte order mark.
    writeAll(dir.path() + "/p.prx", bytes);
    const TMediaProfile p = ReadMediaProfile(dir.path() + "/p.prx");
    EXPECT_TRUE(p.Valid);
    EXPECT_EQ(p.Width, 640);
    EXPECT_EQ(p.Height, 480);
    EXPECT_EQ(p.FrameDuration, 333333);
    EXPECT_EQ(p.AudioBitrate, 64000);
  }
}

// The second stream spells every element, attribute and GUID in lower case, and every expected
// value is its own. So names match without regard to case, and a later video stream replaces an
// earlier one.
TEST(MediaProfiles, NamesIgnoreCaseAndTheLastVideoStreamWins) {
  const QByteArray text =
      "<PROFILE version=\"589824\">"
      "<StreamConfig MajorType=\"{73646976-0000-0010-8000-00AA00389B71}\" BitRate=\"500000\">"
      "<WMMediaType><VideoInfoHeader AvgTimePerFrame=\"400000\">"
      "<RcSource Left=\"0\" Top=\"0\" Right=\"320\" Bottom=\"240\"/></VideoInfoHeader></WMMediaType>"
      "</StreamConfig>"
      "<streamconfig majortype=\"{73646976-0000-0010-8000-00aa00389b71}\" bitrate=\"900000\">"
      "<wmmediatype><videoinfoheader avgtimeperframe=\"333667\">"
      "<rcsource left=\"0\" top=\"0\" right=\"720\" bottom=\"576\"/></videoinfoheader></wmmediatype>"
      "</streamconfig></PROFILE>";
  const TMediaProfile p = ParseMediaProfile(text);
  EXPECT_TRUE(p.Valid);
  EXPECT_EQ(p.Width, 720);
  EXPECT_EQ(p.Height, 576);
  EXPECT_EQ(p.FrameDuration, 333667);
  EXPECT_EQ(p.VideoBitrate, 900000);
}

TEST(MediaProfiles, WhatIsNoProfileGivesNothing) {
  const QByteArray rows[] = {
      "",
      "not xml at all",
      "<notaprofile><streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\"/></notaprofile>",
      "<profile><streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\">",  // cut short
  };
  // Empty, non-XML, wrong-root and unclosed input must all give an invalid profile with no size.
  for (const QByteArray& text : rows) {
    const TMediaProfile p = ParseMediaProfile(text);
    EXPECT_FALSE(p.Valid) << text.constData();
    EXPECT_EQ(p.Width, 0);
    EXPECT_EQ(p.Height, 0);
  }
  // Absurd sizes and negative numbers are not taken.
  const TMediaProfile big = ParseMediaProfile(
      "<profile><streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" bitrate=\"-5\">"
      "<videoinfoheader avgtimeperframe=\"-1\"><rcsource right=\"99999999\" bottom=\"480\"/>"
      "</videoinfoheader></streamconfig></profile>");
  // A well-formed profile stays valid even when its numbers are rejected: a width of 99999999,
  // bitrate -5 and frame time -1 all come back as 0.
  EXPECT_TRUE(big.Valid);
  EXPECT_EQ(big.Width, 0);
  EXPECT_EQ(big.VideoBitrate, 0);
  EXPECT_EQ(big.FrameDuration, 0);
  TSystemCaptureDevices devices;
  TVideoCap cap(devices);
  // A missing file gives an empty frame, not an error.
  const TProfileFrame missing = cap.ReadProfileFrameSize(kProfiles + "/no such.prx");
  EXPECT_EQ(missing.Width, 0);
  EXPECT_EQ(missing.Height, 0);
}

TEST(CameraInputs, InputNamesMapOntoPhysicalTypes) {
  const std::tuple<const char*, bool, const char*> rows[] = {
      {"Composite1", false, "Video Composite"}, {"S-Video", false, "S-Video"},
      {"SVideo 2", false, "S-Video"},           {"Television", false, "Video Tuner"},
      {"anything", true, "Video Tuner"},         {"Component", false, "Video YRYBY"},
      {"Camera 1", false, "Unknown Type"},       {"", false, "Unknown Type"},
  };
  // The tuner flag wins over any name ("anything" maps to Video Tuner), and spelling variants such
  // as "SVideo 2" still match. Empty or unknown names give "Unknown Type".
  for (const auto& [name, tuner, type] : rows) EXPECT_EQ(InputTypeName(name, tuner), QString(type)) << name;
  // A device that is not there has no inputs to choose.
  const TCameraInputs none = ReadCameraInputs("/dev/video-none");
  EXPECT_FALSE(none.Found);
  EXPECT_TRUE(none.Names.isEmpty());
  // Routing an input on a device that does not exist reports failure.
  EXPECT_FALSE(RouteCameraInput("/dev/video-none", 1));
}

}  // namespace
}  // namespace inkora
