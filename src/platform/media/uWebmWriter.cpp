/*
 * Writes a WebM video on GStreamer from frames the caller pushes, with the optional sound and
 * camera pictures of a media file decoded alongside. Open builds a TRun: the main pipeline
 * (appsrc, encoder, muxer, file, and a sound branch fed by a decoder's pads) and, for a camera, a
 * second pipeline ending in an appsink. Bus messages of both are caught synchronously into
 * TBusState, and the appsrc's fullness flag shares that state's mutex, so PushFrame and Finish
 * wait on one condition variable. Calls go Open, then PushFrame and CameraFrameAt in time order,
 * then Finish or Abort; any failure drops the run and keeps the first error.
 */
#include "platform/media/uWebmWriter.h"

#include "platform/media/uCaptureDevices.h"
#include "platform/media/uGstFrames.h"
#include "platform/media/uGstHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace inkora {

namespace {

// How often a wait looks again at what the streaming threads reported.
constexpr GstClockTime kPoll = 50 * GST_MSECOND;

// Frames queued before the encoder (the push waits beyond that).
constexpr int kQueuedFrames = 4;

// Takes ownership of err and frees it; a null err gives an empty string.
QString takeError(GError* err) {
  QString text = err ? QString::fromUtf8(err->message) : QString();
  if (err) g_error_free(err);
  return text;
}

// Returns the comma-joined names no element factory is registered for, e.g. "opusenc" when only
// that one is absent; an empty result means every element can be made.
QString missingElements(std::initializer_list<const char*> names) {
  QStringList missing;
  for (const char* name : names)
    if (GstElementFactory* f = gst_element_factory_find(name))
      gst_object_unref(f);
    else
      missing << QString::fromLatin1(name);
  return missing.join(QStringLiteral(", "));
}

// A bin from a description, with ghost pads for its unlinked pads.
GstElement* binOf(const QString& description, QString* error) {
  // TRUE ghost-pads the description's unlinked pads, so the bin links like a single element. On a
  // parse error a partly made bin may still come back floating: it is sunk and unreffed so it is
  // released.
  GError* err = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &err);
  if (err) {
    *error = takeError(err);
    if (bin) gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  return bin;
}

// One pipeline's messages: the first error, the end of the stream, and
// whether an error came from inside the media decoder.
struct TBusState {
  // Guards every field below; the appsrc's need-data callback also clears TRun::Full under it, so
  // waiters on Cv see the change.
  std::mutex M;
  std::condition_variable Cv;
  QString Error;        // the first error from anywhere else
  QString DecodeError;  // the first error from inside Decoder
  bool Eos = false;
  GstElement* Decoder = nullptr;  // not owned

  // Errors from outside the decoder only: these are the ones that fail the video.
  QString FirstError() {
    std::lock_guard lock(M);
    return Error;
  }
  // Prefers the general error and falls back to the decoder's.
  QString AnyError() {
    std::lock_guard lock(M);
    return Error.isEmpty() ? DecodeError : Error;
  }
  bool DecodeFailed() {
    std::lock_guard lock(M);
    return !DecodeError.isEmpty();
  }
};

// Runs on whichever thread posts the message. Returning GST_BUS_DROP keeps nothing queued on the
// bus; only errors and end-of-stream are recorded, and each error slot keeps its first text.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer data) {
  auto* bus = static_cast<TBusState*>(data);
  switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_ERROR: {
      const QString text = GstErrorText(msg);
      // An error counts as the decoder's when posted by Decoder itself or by any element nested in
      // it, such as a demuxer inside uridecodebin; with no Decoder set, every error goes to Error.
      const bool decoding = bus->Decoder && msg->src &&
                            (msg->src == GST_OBJECT_CAST(bus->Decoder) ||
                             gst_object_has_as_ancestor(msg->src, GST_OBJECT_CAST(bus->Decoder)));
      std::lock_guard lock(bus->M);
      QString& slot = decoding ? bus->DecodeError : bus->Error;
      if (slot.isEmpty()) slot = text;
      bus->Cv.notify_all();
      break;
    }
    case GST_MESSAGE_EOS: {
      std::lock_guard lock(bus->M);
      bus->Eos = true;
      bus->Cv.notify_all();
      break;
    }
    default: break;
  }
  return GST_BUS_DROP;
}

