/*
 * Drives the player window from one clock: the media when it opens with a positive duration, else
 * a replay clock made for the lecture's board duration. A 40 ms timer runs only while that clock
 * plays, and each tick passes the clock's position to Show, which draws the frame, moves the seek
 * bar, sets the time and marks the current note. Seeks go to the clock first and then to Show,
 * while a seek-bar drag shows frames without seeking until it ends. A media failure moves playback
 * to the window's own clock at the position shown.
 */
#include "forms/player/uPlayerWindow.h"

#include "base/uLang.h"
#include "engine/replay/uPlayerClock.h"
#include "engine/replay/uPlayerLecture.h"
#include "forms/player/uBoardView.h"
#include "forms/player/uPlayerNotes.h"
#include "forms/player/uSeekBar.h"
#include "forms/player/uVideoExport.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

// Every media time here is in 100-ns units: the 5 s step is 50000000.
constexpr int64_t kSecond = 10000000;  // 100-ns units
constexpr int64_t kShortStep = 5 * kSecond, kLongStep = 30 * kSecond;
// How often the board follows the clock while playing (25 frames a second).
constexpr int kTickMs = 40;
// Offered both in the speed box and in the Speed menu; index 2 is 1.0, the start value of FRate.
constexpr double kRates[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

double seconds(int64_t position) { return double(position) / double(kSecond); }

// The rate in the locale's number format followed by a multiplication sign, so 1.5 may show with a
// decimal comma in some locales.
QString rateText(double rate) { return QLocale().toString(rate) + QChar(0x00D7); }

}  // namespace

TPlayerWindow::TPlayerWindow(IMediaPlayback& media, TPlayerMemory& memory, QWidget* parent)
    : QMainWindow(parent), FMedia(media), FMemory(memory) {
  setWindowTitle(Str(kInkoraPlayerTitle));
  // FNotify and FClockMaker get their defaults here, which SetNotify and SetClockMaker may replace
  // before a lecture opens.
  FNotify = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, Str(kInkoraPlayerTitle), text, QMessageBox::Ok, this);
    box.exec();
  };
  FClockMaker = [](int64_t duration) { return std::make_unique<TReplayClock>(duration); };
  // Set before any lecture opens, so every media event of this window's life reaches it.
  FMedia.SetListener(this);

  FTimer = new QTimer(this);
  FTimer->setInterval(kTickMs);
  connect(FTimer, &QTimer::timeout, this, &TPlayerWindow::Tick);

  // BuildControls comes first: BuildMenus reads FNotesDock, and UpdatePlayState needs the button
  // from one and the actions from the other.
  BuildControls();
  BuildMenus();
  FMedia.SetVolume(FMemory.Volume());
  const TVideoPlace place = FMemory.VideoPlace();
  // setChecked does not trigger the actions, so nothing is placed until a lecture opens and calls
  // PlaceVideo.
  FVideoCorner->setChecked(place == TVideoPlace::Corner);
  FVideoBeside->setChecked(place == TVideoPlace::Beside);
  UpdatePlayState();
  FBoard->setFocus();
}

TPlayerWindow::~TPlayerWindow() {
  // Closing the window on its way out hides the dock: nothing of this
  // window may answer then.
  disconnect(FNotesDock, nullptr, this, nullptr);
  FMedia.SetListener(nullptr);
  // The media is closed only when it was the clock in use; the own clock goes with FOwnClock.
  if (FClock == &FMedia) FMedia.Close();
}

