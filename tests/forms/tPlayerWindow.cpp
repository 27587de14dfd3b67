// The player's window with a fake media playback: a lecture recorded through
// the board's engine opens on its first frame; the keys play, pause and step;
// the seek bar marks the note changes; the notes list jumps; the position is
// remembered per file; a lecture without playable media replays its board
// on the window's own clock; a file that cannot be read is told and leaves
// what was open.
#include "forms/player/uPlayerWindow.h"

#include "../support/fakeMediaPlayback.h"
#include "../support/playerLecture.h"
#include "base/uLang.h"
#include "engine/replay/uPlayerClock.h"
#include "engine/replay/uPlayerMemory.h"
#include "forms/player/uBoardView.h"
#include "forms/player/uPlayerNotes.h"
#include "forms/player/uSeekBar.h"
#include "formats/uArchive.h"
#include "formats/uTimelineStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace inkora {
namespace {

using F = test::TPlayerLectureFacts;
constexpr int64_t kSecond = 10000000;
constexpr int64_t kMediaLength = 8 * kSecond;

int64_t at(double seconds) { return int64_t(seconds * double(kSecond)); }

bool reddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100; }
bool whitish(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

// Lectures made once for every test: with a sound member, without one.
class PlayerWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Files = new QTemporaryDir();
    const QString sound = Files->filePath("sound.wma");
    QFile f(sound);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a sound the fake plays");
    f.close();
    QString error;
    ASSERT_TRUE(test::makePlayerLecture(Files->filePath("sound.ikt"), sound, mkAudio, &error)) << error.toStdString();
    ASSERT_TRUE(test::makePlayerLecture(Files->filePath("silent.ikt"), {}, mkAudio, &error)) << error.toStdString();
  }
  static void TearDownTestSuite() {
    delete Files;
    Files = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(Files && QFile::exists(Lecture()));
    media.MediaDuration = kMediaLength;
    window = MakeWindow();
  }

  std::unique_ptr<TPlayerWindow> MakeWindow() {
    auto w = std::make_unique<TPlayerWindow>(media, memory);
    w->SetNotify([this](QMessageBox::Icon icon, const QString& text) { Told.push_back({icon, text}); });
    w->SetClockMaker([this](int64_t duration) {
      return std::make_unique<TReplayClock>(duration, [this] { return Now; });
    });
    w->resize(900, 600);
    return w;
  }

  static QString Lecture() { return Files->filePath("sound.ikt"); }
  static QString Silent() { return Files->filePath("silent.ikt"); }

  // The colour the board view shows at a point of the lecture's board.
  QRgb Shown(QPoint board) {
    TBoardView* view = window->BoardView();
    const QImage picture = view->grab().toImage();
    return picture.pixel(view->ToWidget(QRect(board, QSize(1, 1))).center());
  }
  // The colour of the frame the window holds now at a point of the board.
  QRgb FrameAt(QPoint board) const { return window->BoardView()->Frame()->pixel(board); }

  void ShowActive() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  static QTemporaryDir* Files;
  QTemporaryDir dir;
  TPlayerMemory memory{dir.filePath("config/Player.ini")};
  test::TFakeMediaPlayback media;
  int64_t Now = 0;  // the own clock's time, 100-ns units
  std::vector<std::pair<QMessageBox::Icon, QString>> Told;
  std::unique_ptr<TPlayerWindow> window;
};

QTemporaryDir* PlayerWindowTest::Files = nullptr;