// state is not owned and must outlive the pipeline's streaming; TRun holds both and stops the
// pipelines in its destructor before its members go.
void watchBus(GstElement* pipeline, TBusState* state) {
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, onBusMessage, state, nullptr);
  gst_object_unref(bus);
}

// Where a decoder's new pads go: the first pad of the wanted kind ("audio" or
// "video") to target's sink pad, every other pad into a sink that discards it
// (a demuxer with an unlinked stream would stop).
struct TPadRoute {
  const char* Kind;
  GstElement* Target;  // not owned
  GstElement* Bin;     // the pipeline the discarding sinks go into
  // Set once a wanted pad links; later pads of the same kind are discarded.
  bool Linked = false;
};

void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
  auto* route = static_cast<TPadRoute*>(data);
  // A pad not yet negotiated has no current caps, so its possible caps are queried instead.
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  // Matches the media type's prefix, e.g. "audio/x-raw" for Kind "audio"; missing or empty caps
  // count as unwanted.
  const bool wanted =
      caps && gst_caps_get_size(caps) > 0 &&
      g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), route->Kind);
  if (caps) gst_caps_unref(caps);
  if (wanted && !route->Linked) {
    GstPad* sink = gst_element_get_static_pad(route->Target, "sink");
    route->Linked = gst_pad_link(pad, sink) == GST_PAD_LINK_OK;
    gst_object_unref(sink);
    // A failed link falls through, so the pad is still drained by a discarding sink.
    if (route->Linked) return;
  }
  GstElement* discard = gst_element_factory_make("fakesink", nullptr);
  if (!discard) return;
  // The extra sink neither syncs to the clock nor waits for preroll, so it never holds up the
  // pipeline's state change.
  g_object_set(discard, "sync", FALSE, "async", FALSE, nullptr);
  gst_bin_add(GST_BIN(route->Bin), discard);
  // The pad appears while the pipeline is already changing state, so the new sink has to be
  // brought to its parent's state here.
  gst_element_sync_state_with_parent(discard);
  GstPad* sink = gst_element_get_static_pad(discard, "sink");
  gst_pad_link(pad, sink);
  gst_object_unref(sink);
}

GstElement* decoderOf(const QString& path) {
  GstElement* dec = gst_element_factory_make("uridecodebin", nullptr);
  if (!dec) return nullptr;
  // A relative path is made absolute and encoded as a file URI.
  const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
  g_object_set(dec, "uri", uri.constData(), nullptr);
  return dec;
}

}  // namespace

// Owned by FRun; its address is the user data of the appsrc callbacks, pad routes and bus
// handlers, so it must stay in place while the pipelines run.
struct TWebmWriter::TRun {
  GstElement* Pipeline = nullptr;
  GstElement* Source = nullptr;   // the appsrc
  GstElement* SoundIn = nullptr;  // the first element of the sound branch
  TBusState Bus;
  TPadRoute SoundRoute{"audio", nullptr, nullptr};
  // The appsrc's queue is full: pushing waits until it asks for data again.
  std::atomic<bool> Full{false};
  // Set once EOS has been sent into the sound branch, so it is sent at most once.
  bool SoundEnded = false;

  GstElement* Camera = nullptr;      // the camera pictures' pipeline
  GstElement* CameraSink = nullptr;  // its appsink
  TBusState CameraBus;
  TPadRoute CameraRoute{"video", nullptr, nullptr};
  // Shown and Next each own one reference; CameraFrameAt moves Next into Shown.
  GstSample* Shown = nullptr;  // the camera picture shown now
  GstSample* Next = nullptr;   // the next one, not yet due
  QImage ShownImage;
  // Set when the camera pictures end, fail or time out; no more pulls are tried after that.
  bool CameraDone = false;
  QString CameraWarning;