void TPlayerWindow::BuildControls() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  FSplit = new QSplitter(Qt::Horizontal, central);
  FBoard = new TBoardView(FSplit);
  FSplit->addWidget(FBoard);
  FSplit->setStretchFactor(0, 3);
  // The video view starts as a hidden child of the board, ready for the corner place.
  FVideo = new TVideoView(FBoard);
  FVideo->hide();
  column->addWidget(FSplit, 1);

  FControls = new QWidget(central);
  auto* row = new QHBoxLayout(FControls);
  row->setContentsMargins(6, 4, 6, 4);
  FPlayButton = new QToolButton(FControls);
  // The controls take no focus, so the keys stay with the window's actions and the board focused
  // at the end of construction.
  FPlayButton->setFocusPolicy(Qt::NoFocus);
  FPlayButton->setAutoRaise(true);
  FPlayButton->setIconSize(QSize(24, 24));
  connect(FPlayButton, &QToolButton::clicked, this, &TPlayerWindow::TogglePlay);
  row->addWidget(FPlayButton);
  FSeek = new TSeekBar(FControls);
  connect(FSeek, &TSeekBar::SeekRequested, this, [this](qint64 p) {
    // A click or the end of a drag clears scrubbing and seeks once.
    FScrubbing = false;
    SeekTo(p);
  });
  // While the handle is dragged the board follows it; the media is sought
  // once, where the drag ends (a seek waits for the media to settle).
  connect(FSeek, &TSeekBar::Scrubbed, this, [this](qint64 p) {
    FScrubbing = true;
    Show(p);
  });
  row->addWidget(FSeek, 1);
  FTime = new QLabel(FControls);
  FTime->setToolTip(Str(kInkoraPlayerTimeHint));
  row->addWidget(FTime);
  FSpeed = new QComboBox(FControls);
  FSpeed->setFocusPolicy(Qt::NoFocus);
  FSpeed->setToolTip(Str(kInkoraPlayerSpeedHint));
  for (double r : kRates) FSpeed->addItem(rateText(r), r);
  FSpeed->setCurrentIndex(2);
  // activated comes only from the user, so SetRate setting the index itself does not call back
  // here.
  connect(FSpeed, &QComboBox::activated, this, [this](int i) { SetRate(FSpeed->itemData(i).toDouble()); });
  row->addWidget(FSpeed);
  auto* speaker = new QLabel(FControls);
  speaker->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
  row->addWidget(speaker);
  FVolume = new QSlider(Qt::Horizontal, FControls);
  FVolume->setFocusPolicy(Qt::NoFocus);
  FVolume->setRange(0, 100);
  FVolume->setFixedWidth(100);
  FVolume->setToolTip(Str(kInkoraPlayerVolume));
  FVolume->setValue(FMemory.Volume());
  // Each step of the slider sets the volume; while the handle is held it is not stored, and the
  // release stores the value where the drag ends.
  connect(FVolume, &QSlider::valueChanged, this, &TPlayerWindow::SetVolume);
  connect(FVolume, &QSlider::sliderReleased, this, [this] { FMemory.SetVolume(FVolume->value()); });
  row->addWidget(FVolume);
  column->addWidget(FControls);
  setCentralWidget(central);

  FNotes = new TPlayerNotesList(this);
  connect(FNotes, &TPlayerNotesList::NoteChosen, this, [this](qint64 p) { SeekTo(p); });
  FNotesDock = new QDockWidget(Str(kInkoraPlayerNotesTitle), this);
  FNotesDock->setObjectName("notes");
  FNotesDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  FNotesDock->setWidget(FNotes);
  addDockWidget(Qt::RightDockWidgetArea, FNotesDock);
  // BuildMenus ticks the Notes list item from this remembered visibility.
  FNotesDock->setVisible(FMemory.NotesListShown());

  FNotice = new QLabel(this);
  statusBar()->addWidget(FNotice, 1);
}