TEST_F(PlayerWindowTest, OpeningShowsTheFirstFrameAndTheBoardFollowsTheMediaClock) {
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  EXPECT_TRUE(Told.empty());
  EXPECT_FALSE(window->OnOwnClock());
  EXPECT_TRUE(media.OpenedPath.endsWith("$Audio.wma")) << media.OpenedPath.toStdString();
  ASSERT_NE(window->BoardView()->Frame(), nullptr);
  EXPECT_EQ(window->BoardView()->Frame()->size(), F::Board);
  EXPECT_EQ(window->TimeText(), "0:00 / 0:08");
  window->show();
  const QPoint middle(200, 150), late(320, 150);
  EXPECT_TRUE(whitish(Shown(middle)));
  EXPECT_TRUE(whitish(Shown(late)));

  // Playing: the window follows the media's clock.
  window->TogglePlay();
  EXPECT_TRUE(media.IsPlaying());
  media.PlayTo(at(0.9));
  window->Tick();
  EXPECT_TRUE(whitish(Shown(middle)));
  media.PlayTo(at(2.0));
  window->Tick();
  EXPECT_TRUE(reddish(Shown(middle)));
  EXPECT_TRUE(reddish(Shown(late)));
  EXPECT_EQ(window->TimeText(), "0:02 / 0:08");

  // The end: paused there on the last frame.
  media.End();
  EXPECT_FALSE(window->IsPlaying());
  EXPECT_EQ(window->Position(), kMediaLength);
  EXPECT_TRUE(reddish(FrameAt(middle)));
}

TEST_F(PlayerWindowTest, SpacePlaysAndPausesAndTheArrowsStepWithinTheLecture) {
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  ASSERT_NO_FATAL_FAILURE(ShowActive());
  QWidget* keys = window->BoardView();
  QTest::keyClick(keys, Qt::Key_Space);
  EXPECT_TRUE(media.IsPlaying());
  QTest::keyClick(keys, Qt::Key_Space);
  EXPECT_FALSE(media.IsPlaying());

  struct Row {
    double From;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    double To;
  };
  const Row rows[] = {
      {2.0, Qt::Key_Right, Qt::NoModifier, 7.0},   {6.0, Qt::Key_Left, Qt::NoModifier, 1.0},
      {2.0, Qt::Key_Left, Qt::NoModifier, 0.0},    {5.0, Qt::Key_Right, Qt::NoModifier, 8.0},
      {2.0, Qt::Key_Right, Qt::ShiftModifier, 8.0}, {7.5, Qt::Key_Left, Qt::ShiftModifier, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.From << " s, key " << r.Key << (r.Mods ? " with Shift" : ""));
    window->SeekTo(at(r.From));
    QTest::keyClick(keys, r.Key, r.Mods);
    EXPECT_EQ(media.Position(), at(r.To));
    EXPECT_EQ(window->Position(), at(r.To));
  }
}