  // Samples go first; both pipelines are set to NULL, which stops their streaming threads, before
  // the element references are dropped, so no callback runs into a freed TRun.
  ~TRun() {
    if (Shown) gst_sample_unref(Shown);
    if (Next) gst_sample_unref(Next);
    for (GstElement* p : {Pipeline, Camera})
      if (p) gst_element_set_state(p, GST_STATE_NULL);
    if (Source) gst_object_unref(Source);
    if (SoundIn) gst_object_unref(SoundIn);
    if (CameraSink) gst_object_unref(CameraSink);
    if (Pipeline) gst_object_unref(Pipeline);
    if (Camera) gst_object_unref(Camera);
  }
};

// Starts GStreamer early; ProbeMedia and Open check its result again.
TWebmWriter::TWebmWriter(TWebmWriterOptions options) : FOptions(options) { EnsureGstreamer(); }

// Dropping any open run stops its pipelines without sending end-of-stream.
TWebmWriter::~TWebmWriter() { Abort(); }

TVideoMediaFacts TWebmWriter::ProbeMedia(const QString& path) {
  TVideoMediaFacts facts;
  const QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) {
    facts.Error = QStringLiteral("the media file is not there or cannot be read: %1").arg(path);
    return facts;
  }
  if (!EnsureGstreamer()) {
    facts.Error = QStringLiteral("GStreamer cannot start");
    return facts;
  }
  GError* err = nullptr;
  // The discoverer is bounded by the same timeout as every other wait.
  GstDiscoverer* disc =
      gst_discoverer_new(GstClockTime(FOptions.Timeout.count()) * GST_MSECOND, &err);
  if (!disc) {
    facts.Error = takeError(err);
    return facts;
  }
  const QByteArray uri = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
  GstDiscovererInfo* info = gst_discoverer_discover_uri(disc, uri.constData(), &err);
  const QString why = takeError(err);
  if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
    // GStreamer's nanoseconds become 100-ns units, the unit of PushFrame's times: 2 s =
    // 2,000,000,000 ns gives 20,000,000.
    facts.Duration = int64_t(gst_discoverer_info_get_duration(info) / 100);
    GList* audio = gst_discoverer_info_get_audio_streams(info);
    GList* video = gst_discoverer_info_get_video_streams(info);
    facts.HasAudio = audio != nullptr;
    // Still-image streams are skipped; the first other video stream gives the size.
    for (GList* l = video; l; l = l->next) {
      auto* v = GST_DISCOVERER_VIDEO_INFO(l->data);
      if (gst_discoverer_video_info_is_image(v)) continue;
      facts.HasVideo = true;
      facts.VideoSize = QSize(int(gst_discoverer_video_info_get_width(v)),
                              int(gst_discoverer_video_info_get_height(v)));
      break;
    }
    gst_discoverer_stream_info_list_free(audio);
    gst_discoverer_stream_info_list_free(video);
    // Playable needs sound or moving video and a positive duration.
    facts.Playable = (facts.HasAudio || facts.HasVideo) && facts.Duration > 0;
    if (!facts.Playable)
      facts.Error = QStringLiteral("the file holds no sound or picture of any length");
  } else {
    facts.Error = why.isEmpty() ? QStringLiteral("it cannot be decoded") : why;
  }
  if (info) gst_discoverer_info_unref(info);
  g_object_unref(disc);
  return facts;
}

// Only the first error is kept, and the run is dropped; returning false lets callers write return
// Fail(...).
bool TWebmWriter::Fail(const QString& error) {
  if (FError.isEmpty()) FError = error;
  FRun.reset();
  return false;
}

