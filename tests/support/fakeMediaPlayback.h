// A media playback that plays nothing: it opens what the test allows, keeps
// the state it is told (playing, position, speed, volume), and its position
// moves only when the test sets it.
#pragma once

#include "engine/ports/uMediaPlayback.h"

#include <QFileInfo>

#include <algorithm>

namespace inkora::test {

class TFakeMediaPlayback final : public IMediaPlayback {
 public:
  // What the next Open does: a file that exists opens with this duration
  // unless OpenWorks is false.
  bool OpenWorks = true;
  QString OpenError = QStringLiteral("no decoder for this stream");
  int64_t MediaDuration = 0;
  bool Video = false;
  QSize Size;

  QString OpenedPath;
  int Seeks = 0;
  IMediaPlaybackListener* Listener = nullptr;

  void SetListener(IMediaPlaybackListener* listener) override { Listener = listener; }
  bool Open(const QString& path, QString* error) override {
    Close();
    if (!OpenWorks || !QFileInfo(path).isFile()) {
      if (error) *error = OpenError;
      return false;
    }
    OpenedPath = path;
    FOpen = true;
    return true;
  }
  void Close() override {
    FOpen = false;
    FPlaying = false;
    FPosition = 0;
    OpenedPath.clear();
  }
  bool IsOpen() const override { return FOpen; }
  void Play() override {
    if (!FOpen) return;
    if (FAtEnd) FPosition = 0;
    FAtEnd = false;
    FPlaying = true;
  }
  void Pause() override { FPlaying = false; }
  bool IsPlaying() const override { return FPlaying; }
  bool AtEnd() const override { return FAtEnd; }
  bool Seek(int64_t position) override {
    if (!FOpen) return false;
    ++Seeks;
    FPosition = std::clamp<int64_t>(position, 0, MediaDuration);
    FAtEnd = false;
    return true;
  }
  void SetRate(double rate) override { FRate = std::clamp(rate, kMinRate, kMaxRate); }
  double Rate() const override { return FRate; }
  void SetVolume(int volume) override { FVolume = std::clamp(volume, 0, 100); }
  int Volume() const override { return FVolume; }
  int64_t Position() override { return FPosition; }
  int64_t Duration() const override { return FOpen ? MediaDuration : 0; }
  bool HasVideo() const override { return FOpen && Video; }
  QSize VideoSize() const override { return FOpen ? Size : QSize(); }

  // The media played on to position (as the pipeline's clock would).
  void PlayTo(int64_t position) { FPosition = std::clamp<int64_t>(position, 0, MediaDuration); }
  // The media reached its end: paused there, the listener told.
  void End() {
    FPosition = MediaDuration;
    FPlaying = false;
    FAtEnd = true;
    if (Listener) Listener->MediaEnded();
  }

 private:
  bool FOpen = false;
  bool FPlaying = false;
  bool FAtEnd = false;
  int64_t FPosition = 0;
  double FRate = 1.0;
  int FVolume = 100;
};

}  // namespace inkora::test
