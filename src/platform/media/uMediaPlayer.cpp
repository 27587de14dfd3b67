#include "platform/media/uMediaPlayer.h"

#include "platform/media/uCaptureDevices.h"
#include "platform/media/uGstFrames.h"
#include "platform/media/uGstHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace inkora {

namespace {

// The picture as square-pixel RGB into an appsink that keeps the newest frame
// only and never holds back the end of the stream.
const char kVideoSink[] =
    "videoconvert ! videoscale ! capsfilter caps=\"video/x-raw,format=RGB,pixel-aspect-ratio=1/1\" ! "
    "appsink name=frames max-buffers=1 drop=true wait-on-eos=false";

QString takeError(GError* err) {
  QString text = err ? QString::fromUtf8(err->message) : QString();
  if (err) g_error_free(err);
  return text;
}

}  // namespace

// One opened file. The streaming threads reach it through the bus handler and
// the appsink callbacks; it lives until the pipeline is gone.
struct TMediaPlayer::TRun {
  TMediaPlayer* Owner = nullptr;
  QObject* Context = nullptr;
  std::weak_ptr<TRun> Self;
  GstElement* Pipeline = nullptr;
  GstElement* Frames = nullptr;  // the appsink, nullptr when not built
  std::mutex M;
  QString Error;  // the first error posted
  bool ErrorPosted = false;
  // Counts the seeks: an end of the media reported before the latest seek is
  // stale by the time it reaches the user-interface thread.
  std::atomic<int> Generation{0};
  std::optional<TNewestFrame> Frame;  // the newest frame not yet delivered
  bool Open = true;

  ~TRun() {
    if (Pipeline) {
      gst_element_set_state(Pipeline, GST_STATE_NULL);
      gst_object_unref(Pipeline);
    }
    if (Frames) gst_object_unref(Frames);
  }
  QString FirstError() {
    std::lock_guard lock(M);
    return Error;
  }
};

namespace {

GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer data) {
  auto* run = static_cast<TMediaPlayer::TRun*>(data);
  switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_ERROR: {
      const QString text = GstErrorText(msg);
      std::lock_guard lock(run->M);
      if (run->Error.isEmpty()) run->Error = text;
      if (run->Open && !run->ErrorPosted) {
        run->ErrorPosted = true;
        std::weak_ptr<TMediaPlayer::TRun> weak = run->Self;
        TMediaPlayer* owner = run->Owner;
        QMetaObject::invokeMethod(
            run->Context, [owner, weak] { owner->DeliverError(weak); }, Qt::QueuedConnection);
      }
      break;
    }
    case GST_MESSAGE_EOS: {
      std::lock_guard lock(run->M);
      if (run->Open) {
        std::weak_ptr<TMediaPlayer::TRun> weak = run->Self;
        TMediaPlayer* owner = run->Owner;
        const int generation = run->Generation.load();
        QMetaObject::invokeMethod(
            run->Context, [owner, weak, generation] { owner->DeliverEnd(weak, generation); },
            Qt::QueuedConnection);
      }
      break;
    }
    default:
      break;
  }
  // Nothing is queued on the bus: the messages that matter are taken here.
  return GST_BUS_DROP;
}

// Waits for the pipeline's pending state change. A failing file posts its
// error but leaves the change pending: the wait ends on the error too, and
// within the bound either way.
GstStateChangeReturn waitSettled(TMediaPlayer::TRun& run, GstState* state, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const GstStateChangeReturn now = gst_element_get_state(run.Pipeline, state, nullptr, 20 * GST_MSECOND);
    if (now != GST_STATE_CHANGE_ASYNC || !run.FirstError().isEmpty() ||
        std::chrono::steady_clock::now() >= deadline)
      return now;
  }
}

}  // namespace

TMediaPlayer::TMediaPlayer(TMediaPlayerOptions options)
    : FOptions(std::move(options)), FContext(std::make_unique<QObject>()) {
  EnsureGstreamer();
}

TMediaPlayer::~TMediaPlayer() {
  Close();
  FContext.reset();
}

