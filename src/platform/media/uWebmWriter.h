// The lecture's video on GStreamer: board frames from an appsrc, converted and
// encoded as VP9 (or VP8) for speed, and the media file's sound decoded and
// encoded as Opus, both into a WebM file; the camera pictures of a video
// lecture decoded by a second graph into an appsink and pulled in order.
//
// The muxer interleaves by time: the sound branch waits while the board frames
// are behind, and the frame queue is bounded, so pushing waits while the
// encoder is behind. Every wait is bounded by the timeout; a decoding error of
// the media ends its sound there (told as a warning) instead of failing the
// video.
#pragma once

#include "engine/ports/uVideoEncoder.h"

#include <chrono>
#include <memory>

namespace inkora {

enum class TVideoCodec { VP8, VP9 };

struct TWebmWriterOptions {
  // VP9 at its fastest setting takes less than half the processor time VP8
  // takes for the same board frames here.
  TVideoCodec Codec = TVideoCodec::VP9;
  // Bound of every wait: a frame taken, a camera picture decoded, the file
  // finished.
  std::chrono::milliseconds Timeout{30000};
};

class TWebmWriter final : public IVideoEncoder {
 public:
  explicit TWebmWriter(TWebmWriterOptions options = {});
  ~TWebmWriter() override;
  TWebmWriter(const TWebmWriter&) = delete;
  TWebmWriter& operator=(const TWebmWriter&) = delete;

  TVideoMediaFacts ProbeMedia(const QString& path) override;
  bool Open(const TVideoEncoderSetup& setup) override;
  bool PushFrame(const QImage& frame, int64_t time) override;
  QImage CameraFrameAt(int64_t time) override;
  bool Finish() override;
  void Abort() override;
  QString Error() const override { return FError; }
  QString MediaWarning() const override;

  // What one open file shares with the streaming threads.
  struct TRun;

 private:
  bool Fail(const QString& error);
  void EndFailedSound();

  TWebmWriterOptions FOptions;
  TVideoEncoderSetup FSetup;
  QString FError;
  QString FFinishedWarning;  // the media's warnings of the file finished last
  std::unique_ptr<TRun> FRun;
};

}  // namespace inkora