bool TWebmWriter::Open(const TVideoEncoderSetup& setup) {
  // Any earlier run is dropped first.
  Abort();
  FError.clear();
  FFinishedWarning.clear();
  FSetup = setup;
  if (!EnsureGstreamer()) return Fail(QStringLiteral("GStreamer cannot start"));
  const QSize size = setup.FrameSize;
  // The check asks for even sizes of at least 2 and a rate of at least 1: 1280×720 at 25 passes,
  // 1281×720 fails.
  if (size.width() < 2 || size.height() < 2 || size.width() % 2 || size.height() % 2 ||
      setup.FrameRate < 1)
    return Fail(QStringLiteral("the video's size or frame rate is wrong"));
  const char* encoder = FOptions.Codec == TVideoCodec::VP9 ? "vp9enc" : "vp8enc";
  // Sound and camera both need a media path; the camera also needs a non-empty CameraSize.
  const bool sound = !setup.MediaPath.isEmpty() && setup.Sound;
  const bool camera = !setup.MediaPath.isEmpty() && !setup.CameraSize.isEmpty();
  // Each later check runs only when the earlier found nothing missing, so the error names one
  // group's gaps.
  QString missing = missingElements(
      {"appsrc", "videoconvert", "capsfilter", encoder, "queue", "webmmux", "filesink"});
  if (missing.isEmpty() && sound)
    missing =
        missingElements({"uridecodebin", "audioconvert", "audioresample", "opusenc", "fakesink"});
  if (missing.isEmpty() && camera)
    missing =
        missingElements({"uridecodebin", "videoconvert", "videoscale", "appsink", "fakesink"});
  if (!missing.isEmpty())
    return Fail(QStringLiteral("the video writer's components are not installed: %1").arg(missing));

  // The appsrc's bound is four frames at 4 bytes a pixel: at 1280×720 that is 14,745,600 bytes,
  // past which enough-data sets Full. The key-frame distance is ten times the rate, e.g. 250
  // frames at 25 fps. The sound queue holds up to 2 s (2,000,000,000 ns) with no buffer or byte
  // limit, so sound can wait there while the board frames are behind.
  FRun = std::make_unique<TRun>();
  TRun& run = *FRun;
  // The encoder set for speed: the real-time deadline, its fastest effort,
  // both cores; a key frame every ten seconds keeps seeking in the file quick.
  const QString desc =
      QStringLiteral(
          "appsrc name=board format=time is-live=false block=false max-bytes=%1 "
          "caps=\"video/x-raw,format=BGRx,width=%2,height=%3,framerate=%4/1,pixel-aspect-ratio=1/"
          "1\" ! "
          "videoconvert ! capsfilter caps=\"video/x-raw,format=I420\" ! "
          "%5 deadline=1 cpu-used=%6 threads=2 keyframe-max-dist=%7 ! queue ! mux.video_0 "
          "webmmux name=mux ! filesink name=sink ")
          .arg(qint64(kQueuedFrames) * size.width() * size.height() * 4)
          .arg(size.width())
          .arg(size.height())
          .arg(setup.FrameRate)
          .arg(QLatin1String(encoder))
          .arg(FOptions.Codec == TVideoCodec::VP9 ? 8 : 16)
          .arg(10 * setup.FrameRate) +
      (sound ? QStringLiteral("audioconvert name=sound ! audioresample ! opusenc ! "
                              "queue max-size-buffers=0 max-size-bytes=0 max-size-time=2000000000 "
                              "! mux.audio_0 ")
             : QString());
  GError* err = nullptr;
  // A pipeline may have been made even with an error set; Fail drops it with the run.
  run.Pipeline = gst_parse_launch(desc.toUtf8().constData(), &err);
  if (err) {
    const QString text = takeError(err);
    return Fail(QStringLiteral("the video writer cannot be made: %1").arg(text));
  }
  // Both lookups return new references; the appsrc's is kept in TRun and released there.
  run.Source = gst_bin_get_by_name(GST_BIN(run.Pipeline), "board");
  if (GstElement* sink = gst_bin_get_by_name(GST_BIN(run.Pipeline), "sink")) {
    g_object_set(sink, "location", QFile::encodeName(setup.OutputPath).constData(), nullptr);
    gst_object_unref(sink);
  }
  GstAppSrcCallbacks cb{};
  // Clears Full under the bus mutex so a PushFrame waiting on Bus.Cv cannot miss the wake-up.
  cb.need_data = [](GstAppSrc*, guint, gpointer data) {
    auto* run = static_cast<TRun*>(data);
    {
      std::lock_guard lock(run->Bus.M);
      run->Full = false;
    }
    run->Bus.Cv.notify_all();
  };
  // Set without the lock or a notify: PushFrame sees it on its next check.
  cb.enough_data = [](GstAppSrc*, gpointer data) { static_cast<TRun*>(data)->Full = true; };
  gst_app_src_set_callbacks(GST_APP_SRC(run.Source), &cb, &run, nullptr);
  if (sound) {
    // The decoder's audio pad links to this element's sink pad when it appears.
    run.SoundIn = gst_bin_get_by_name(GST_BIN(run.Pipeline), "sound");
    GstElement* dec = decoderOf(setup.MediaPath);
    // The decoder joins the main pipeline, so its errors come on the same bus; Decoder marks them
    // as the sound's.
    gst_bin_add(GST_BIN(run.Pipeline), dec);
    run.Bus.Decoder = dec;
    run.SoundRoute = {"audio", run.SoundIn, run.Pipeline};
    g_signal_connect(dec, "pad-added", G_CALLBACK(onPadAdded), &run.SoundRoute);
  }
  // Hooked before any state change so errors posted while starting are recorded.
  watchBus(run.Pipeline, &run.Bus);

  if (camera) {
    // A separate pipeline: the appsink holds at most four pictures and does not drop, so decoding
    // pauses until CameraFrameAt pulls, and sync=false lets it run ahead of any clock.
    const QString cam =
        QStringLiteral(
            "videoconvert ! videoscale ! "
            "capsfilter caps=\"video/x-raw,format=BGRx,width=%1,height=%2,pixel-aspect-ratio=1/1\" "
            "! "
            "appsink name=camera sync=false max-buffers=4 drop=false wait-on-eos=false")
            .arg(setup.CameraSize.width())
            .arg(setup.CameraSize.height());
    QString why;
    GstElement* chain = binOf(cam, &why);
    if (!chain) return Fail(QStringLiteral("the camera pictures cannot be decoded: %1").arg(why));
    run.Camera = gst_pipeline_new(nullptr);
    // A new pipeline is floating; sinking it gives TRun the reference its destructor drops.
    gst_object_ref_sink(run.Camera);
    GstElement* dec = decoderOf(setup.MediaPath);
    gst_bin_add_many(GST_BIN(run.Camera), dec, chain, nullptr);
    run.CameraSink = gst_bin_get_by_name(GST_BIN(chain), "camera");
    run.CameraRoute = {"video", chain, run.Camera};
    g_signal_connect(dec, "pad-added", G_CALLBACK(onPadAdded), &run.CameraRoute);
    watchBus(run.Camera, &run.CameraBus);
    // The camera pipeline is started before the main one; a failure reports the first error its
    // bus recorded, which may be empty.
    if (gst_element_set_state(run.Camera, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      const QString posted = run.CameraBus.FirstError();
      return Fail(QStringLiteral("the camera pictures cannot be decoded: %1").arg(posted));
    }
  }

  // A failure reports the bus's first error, or else the output file's absolute path.
  if (gst_element_set_state(run.Pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    const QString posted = run.Bus.FirstError();
    return Fail(
        QStringLiteral("the video cannot be written: %1")
            .arg(posted.isEmpty() ? QFileInfo(setup.OutputPath).absoluteFilePath() : posted));
  }
  return true;
}

void TWebmWriter::EndFailedSound() {
  // A media that failed to decode ends its sound where it failed: the muxer
  // then goes on with the board frames alone.
  TRun& run = *FRun;
  // Acts at most once, only with a sound branch, and only after the decoder reported an error.
  if (run.SoundEnded || !run.SoundIn || !run.Bus.DecodeFailed()) return;
  run.SoundEnded = true;
  if (GstPad* pad = gst_element_get_static_pad(run.SoundIn, "sink")) {
    // The EOS sent into the branch's sink pad passes through the encoder to the muxer's audio pad,
    // as the media's own end would.
    gst_pad_send_event(pad, gst_event_new_eos());
    gst_object_unref(pad);
  }
}

// time is in 100-ns units, the unit ProbeMedia reports durations in.
bool TWebmWriter::PushFrame(const QImage& frame, int64_t time) {
  // After a failure FRun is gone, so every later push repeats the first error.
  if (!FRun) return Fail(FError.isEmpty() ? QStringLiteral("no video is open") : FError);
  TRun& run = *FRun;
  if (frame.size() != FSetup.FrameSize) return Fail(QStringLiteral("a frame of the wrong size"));
  // The timeout bounds the whole wait for room in the queue, not each pass.
  const auto deadline = std::chrono::steady_clock::now() + FOptions.Timeout;
  for (;;) {
    EndFailedSound();
    const QString error = run.Bus.FirstError();
    if (!error.isEmpty()) return Fail(QStringLiteral("the video cannot be written: %1").arg(error));
    if (!run.Full) break;
    if (std::chrono::steady_clock::now() >= deadline)
      return Fail(QStringLiteral("the video writer stopped taking frames"));
    // Woken when the queue takes frames again or a message comes; a decoding
    // error is looked at again within the poll.
    std::unique_lock lock(run.Bus.M);
    // Wakes at once for a sound decode error not yet handled, so EndFailedSound runs on the next
    // pass.
    run.Bus.Cv.wait_for(lock, std::chrono::milliseconds(50), [&] {
      return !run.Full || !run.Bus.Error.isEmpty() ||
             (!run.Bus.DecodeError.isEmpty() && run.SoundIn && !run.SoundEnded);
    });
  }
  // The frame's pixels go to the encoder without a copy; the buffer keeps a
  // reference to them until it is done.
  QImage* held = nullptr;
  // Other formats are converted to RGB32 first, and that converted image is the one held.
  switch (frame.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      held = new QImage(frame);  // opaque pixels: the same bytes as BGRx
      break;
    default: held = new QImage(frame.convertToFormat(QImage::Format_RGB32));
  }
  GstBuffer* buf =
      gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<uchar*>(held->constBits()),
                                  gsize(held->sizeInBytes()), 0, gsize(held->sizeInBytes()), held,
                                  [](gpointer image) { delete static_cast<QImage*>(image); });
  // Times ×100 give nanoseconds: 400,000 units (40 ms) become 40,000,000 ns.
  GST_BUFFER_PTS(buf) = GstClockTime(time) * 100;
  // Each frame lasts one period: at 25 fps, 1,000,000,000 / 25 = 40,000,000 ns.
  GST_BUFFER_DURATION(buf) = GST_SECOND / GstClockTime(FSetup.FrameRate);
  const GstFlowReturn ret = gst_app_src_push_buffer(GST_APP_SRC(run.Source), buf);
  if (ret != GST_FLOW_OK) {
    // The bus's error is preferred; the flow's name is the fallback.
    const QString error = run.Bus.FirstError();
    return Fail(QStringLiteral("the video cannot be written: %1")
                    .arg(error.isEmpty() ? QString::fromLatin1(gst_flow_get_name(ret)) : error));
  }
  return true;
}

// Returns the latest camera picture due at time (100-ns units), or the first picture while none is
// due yet; an empty image when there is no camera.
QImage TWebmWriter::CameraFrameAt(int64_t time) {
  if (!FRun || !FRun->Camera) return {};
  TRun& run = *FRun;
  // Negative times are clamped to 0 before conversion to nanoseconds.
  const GstClockTime at = GstClockTime(std::max<int64_t>(0, time)) * 100;
  // The running time of a sample: its place on the media's clock.
  auto timeOf = [](GstSample* s) {
    const GstBuffer* b = gst_sample_get_buffer(s);
    const GstSegment* seg = gst_sample_get_segment(s);
    // A sample without a valid time, or whose running time is invalid, counts as time 0.
    if (!b || !GST_BUFFER_PTS_IS_VALID(b)) return GstClockTime(0);
    const GstClockTime t =
        seg ? gst_segment_to_running_time(seg, GST_FORMAT_TIME, GST_BUFFER_PTS(b))
            : GST_BUFFER_PTS(b);
    return GST_CLOCK_TIME_IS_VALID(t) ? t : GstClockTime(0);
  };
  // The image is remade only when a newer sample was taken, so repeated calls at one time reuse
  // it.
  bool advanced = false;
  // Example: samples at 0, 40 and 80 ms, time 50 ms: 0 is taken as the first, 40 ms is due and
  // replaces it, 80 ms is later and stays in Next; the 40 ms picture is returned.
  while (!run.CameraDone) {
    if (!run.Next) {
      const auto deadline = std::chrono::steady_clock::now() + FOptions.Timeout;
      while (!run.Next) {
        // Pulls in kPoll slices so end-of-stream, errors and the deadline are looked at between
        // them.
        run.Next = gst_app_sink_try_pull_sample(GST_APP_SINK(run.CameraSink), kPoll);
        if (run.Next) break;
        // The camera bus has no Decoder set, so all its errors land in Error.
        const QString error = run.CameraBus.AnyError();
        if (gst_app_sink_is_eos(GST_APP_SINK(run.CameraSink)) || !error.isEmpty() ||
            std::chrono::steady_clock::now() >= deadline) {
          // The last picture stays in the corner to the end.
          run.CameraDone = true;
          if (!error.isEmpty())
            run.CameraWarning = QStringLiteral("the camera pictures end early: %1").arg(error);
          else if (!gst_app_sink_is_eos(GST_APP_SINK(run.CameraSink)))
            run.CameraWarning = QStringLiteral("the camera pictures did not come in time");
          break;
        }
      }
      if (!run.Next) break;
    }
    // A picture not yet due waits in Next, unless nothing has been shown yet.
    if (timeOf(run.Next) > at && run.Shown) break;
    if (run.Shown) gst_sample_unref(run.Shown);
    run.Shown = run.Next;
    run.Next = nullptr;
    advanced = true;
  }
  if (advanced) run.ShownImage = ImageOfSample(run.Shown);
  return run.ShownImage;
}

bool TWebmWriter::Finish() {
  if (!FRun) return Fail(FError.isEmpty() ? QStringLiteral("no video is open") : FError);
  TRun& run = *FRun;
  // Ends the board stream; the pipeline's EOS reaches the bus only once every sink has ended.
  gst_app_src_end_of_stream(GST_APP_SRC(run.Source));
  const auto deadline = std::chrono::steady_clock::now() + FOptions.Timeout;
  for (;;) {
    // Each pass may end a failed sound, which the muxer would otherwise wait on until the
    // deadline.
    EndFailedSound();
    std::unique_lock lock(run.Bus.M);
    if (run.Bus.Eos || !run.Bus.Error.isEmpty() || std::chrono::steady_clock::now() >= deadline)
      break;
    // Woken by the bus handler; the 50 ms bound lets the deadline and the sound's decode state be
    // looked at again.
    run.Bus.Cv.wait_for(lock, std::chrono::milliseconds(50));
  }
  const QString error = run.Bus.FirstError();
  bool ended = false;
  {
    std::lock_guard lock(run.Bus.M);
    ended = run.Bus.Eos;
  }
  // An error wins even when the end also came.
  if (!error.isEmpty()) return Fail(QStringLiteral("the video cannot be written: %1").arg(error));
  if (!ended) return Fail(QStringLiteral("the video was not finished in time"));
  // Keep the warnings past the run.
  const QString warning = MediaWarning();
  FRun.reset();
  FFinishedWarning = warning;
  return true;
}

void TWebmWriter::Abort() { FRun.reset(); }

QString TWebmWriter::MediaWarning() const {
  // Without a run (after Finish, Fail or Abort) the warning of the last finished file is given;
  // Open clears it.
  if (!FRun) return FFinishedWarning;
  QStringList parts;
  {
    std::lock_guard lock(FRun->Bus.M);
    // The sound's decode error, joined with the camera's warning by "; ".
    if (!FRun->Bus.DecodeError.isEmpty())
      parts << QStringLiteral("the sound ends early: %1").arg(FRun->Bus.DecodeError);
  }
  if (!FRun->CameraWarning.isEmpty()) parts << FRun->CameraWarning;
  return parts.join(QStringLiteral("; "));
}

}  // namespace inkora
