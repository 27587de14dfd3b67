/*
 * Open reads the lecture through the replay, probes its media with the encoder and fixes the
 * video's length. Write, which needs Open first, places the board and camera with BoardRect and
 * CameraRect. It then renders each frame time, repaints only what changed onto one lasting frame,
 * lays the camera picture over it and pushes it to the encoder.
 */
#include "engine/replay/uLectureExport.h"

#include "base/uLang.h"
#include "engine/replay/uReplayRenderer.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;  // 100-ns units

// An even number not below 2, rounded down.
int even(int n) { return std::max(2, n & ~1); }

}  // namespace

bool TLectureExport::Open(const QString& lecturePath, const QString& workFolder, QString* error) {
  FWarnings.clear();
  FMediaPath.clear();
  FMedia = {};
  // A failed open returns before the media is looked at, so media and warnings stay as just
  // cleared.
  if (!FReplay.Open(lecturePath, workFolder, error)) return false;
  FWarnings = FReplay.Warnings();

  // The media member the information record names; without a readable record
  // whichever of the two is there.
  const QString media = FReplay.MediaPath();
  if (media.isEmpty()) {
    FWarnings << Str(kInkoraExportNoMedia);
  } else {
    FMedia = FEncoder.ProbeMedia(media);
    if (FMedia.Playable)
      FMediaPath = media;
    else
      FWarnings << Str(kInkoraExportMediaUnplayable).arg(QFileInfo(media).fileName(), FMedia.Error);
  }
  // A probe of 95,000,000 ticks gives 9.5 s; without playable media, LastEventTime waits for the
  // samples to be indexed.
  FDuration = !FMediaPath.isEmpty() ? double(FMedia.Duration) / kTicksPerSecond
                                    : FReplay.LastEventTime() + 1.0;
  return true;
}

QRect TLectureExport::BoardRect(const TLectureExportOptions& options) const {
  const QSize form = FReplay.FormSize();
  const QSize out = options.Size;
  if (form.isEmpty()) return QRect(QPoint(0, 0), out);
  // A 1024 × 768 board in a 1280 × 720 frame becomes 960 × 720 at (160, 0).
  const QSize fitted = form.scaled(out, Qt::KeepAspectRatio);
  return QRect(QPoint((out.width() - fitted.width()) / 2, (out.height() - fitted.height()) / 2),
               fitted);
}

QRect TLectureExport::CameraRect(const TLectureExportOptions& options) const {
  // An empty rectangle makes Write leave the camera out.
  if (FMediaPath.isEmpty() || !FMedia.HasVideo || FMedia.VideoSize.isEmpty()) return {};
  const QRect board = BoardRect(options);
  // A quarter of the board's width, the camera's aspect kept.
  const int w = even(board.width() / 4);
  const int h =
      even(int(std::lround(double(w) * FMedia.VideoSize.height() / FMedia.VideoSize.width())));
  const bool left = options.CameraCorner == ccUpperLeft || options.CameraCorner == ccLowerLeft;
  const bool top = options.CameraCorner == ccUpperLeft || options.CameraCorner == ccUpperRight;
  return QRect(left ? board.left() : board.right() + 1 - w,
               top ? board.top() : board.bottom() + 1 - std::min(h, board.height()), w,
               std::min(h, board.height()));
}

TExportResult TLectureExport::Write(const QString& outPath, const TLectureExportOptions& options,
                                    const std::function<void(int)>& progress,
                                    const std::function<bool()>& cancelled, QString* error) {
  QString why;
  // With no error pointer, the reason goes to a local and is dropped.
  if (!error) error = &why;
  const QRect board = BoardRect(options);
  const QRect camera = CameraRect(options);
  TVideoEncoderSetup setup;
  setup.OutputPath = outPath;
  setup.FrameSize = options.Size;
  setup.FrameRate = options.FrameRate;
  setup.MediaPath = FMediaPath;
  setup.Sound = FMedia.HasAudio;
  if (!camera.isEmpty()) setup.CameraSize = camera.size();
  if (!FEncoder.Open(setup)) {
    *error = FEncoder.Error();
    return TExportResult::Failed;
  }

  TReplayRenderer renderer(FReplay);
  // The frame lasts across iterations, so the bars filled once and unchanged board parts stay as
  // drawn before.
  QImage frame(options.Size, QImage::Format_RGB32);
  frame.fill(Qt::black);
  const QSize form = FReplay.FormSize();
  const double sx = form.isEmpty() ? 1.0 : double(board.width()) / form.width();
  const double sy = form.isEmpty() ? 1.0 : double(board.height()) / form.height();
  // At least one frame; 9.5 s at 25 fps gives 238, and the small epsilon keeps an exact 250.0 from
  // becoming 251.
  const int64_t frames =
      std::max<int64_t>(1, int64_t(std::ceil(FDuration * options.FrameRate - 1e-9)));
  int shown = -1;
  // Progress is forwarded only when the percentage grows.
  auto report = [&](int percent) {
    if (percent > shown && progress) progress(percent);
    shown = std::max(shown, percent);
  };
  report(0);
  for (int64_t i = 0; i < frames; ++i) {
    if (cancelled && cancelled()) {
      FEncoder.Abort();
      return TExportResult::Cancelled;
    }
    // Integer ticks: frame 3 at 25 fps is 1,200,000 ticks, 0.12 s.
    const int64_t time = i * kTicksPerSecond / options.FrameRate;
    QRect changed;
    const QImage& picture = renderer.FrameAt(double(time) / kTicksPerSecond, &changed);
    if (!changed.isEmpty() && !picture.isNull()) {
      // Only the part that changed is scaled again; a margin of two board
      // pixels takes in the neighbours the smooth scaling blends in.
      const QRect source = changed.adjusted(-2, -2, 2, 2) & picture.rect();
      // The changed part is in board pixels; it is mapped to frame pixels, widened to whole pixels
      // and kept inside the board.
      const QRect target =
          QRectF(board.left() + source.left() * sx, board.top() + source.top() * sy,
                 source.width() * sx, source.height() * sy)
              .toAlignedRect() &
          board;
      // The source is taken back from the rounded target, so the scale stays exactly sx by sy.
      const QRectF from((target.left() - board.left()) / sx, (target.top() - board.top()) / sy,
                        target.width() / sx, target.height() / sy);
      QPainter p(&frame);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.setClipRect(target);
      p.drawImage(QRectF(target), picture, from);
    }
    if (!camera.isEmpty()) {
      const QImage picture = FEncoder.CameraFrameAt(time);
      if (!picture.isNull()) {
        QPainter p(&frame);
        p.drawImage(camera.topLeft(), picture);
      }
    }
    if (!FEncoder.PushFrame(frame, time)) {
      *error = FEncoder.Error();
      FEncoder.Abort();
      return TExportResult::Failed;
    }
    // The percentage stops at 99 until the encoder has finished the file.
    report(int(std::min<int64_t>(99, (i + 1) * 100 / frames)));
  }
  if (!FEncoder.Finish()) {
    *error = FEncoder.Error();
    return TExportResult::Failed;
  }
  const QString media = FEncoder.MediaWarning();
  if (!media.isEmpty()) FWarnings << Str(kInkoraExportMediaProblem).arg(media);
  report(100);
  return TExportResult::Done;
}

QStringList TLectureExport::Warnings() const { return FWarnings; }

}  // namespace inkora
