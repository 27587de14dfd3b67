// The recording session: starting and stopping a lecture recording of one of
// the three contents types (sound or camera with the drawing timeline into a
// contents file, or a video of the whole screen), the questions asked on the
// way, the camera preview, and the recording clock that stamps every logged
// board action with the media's time.
//
// The session state (RecState) lives in the recording clock and changes only
// through SetRecState there; the command table greys the record, stop and
// file commands from it.
#pragma once

#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uRecordingView.h"
#include "engine/ports/uScreenRecorder.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/recording/uRecordDevices.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace inkora {

class TTimelineRecorder;
class TZoom;

// [Record] ContentsType.
enum TContentsType : int32_t { ctVideo = 0, ctAudio = 1, ctNote = 2, ctAsk = 3 };

// The clock's periods: 10 ms gives the timeline its resolution; a screen
// recording only shows the elapsed time, every 100 ms.
inline constexpr int kRecPeriodMs = 10;
inline constexpr int kScreenRecPeriodMs = 100;

// Elapsed time of ticks of 100 ms as "H:MM:SS" (hours unbounded).
QString SplitRecTime(int64_t ticks);

// Where the camera preview of size preview goes on the board form: the
// corner videoPos (0 upper left, 1 lower left, 2 upper right, 3 lower right)
// beside the docked bar at toolbarPos (1 bottom, 2 top, 3 left, 4 right,
// 5 floating). Out-of-range values count as lower right and bottom.
QPoint PreviewPlace(int videoPos, int toolbarPos, const TBoardFrame& frame, QSize preview);

// Where the elapsed-time label of width labelWidth goes in the paint box of
// width boardWidth: 10 pixels from the right edge, 43 from the top, clear of
// a bar docked at the top or the right.
QPoint RecTimePlace(int toolbarPos, int boardWidth, int labelWidth, const TBoardFrame& frame);

// What the session reaches.
struct TRecordingContext {
  TDocument& Doc;
  TRecClock& Clock;
  TSettings& Settings;
  IUserPrompts& Prompts;
  ICaptureGraph* Capture;           // none: nothing can be recorded with sound
  IScreenRecorder* ScreenRecorder;  // none: no screen recording
  const TRecordDevices& Devices;
  TTimelineRecorder& Recorder;
  TZoom& Zoom;
  // The folder whose "Audio Profiles" and "Video Profiles" hold the profiles.
  QString ProgramFolder;
};

class TRecordingSession final : public QObject {
  Q_OBJECT
 public:
  explicit TRecordingSession(const TRecordingContext& context, QObject* parent = nullptr);
  ~TRecordingSession() override;

  // The window parts a recording shows; none: no preview, no time label,
  // nothing offered after a recording.
  void SetView(IRecordingView* view) { FView = view; }
  // The local time the automatic names are made from (tests fix it).
  void SetNow(std::function<QDateTime()> now) { FNow = std::move(now); }

  // ---- the commands ----
  // Record: by [Record] ContentsType, asking for the type when it says so.
  void StartRecording();
  // Stop: finishes the recording that runs.
  void StopRecording();
  // View video: shows or hides the camera preview.
  void ToggleVideoPreview();
  // Before the board closes: a recording with timeline is stopped and kept
  // as its contents file, without asking anything.
  void AbortMediaRecording();

  // ---- the steps, each as the commands run it ----
  void AskAudioRecording();
  void AskVideoRecording();
  void StartNoteRecording();
  // RecPath for a contents file: asked for or made from the time. False
  // when the teacher cancelled or the folder cannot take it (told).
  bool ChooseContentsFile();
  void StartAudioRecording();
  void StartVideoRecording();
  void StopMediaRecording();
  void StopNoteRecording();

  // ---- the clock ----
  void StartRecClock();
  void StopRecClock();
  // One tick of the clock (its timer calls it on the interface thread).
  void OnRecTick();
  bool ClockRunning() const { return FTimer.isActive(); }
  int RecPeriod() const { return FRecPeriod; }
  int64_t RecTicks() const { return FRecTicks; }

  const QString& RecPath() const { return FRecPath; }
  // A video recording's preview window exists.
  bool PreviewExists() const { return FPreview != nullptr; }

 Q_SIGNALS:
  // The preview window came or went (the view-video button follows it).
  void PreviewChanged();

 private:
  // A file name for a recording of this suffix ("ikt", "wmv"): asked for
  // (filter) with Nameing on, else made from the time in the recording
  // folder. Empty when nothing is to be recorded.
  QString ChooseFileName(const QString& suffix, const QString& filter);
  // The stamp name of the time, advanced past any file of that name in
  // folder and past the last name given.
  QString NextStampName(const QString& folder, const QString& suffix);
  // The folder exists (made when missing) and takes files; else the teacher
  // is told and false.
  bool EnsureRecFolder(const QString& folder);
  void SetRecState(int32_t state);
  void ClosePreview();
  // Stops the graph, the clock and the preview and writes the contents
  // file; false (told) when it could not be written.
  bool FinishMediaRecording();
  // The capture graph failed while recording: keep what was recorded and tell.
  void RecordingBroke(const QString& reason);
  TModalResult Ask(const QString& text, TMsgDlgType type, uint32_t buttons);
  void Tell(const QString& text);

  TRecordingContext C;
  IRecordingView* FView = nullptr;
  std::function<QDateTime()> FNow;
  QTimer FTimer;
  QString FRecPath;
  QDateTime FLastStamp;  // the time of the last automatic name given
  int FRecPeriod = 0;
  int64_t FRecTicks = -1;
  int64_t FLastPosition = 0;  // the graph's highest position of this recording
  IPreviewOwner* FPreview = nullptr;
};

}  // namespace inkora
