// The capture graph on GStreamer: lists and binds the capture devices,
// switches a camera's inputs, records sound into a Windows Media audio file
// or camera and sound into a Windows Media video file, shows the camera's
// frames in a preview owner, reports the position of the recording and
// measures finished files.
//
// The graph streams on GStreamer's threads. Its messages are taken as they
// are posted (nothing piles up during a long recording): the first error is
// kept for RunError and ends the start's wait at once. Stop still finishes
// the file after an error, unless the muxer or the file writer itself failed.
// Preview frames go to the user-interface thread through the event loop, the
// newest only.
#pragma once

#include "engine/ports/uCaptureGraph.h"
#include "platform/media/uCaptureDevices.h"
#include "platform/media/uProfile.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

typedef struct _GstElement GstElement;

namespace inkora {

class TVideoCap final : public ICaptureGraph {
 public:
  explicit TVideoCap(ICaptureDevices& devices);
  ~TVideoCap() override;
  TVideoCap(const TVideoCap&) = delete;
  TVideoCap& operator=(const TVideoCap&) = delete;

  QStringList ListDevices(TCaptureCategory category) override;
  bool SelectAudioDevice(int index) override;
  bool SelectVideoDevice(int index) override;
  int AudioIndex() const override { return FAudioIndex; }
  int VideoIndex() const override { return FVideoIndex; }
  QString AudioName() const override { return FAudioName; }
  QString VideoName() const override { return FVideoName; }
  bool IsDV() const override { return FIsDV; }

  bool ListInputs() override;
  void RouteInput(int index) override;
  bool HasCrossbar() const override { return FHasCrossbar; }
  QStringList InputNames() const override { return FInputNames; }
  int RoutedInput() const override { return FRoutedInput; }

  TProfileFrame ReadProfileFrameSize(const QString& file) override;

  void SetOutputFile(const QString& path) override { FOutputFile = path; }
  void SetPreviewOwner(IPreviewOwner* owner) override { FPreviewOwner = owner; }
  void SetMode(TCaptureMode mode) override { FMode = mode; }
  void SetProfilePath(const QString& path) override { FProfilePath = path; }
  void SetKeepAspect(bool keep) override { FKeepAspect = keep; }
  void SetDVSize(int size) override { FDVSize = size; }
  bool Start(QString* error) override;
  void Stop() override;
  QString RunError() override;
  int64_t CurrentPosition() override;
  TGraphState GraphState() const override { return FGraphState; }
  QSize NativeSize() const override { return FNativeSize; }

  bool OpenFile(const QString& path) override;
  int64_t Duration() const override { return FDuration; }

  bool HasMediaEncoder() override;

  // What the running (or last) video recording did with the camera's frames.
  struct TFrameStats {
    int64_t Captured = 0;  // frames that came from the camera
    int64_t Encoded = 0;   // frames that reached the file
    int64_t Dropped = 0;   // frames left out to keep the profile's frame rate
  };
  TFrameStats FrameStats() const;

  // Bounds of the waits (the defaults suit a real machine).
  void SetTimeouts(std::chrono::milliseconds start, std::chrono::milliseconds finish) {
    FStartTimeout = start;
    FFinishTimeout = finish;
  }

  // What one run of the graph shares with the streaming threads.
  struct TRun;

 private:
  bool Build(TRun& run, QString* error);
  bool BuildAudio(TRun& run, QString* error);
  bool BuildVideo(TRun& run, QString* error);
  bool AddSource(TRun& run, TCaptureCategory category, int index, const char* linkTo, QString* error);
  void ReleaseGraph();
  void DeliverFrame();
  const TCaptureDevice* Device(TCaptureCategory category, int index);

  ICaptureDevices& FDevices;
  QList<TCaptureDevice> FAudioList, FVideoList;
  bool FAudioListed = false, FVideoListed = false;

  int FAudioIndex = -1, FVideoIndex = -1;
  QString FAudioName, FVideoName;
  QString FVideoPath;
  bool FIsDV = false;
  bool FHasCrossbar = false;
  QStringList FInputNames;
  int FRoutedInput = -1;

  QString FOutputFile, FProfilePath;
  IPreviewOwner* FPreviewOwner = nullptr;
  TCaptureMode FMode = cmAudioOnly;
  bool FKeepAspect = false;
  int FDVSize = 0;
  TGraphState FGraphState = gsNotOpened;
  int64_t FDuration = 0;
  int64_t FLastPosition = 0;
  QSize FNativeSize;
  std::chrono::milliseconds FStartTimeout{10000}, FFinishTimeout{10000};

  std::shared_ptr<TRun> FRun;
  TFrameStats FLastStats;
  // Receives the preview frames on the user-interface thread; goes first, so
  // no frame is delivered into a half-destroyed controller.
  std::unique_ptr<QObject> FContext;
};

}  // namespace inkora
