// A playback clock without media: a lecture whose sound or video is missing
// or cannot be played still replays its board, timed by this clock. It
// answers as a media playback does (play, pause, seek, speed, the end), so
// whoever shows the lecture follows one kind of clock either way.
#pragma once

#include "engine/ports/uMediaPlayback.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>

namespace inkora {

class TReplayClock final : public IMediaPlayback {
 public:
  // A monotonic time in 100-ns units; the elapsed time of a QElapsedTimer
  // started with the clock when none is given.
  using TNow = std::function<int64_t()>;

  // duration: the clock's end, 100-ns units.
  explicit TReplayClock(int64_t duration, TNow now = {});

  void SetListener(IMediaPlaybackListener* listener) override { FListener = listener; }

  // The clock plays no file: Open refuses, Close stops it.
  bool Open(const QString& path, QString* error) override;
  void Close() override;
  bool IsOpen() const override { return true; }

  void Play() override;
  void Pause() override;
  bool IsPlaying() const override;
  bool AtEnd() const override;

  bool Seek(int64_t position) override;

  void SetRate(double rate) override;
  double Rate() const override { return FRate; }

  // Kept for whoever asks; there is no sound.
  void SetVolume(int volume) override;
  int Volume() const override { return FVolume; }

  // Reaching the end pauses the clock there and tells the listener once.
  int64_t Position() override;
  int64_t Duration() const override { return FDuration; }

  bool HasVideo() const override { return false; }
  QSize VideoSize() const override { return {}; }

 private:
  // The position as the running clock has it, unclamped.
  int64_t Running() const;

  TNow FNow;
  QElapsedTimer FTimer;
  IMediaPlaybackListener* FListener = nullptr;
  int64_t FDuration = 0;
  // While playing: the position at FStartedAt; paused: the position.
  int64_t FBase = 0;
  int64_t FStartedAt = 0;
  bool FPlaying = false;
  bool FAtEnd = false;
  double FRate = 1.0;
  int FVolume = 100;
};

}  // namespace inkora