void TPlayerWindow::BuildMenus() {
  // Each action goes into the menu and onto the window; an empty key means no shortcut.
  auto add = [this](QMenu* menu, const QString& text, QKeySequence key, auto slot) {
    auto* a = new QAction(text, this);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    menu->addAction(a);
    // Kept on the window too, so the keys work with the menu bar hidden.
    addAction(a);
    return a;
  };

  QMenu* file = menuBar()->addMenu(Str(kInkoraPlayerMenuFile));
  add(file, Str(kInkoraPlayerOpen), QKeySequence::Open, [this] { OpenWithDialog(); });
  FExportAction = add(file, Str(kInkoraPlayerExportVideo), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
    if (!HasLecture() || FExportProgram.isEmpty()) return;
    // Playback is paused before the export dialog runs.
    if (FClock->IsPlaying()) TogglePlay();
    RunVideoExportDialog(this, FExportProgram, FLecture->Path());
  });
  file->addSeparator();
  add(file, Str(kInkoraPlayerQuit), QKeySequence::Quit, [this] { close(); });

  QMenu* view = menuBar()->addMenu(Str(kInkoraPlayerMenuView));
  // The new state comes from FFullScreen, not from the action's tick, since SetFullScreen sets the
  // tick itself.
  FFullScreenAction = add(view, Str(kInkoraPlayerFullScreen), QKeySequence(Qt::Key_F),
                          [this] { SetFullScreen(!FFullScreen); });
  FFullScreenAction->setCheckable(true);
  // Escape has an action with no menu entry; it only leaves full screen.
  auto* leave = new QAction(this);
  leave->setShortcut(Qt::Key_Escape);
  connect(leave, &QAction::triggered, this, [this] { SetFullScreen(false); });
  addAction(leave);
  view->addSeparator();
  auto* places = new QActionGroup(this);
  FVideoCorner = add(view, Str(kInkoraPlayerVideoCorner), {}, [this] { SetVideoPlace(TVideoPlace::Corner); });
  FVideoBeside = add(view, Str(kInkoraPlayerVideoBeside), {}, [this] { SetVideoPlace(TVideoPlace::Beside); });
  for (QAction* a : {FVideoCorner, FVideoBeside}) {
    a->setCheckable(true);
    places->addAction(a);
  }
  view->addSeparator();
  // The triggered slot is empty: toggled, connected below, does the work for the key and the menu
  // alike.
  QAction* notes = add(view, Str(kInkoraPlayerNotesList), QKeySequence(Qt::Key_N), [] {});
  notes->setCheckable(true);
  notes->setChecked(!FNotesDock->isHidden());
  connect(notes, &QAction::toggled, this, [this](bool on) {
    FNotesDock->setVisible(on);
    FMemory.SetNotesListShown(on);
  });
  // Closing the dock by its own button unticks the menu item.
  connect(FNotesDock, &QDockWidget::visibilityChanged, this, [this, notes](bool visible) {
    if (!visible && !FNotesDock->isHidden()) return;  // only tabbed away
    // Minimising also hides the dock; the isMinimized check keeps that from unticking the item or
    // changing what is remembered.
    if (notes->isChecked() != visible && !isMinimized()) {
      // Blocked so toggled does not set the dock's visibility again or store it twice.
      const QSignalBlocker quiet(notes);
      notes->setChecked(visible);
      FMemory.SetNotesListShown(visible);
    }
  });

  QMenu* playback = menuBar()->addMenu(Str(kInkoraPlayerMenuPlayback));
  FPlayAction = add(playback, Str(kInkoraPlayerPlay), QKeySequence(Qt::Key_Space), [this] { TogglePlay(); });
  playback->addSeparator();
  add(playback, Str(kInkoraPlayerBack5), QKeySequence(Qt::Key_Left), [this] { Step(-kShortStep); });
  add(playback, Str(kInkoraPlayerForward5), QKeySequence(Qt::Key_Right), [this] { Step(kShortStep); });
  add(playback, Str(kInkoraPlayerBack30), QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { Step(-kLongStep); });
  add(playback, Str(kInkoraPlayerForward30), QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { Step(kLongStep); });
  add(playback, Str(kInkoraPlayerToStart), QKeySequence(Qt::Key_Home), [this] { SeekTo(0); });
  playback->addSeparator();
  QMenu* speed = playback->addMenu(Str(kInkoraPlayerSpeed));
  FSpeedGroup = new QActionGroup(this);
  for (double r : kRates) {
    QAction* a = speed->addAction(rateText(r));
    a->setCheckable(true);
    a->setChecked(r == 1.0);
    // The rate rides on the action as data, so SetRate can tick the entry that matches.
    a->setData(r);
    FSpeedGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, r] { SetRate(r); });
  }
}

bool TPlayerWindow::HasLecture() const { return FLecture != nullptr; }

int64_t TPlayerWindow::Duration() const { return FClock ? FClock->Duration() : 0; }

bool TPlayerWindow::IsPlaying() const { return FClock && FClock->IsPlaying(); }

// False with no clock; true only when the clock in use is the one the window made.
bool TPlayerWindow::OnOwnClock() const { return FClock && FClock == FOwnClock.get(); }

// For example "1:05 / 1:02:30".
QString TPlayerWindow::TimeText() const { return PlayerTimeText(FShown) + " / " + PlayerTimeText(Duration()); }

QString TPlayerWindow::Notice() const { return FNotice->text(); }

void TPlayerWindow::SetNotice(const QString& text, const QString& details) {
  FNotice->setText(text);
  FNotice->setToolTip(details);
}

