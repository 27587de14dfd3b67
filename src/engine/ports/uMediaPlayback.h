// Playing a recorded lecture's media as the engine reaches it: a Windows
// Media sound file, or a camera video with sound, opened, played, paused,
// sought to a media time, played faster or slower at the same pitch, at a
// volume. The position is the media's clock that the replay follows.
// The platform layer implements it with the machine's media framework; tests
// with a fake.
//
// Every call is made from the user-interface thread and returns within a
// bounded time. What happens while playing (a new video frame, the end of the
// media, a failure) reaches the listener on the user-interface thread.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace inkora {

// Receives what happens while the media plays, on the user-interface thread.
class IMediaPlaybackListener {
 public:
  virtual ~IMediaPlaybackListener() = default;
  // The newest video frame (a video only); frames not taken in time are
  // skipped, never queued.
  virtual void MediaFrame(const QImage& frame) { (void)frame; }
  // The media played to its end; the playback is paused there.
  virtual void MediaEnded() {}
  // The media cannot go on playing; the reason is a sentence for the log or a
  // message box's detail.
  virtual void MediaFailed(const QString& reason) { (void)reason; }
};

class IMediaPlayback {
 public:
  static constexpr double kMinRate = 0.5;
  static constexpr double kMaxRate = 2.0;

  virtual ~IMediaPlayback() = default;

  // nullptr: nobody listens.
  virtual void SetListener(IMediaPlaybackListener* listener) = 0;

  // Opens a media file and stops at its start, paused, with its first video
  // frame delivered. False, with the reason in error and nothing open, when
  // the file is missing or cannot be played. Closes what was open before.
  virtual bool Open(const QString& path, QString* error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Plays from the position (from the start again after the end).
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual bool IsPlaying() const = 0;
  // The media played to its end and was not sought or played since.
  virtual bool AtEnd() const = 0;

  // Goes to a media time (100-ns units), to that exact sample, clamped to the
  // media; playing or paused as before. False when nothing is open or the
  // media cannot seek.
  virtual bool Seek(int64_t position) = 0;

  // Playback speed, kMinRate..kMaxRate (clamped), the pitch kept.
  virtual void SetRate(double rate) = 0;
  virtual double Rate() const = 0;

  // 0..100 (clamped).
  virtual void SetVolume(int volume) = 0;
  virtual int Volume() const = 0;

  // The media time shown now in 100-ns units, 0..Duration. It never goes
  // backwards except after a Seek.
  virtual int64_t Position() = 0;
  // The media's length in 100-ns units; 0 when nothing is open.
  virtual int64_t Duration() const = 0;

  // The media has a picture, and its frame size.
  virtual bool HasVideo() const = 0;
  virtual QSize VideoSize() const = 0;
};

}  // namespace inkora