TEST_F(PlayerWindowTest, TheSeekBarMarksTheNoteChangesAndTheNotesListJumpsToThem) {
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  window->show();
  TSeekBar* bar = window->SeekBar();
  EXPECT_EQ(bar->Marks(), (std::vector<int64_t>{at(F::NewNote), at(F::BackToFirst)}));
  // Drawn where the times fall, and nowhere between.
  const QImage drawn = bar->grab().toImage();
  auto marked = [&](int64_t t) {
    const QRgb c = drawn.pixel(bar->XOf(t), 3);
    return qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 180 && qBlue(c) < 60;
  };
  EXPECT_TRUE(marked(at(F::NewNote)));
  EXPECT_TRUE(marked(at(F::BackToFirst)));
  EXPECT_FALSE(marked(at(4.0)));
  // Hovering tells the time under the pointer.
  QTest::mouseMove(bar, QPoint(bar->XOf(at(4.0)), bar->height() / 2));
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
  EXPECT_EQ(QToolTip::text(), "0:04");
  // A press on the bar goes to the time under it.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->XOf(at(F::NewNote)), bar->height() / 2));
  EXPECT_NEAR(double(media.Position()), double(at(F::NewNote)), double(kMediaLength) / bar->width() + 1);
  // A drag shows the board where the handle passes and seeks the media once,
  // where it is let go.
  const int y = bar->height() / 2;
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->XOf(at(1.0)), y));
  const int seeks = media.Seeks;
  QMouseEvent drag(QEvent::MouseMove, QPointF(bar->XOf(at(2.0)), y), bar->mapToGlobal(QPointF(bar->XOf(at(2.0)), y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &drag);
  EXPECT_EQ(media.Seeks, seeks);
  EXPECT_NEAR(double(window->Position()), double(at(2.0)), double(kMediaLength) / bar->width() + 1);
  EXPECT_TRUE(reddish(FrameAt({200, 150})));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->XOf(at(2.0)), y));
  EXPECT_EQ(media.Seeks, seeks + 1);
  EXPECT_NEAR(double(media.Position()), double(at(2.0)), double(kMediaLength) / bar->width() + 1);

  // Note 1 from the start, note 2 from its first change; going back to
  // note 1 adds no row.
  TPlayerNotesList* notes = window->NotesList();
  ASSERT_TRUE(QTest::qWaitFor([&] { return notes->count() == 2; }, 5000)) << notes->count() << " notes listed";
  EXPECT_EQ(notes->item(0)->text(), Str(kInkoraPlayerNoteAt).arg(1).arg("0:00"));
  EXPECT_EQ(notes->item(1)->text(), Str(kInkoraPlayerNoteAt).arg(2).arg("0:03"));
  window->SeekTo(at(1.0));
  QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->visualItemRect(notes->item(1)).center());
  EXPECT_EQ(media.Position(), at(F::NewNote));
  EXPECT_EQ(notes->currentRow(), 1);
  // Note 2 shows: the red stroke of note 1 is gone.
  EXPECT_TRUE(whitish(FrameAt({200, 150})));
  QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->visualItemRect(notes->item(0)).center());
  EXPECT_EQ(media.Position(), 0);
  window->SeekTo(at(6.0));  // back on note 1
  EXPECT_EQ(notes->currentRow(), 0);
}

TEST_F(PlayerWindowTest, TheLastPositionIsRememberedPerFileAsItWas) {
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  window->SeekTo(at(2.5));
  window->SetVolume(35);
  window->close();
  media.SetVolume(100);
  window = MakeWindow();
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  EXPECT_EQ(media.Position(), at(2.5));
  EXPECT_EQ(window->Position(), at(2.5));
  EXPECT_TRUE(window->Notice().contains("0:02")) << window->Notice().toStdString();
  EXPECT_TRUE(reddish(FrameAt({200, 150})));
  EXPECT_EQ(media.Volume(), 35);

  // Watched to the end: from the start next time.
  media.End();
  window->CloseLecture();
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  EXPECT_EQ(window->Position(), 0);

  // Another recording under the same name starts from the start too.
  const QString copy = dir.filePath("copy.ikt");
  ASSERT_TRUE(QFile::copy(Lecture(), copy));
  ASSERT_TRUE(window->OpenLecture(copy));
  window->SeekTo(at(4.0));
  window->CloseLecture();
  EXPECT_EQ(memory.Position(copy), at(4.0));
  QFile grown(copy);
  ASSERT_TRUE(grown.open(QIODevice::Append));
  grown.write("x");
  grown.close();
  EXPECT_EQ(memory.Position(copy), -1);
}