bool TPlayerWindow::OpenWithDialog() {
  const QString start = HasLecture() ? QFileInfo(FLecture->Path()).absolutePath() : QDir::homePath();
  const QString path = QFileDialog::getOpenFileName(this, Str(kInkoraPlayerOpenTitle), start,
                                                    Str(kInkoraContentsFileFilter) + " (*.ikt)");
  // A cancelled dialog gives an empty path and false, leaving what is open untouched.
  return !path.isEmpty() && OpenLecture(path);
}

bool TPlayerWindow::OpenLecture(const QString& path) {
  // The new lecture is read before the old one is closed, so a failure leaves what was open in
  // place.
  auto lecture = std::make_unique<TPlayerLecture>();
  QString error;
  if (!lecture->Open(path, &error)) {
    FNotify(QMessageBox::Critical, Str(kInkoraPlayerCannotOpen).arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  CloseLecture();
  FLecture = std::move(lecture);

  QStringList notices, details;
  const QString media = FLecture->MediaPath();
  QString mediaError;
  // The media becomes the clock only if the lecture names it, it opens and it reports a positive
  // duration; otherwise media that did open is closed and the board runs on the own clock.
  if (!media.isEmpty() && FMedia.Open(media, &mediaError) && FMedia.Duration() > 0) {
    FClock = &FMedia;
  } else {
    if (FMedia.IsOpen()) FMedia.Close();
    UseOwnClock(FLecture->BoardDuration());
    notices << (media.isEmpty() ? Str(kInkoraPlayerNoMedia) : Str(kInkoraPlayerMediaUnplayable));
    if (!mediaError.isEmpty()) details << mediaError;
  }
  // Rate and volume carry over from the controls to whichever clock was chosen.
  FClock->SetRate(FRate);
  FClock->SetVolume(FVolume->value());

  // What the replay had to skip is told once, here.
  const QStringList& warnings = FLecture->Replay().Warnings();
  if (!warnings.isEmpty()) {
    notices << Str(kInkoraPlayerSkippedRecords).arg(warnings.size());
    details << warnings;
  }

  FSeek->SetDuration(Duration());
  std::vector<int64_t> marks;
  for (double t : FLecture->Replay().NoteChangeTimes())
    if (t > 0) marks.push_back(int64_t(std::llround(t * double(kSecond))));
  FSeek->SetMarks(std::move(marks));
  // The notes in order of appearance are read after the first frame shows:
  // a long lecture has many note changes to look at.
  FNotesListed = false;
  // The lecture's pointer is captured; if another lecture opened or this one closed before the
  // call runs, it does nothing.
  QTimer::singleShot(0, this, [this, lecture = FLecture.get()] {
    if (FLecture.get() != lecture) return;
    FNotes->SetNotes(FLecture->Notes());
    FNotesListed = true;
    FNotes->SetCurrentNote(FLecture->NoteAt(seconds(FShown)));
  });
  PlaceVideo();

  int64_t at = 0;
  const int64_t remembered = FMemory.Position(FLecture->Path());
  // A remembered position counts only if it lies more than a second before the end: with a 60 s
  // duration, 59.5 s starts at 0.
  if (remembered > 0 && remembered < Duration() - kSecond) {
    at = remembered;
    FClock->Seek(at);
    notices << Str(kInkoraPlayerContinued).arg(PlayerTimeText(at));
  }
  SetNotice(notices.join("  "), details.join('\n'));
  setWindowTitle(QFileInfo(path).fileName() + " - " + Str(kInkoraPlayerTitle));
  FExportAction->setEnabled(!FExportProgram.isEmpty());
  Show(at);
  UpdatePlayState();
  return true;
}

void TPlayerWindow::UseOwnClock(int64_t duration) {
  // The old own clock, if any, is freed as the new one takes its place; the new one reports to
  // this window.
  FOwnClock = FClockMaker(duration);
  FOwnClock->SetListener(this);
  FClock = FOwnClock.get();
}

void TPlayerWindow::CloseLecture() {
  // Does nothing with no lecture; the position is remembered while the clock still exists.
  if (!FLecture) return;
  RememberPosition();
  FTimer->stop();
  if (FClock == &FMedia) FMedia.Close();
  // The clock pointer is cleared before the own clock is freed, so it never points at a freed
  // clock.
  FClock = nullptr;
  FOwnClock.reset();
  // The board keeps a pointer to the lecture's frame, so it is cleared before the lecture is
  // freed.
  FBoard->ClearFrame();
  FLecture.reset();
  FShown = 0;
  FSeek->SetDuration(0);
  FSeek->SetMarks({});
  FNotes->SetNotes({});
  FNotesListed = false;
  FVideo->hide();
  SetNotice({});
  setWindowTitle(Str(kInkoraPlayerTitle));
  UpdatePlayState();
}

void TPlayerWindow::RememberPosition() {
  if (!FLecture || !FClock) return;
  // A lecture watched to its end starts from the beginning next time.
  const bool ended = FClock->AtEnd() || FShown >= Duration() - kSecond;
  FMemory.SetPosition(FLecture->Path(), ended ? 0 : FShown);
}

void TPlayerWindow::Show(int64_t position) {
  if (!FLecture) return;
  // Out-of-range positions are clamped, so Show(-5) shows 0 and anything past the end shows the
  // last frame.
  FShown = std::clamp<int64_t>(position, 0, Duration());
  const double t = seconds(FShown);
  QRect changed;
  // The lecture owns the frame and reports in changed the part that differs, so the board repaints
  // only that.
  const QImage& frame = FLecture->FrameAt(t, &changed);
  FBoard->SetFrame(&frame, changed);
  FSeek->SetPosition(FShown);
  FTime->setText(TimeText());
  // Until the deferred notes listing has run, no row is marked.
  if (FNotesListed) FNotes->SetCurrentNote(FLecture->NoteAt(t));
}

void TPlayerWindow::Tick() {
  // While the seek-bar handle is dragged the drag drives the board, not the clock.
  if (!FLecture || !FClock || FScrubbing) return;
  Show(FClock->Position());
  UpdatePlayState();
}

void TPlayerWindow::UpdatePlayState() {
  const bool playing = IsPlaying();
  FPlayButton->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  FPlayButton->setToolTip(playing ? Str(kInkoraPlayerPause) : Str(kInkoraPlayerPlay));
  FPlayButton->setEnabled(HasLecture());
  FPlayAction->setText(playing ? Str(kInkoraPlayerPause) : Str(kInkoraPlayerPlay));
  FExportAction->setEnabled(HasLecture() && !FExportProgram.isEmpty());
  // The timer runs only while the clock plays; since Tick ends here, a clock that stops by itself
  // also stops the timer.
  if (playing && !FTimer->isActive()) FTimer->start();
  if (!playing) FTimer->stop();
}

void TPlayerWindow::TogglePlay() {
  if (!FLecture || !FClock) return;
  if (FClock->IsPlaying()) FClock->Pause();
  else FClock->Play();
  // Shows the frame at once and brings the button and the timer up to date.
  Tick();
}

void TPlayerWindow::SeekTo(int64_t position) {
  if (!FLecture || !FClock) return;
  const int64_t p = std::clamp<int64_t>(position, 0, Duration());
  FClock->Seek(p);
  Show(p);
  UpdatePlayState();
}

void TPlayerWindow::Step(int64_t delta) {
  if (!FLecture || !FClock) return;
  // Steps from the clock's position, and SeekTo clamps: 5 s back from 3 s goes to 0.
  SeekTo(FClock->Position() + delta);
}

void TPlayerWindow::SetRate(double rate) {
  // The rate is clamped to the playback port's range before any clock sees it.
  FRate = std::clamp(rate, IMediaPlayback::kMinRate, IMediaPlayback::kMaxRate);
  if (FClock) FClock->SetRate(FRate);
  // Exact comparison finds the entry because each offered rate comes from kRates itself.
  for (int i = 0; i < FSpeed->count(); ++i)
    if (FSpeed->itemData(i).toDouble() == FRate) FSpeed->setCurrentIndex(i);
  for (QAction* a : FSpeedGroup->actions()) a->setChecked(a->data().toDouble() == FRate);
}

void TPlayerWindow::SetVolume(int volume) {
  volume = std::clamp(volume, 0, 100);
  // Setting the slider calls SetVolume again through valueChanged; that inner call finds the
  // slider equal and goes no deeper.
  if (FVolume->value() != volume) FVolume->setValue(volume);
  FMedia.SetVolume(volume);
  // The media always gets the volume; a clock other than the media gets it too.
  if (FClock && FClock != &FMedia) FClock->SetVolume(volume);
  if (!FVolume->isSliderDown()) FMemory.SetVolume(volume);
}

void TPlayerWindow::SetFullScreen(bool on) {
  // The window's own record: without a window manager the window state
  // may not follow the request.
  if (on == FFullScreen) {
    // A repeated request only brings the action's tick back in line.
    FFullScreenAction->setChecked(on);
    return;
  }
  FFullScreen = on;
  menuBar()->setVisible(!on);
  statusBar()->setVisible(!on);
  if (on) {
    // State and geometry are saved so leaving full screen can restore them.
    FStateBeforeFullScreen = windowState();
    FGeometryBeforeFullScreen = geometry();
    showFullScreen();
    // Without a window manager to honour the request the window is sized
    // to its screen here.
    setGeometry(screen()->geometry());
  } else {
    // Full screen is taken out of the saved state; a maximised window stays with that state, any
    // other gets its old geometry back.
    setWindowState(FStateBeforeFullScreen & ~Qt::WindowFullScreen);
    if (!(FStateBeforeFullScreen & Qt::WindowMaximized)) setGeometry(FGeometryBeforeFullScreen);
  }
  FFullScreenAction->setChecked(on);
}

void TPlayerWindow::SetVideoPlace(TVideoPlace place) {
  FVideoCorner->setChecked(place == TVideoPlace::Corner);
  FVideoBeside->setChecked(place == TVideoPlace::Beside);
  FMemory.SetVideoPlace(place);
  PlaceVideo();
}

void TPlayerWindow::PlaceVideo() {
  const bool video = FClock && FClock->HasVideo();
  if (!video) {
    FBoard->SetCornerWidget(nullptr, {});
    // Taken out of the splitter and back under the board, so a later Beside place adds it to the
    // splitter again.
    FVideo->setParent(FBoard);
    FVideo->hide();
    return;
  }
  if (FVideoBeside->isChecked()) {
    FBoard->SetCornerWidget(nullptr, {});
    // The sizes are set only when the view first moves into the splitter; after that the user's
    // sizes stay.
    if (FVideo->parentWidget() != FSplit) {
      FSplit->addWidget(FVideo);
      // The board keeps three quarters.
      const int width = std::max(4, FSplit->width());
      // A 800 px splitter gives 600 and 200; the floor of 4 keeps both parts at least 1 px.
      FSplit->setSizes({width * 3 / 4, width - width * 3 / 4});
    }
    FVideo->show();
  } else {
    // The corner keeps the media's video aspect.
    FBoard->SetCornerWidget(FVideo, FClock->VideoSize());
  }
}

void TPlayerWindow::MediaFrame(const QImage& frame) { FVideo->SetFrame(frame); }

void TPlayerWindow::MediaEnded() {
  // Ignored with no lecture or no clock.
  if (!FLecture || !FClock) return;
  // Paused at the end, the last frame shown.
  Show(Duration());
  UpdatePlayState();
}

void TPlayerWindow::MediaFailed(const QString& reason) {
  // Only a failure of the media while it is the clock in use is handled.
  if (!FLecture || FClock != &FMedia) return;
  const bool playing = FMedia.IsPlaying();
  const int64_t at = FShown;
  // The own clock runs to the longer of the two, so the shown position still fits: media 90 s and
  // board 80 s give 90 s.
  const int64_t duration = std::max(FMedia.Duration(), FLecture->BoardDuration());
  // Whether it played and its duration are read before the media is closed.
  FMedia.Close();
  UseOwnClock(duration);
  FClock->SetRate(FRate);
  FClock->Seek(at);
  if (playing) FClock->Play();
  FSeek->SetDuration(Duration());
  PlaceVideo();
  SetNotice(Str(kInkoraPlayerMediaUnplayable), reason);
  // Shows the frame at the carried-over position and starts or stops the timer.
  Tick();
}

void TPlayerWindow::closeEvent(QCloseEvent* event) {
  RememberPosition();
  // Pausing keeps the clock from running on after the window closes; the volume is stored even if
  // the slider was still held.
  if (FClock) FClock->Pause();
  FTimer->stop();
  FMemory.SetVolume(FVolume->value());
  event->accept();
}

}  // namespace inkora
