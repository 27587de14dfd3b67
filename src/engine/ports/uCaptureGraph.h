// Sound and camera capture as the engine reaches it: the capture devices of
// the machine, a camera's video inputs, the frame size of an encoding
// profile, a recording into a Windows Media file with a live camera preview,
// the position of the running recording and the duration of a finished file.
// The platform layer implements it with the machine's media framework; tests
// with a fake.
//
// Every call is made from the user-interface thread and returns within a
// bounded time; a failure of the media framework is reported through the
// results below, never by waiting for ever.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>

namespace inkora {

enum class TCaptureCategory { Audio, Video };

// What Start records.
enum TCaptureMode : uint8_t { cmAudioOnly = 1, cmVideoWithSound = 3 };

// The state of the graph of the last Start or OpenFile.
enum TGraphState : uint8_t { gsNotOpened = 0, gsRunning = 1, gsOpened = 3, gsStopped = 4 };

// Frame size (pixels) and frame duration (100-ns units) of the video stream of
// an encoding profile; all 0 when the profile has none or cannot be read.
struct TProfileFrame {
  int Width = 0;
  int Height = 0;
  int64_t FrameDuration = 0;
};

// The window the camera preview is shown in. The graph hands it every frame
// on the user-interface thread, with the rectangle of the owner to draw the
// frame into.
class IPreviewOwner {
 public:
  virtual ~IPreviewOwner() = default;
  // The owner's size: the frame covers it, or fits into it keeping its aspect.
  virtual QSize OwnerSize() const = 0;
  virtual void ShowPreviewFrame(const QImage& frame, const QRect& target) = 0;
  // The recording ended: the owner shows no frame any more.
  virtual void ClearPreview() {}
};

// Where a preview frame of native size goes in an owner of size owner: all of
// the owner, or with keepAspect the largest centred rectangle of the frame's
// aspect that fits.
inline QRect PreviewTarget(QSize owner, QSize native, bool keepAspect) {
  if (!keepAspect || native.width() <= 0 || native.height() <= 0) return QRect(QPoint(0, 0), owner);
  const double s = std::min(double(owner.width()) / native.width(), double(owner.height()) / native.height());
  const int w = int(std::lround(native.width() * s));
  const int h = int(std::lround(native.height() * s));
  return QRect((owner.width() - w) / 2, (owner.height() - h) / 2, w, h);
}

// A position in 100-ns units as the recording clock shows it: hours (modulo
// 24), minutes and seconds, "0:05:09".
inline QString PositionText(int64_t position) {
  const int64_t ms = position / 10000;
  const int64_t s = ms / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg((s / 3600) % 24)
      .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

class ICaptureGraph {
 public:
  virtual ~ICaptureGraph() = default;

  // ---- devices ----
  // Friendly names of the capture devices of a category, in the order the
  // machine enumerates them (the index is what the settings store). Empty
  // when there are none or no sound server answers.
  virtual QStringList ListDevices(TCaptureCategory category) = 0;
  // Binds the index-th device of its category; false (and the former choice
  // kept) when there is no such device.
  virtual bool SelectAudioDevice(int index) = 0;
  virtual bool SelectVideoDevice(int index) = 0;
  virtual int AudioIndex() const = 0;
  virtual int VideoIndex() const = 0;
  virtual QString AudioName() const = 0;
  virtual QString VideoName() const = 0;
  virtual bool IsDV() const = 0;

  // ---- the camera's video inputs ----
  // Reads the inputs of the selected camera; true when it has inputs to
  // choose from. Fills InputNames and RoutedInput.
  virtual bool ListInputs() = 0;
  virtual void RouteInput(int index) = 0;
  virtual bool HasCrossbar() const = 0;
  virtual QStringList InputNames() const = 0;
  virtual int RoutedInput() const = 0;

  // ---- profiles ----
  virtual TProfileFrame ReadProfileFrameSize(const QString& file) = 0;

  // ---- recording ----
  virtual void SetOutputFile(const QString& path) = 0;
  // nullptr: no preview.
  virtual void SetPreviewOwner(IPreviewOwner* owner) = 0;
  virtual void SetMode(TCaptureMode mode) = 0;
  virtual void SetProfilePath(const QString& path) = 0;
  virtual void SetKeepAspect(bool keep) = 0;
  virtual void SetDVSize(int size) = 0;
  // Builds the graph for the mode and runs it. False, with the reason in
  // error and the state unchanged, when it cannot run.
  virtual bool Start(QString* error) = 0;
  // Finishes the file and stops; a file that received nothing is removed.
  virtual void Stop() = 0;
  // The first failure of the running graph since Start (empty when none):
  // the recording cannot go on.
  virtual QString RunError() = 0;
  // The position of the running graph in 100-ns units; 0 when nothing runs.
  // It never goes backwards within one run.
  virtual int64_t CurrentPosition() = 0;
  QString PositionText() { return inkora::PositionText(CurrentPosition()); }
  virtual TGraphState GraphState() const = 0;
  // Native size of the previewed video; empty before the first frame.
  virtual QSize NativeSize() const = 0;

  // ---- finished files ----
  // Measures a media file: gsOpened with Duration set, or gsNotOpened and
  // Duration 0 when it cannot be read.
  virtual bool OpenFile(const QString& path) = 0;
  virtual int64_t Duration() const = 0;

  // The components a recording needs are installed.
  virtual bool HasMediaEncoder() = 0;
};

}  // namespace inkora