TEST(PlayerMemory, KeepsTheMostRecentFilesOnly) {
  QTemporaryDir dir;
  TPlayerMemory memory(dir.filePath("Player.ini"));
  const int n = TPlayerMemory::kMaxFiles + 1;
  for (int i = 0; i < n; ++i) {
    QFile f(dir.filePath(QString("lecture%1.ikt").arg(i)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(memory.SetPosition(f.fileName(), int64_t(i + 1) * kSecond));
  }
  // Remembering the second file again makes it the latest.
  ASSERT_TRUE(memory.SetPosition(dir.filePath("lecture1.ikt"), 7 * kSecond));
  ASSERT_TRUE(memory.SetPosition(dir.filePath("lecture50.ikt"), 9 * kSecond));
  EXPECT_EQ(memory.Position(dir.filePath("lecture0.ikt")), -1);
  EXPECT_EQ(memory.Position(dir.filePath("lecture1.ikt")), 7 * kSecond);
  EXPECT_EQ(memory.Position(dir.filePath("lecture2.ikt")), 3 * kSecond);
  EXPECT_EQ(memory.Position(dir.filePath("lecture50.ikt")), 9 * kSecond);
  // Volume and the camera picture's place read back; nothing stored reads the defaults.
  EXPECT_EQ(memory.Volume(), 100);
  EXPECT_EQ(memory.VideoPlace(), TVideoPlace::Corner);
  ASSERT_TRUE(memory.SetVolume(35));
  ASSERT_TRUE(memory.SetVideoPlace(TVideoPlace::Beside));
  EXPECT_EQ(TPlayerMemory(dir.filePath("Player.ini")).Volume(), 35);
  EXPECT_EQ(TPlayerMemory(dir.filePath("Player.ini")).VideoPlace(), TVideoPlace::Beside);
}

TEST_F(PlayerWindowTest, WithoutPlayableMediaTheBoardPlaysOnItsOwnClock) {
  struct Row {
    const char* Name;
    bool Member;     // the lecture holds a media member
    bool Playable;   // the media playback opens it
    TTextKey Notice;
  };
  const Row rows[] = {
      {"no media member", false, true, kInkoraPlayerNoMedia},
      {"unplayable media", true, false, kInkoraPlayerMediaUnplayable},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    media.OpenWorks = r.Playable;
    Now = 0;
    ASSERT_TRUE(window->OpenLecture(r.Member ? Lecture() : Silent()));
    EXPECT_TRUE(window->OnOwnClock());
    EXPECT_TRUE(window->Notice().contains(Str(r.Notice))) << window->Notice().toStdString();
    EXPECT_EQ(window->Duration(), at(F::LastEvent + 1));
    EXPECT_TRUE(whitish(FrameAt({200, 150})));

    window->TogglePlay();
    EXPECT_TRUE(window->IsPlaying());
    Now = at(1.5);
    window->Tick();
    EXPECT_EQ(window->Position(), at(1.5));
    EXPECT_TRUE(reddish(FrameAt({200, 150})));
    // Twice as fast from here.
    window->SetRate(2.0);
    Now = at(2.0);
    window->Tick();
    EXPECT_EQ(window->Position(), at(2.5));
    window->SetRate(1.0);
    // Seeks and steps as with media.
    window->Step(-5 * kSecond);
    EXPECT_EQ(window->Position(), 0);
    // Played past the end: paused there on the last frame.
    Now += at(30);
    window->Tick();
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(window->Position(), at(F::LastEvent + 1));
    EXPECT_EQ(window->TimeText(), "0:06 / 0:06");
    // Played again: from the start, also when the end passed unseen.
    window->TogglePlay();
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(window->Position(), 0);
    Now += at(30);
    window->TogglePlay();
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(window->Position(), 0);
    window->CloseLecture();
  }
  EXPECT_TRUE(Told.empty());
}

TEST_F(PlayerWindowTest, MediaThatFailsWhilePlayingHandsTheBoardToTheOwnClock) {
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  window->TogglePlay();
  media.PlayTo(at(2.0));
  window->Tick();
  media.Listener->MediaFailed("the decoder stopped");
  EXPECT_FALSE(media.IsOpen());
  EXPECT_TRUE(window->OnOwnClock());
  EXPECT_TRUE(window->IsPlaying());
  EXPECT_EQ(window->Duration(), kMediaLength);
  EXPECT_TRUE(window->Notice().contains(Str(kInkoraPlayerMediaUnplayable)));
  Now += at(1.0);
  window->Tick();
  EXPECT_EQ(window->Position(), at(3.0));
  EXPECT_TRUE(Told.empty());
}

TEST_F(PlayerWindowTest, TheCameraPictureSitsInTheCornerOrBesideTheBoardAsChosenAndRemembered) {
  media.Video = true;
  media.Size = QSize(320, 240);
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  window->show();
  QImage camera(320, 240, QImage::Format_RGB32);
  camera.fill(QColor(0, 200, 0));
  media.Listener->MediaFrame(camera);
  TVideoView* video = window->VideoView();
  TBoardView* board = window->BoardView();
  ASSERT_TRUE(video->isVisible());
  EXPECT_EQ(qGreen(video->grab().toImage().pixel(video->width() / 2, video->height() / 2)), 200);
  // The corner: over the board's bottom-right quarter.
  const QRect shown = board->TargetRect();
  EXPECT_EQ(video->parentWidget(), board);
  EXPECT_TRUE(shown.contains(video->geometry()));
  EXPECT_GT(video->geometry().left(), shown.center().x());
  EXPECT_GT(video->geometry().top(), shown.center().y());

  // Beside: a pane of its own next to the board, kept for the next time.
  window->SetVideoPlace(TVideoPlace::Beside);
  EXPECT_NE(video->parentWidget(), board);
  EXPECT_TRUE(video->isVisible());
  EXPECT_FALSE(video->geometry().intersects(board->geometry()));
  EXPECT_EQ(memory.VideoPlace(), TVideoPlace::Beside);
  window = MakeWindow();
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  window->show();
  EXPECT_NE(window->VideoView()->parentWidget(), window->BoardView());

  // A sound lecture shows no picture.
  media.Video = false;
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  EXPECT_FALSE(window->VideoView()->isVisible());
}

TEST_F(PlayerWindowTest, RecordsThatNameNothingAreToldOnceAndTheRestPlays) {
  // The lecture with one more header, naming an object the file lacks.
  const QString unpacked = dir.filePath("unpacked");
  ASSERT_TRUE(QDir().mkpath(unpacked));
  const TArchiveResult read = UnzipToFolder(Lecture(), unpacked);
  ASSERT_TRUE(read.Ok) << read.Message.toStdString();
  QFile headers(unpacked + "/RecHeader.evt");
  ASSERT_TRUE(headers.open(QIODevice::Append));
  char record[kRecHeaderRecordSize];
  EncodeRecHeaderTo(TRecHeaderObj{.HeaderNo = 99, .ObjId = 9999, .HeaderKind = 1, .Time = 2.0}, record);
  headers.write(record, kRecHeaderRecordSize);
  headers.close();
  const QString damaged = dir.filePath("names-nothing.ikt");
  ASSERT_TRUE(ZipFolder(unpacked, damaged).Ok);

  ASSERT_TRUE(window->OpenLecture(damaged));
  EXPECT_TRUE(Told.empty());
  // "N records ... were skipped" (the replay counts what it skipped).
  EXPECT_TRUE(window->Notice().contains(Str(kInkoraPlayerSkippedRecords).section("%1", 1)))
      << window->Notice().toStdString();
  window->SeekTo(at(2.0));
  EXPECT_TRUE(reddish(FrameAt({200, 150})));
  // Told with the lecture it belongs to, not again for the next one.
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  EXPECT_TRUE(window->Notice().isEmpty()) << window->Notice().toStdString();
}

TEST_F(PlayerWindowTest, AFileThatCannotBeReadIsToldAndWhatWasOpenStays) {
  ASSERT_TRUE(window->OpenLecture(Lecture()));
  window->SeekTo(at(2.0));
  const QString damaged = dir.filePath("damaged.ikt");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 this is no archive");
  }
  for (const QString& path : {damaged, dir.filePath("missing.ikt")}) {
    SCOPED_TRACE(path.toStdString());
    Told.clear();
    EXPECT_FALSE(window->OpenLecture(path));
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0].first, QMessageBox::Critical);
    EXPECT_TRUE(Told[0].second.contains(path)) << Told[0].second.toStdString();
    EXPECT_TRUE(window->HasLecture());
    EXPECT_EQ(window->Position(), at(2.0));
    EXPECT_TRUE(media.IsOpen());
  }
}

}  // namespace
}  // namespace inkora