bool TMediaPlayer::Open(const QString& path, QString* error) {
  QString why;
  if (!error) error = &why;
  error->clear();
  Close();
  const QFileInfo file(path);
  if (!file.isFile()) {
    *error = QStringLiteral("the media file is not there: %1").arg(path);
    return false;
  }
  if (!file.isReadable()) {
    *error = QStringLiteral("the media file cannot be read: %1").arg(path);
    return false;
  }
  if (!EnsureGstreamer()) {
    *error = QStringLiteral("GStreamer cannot start");
    return false;
  }

  auto run = std::make_shared<TRun>();
  run->Owner = this;
  run->Context = FContext.get();
  run->Self = run;
  {
    std::weak_ptr<TRun> weak = run;
    run->Frame.emplace(FContext.get(), [this, weak] { DeliverFrame(weak); });
  }
  run->Pipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* tempo = gst_element_factory_make("scaletempo", nullptr);
  if (!run->Pipeline || !tempo) {
    if (tempo) gst_object_unref(gst_object_ref_sink(tempo));
    *error = QStringLiteral("the media player components (playbin, scaletempo) are not installed");
    return false;
  }
  gst_object_ref_sink(run->Pipeline);
  const QByteArray uri = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
  g_object_set(run->Pipeline, "uri", uri.constData(), "audio-filter", tempo, "volume", FVolume / 100.0, nullptr);

  if (!FOptions.AudioSink.isEmpty()) {
    GError* err = nullptr;
    GstElement* sink = gst_parse_bin_from_description(FOptions.AudioSink.toUtf8().constData(), TRUE, &err);
    if (!sink) {
      *error = QStringLiteral("the sound output cannot be made: %1").arg(takeError(err));
      return false;
    }
    takeError(err);
    g_object_set(run->Pipeline, "audio-sink", sink, nullptr);
  }
  {
    GError* err = nullptr;
    GstElement* sink = gst_parse_bin_from_description(kVideoSink, TRUE, &err);
    if (!sink) {
      *error = QStringLiteral("the picture output cannot be made: %1").arg(takeError(err));
      return false;
    }
    takeError(err);
    run->Frames = gst_bin_get_by_name(GST_BIN(sink), "frames");
    g_object_set(run->Pipeline, "video-sink", sink, nullptr);
  }
  // The prerolled frame is the one shown while paused and after a seek.
  if (run->Frames) TNewestFrame::Attach(run->Frames, &*run->Frame, true);
  GstBus* bus = gst_element_get_bus(run->Pipeline);
  gst_bus_set_sync_handler(bus, onBusMessage, run.get(), nullptr);
  gst_object_unref(bus);

  // Paused at the start: the file is read, its streams found and the first
  // frame prerolled, or it fails.
  bool opened = gst_element_set_state(run->Pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  if (opened) {
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn now = waitSettled(*run, &state, FOptions.Timeout);
    opened = now != GST_STATE_CHANGE_FAILURE && now != GST_STATE_CHANGE_ASYNC && state == GST_STATE_PAUSED;
    if (now == GST_STATE_CHANGE_ASYNC && run->FirstError().isEmpty())
      *error = QStringLiteral("the media file did not open in time");
  }
  const QString posted = run->FirstError();
  if (!posted.isEmpty()) opened = false;
  gint audio = 0, video = 0;
  if (opened) {
    g_object_get(run->Pipeline, "n-audio", &audio, "n-video", &video, nullptr);
    if (audio + video == 0) {
      opened = false;
      *error = QStringLiteral("the file holds no sound or picture");
    }
  }
  if (!opened) {
    {
      std::lock_guard lock(run->M);
      run->Open = false;
    }
    run->Frame->Close();
    const QString reason = !posted.isEmpty() ? posted : !error->isEmpty() ? *error : QStringLiteral("it cannot be played");
    *error = QStringLiteral("the media file cannot be played: %1 (%2)").arg(path, reason);
    return false;  // run goes to NULL: the streaming threads are gone
  }

  FRun = run;
  FHasVideo = video > 0;
  gint64 duration = 0;
  FDuration = gst_element_query_duration(run->Pipeline, GST_FORMAT_TIME, &duration) && duration > 0
                  ? int64_t(duration / 100)
                  : 0;
  if (FHasVideo && run->Frames) {
    if (GstPad* pad = gst_element_get_static_pad(run->Frames, "sink")) {
      if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps))
          FVideoSize = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
        gst_caps_unref(caps);
      }
      gst_object_unref(pad);
    }
  }
  FLastPosition = 0;
  FAtEnd = false;
  FPlaying = false;
  // A speed chosen before applies to this file too.
  if (FRate != 1.0) SeekTo(0);
  return true;
}

