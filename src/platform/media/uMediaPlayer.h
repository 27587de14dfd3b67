// Media playback on GStreamer: a playbin with scaletempo as its audio filter
// (another speed keeps the pitch), the picture into an appsink as RGB frames,
// speed changes and seeks as seek events.
//
// The pipeline streams on GStreamer's threads. Its bus messages are taken as
// they are posted; the end of the media and the first error, and the newest
// video frame, go to the user-interface thread through the event loop and
// reach the listener there. Every wait on the pipeline is bounded.
#pragma once

#include "engine/ports/uMediaPlayback.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace inkora {

struct TMediaPlayerOptions {
  // A GStreamer description of the sound output ("fakesink sync=true" plays
  // at the media's pace without a sound server); empty: the machine's
  // default output.
  QString AudioSink;
  // Bound of a wait for the pipeline to open, preroll after a seek or stop.
  std::chrono::milliseconds Timeout{10000};
};

class TMediaPlayer final : public IMediaPlayback {
 public:
  explicit TMediaPlayer(TMediaPlayerOptions options = {});
  ~TMediaPlayer() override;
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  void SetListener(IMediaPlaybackListener* listener) override { FListener = listener; }

  bool Open(const QString& path, QString* error) override;
  void Close() override;
  bool IsOpen() const override { return FRun != nullptr; }

  void Play() override;
  void Pause() override;
  bool IsPlaying() const override { return FPlaying; }
  bool AtEnd() const override { return FAtEnd; }

  bool Seek(int64_t position) override;

  void SetRate(double rate) override;
  double Rate() const override { return FRate; }

  void SetVolume(int volume) override;
  int Volume() const override { return FVolume; }

  int64_t Position() override;
  int64_t Duration() const override { return FDuration; }

  bool HasVideo() const override { return FHasVideo; }
  QSize VideoSize() const override { return FVideoSize; }

  // What one opened file shares with the streaming threads.
  struct TRun;
  // The queued deliveries, run on the user-interface thread; a run that was
  // closed meanwhile is ignored.
  void DeliverFrame(const std::weak_ptr<TRun>& run);
  void DeliverEnd(const std::weak_ptr<TRun>& run, int generation);
  void DeliverError(const std::weak_ptr<TRun>& run);

 private:
  bool SeekTo(int64_t position);
  bool WaitSettled();

  TMediaPlayerOptions FOptions;
  IMediaPlaybackListener* FListener = nullptr;
  bool FPlaying = false;
  bool FAtEnd = false;
  double FRate = 1.0;
  int FVolume = 100;
  int64_t FDuration = 0;
  int64_t FLastPosition = 0;
  bool FHasVideo = false;
  QSize FVideoSize;
  std::shared_ptr<TRun> FRun;
  // Receives the queued deliveries on the user-interface thread; destroyed
  // first, so nothing is delivered into a half-destroyed player.
  std::unique_ptr<QObject> FContext;
};

}  // namespace inkora
