// The lecture player's main window: the replayed board at the media's clock,
// the controls a person expects (play and pause, the seek bar with the note
// changes, steps back and forward, speed, volume, the time), the notes in
// the order they first show, the camera picture of a video lecture, full
// screen, and the export as a video run as a child process.
//
// The media reaches the window through the playback port. A lecture whose
// media is missing or cannot be played replays its board on a clock of its
// own, so the window follows one clock either way.
#pragma once

#include "engine/ports/uMediaPlayback.h"
#include "engine/replay/uPlayerMemory.h"

#include <QMainWindow>
#include <QMessageBox>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QSlider;
class QSplitter;
class QTimer;
class QToolButton;

namespace inkora {

class TBoardView;
class TPlayerLecture;
class TPlayerNotesList;
class TReplayClock;
class TSeekBar;
class TVideoView;

class TPlayerWindow final : public QMainWindow, public IMediaPlaybackListener {
  Q_OBJECT
 public:
  // Tells the user something; a modal message box unless a test replaces it.
  using TNotify = std::function<void(QMessageBox::Icon icon, const QString& text)>;
  // The clock of a lecture without playable media (a test gives one it
  // drives); made with the lecture's board duration in 100-ns units.
  using TClockMaker = std::function<std::unique_ptr<TReplayClock>(int64_t duration)>;

  // media and memory must outlive the window.
  TPlayerWindow(IMediaPlayback& media, TPlayerMemory& memory, QWidget* parent = nullptr);
  ~TPlayerWindow() override;

  void SetNotify(TNotify notify) { FNotify = std::move(notify); }
  void SetClockMaker(TClockMaker maker) { FClockMaker = std::move(maker); }
  // The program run for "Export as video" (the player's own path).
  void SetExportProgram(const QString& program) { FExportProgram = program; }

  // Opens a contents file and shows its board at the start, or at the
  // position remembered for it. False, after telling why, when it cannot be
  // read; what was open stays.
  bool OpenLecture(const QString& path);
  // Asks for a file and opens it; false when none was opened.
  bool OpenWithDialog();
  void CloseLecture();
  bool HasLecture() const;

  // What the window shows, for whoever checks it.
  int64_t Position() const { return FShown; }
  int64_t Duration() const;
  bool IsPlaying() const;
  // The board plays on a clock of its own (no playable media).
  bool OnOwnClock() const;
  QString TimeText() const;
  QString Notice() const;
  TBoardView* BoardView() const { return FBoard; }
  TSeekBar* SeekBar() const { return FSeek; }
  TPlayerNotesList* NotesList() const { return FNotes; }
  TVideoView* VideoView() const { return FVideo; }

  // The controls, as the keys and the menu run them.
  void TogglePlay();
  void SeekTo(int64_t position);
  void Step(int64_t delta);
  void SetRate(double rate);
  void SetVolume(int volume);
  void SetFullScreen(bool on);
  void SetVideoPlace(TVideoPlace place);
  // Reads the clock and shows its frame (the timer does it while playing).
  void Tick();

  // IMediaPlaybackListener
  void MediaFrame(const QImage& frame) override;
  void MediaEnded() override;
  void MediaFailed(const QString& reason) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void Show(int64_t position);
  void UpdatePlayState();
  void RememberPosition();
  void PlaceVideo();
  // Continues on the window's own clock from the position shown.
  void UseOwnClock(int64_t duration);
  void SetNotice(const QString& text, const QString& details = {});

  IMediaPlayback& FMedia;
  TPlayerMemory& FMemory;
  IMediaPlayback* FClock = nullptr;
  std::unique_ptr<TReplayClock> FOwnClock;
  std::unique_ptr<TPlayerLecture> FLecture;
  TNotify FNotify;
  TClockMaker FClockMaker;
  QString FExportProgram;
  int64_t FShown = 0;
  bool FNotesListed = false;
  bool FScrubbing = false;
  double FRate = 1.0;

  TBoardView* FBoard = nullptr;
  TVideoView* FVideo = nullptr;
  QSplitter* FSplit = nullptr;
  TSeekBar* FSeek = nullptr;
  TPlayerNotesList* FNotes = nullptr;
  QDockWidget* FNotesDock = nullptr;
  QToolButton* FPlayButton = nullptr;
  QLabel* FTime = nullptr;
  QComboBox* FSpeed = nullptr;
  QSlider* FVolume = nullptr;
  QLabel* FNotice = nullptr;
  QWidget* FControls = nullptr;
  QTimer* FTimer = nullptr;
  QAction* FPlayAction = nullptr;
  QAction* FFullScreenAction = nullptr;
  QAction* FExportAction = nullptr;
  QAction* FVideoCorner = nullptr;
  QAction* FVideoBeside = nullptr;
  QActionGroup* FSpeedGroup = nullptr;
  bool FFullScreen = false;
  Qt::WindowStates FStateBeforeFullScreen;
  QRect FGeometryBeforeFullScreen;
};

}  // namespace inkora