void TMediaPlayer::Close() {
  std::shared_ptr<TRun> run = std::move(FRun);
  FPlaying = false;
  FAtEnd = false;
  FDuration = 0;
  FLastPosition = 0;
  FHasVideo = false;
  FVideoSize = QSize();
  if (!run) return;
  {
    std::lock_guard lock(run->M);
    run->Open = false;
  }
  run->Frame->Close();
  gst_element_set_state(run->Pipeline, GST_STATE_NULL);
}

bool TMediaPlayer::WaitSettled() {
  GstState state = GST_STATE_NULL;
  const GstStateChangeReturn now = waitSettled(*FRun, &state, FOptions.Timeout);
  return now != GST_STATE_CHANGE_FAILURE && now != GST_STATE_CHANGE_ASYNC;
}

bool TMediaPlayer::SeekTo(int64_t position) {
  if (!FRun) return false;
  position = std::max<int64_t>(0, position);
  if (FDuration > 0) position = std::min(position, FDuration);
  FRun->Generation.fetch_add(1);
  // Flushing and accurate: the media continues from exactly that sample, at
  // the chosen speed (scaletempo keeps the pitch at the new rate).
  const bool sent = gst_element_seek(FRun->Pipeline, FRate, GST_FORMAT_TIME,
                                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     GST_SEEK_TYPE_SET, GstClockTime(position) * 100, GST_SEEK_TYPE_NONE,
                                     GST_CLOCK_TIME_NONE);
  if (!sent) return false;
  // The position is where the media really went once it prerolled there.
  gint64 reached = 0;
  if (WaitSettled() && gst_element_query_position(FRun->Pipeline, GST_FORMAT_TIME, &reached) && reached >= 0)
    position = FDuration > 0 ? std::min<int64_t>(reached / 100, FDuration) : reached / 100;
  FLastPosition = position;
  FAtEnd = false;
  return true;
}

void TMediaPlayer::Play() {
  if (!FRun) return;
  if (FAtEnd) SeekTo(0);
  if (gst_element_set_state(FRun->Pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) FPlaying = true;
}

void TMediaPlayer::Pause() {
  if (!FRun) return;
  Position();  // the position reached is the one held
  gst_element_set_state(FRun->Pipeline, GST_STATE_PAUSED);
  FPlaying = false;
}

bool TMediaPlayer::Seek(int64_t position) { return SeekTo(position); }

void TMediaPlayer::SetRate(double rate) {
  rate = std::clamp(rate, kMinRate, kMaxRate);
  if (rate == FRate) return;
  FRate = rate;
  // A new speed is a seek to where the media is, at that speed. At the end
  // the next Play starts over at it.
  if (FRun && !FAtEnd) SeekTo(Position());
}

void TMediaPlayer::SetVolume(int volume) {
  FVolume = std::clamp(volume, 0, 100);
  if (FRun) g_object_set(FRun->Pipeline, "volume", FVolume / 100.0, nullptr);
}

int64_t TMediaPlayer::Position() {
  if (!FRun) return 0;
  if (FAtEnd) return FLastPosition;
  gint64 pos = 0;
  if (gst_element_query_position(FRun->Pipeline, GST_FORMAT_TIME, &pos) && pos >= 0) {
    int64_t p = pos / 100;
    if (FDuration > 0) p = std::min(p, FDuration);
    FLastPosition = std::max(FLastPosition, p);
  }
  return FLastPosition;
}

void TMediaPlayer::DeliverFrame(const std::weak_ptr<TRun>& weak) {
  std::shared_ptr<TRun> run = weak.lock();
  if (!run || run != FRun) return;
  const QImage frame = run->Frame->Take();
  if (frame.isNull()) return;
  FVideoSize = frame.size();
  if (FListener) FListener->MediaFrame(frame);
}

void TMediaPlayer::DeliverEnd(const std::weak_ptr<TRun>& weak, int generation) {
  std::shared_ptr<TRun> run = weak.lock();
  if (!run || run != FRun || generation != run->Generation.load()) return;
  Position();
  FAtEnd = true;
  FPlaying = false;
  if (FDuration > 0) FLastPosition = FDuration;
  gst_element_set_state(run->Pipeline, GST_STATE_PAUSED);
  if (FListener) FListener->MediaEnded();
}

void TMediaPlayer::DeliverError(const std::weak_ptr<TRun>& weak) {
  std::shared_ptr<TRun> run = weak.lock();
  if (!run || run != FRun) return;
  FPlaying = false;
  gst_element_set_state(run->Pipeline, GST_STATE_PAUSED);
  if (FListener) FListener->MediaFailed(run->FirstError());
}

}  // namespace inkora
