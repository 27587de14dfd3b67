// Records a lecture with the real program on the X display named by $DISPLAY:
// the record button of the docked bar, a stroke drawn with XTest while the
// sound of a private sound server records, the stop button; the contents
// file then holds the stroke's timeline, the information record and the
// sound. Screenshots of the bar while recording and after are kept (in
// $INKORA_SCREENSHOTS when set).
#include "formats/uArchive.h"

#include "../support/privatePulse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Xlib's macros clash with Qt's names: it comes last.
#include "x11Board.h"

namespace inkora::x11test {
namespace {

// The bottom bar on a 1920 x 1080 screen: 45 high, its buttons 36 high; the
// record and stop buttons follow the zoom button and its arrow.
constexpr int kBarTop = 1080 - 45, kButtonY = kBarTop + 22;
constexpr int kRecX = 684, kStopX = 728;
// The elapsed time shows at the board's top right.
constexpr int kTimeLeft = 1920 - 160, kTimeTop = 43, kTimeRight = 1920 - 10, kTimeBottom = 43 + 30;
constexpr int kRecordTimeoutS = 20;

bool reddish(uint32_t c) { return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; }

// The pixels of the elapsed-time label's place.
std::vector<uint32_t> timeArea(const TShot& s) {
  std::vector<uint32_t> area;
  for (int y = kTimeTop; y < kTimeBottom; ++y)
    for (int x = kTimeLeft; x < kTimeRight; ++x) area.push_back(s.At(x, y));
  return area;
}

// The elapsed-time label is on the screen.
bool timeShown(const TShot& s) {
  for (int y = kTimeTop; y < kTimeBottom; ++y)
    for (int x = kTimeLeft; x < kTimeRight; ++x)
      if (reddish(s.At(x, y))) return true;
  return false;
}

bool panelAt(const TShot& s, int x, int y) {
  const uint32_t c = s.At(x, y);
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return !s.White(x, y) && r > 170 && g > 170 && b > 170;
}

QStringList contentsFiles(const QString& folder) {
  return QDir(folder).entryList({"*.ikt"}, QDir::Files);
}

TEST(BoardX11, RecordAStrokeWithSoundAndStop) {
  TBoardSession s;
  INKORA_NEED_DISPLAY(s);
  test::TPrivatePulse pulse;
  ASSERT_TRUE(pulse.error().isEmpty()) << pulse.error().toStdString();
  // Sound recordings without questions, into a folder of the test's own,
  // with the bar at the bottom.
  const QString lectures = s.Home.filePath("lectures");
  const QString config = QDir(s.Home.path()).filePath("Documents/Inkora 4");
  ASSERT_TRUE(QDir().mkpath(config));
  QFile ini(config + "/Config.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(("[Option]\nRecord=0\nToolPos=1\n[Record]\nContentsType=1\nNameing=0\nAudioProfile=Speech 32 Kbps.prx\n"
             "Folder=" + lectures + "\n").toUtf8());
  ini.close();

  // The media framework's plug-ins are built without frame pointers: the
  // program's leak report needs the slow unwinder to tell their lifetime
  // allocations (suppressed by library) from ours.
  const QByteArray asan = qgetenv("ASAN_OPTIONS");
  qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "fast_unwind_on_malloc=0");
  ASSERT_NO_FATAL_FAILURE(s.Start());
  qputenv("ASAN_OPTIONS", asan);
  Display* d = s.D();
  TShot& shot = s.Shot;
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && panelAt(shot, 960, kBarTop + 40); }))
      << "no tool bar at the bottom";

  click(d, kRecX, kButtonY);
  ASSERT_TRUE(pollUntil(s.P(), std::chrono::seconds(kRecordTimeoutS), [&] { return grabRoot(d, shot) && timeShown(shot); }))
      << "the recording did not start (no elapsed time on the board)";
  // The media time has moved on to the next second: sound is being recorded.
  const std::vector<uint32_t> started = timeArea(shot);
  ASSERT_TRUE(pollUntil(s.P(), std::chrono::seconds(kRecordTimeoutS),
                        [&] { return grabRoot(d, shot) && timeShown(shot) && timeArea(shot) != started; }))
      << "the elapsed time did not advance";
  s.Drag(500, 400, 900, 600);
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] {
    return grabRoot(d, shot) && lineCoverage(shot, 500, 400, 900, 600).Fraction() >= kMinCoverage;
  })) << "the stroke was not drawn";
  saveShot(shot, "record-running.png");

  click(d, kStopX, kButtonY);
  ASSERT_TRUE(pollUntil(s.P(), std::chrono::seconds(kRecordTimeoutS), [&] { return contentsFiles(lectures).size() == 1; }))
      << "no contents file in " << lectures.toStdString();
  ASSERT_TRUE(pollUntil(s.P(), kDrawTimeout, [&] { return grabRoot(d, shot) && !timeShown(shot); }))
      << "the elapsed time stayed on the board";
  saveShot(shot, "record-stopped.png");
  ASSERT_NO_FATAL_FAILURE(s.Stop());

  const QString ikt = QDir(lectures).filePath(contentsFiles(lectures).first());
  QTemporaryDir out;
  const TArchiveResult unpacked = UnzipToFolder(ikt, out.path());
  ASSERT_TRUE(unpacked.Ok) << unpacked.Message.toStdString();
  const QDir members(out.path());
  for (const char* m : {"MainEvt.evt", "Pts.evt", "IKP.dat", "Notes.inx", "RecHeader.evt", "RecDetail.evt",
                        "RecPts.evt", "IKT.dat", "$Audio.wma"})
    EXPECT_TRUE(members.exists(m)) << m;
  QFile info(members.filePath("IKT.dat"));
  ASSERT_TRUE(info.open(QIODevice::ReadOnly));
  const QByteArray record = info.readAll();
  ASSERT_EQ(record.size(), 480);
  EXPECT_EQ(uint8_t(record[0]), 1);
  // The two start headers and the stroke's; the stroke's samples.
  EXPECT_GE(QFileInfo(members.filePath("RecHeader.evt")).size(), 3 * 17);
  EXPECT_EQ(QFileInfo(members.filePath("RecHeader.evt")).size() % 17, 0);
  EXPECT_GE(QFileInfo(members.filePath("RecDetail.evt")).size(), 729);
  EXPECT_GE(QFileInfo(members.filePath("RecPts.evt")).size(), 2 * 56);
  EXPECT_GT(QFileInfo(members.filePath("$Audio.wma")).size(), 0);
}

}  // namespace
}  // namespace inkora::x11test
