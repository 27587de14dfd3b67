/*
 * Runs a lecture recording from the Record command to the saved file. StartRecording picks the
 * kind from the settings or a dialog. The Ask steps check devices and confirmation and choose the
 * file name, the Start steps set up the capture graph or screen recorder and the clock, and the
 * Stop steps end the capture and write or open the result. The state lives in the shared recording
 * clock and changes through SetRecState; the timer-driven OnRecTick reads it to turn the graph's
 * position into the time stamped on logged board actions. FRecPath, set when a name is chosen, is
 * what the stop paths write to or open.
 */
#include "engine/recording/uRecordingSession.h"

#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/recording/uTimelineRecorder.h"
#include "engine/zoom/uZoom.h"
#include "formats/uTimelineStorage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace inkora {

QString SplitRecTime(int64_t ticks) {
  // Ticks are 100 ms each, so dividing by ten gives whole seconds, and negative counts show as
  // 0:00:00. For example, 37230 ticks make 3723 s, shown as "1:02:03".
  const int64_t s = std::max<int64_t>(ticks, 0) / 10;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QPoint PreviewPlace(int videoPos, int toolbarPos, const TBoardFrame& frame, QSize preview) {
  const int W = frame.Board.width(), H = frame.Board.height(), w = preview.width(), h = preview.height();
  const int T = frame.T, L = frame.L;
  // Out-of-range videoPos values count as both right and lower, which is the lower right corner.
  const bool right = videoPos == 2 || videoPos == 3 || videoPos < 0 || videoPos > 3;
  const bool lower = videoPos == 1 || videoPos == 3 || videoPos < 0 || videoPos > 3;
  // The corner of the board, kept clear of the docked bar on its side.
  int x = right ? W - w : 0;
  int y = lower ? H - h : 0;
  // Only a bar on the preview's side moves it. A top bar (2) pushes an upper preview down by T, a
  // left bar (3) pushes a left one right by L, and a right bar (4) pulls a right one left by L. A
  // floating bar (5) moves nothing, and any other value is a bottom bar that lifts a lower preview
  // by T. For example, board 800×600, preview 160×120, corner 3 and a bottom bar with T 40 give
  // (640, 440).
  switch (toolbarPos) {
    case 2:
      if (!lower) y += T;
      break;
    case 3:
      if (!right) x += L;
      break;
    case 4:
      if (right) x -= L;
      break;
    case 5: break;
    default:  // bottom
      if (lower) y -= T;
      break;
  }
  return {x, y};
}

QPoint RecTimePlace(int toolbarPos, int boardWidth, int labelWidth, const TBoardFrame& frame) {
  // For example, board 800 and label 90 give x 700, y 43. A top bar with T 40 makes y 83, and a
  // right bar with L 50 makes x 650.
  int x = boardWidth - labelWidth - 10;
  int y = 43;
  if (toolbarPos == 2) y += frame.T;
  if (toolbarPos == 4) x -= frame.L;
  return {x, y};
}

TRecordingSession::TRecordingSession(const TRecordingContext& context, QObject* parent)
    : QObject(parent), C(context), FNow([] { return QDateTime::currentDateTime(); }) {
  // The clock runs on the interface thread: every tick, RecClock update and
  // label update happens where the board's actions are logged.
  FTimer.setTimerType(Qt::PreciseTimer);
  // OnRecTick runs only while StartRecClock has started FTimer, and its interval is the period
  // chosen there.
  connect(&FTimer, &QTimer::timeout, this, &TRecordingSession::OnRecTick);
}

TRecordingSession::~TRecordingSession() { FTimer.stop(); }

TModalResult TRecordingSession::Ask(const QString& text, TMsgDlgType type, uint32_t buttons) {
  return C.Prompts.BoardMessageDlg(text, type, buttons);
}

void TRecordingSession::Tell(const QString& text) { Ask(text, TMsgDlgType::Information, mbOK); }

void TRecordingSession::SetRecState(int32_t state) { C.Clock.SetRecState(state); }

// ---- the commands ----

void TRecordingSession::StartRecording() {
  const int32_t state = C.Clock.RecState();
  // A second Record while one runs does nothing, so a running capture or screen encoding is never
  // started over.
  if (state == rsRecording || state == rsScreenRecording) return;
  // ctVideo, ctAudio and ctNote go straight to their step; ctAsk and any other value fall through
  // to the type dialog.
  switch (C.Settings.ContentsType) {
    case ctVideo: AskVideoRecording(); return;
    case ctAudio: AskAudioRecording(); return;
    case ctNote: StartNoteRecording(); return;
    default: break;
  }
  // Asked every time: without a microphone nothing can be chosen, without a
  // camera no video.
  const bool audio = !C.Devices.AudioDevices().isEmpty();
  // Every offer needs a microphone, and video needs a camera too. For example, a microphone
  // without a camera offers audio and screen only.
  const TRecTypeOffer offer{.Audio = audio, .Video = audio && !C.Devices.VideoDevices().isEmpty(), .Screen = audio};
  // Each dialog in this file is wrapped in LowerToolWindows before it and RaiseToolWindows after
  // it.
  C.Prompts.LowerToolWindows();
  const int choice = C.Prompts.SelRecTypeDialog(offer);
  C.Prompts.RaiseToolWindows();
  // The dialog's 1, 2 and 3 are audio, video and screen; any other result starts nothing.
  switch (choice) {
    case 1: AskAudioRecording(); break;
    case 2: AskVideoRecording(); break;
    case 3: StartNoteRecording(); break;
    default: break;
  }
}

void TRecordingSession::StopRecording() {
  // rsRecording is a sound or camera recording with a timeline, and rsScreenRecording is a screen
  // video; in any other state Stop does nothing.
  switch (C.Clock.RecState()) {
    case rsRecording: StopMediaRecording(); break;
    case rsScreenRecording: StopNoteRecording(); break;
    default: break;
  }
}

void TRecordingSession::ToggleVideoPreview() {
  // Only a video recording sets FPreview, so during audio or screen recordings this does nothing.
  if (FPreview && FView) FView->SetPreviewVisible(!FView->PreviewVisible());
}

// The lecture recorded so far is the teacher's work: closing the board
// keeps it as its contents file rather than dropping it.
void TRecordingSession::AbortMediaRecording() {
  // Only a sound or camera recording is kept here; a screen recording is left untouched.
  if (C.Clock.RecState() != rsRecording) return;
  if (FRecPath.isEmpty()) {
    // Nothing was started here: nothing to keep.
    StopRecClock();
    ClosePreview();
    return;
  }
  // Stops everything and writes the timeline to FRecPath, telling the teacher only when that
  // fails; unlike StopMediaRecording, no playback is offered.
  FinishMediaRecording();
}

// ---- asking ----

void TRecordingSession::AskAudioRecording() {
  // Without a microphone the teacher is told and nothing starts; the answer to the yes/no message
  // is not used.
  if (C.Devices.AudioDevices().isEmpty()) {
    Ask(Str(kMsgNoAudioDevice), TMsgDlgType::Information, mbYes | mbNo);
    return;
  }
  // With ConfirmRecord off, no question is asked; with it on, any answer but Yes ends here.
  if (C.Settings.ConfirmRecord &&
      Ask(Str(kMsgStartAudioRecording), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
    return;
  // FRecPath changes only when a name comes back, so a cancelled choice leaves the earlier path in
  // place.
  if (!ChooseContentsFile()) return;
  StartAudioRecording();
}

void TRecordingSession::AskVideoRecording() {
  if (C.Devices.AudioDevices().isEmpty()) {
    Ask(Str(kMsgNoAudioDevice), TMsgDlgType::Information, mbYes | mbNo);
    return;
  }
  // A camera recording needs both a microphone and a camera, checked in that order.
  if (C.Devices.VideoDevices().isEmpty()) {
    Ask(Str(kMsgNoVideoDevice), TMsgDlgType::Information, mbYes | mbNo);
    return;
  }
  if (C.Settings.ConfirmRecord &&
      Ask(Str(kMsgStartVideoRecording), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
    return;
  if (!ChooseContentsFile()) return;
  StartVideoRecording();
}

bool TRecordingSession::ChooseContentsFile() {
  // The filter is the translated label and its pattern joined by a bar, the form SaveFileDialog
  // receives.
  const QString name = ChooseFileName(QStringLiteral("ikt"), Str(kInkoraContentsFileFilter) + "|*.ikt");
  if (name.isEmpty()) return false;
  FRecPath = name;
  return true;
}

bool TRecordingSession::EnsureRecFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.exists()) {
    std::error_code ec;
    // A failure shows either as a false return or through ec; an empty folder name counts as not
    // made without trying.
    const bool made = !folder.isEmpty() && std::filesystem::create_directories(folder.toStdString(), ec) && !ec;
    if (!made) {
      // The system's reason is added when there is one; otherwise the message gets an empty second
      // argument.
      const QString reason = ec ? QString::fromLocal8Bit(ec.message().c_str()) : QString();
      Tell(Str(kInkoraRecFolderNotCreated).arg(QDir::toNativeSeparators(folder), reason));
      return false;
    }
    return true;
  }
  // A file of that name, or a folder without write access, cannot take the recording.
  if (!info.isDir() || !info.isWritable()) {
    Tell(Str(kInkoraRecFolderNotWritable).arg(QDir::toNativeSeparators(folder)));
    return false;
  }
  return true;
}

// Two recordings started within the same millisecond, or a file already
// there under the time's name, move the stamp on by a millisecond: an
// automatic name never replaces a recording.
QString TRecordingSession::NextStampName(const QString& folder, const QString& suffix) {
  // FNow can be fixed through SetNow, so tests can give the same time twice and see the step.
  QDateTime at = FNow();
  // Never the last name given again, even when the clock was set back.
  if (FLastStamp.isValid() && at <= FLastStamp) at = FLastStamp.addMSecs(1);
  const QDir dir(folder);
  while (QFileInfo::exists(dir.filePath(StampName(at) + '.' + suffix))) at = at.addMSecs(1);
  // The time kept is the one actually used, so the next call starts after it.
  FLastStamp = at;
  return dir.filePath(StampName(at) + '.' + suffix);
}

QString TRecordingSession::ChooseFileName(const QString& suffix, const QString& filter) {
  const QString folder = C.Settings.RecFolder;
  // With Nameing off nothing is asked: the folder is made or checked, then a time-based name is
  // returned.
  if (!C.Settings.Nameing) return EnsureRecFolder(folder) ? NextStampName(folder, suffix) : QString();

  C.Prompts.LowerToolWindows();
  QString name = C.Prompts.SaveFileDialog({.Title = {}, .Folder = folder, .Filter = filter, .FileName = {}});
  C.Prompts.RaiseToolWindows();
  if (name.isEmpty()) return {};
  // A missing or different suffix gets ours appended: "lecture" becomes "lecture.ikt" and
  // "lecture.txt" becomes "lecture.txt.ikt", while "lecture.IKT" is kept.
  if (QFileInfo(name).suffix().compare(suffix, Qt::CaseInsensitive) != 0) name += '.' + suffix;
  // The overwrite question comes after the suffix is added, so it asks about the file that would
  // really be written.
  if (QFileInfo::exists(name) &&
      Ask(Str(kMsgOverwrite), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
    return {};
  // A chosen folder must take the file too, or the lecture is lost at its end.
  return EnsureRecFolder(QFileInfo(name).absolutePath()) ? name : QString();
}

// ---- starting ----

void TRecordingSession::StartAudioRecording() {
  // The timeline begins before the graph, so its start objects are logged at time 0 even if the
  // graph then fails.
  C.Recorder.BeginTimeline(mkAudio);
  C.Recorder.AppendStartObjects();
  QString error;
  // A negative stored device index selects the first device.
  bool ok = C.Capture && C.Capture->SelectAudioDevice(std::max(0, C.Settings.AudioDevice));
  if (ok) {
    // No preview owner is set, so an audio recording shows no camera window.
    C.Capture->SetPreviewOwner(nullptr);
    C.Capture->SetMode(cmAudioOnly);
    C.Capture->SetProfilePath(ProfilePath(C.ProgramFolder, kAudioProfileFolder, C.Settings.AudioProfile));
    // The media goes into the document's work folder under its member name, the same file
    // WriteContents later opens to measure its duration.
    C.Capture->SetOutputFile(C.Doc.WorkFolder() + ContentsMediaMember(mkAudio));
    ok = C.Capture->Start(&error);
  }
  if (ok) {
    // The clock starts before the state is set, so StartRecClock sees no screen recording and
    // picks the 10 ms period.
    StartRecClock();
    SetRecState(rsRecording);
    return;
  }
  // On failure the capture error, if any, follows the message on its own line, and the state
  // returns to stopped.
  QString text = Str(kMsgCannotStartRecording);
  if (!error.isEmpty()) text += "\n" + error;
  Tell(text);
  StopRecClock();
  SetRecState(rsStopped);
}

void TRecordingSession::StartVideoRecording() {
  C.Recorder.BeginTimeline(mkVideo);
  C.Recorder.AppendStartObjects();
  QString error;
  bool started = false;
  // Each failing step returns false into one shared clean-up below the lambda; started records
  // whether the graph was started.
  const auto run = [&]() -> bool {
    if (!C.Capture || !C.Capture->SelectVideoDevice(std::max(0, C.Settings.VideoDevice))) return false;
    C.Capture->ListInputs();
    const QString profile = ProfilePath(C.ProgramFolder, kVideoProfileFolder, C.Settings.VideoProfile);
    // The profile's frame size sets both the timeline's video size and the preview's size.
    const TProfileFrame frame = C.Capture->ReadProfileFrameSize(profile);
    const QSize size(frame.Width, frame.Height);
    C.Recorder.SetVideoSize(size);
    // The preview shows the camera filling its window, at the recorded size.
    FPreview = FView ? FView->CreatePreview(size) : nullptr;
    // Sent even when no view made a preview, so the view-video button follows either way.
    Q_EMIT PreviewChanged();
    C.Capture->SetPreviewOwner(FPreview);
    C.Capture->SetKeepAspect(false);
    if (!C.Capture->SelectAudioDevice(std::max(0, C.Settings.AudioDevice))) return false;
    C.Capture->SetProfilePath(profile);
    C.Capture->SetOutputFile(C.Doc.WorkFolder() + ContentsMediaMember(mkVideo));
    C.Capture->SetDVSize(0);
    C.Capture->SetMode(cmVideoWithSound);
    // The input is routed only on devices with a crossbar, and a negative setting selects input 0.
    if (C.Capture->HasCrossbar()) C.Capture->RouteInput(std::max(0, C.Settings.InputType));
    if (!C.Capture->Start(&error)) return false;
    started = true;
    // As with audio, the clock starts before rsRecording is set, which gives it the 10 ms period.
    StartRecClock();
    if (FView && FPreview) {
      const TBoardFrame board = FView->Frame();
      // Placed by the settings' corner and by where the bar is docked at this moment.
      FView->PlacePreview(PreviewPlace(C.Settings.VideoPos, board.ToolbarPos, board, size));
      FView->SetPreviewVisible(true);
    }
    SetRecState(rsRecording);
    return true;
  };
  if (run()) return;
  QString text = Str(kMsgVideoDeviceProblem);
  if (!error.isEmpty()) text += "\n" + error;
  Tell(text);
  // A start that failed half-way leaves nothing running behind the message.
  if (started) C.Capture->Stop();
  StopRecClock();
  ClosePreview();
  SetRecState(rsStopped);
}

void TRecordingSession::StartNoteRecording() {
  IScreenRecorder* recorder = C.ScreenRecorder;
  if (C.Devices.AudioDevices().isEmpty()) {
    Ask(Str(kMsgNoAudioDevice), TMsgDlgType::Information, mbYes | mbNo);
    return;
  }
  // Without a view one monitor is assumed, so both monitor checks pass.
  const int monitors = FView ? FView->MonitorCount() : 1;
  // Dual mode and an expanded desktop each get their own message; only a single monitor records
  // the screen.
  if (monitors > 1 && C.Settings.UseDual) {
    Tell(Str(kMsgDualModeRecording));
    return;
  }
  if (monitors > 1) {
    Tell(Str(kMsgExpandedDisplay));
    return;
  }
  if (C.Settings.ConfirmRecord &&
      Ask(Str(kMsgRecordPresentation), TMsgDlgType::Confirmation, mbYes | mbNo) != TModalResult::Yes)
    return;
  // A missing encoder is reported before the loaded check, so its own message wins over the
  // general one.
  if (recorder && !recorder->EncoderInstalled()) {
    Tell(Str(kMsgInstallScreenEncoder));
    return;
  }
  // Without the recorder nothing can start; the teacher is told so rather
  // than left wondering why the button did nothing.
  if (!recorder || !recorder->Loaded()) {
    Tell(Str(kMsgUnableToRecord));
    return;
  }
  const QString name = ChooseFileName(QStringLiteral("wmv"), Str(kInkoraScreenVideoFilter) + "|*.wmv");
  if (name.isEmpty()) return;
  // FRecPath changes only once the encoder has started, so a failed start keeps the earlier path.
  if (recorder->StartEnc(name)) {
    FRecPath = name;
    // Here the state is set before the clock starts, so StartRecClock picks the 100 ms period that
    // the elapsed-time display counts in.
    SetRecState(rsScreenRecording);
    StartRecClock();
    return;
  }
  QString text = Str(kMsgUnableToRecord);
  if (!recorder->LastError().isEmpty()) text += "\n" + recorder->LastError();
  Tell(text);
  StopRecClock();
  SetRecState(rsStopped);
}

// ---- stopping ----

void TRecordingSession::ClosePreview() {
  // The graph's preview owner is cleared even when no preview exists; the signal is sent only when
  // one was actually closed.
  if (C.Capture) C.Capture->SetPreviewOwner(nullptr);
  if (!FPreview) return;
  FPreview = nullptr;
  if (FView) FView->ClosePreview();
  Q_EMIT PreviewChanged();
}

bool TRecordingSession::FinishMediaRecording() {
  StopRecClock();
  if (C.Capture) C.Capture->Stop();
  ClosePreview();
  // Still recording: the return to 100 % is the timeline's last event.
  if (C.Zoom.Zoomed()) C.Zoom.ZoomTo100();
  // rsStopped is set before the write, which runs between BeginWait and EndWait.
  SetRecState(rsStopped);
  C.Prompts.BeginWait();
  const TArchiveResult written = C.Recorder.WriteContents(FRecPath);
  C.Prompts.EndWait();
  // On failure the path and the writer's message are shown, and the false result stops the callers
  // from offering playback or telling of a break.
  if (!written.Ok) Tell(Str(kInkoraRecordingNotSaved).arg(QDir::toNativeSeparators(FRecPath), written.Message));
  return written.Ok;
}

void TRecordingSession::StopMediaRecording() {
  // Playback is offered only when the contents file was written and a view reports the player
  // installed.
  if (!FinishMediaRecording()) return;
  C.Prompts.LowerToolWindows();
  if (FView && FView->ContentsPlayerInstalled() &&
      Ask(Str(kMsgWantToPlay), TMsgDlgType::Confirmation, mbYes | mbNo) == TModalResult::Yes)
    FView->PlayContents(FRecPath);
  C.Prompts.RaiseToolWindows();
}

void TRecordingSession::StopNoteRecording() {
  IScreenRecorder* recorder = C.ScreenRecorder;
  // Without a loaded recorder there is nothing to end, and the state is left as it is.
  if (!recorder || !recorder->Loaded()) return;
  recorder->EndEnc();
  StopRecClock();
  SetRecState(rsStopped);
  // The screen video is opened by the desktop rather than by the contents player, and only when a
  // view exists.
  if (FView && Ask(Str(kMsgWantToPlay), TMsgDlgType::Information, mbYes | mbNo) == TModalResult::Yes)
    FView->OpenWithDesktop(FRecPath);
}

void TRecordingSession::RecordingBroke(const QString& reason) {
  // The break is reported only when the file was saved; a failed write has already shown its own
  // message.
  if (FinishMediaRecording()) Tell(Str(kInkoraRecordingBroke).arg(reason, QDir::toNativeSeparators(FRecPath)));
}

// ---- the clock ----

void TRecordingSession::StartRecClock() {
  // The period follows the state at this moment, which is why each start step orders SetRecState
  // around this call. FRecTicks begins at -1 so that the first tick counts as 0.
  FRecPeriod = C.Clock.RecState() == rsScreenRecording ? kScreenRecPeriodMs : kRecPeriodMs;
  FRecTicks = -1;
  FLastPosition = 0;
  FTimer.start(FRecPeriod);
}

void TRecordingSession::StopRecClock() {
  FTimer.stop();
  if (FView) FView->HideRecTime();
}

void TRecordingSession::OnRecTick() {
  ++FRecTicks;
  switch (C.Clock.RecState()) {
    case rsScreenRecording:
      // During a screen recording every tenth 100 ms tick is a whole second: ticks 10 and 20 show
      // 0:00:01 and 0:00:02, and tick 0 shows nothing.
      if (FRecTicks != 0 && FRecTicks % 10 == 0 && FView) FView->ShowRecTime(SplitRecTime(FRecTicks));
      break;
    // Before any recording, the logged time is held at 0.
    case rsInitial: C.Clock.SetRecClock(0); break;
    case rsRecording: {
      // Without a capture graph no position is read and no time is shown.
      if (!C.Capture) break;
      // A failed graph records nothing more: what it has is kept.
      if (const QString error = C.Capture->RunError(); !error.isEmpty()) {
        RecordingBroke(error);
        break;
      }
      // The media time never runs backwards, so neither do the logged times.
      FLastPosition = std::max(FLastPosition, C.Capture->CurrentPosition());
      // The position is scaled by 1e-7: for example, 25000000 becomes a recording clock of 2.5.
      C.Clock.SetRecClock(double(FLastPosition) * 1e-7);
      if (FView) FView->ShowRecTime(PositionText(FLastPosition));
      break;
    }
    default: break;
  }
}

}  // namespace inkora
