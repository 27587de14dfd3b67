// Writing a replayed lecture as an ordinary video: board frames pushed in
// time order at a fixed frame rate, the sound of the lecture's media file
// beside them, into one video file; and, for a lecture recorded with a
// camera, the camera's pictures decoded in order for the times the frames
// are made. The platform layer implements it with the machine's media
// framework; tests of the export driver with a fake.
//
// Every call returns within a bounded time; a writer that stops responding
// or an element that is missing is an error with its reason, never a hang.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace inkora {

// What a media file holds, found before the export starts.
struct TVideoMediaFacts {
  bool Playable = false;
  QString Error;         // why it is not playable
  int64_t Duration = 0;  // 100-ns units
  bool HasAudio = false;
  bool HasVideo = false;
  QSize VideoSize;  // the picture's size when HasVideo
};

struct TVideoEncoderSetup {
  QString OutputPath;
  QSize FrameSize;     // even width and height
  int FrameRate = 25;  // frames per second
  // The lecture's media file; empty: none.
  QString MediaPath;
  // Its sound goes into the video (else the video has none).
  bool Sound = false;
  // Its pictures are decoded for CameraFrameAt at this size; empty: no
  // camera pictures.
  QSize CameraSize;
};

class IVideoEncoder {
 public:
  virtual ~IVideoEncoder() = default;

  // What the media file at path holds (it is read, not played through).
  virtual TVideoMediaFacts ProbeMedia(const QString& path) = 0;

  // Starts a video file. False with Error() when an element is missing, the
  // media cannot be decoded or the file cannot be made; nothing is left open.
  virtual bool Open(const TVideoEncoderSetup& setup) = 0;
  // The frame shown from time (100-ns units) on, for one frame period; frames
  // come in time order at the setup's size. False with Error() when the
  // writer failed or stopped taking frames.
  virtual bool PushFrame(const QImage& frame, int64_t time) = 0;
  // The camera picture shown at time (the newest decoded at or before it), at
  // the setup's camera size; a null image before the first or without a
  // camera. Times are asked in increasing order.
  virtual QImage CameraFrameAt(int64_t time) = 0;
  // Ends the streams and finishes the file (its header and index). False with
  // Error() when it could not be finished.
  virtual bool Finish() = 0;
  // Drops what is being written (the file stays as far as it got; the caller
  // removes it).
  virtual void Abort() = 0;

  virtual QString Error() const = 0;
  // Problems with the media found while writing (its sound ended early on a
  // damaged stretch, ...), told without failing the video.
  virtual QString MediaWarning() const = 0;
};

}  // namespace inkora
