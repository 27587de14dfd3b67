// The recording's windows on the board form: the type dialog with its greyed
// choices, the record, stop and view-video buttons following the session,
// the elapsed-time label, the camera preview (placed, dragged, closed), and
// the board stepping aside for a contents player until it ends.
#include "forms/board/uBoardWindow.h"
#include "forms/recording/uPreviewWindow.h"
#include "forms/recording/uRecordingWindows.h"
#include "forms/recording/uSelRecType.h"
#include "forms/shell/uBoardPrompts.h"
#include "forms/toolbars/uDockedBar.h"

#include "base/uLang.h"
#include "engine/recording/uRecordingSession.h"

#include "../support/boardProbe.h"
#include "../support/recordingFakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace inkora {
namespace {

TEST(SelRecType, GreyedChoicesAndTheTagOfTheOneTaken) {
  struct Row {
    TRecTypeOffer Offer;
    QRadioButton* TfrmSelRecType::*Clicked;
    int Choice;
  };
  const Row rows[] = {
      {{true, true, true}, &TfrmSelRecType::rbVideo, 2},
      {{true, true, true}, &TfrmSelRecType::rbScreen, 3},
      {{true, false, true}, &TfrmSelRecType::rbVideo, 1},  // greyed: the click does nothing
      {{false, false, false}, &TfrmSelRecType::rbScreen, 1},
  };
  for (const Row& r : rows) {
    TfrmSelRecType dialog(r.Offer);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), Str(kSelRecTypeTitle));
    EXPECT_EQ(dialog.gbRecType->title(), Str(kSelRecTypeTitle));
    EXPECT_EQ(dialog.rbAudio->text(), Str(kSelRecTypeAudio));
    EXPECT_EQ(dialog.rbAudio->isEnabled(), r.Offer.Audio);
    EXPECT_EQ(dialog.rbVideo->isEnabled(), r.Offer.Video);
    EXPECT_EQ(dialog.rbScreen->isEnabled(), r.Offer.Screen);
    EXPECT_TRUE(dialog.rbAudio->isChecked());
    EXPECT_EQ(dialog.rbAudio->property("Tag").toInt(), 1);
    EXPECT_EQ(dialog.rbVideo->property("Tag").toInt(), 2);
    EXPECT_EQ(dialog.rbScreen->property("Tag").toInt(), 3);
    QRadioButton* rb = dialog.*r.Clicked;
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(8, rb->height() / 2));
    EXPECT_EQ(dialog.Choice(), r.Choice);
  }
}

// The prompts open the dialog over the board; OK answers the Tag, Cancel 0.
TEST(SelRecType, ThePromptsAnswerTheChoiceOrNothing) {
  TBoardPrompts prompts;
  for (const bool ok : {true, false}) {
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<TfrmSelRecType*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->rbScreen->click();
      (ok ? dialog->btnOk : dialog->btnCancel)->click();
    });
    EXPECT_EQ(prompts.SelRecTypeDialog({}), ok ? 3 : 0);
  }
}

// A board window with a microphone, a camera and a screen recorder, its
// recordings going into a folder of the test's own.
class RecordingForm : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.RecFolder = dir.filePath("contents");
    settings.ConfirmRecord = false;
    settings.Nameing = false;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetToolbarPos(1);
    ASSERT_TRUE(form.Board().ResetProject());
    form.Board().FillRecordDevices();
  }
  TImageButton* button(const char* name) { return form.Bar(false)->Button(name); }
  void Click(TImageButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
  TRecordingSession& Session() { return Parts(form.Board()).Recording; }

  QTemporaryDir dir;
  TSettings settings;
  test::TFakeGraph graph;
  test::TFakeScreenRecorder screen;
  TBoardWindow window{settings, {nullptr, nullptr, &graph, &screen}};
  TfrmCanvas& form = window.Form();
};

TEST_F(RecordingForm, TheButtonsFollowTheSessionAndThePreviewComesAndGoes) {
  TImageButton* rec = button("btnRec");
  TImageButton* stop = button("btnStop");
  TImageButton* view = button("btnViewVideo");
  ASSERT_TRUE(rec && stop && view);
  // After the zoom button, stop greyed, view video hidden.
  EXPECT_GT(rec->x(), button("btnZoomUp")->x());
  EXPECT_GT(stop->x(), rec->x());
  EXPECT_TRUE(rec->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(rec->toolTip(), Str(kHintRecording));

  settings.ContentsType = ctVideo;
  settings.VideoPos = 0;
  Click(rec);
  ASSERT_EQ(form.Board().Clock().RecState(), rsRecording);
  EXPECT_FALSE(rec->isEnabled());
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_TRUE(view->isVisible());
  TPreviewWindow* preview = form.RecordingWindows()->Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->size(), QSize(320, 240));
  EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(preview->windowFlags() & Qt::FramelessWindowHint);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  EXPECT_EQ(preview->pos(), form.mapToGlobal(QPoint(0, 0)));
  // Dragged with any button.
  QTest::mousePress(preview, Qt::RightButton, {}, QPoint(10, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), preview->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(preview, &move);
  QTest::mouseRelease(preview, Qt::RightButton, {}, QPoint(40, 30));
  EXPECT_EQ(preview->pos(), form.mapToGlobal(QPoint(30, 20)));

  Click(view);
  EXPECT_FALSE(preview->isVisible());
  Click(view);
  EXPECT_TRUE(preview->isVisible());

  // The elapsed time shows at the board's top right.
  graph.Position = 65 * 10000000LL;
  Session().OnRecTick();
  QLabel* time = form.RecTimeLabel();
  EXPECT_TRUE(time->isVisible());
  EXPECT_EQ(time->text(), "0:01:05");
  EXPECT_EQ(time->pos(), QPoint(form.width() - time->width() - 10, 43));

  Click(stop);
  EXPECT_EQ(form.Board().Clock().RecState(), rsStopped);
  EXPECT_EQ(form.RecordingWindows()->Preview(), nullptr);
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(time->isVisible());
  EXPECT_TRUE(rec->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
}

// The board parks off screen while the contents player runs and comes back
// when it ends.
TEST_F(RecordingForm, TheBoardStepsAsideForTheContentsPlayerUntilItEnds) {
  QTemporaryDir bin;
  const QString player = bin.filePath("inkora-player");
  QFile script(player);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/played\"\nread line < \"$(dirname \"$0\")/go\"\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(::mkfifo(QFile::encodeName(bin.filePath("go")).constData(), 0600), 0);
  TRecordingWindows& windows = *form.RecordingWindows();
  // No player yet: nothing to step aside for.
  EXPECT_FALSE(windows.ContentsPlayerInstalled());
  EXPECT_FALSE(windows.PlayContents("/lessons/a lesson.ikt"));
  EXPECT_FALSE(form.Parked());
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
  EXPECT_TRUE(windows.ContentsPlayerInstalled());
  const QPoint home = form.pos();
  ASSERT_TRUE(windows.PlayContents("/lessons/a lesson.ikt"));
  EXPECT_TRUE(form.Parked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(bin.filePath("played")); }, 10000));
  // The player ends: the board is back.
  QFile go(bin.filePath("go"));
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.write("\n");
  go.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Parked(); }, 10000));
  EXPECT_EQ(form.pos().x(), home.x());
  QFile played(bin.filePath("played"));
  ASSERT_TRUE(played.open(QIODevice::ReadOnly));
  EXPECT_EQ(played.readAll().trimmed(), "/lessons/a lesson.ikt");
  qputenv("PATH", path);
}

}  // namespace
}  // namespace inkora
