// A recorded lecture written as an ordinary video: the replayed board at a
// fixed frame rate, scaled to fit the video's size with its aspect kept and
// black bars around it, the camera picture in a corner for a lecture recorded
// with a camera, and the lecture's sound, through a video writer port.
//
// The video lasts as long as the media. A lecture whose media is missing or
// cannot be played is still written, without sound, until a second after its
// last event; the reason is one of the warnings.
#pragma once

#include "engine/ports/uVideoEncoder.h"
#include "engine/replay/uLectureReplay.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace inkora {

// The corner the camera picture sits in, numbered as the board numbers the
// corner of its camera preview.
enum TCameraCorner { ccUpperLeft = 0, ccLowerLeft = 1, ccUpperRight = 2, ccLowerRight = 3 };

struct TLectureExportOptions {
  QSize Size{1280, 720};  // even width and height
  int FrameRate = 25;
  TCameraCorner CameraCorner = ccLowerRight;
};

enum class TExportResult { Done, Unreadable, Failed, Cancelled };

class TLectureExport {
 public:
  explicit TLectureExport(IVideoEncoder& encoder) : FEncoder(encoder) {}

  // Unpacks and indexes the lecture into workFolder and looks at its media.
  // False with the reason when the lecture cannot be read.
  bool Open(const QString& lecturePath, const QString& workFolder, QString* error);

  // The video's length in seconds (after Open).
  double Duration() const { return FDuration; }
  // The media whose sound (and camera picture) goes into the video; empty
  // when there is none that plays.
  const QString& MediaPath() const { return FMediaPath; }
  const TLectureReplay& Replay() const { return FReplay; }

  // Where the board and the camera picture go in a video frame of the
  // options' size.
  QRect BoardRect(const TLectureExportOptions& options) const;
  QRect CameraRect(const TLectureExportOptions& options) const;

  // Writes the video to outPath. progress receives 0..100 whenever the
  // percentage grows (100 once the file is finished); cancelled is asked
  // before every frame and ends the export (the file is left for the caller
  // to remove). The reason of a failure goes to error.
  TExportResult Write(const QString& outPath, const TLectureExportOptions& options,
                      const std::function<void(int)>& progress,
                      const std::function<bool()>& cancelled, QString* error);

  // What the user should know: records the replay skipped, a media file that
  // does not play or ends early.
  QStringList Warnings() const;

 private:
  IVideoEncoder& FEncoder;
  TLectureReplay FReplay;
  QString FMediaPath;
  TVideoMediaFacts FMedia;
  double FDuration = 0;
  QStringList FWarnings;
};

}  // namespace inkora
