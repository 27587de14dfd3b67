/*
 * Records sound alone, or video with sound, into an ASF file through GStreamer, and reads the
 * length of a recorded file. Devices are listed and checked through ICaptureDevices. Start builds
 * a pipeline from a text description (BuildAudio or BuildVideo, then AddSource links the device
 * sources), shares its state with the streaming threads through a TRun, and sets it playing with a
 * bounded wait. Errors and end of stream arrive through a synchronous bus handler, which records
 * them under TRun's mutex. Stop sends end of stream and waits so that the muxer can finish the
 * file; ReleaseGraph then drops the run, keeping its last frame counts. Preview frames reach the
 * user-interface thread through TNewestFrame and DeliverFrame.
 */
#include "platform/media/uVideoCap.h"

#include "platform/media/uCameraInputs.h"
#include "platform/media/uGstFrames.h"
#include "platform/media/uGstHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace inkora {

namespace {

// Bit rate of sound when no profile gives one.
constexpr int kDefaultAudioBitrate = 128000;

// The elements a recording is made of.
const char* const kNeededElements[] = {
    "pulsesrc",  "audioconvert", "audioresample", "avenc_wmav2", "avenc_wmv2", "avmux_asf", "filesink",
    "tee",       "queue",        "videoconvert",  "videoscale",  "videorate",  "identity",  "appsink",
    "capsfilter"};

// The caller owns the returned reference and must unref it.
GstElement* byName(GstElement* pipeline, const char* name) {
  return gst_bin_get_by_name(GST_BIN(pipeline), name);  // new reference or nullptr
}

// Frame rate of a frame duration in 100-ns units.
std::pair<int, int> frameRate(int64_t frameDuration) {
  // A missing or non-positive duration defaults to 30 frames per second.
  if (frameDuration <= 0) return {30, 1};
  const double fps = 1e7 / double(frameDuration);
  const double whole = std::round(fps);
  // Example: 333333 gives 30.00003 fps, which is rounded to 30/1. 333667 gives about 29.97 fps,
  // 0.03 away from 30, so it goes on to the fraction path.
  if (std::abs(fps - whole) < 0.01 && whole >= 1) return {int(whole), 1};
  // An NTSC-like rate (29.97 ...): kept exact as a fraction.
  int n = 0, d = 0;
  gst_util_double_to_fraction(fps, &n, &d);
  // A fraction that is not positive falls back to 30/1.
  return n > 0 && d > 0 ? std::pair{n, d} : std::pair{30, 1};
}

}  // namespace

// One run of the graph. The streaming threads reach it through the bus
// handler, the pad probes and the preview callbacks; it lives until the
// pipeline is gone.
struct TVideoCap::TRun {
  TVideoCap* Owner = nullptr;
  QObject* Context = nullptr;  // the owner's receiver on the user-interface thread
  GstElement* Pipeline = nullptr;
  // M guards Eos, Error and WriterFailed; Cv wakes Stop's wait on them.
  std::mutex M;
  std::condition_variable Cv;
  bool Eos = false;
  QString Error;  // the first error posted
  // The muxer or the file writer failed: the file cannot be finished.
  bool WriterFailed = false;
  GstElement* Mux = nullptr;   // the muxer and the file writer, to tell
  GstElement* Sink = nullptr;  // their errors from those of the sources
  // These counters are bumped from streaming threads through CountOutputBuffers, hence atomic.
  // MuxBuffers counts encoder output, which tells Stop whether anything was recorded.
  std::atomic<int64_t> MuxBuffers{0};
  std::atomic<int64_t> Captured{0};
  std::atomic<int64_t> Encoded{0};
  GstElement* Rate = nullptr;  // the video rate keeper, for its drop count
  // The newest preview frame not yet shown.
  std::optional<TNewestFrame> Frame;

  // The pipeline is set to NULL before its reference is dropped, which stops its streaming
  // threads.
  ~TRun() {
    if (Rate) gst_object_unref(Rate);
    if (Mux) gst_object_unref(Mux);
    if (Sink) gst_object_unref(Sink);
    if (Pipeline) {
      gst_element_set_state(Pipeline, GST_STATE_NULL);
      gst_object_unref(Pipeline);
    }
  }
  bool Failed() {
    std::lock_guard lock(M);
    return !Error.isEmpty();
  }
};

namespace {

// A sync handler runs on whichever thread posts the message, so every shared field it touches is
// set under M. Only the first error text is kept; later errors can still mark WriterFailed.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer data) {
  auto* run = static_cast<TVideoCap::TRun*>(data);
  switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_ERROR: {
      const QString text = GstErrorText(msg);
      // Errors from the muxer or the file sink mark the writer as failed. An error from a capture
      // source does not, so Stop can still try to finish the file.
      const bool writer = msg->src && (msg->src == GST_OBJECT_CAST(run->Mux) ||
                                       msg->src == GST_OBJECT_CAST(run->Sink));
      std::lock_guard lock(run->M);
      if (run->Error.isEmpty()) run->Error = text;
      if (writer) run->WriterFailed = true;
      run->Cv.notify_all();
      break;
    }
    case GST_MESSAGE_EOS: {
      std::lock_guard lock(run->M);
      run->Eos = true;
      run->Cv.notify_all();
      break;
    }
    default:
      break;
  }
  // Nothing is queued: a long recording does not pile up messages.
  return GST_BUS_DROP;
}

}  // namespace

TVideoCap::TVideoCap(ICaptureDevices& devices) : FDevices(devices), FContext(std::make_unique<QObject>()) {
  // FContext is handed to each run as the receiver of preview deliveries.
  EnsureGstreamer();
}

TVideoCap::~TVideoCap() {
  // The graph is released before FContext goes, because preview delivery is bound to that object.
  ReleaseGraph();
  FContext.reset();
}

QStringList TVideoCap::ListDevices(TCaptureCategory category) {
  // Each category keeps its own cached list and listed flag; Device indexes into that cache.
  QList<TCaptureDevice>& list = category == TCaptureCategory::Audio ? FAudioList : FVideoList;
  list = FDevices.Devices(category);
  (category == TCaptureCategory::Audio ? FAudioListed : FVideoListed) = true;
  QStringList names;
  for (const TCaptureDevice& d : list) names.append(d.Name);
  return names;
}

const TCaptureDevice* TVideoCap::Device(TCaptureCategory category, int index) {
  const bool audio = category == TCaptureCategory::Audio;
  // Listing happens lazily on first use, so an index refers to the latest listing.
  if (!(audio ? FAudioListed : FVideoListed)) ListDevices(category);
  const QList<TCaptureDevice>& list = audio ? FAudioList : FVideoList;
  if (index < 0 || index >= list.size()) return nullptr;
  // The pointer points into the cache and stays valid until the next ListDevices call for that
  // category.
  return &list[index];
}

bool TVideoCap::SelectAudioDevice(int index) {
  const TCaptureDevice* d = Device(TCaptureCategory::Audio, index);
  if (!d) return false;
  // Binding: the device must give a source element.
  GstElement* src = FDevices.CreateSource(TCaptureCategory::Audio, index);
  if (!src) return false;
  gst_object_unref(gst_object_ref_sink(src));
  FAudioIndex = index;
  FAudioName = d->Name;
  return true;
}

bool TVideoCap::SelectVideoDevice(int index) {
  const TCaptureDevice* d = Device(TCaptureCategory::Video, index);
  if (!d) return false;
  GstElement* src = FDevices.CreateSource(TCaptureCategory::Video, index);
  if (!src) return false;
  gst_object_unref(gst_object_ref_sink(src));
  FVideoIndex = index;
  FVideoName = d->Name;
  FVideoPath = d->V4l2Path;
  FIsDV = d->IsDV;
  // The new camera's inputs are read; FHasCrossbar tells whether any were found.
  FHasCrossbar = ListInputs();
  return true;
}

bool TVideoCap::ListInputs() {
  const TCameraInputs inputs = ReadCameraInputs(FVideoPath);
  FInputNames = inputs.Names;
  FRoutedInput = inputs.Routed;
  return inputs.Found;
}

void TVideoCap::RouteInput(int index) {
  // FRoutedInput changes only when routing succeeded.
  if (RouteCameraInput(FVideoPath, index)) FRoutedInput = index;
}

TProfileFrame TVideoCap::ReadProfileFrameSize(const QString& file) {
  const TMediaProfile p = ReadMediaProfile(file);
  // Only the frame fields are passed on; an unreadable profile gives zeros.
  return {p.Width, p.Height, p.FrameDuration};
}

bool TVideoCap::HasMediaEncoder() {
  if (!EnsureGstreamer()) return false;
  // Every element the graphs use must have a factory; the first missing one fails the check.
  for (const char* name : kNeededElements) {
    GstElementFactory* f = gst_element_factory_find(name);
    if (!f) return false;
    gst_object_unref(f);
  }
  return true;
}

bool TVideoCap::AddSource(TRun& run, TCaptureCategory category, int index, const char* linkTo, QString* error) {
  GstElement* src = FDevices.CreateSource(category, index);
  if (!src) {
    *error = category == TCaptureCategory::Audio ? QStringLiteral("the audio device is not there")
                                                 : QStringLiteral("the video device is not there");
    return false;
  }
  // From here the bin owns src, so the failure paths below do not unref it.
  gst_bin_add(GST_BIN(run.Pipeline), src);  // takes the floating reference
  GstElement* next = byName(run.Pipeline, linkTo);
  // linkTo names an element of the parsed description: aconv for sound, t for the video tee.
  const bool linked = next && gst_element_link(src, next);
  if (next) gst_object_unref(next);
  if (!linked) *error = QStringLiteral("the capture device cannot be connected");
  return linked;
}

bool TVideoCap::BuildAudio(TRun& run, QString* error) {
  // The audio profile, when one is given, sets the bit rate and format.
  const TMediaProfile p = FProfilePath.isEmpty() ? TMediaProfile() : ReadMediaProfile(FProfilePath);
  QString caps = QStringLiteral("audio/x-raw");
  // Example: rate 44100 and 2 channels give "audio/x-raw,rate=44100,channels=2"; with neither, the
  // caps stay plain audio/x-raw.
  if (p.AudioRate > 0) caps += QStringLiteral(",rate=%1").arg(p.AudioRate);
  if (p.AudioChannels > 0) caps += QStringLiteral(",channels=%1").arg(p.AudioChannels);
  const QString desc = QStringLiteral(
                           "audioconvert name=aconv ! audioresample ! capsfilter caps=\"%1\" ! avenc_wmav2 name=aenc bitrate=%2 ! "
                           "avmux_asf name=mux ! filesink name=sink async=false")
                           .arg(caps)
                           .arg(p.AudioBitrate > 0 ? p.AudioBitrate : kDefaultAudioBitrate);
  GError* err = nullptr;
  run.Pipeline = gst_parse_launch(desc.toUtf8().constData(), &err);
  // On error, run.Pipeline may still hold a graph. Start sets that graph to NULL, and ~TRun frees
  // it.
  if (err) {
    *error = QString::fromUtf8(err->message);
    g_error_free(err);
    return false;
  }
  if (GstElement* enc = byName(run.Pipeline, "aenc")) {
    // Encoded sound counts toward MuxBuffers, which Stop reads to see whether anything was
    // recorded.
    CountOutputBuffers(enc, &run.MuxBuffers);
    gst_object_unref(enc);
  }
  return AddSource(run, TCaptureCategory::Audio, FAudioIndex, "aconv", error);
}

bool TVideoCap::BuildVideo(TRun& run, QString* error) {
  const TMediaProfile p = ReadMediaProfile(FProfilePath);
  // Video mode needs a readable profile with a frame size; the profile path is part of each
  // message.
  if (!p.Valid) {
    *error = QStringLiteral("the video profile cannot be read: %1").arg(FProfilePath);
    return false;
  }
  if (p.Width <= 0 || p.Height <= 0) {
    *error = QStringLiteral("the video profile has no video stream: %1").arg(FProfilePath);
    return false;
  }
  // The encoder takes even frame sizes only.
  const int w = std::max(2, p.Width & ~1), h = std::max(2, p.Height & ~1);
  const auto [rateN, rateD] = frameRate(p.FrameDuration);
  QString acaps = QStringLiteral("audio/x-raw");
  if (p.AudioRate > 0) acaps += QStringLiteral(",rate=%1").arg(p.AudioRate);
  if (p.AudioChannels > 0) acaps += QStringLiteral(",channels=%1").arg(p.AudioChannels);
  // The tee splits the camera feed. The recording branch queues up to 3 s of raw video, and
  // videorate holds the profile's frame rate. The video is then scaled and converted to I420 at
  // the profile's size and encoded, at 1000000 bit/s when the profile gives no rate. The sound
  // branch matches BuildAudio. Both branches meet at the muxer's pads.
  QString desc = QStringLiteral(
                     "tee name=t "
                     "t. ! queue name=vq max-size-buffers=0 max-size-bytes=0 max-size-time=3000000000 ! "
                     "videorate name=rate ! videoscale ! videoconvert ! "
                     "capsfilter caps=\"video/x-raw,format=I420,width=%1,height=%2,pixel-aspect-ratio=1/1,"
                     "framerate=%3/%4\" ! "
                     "avenc_wmv2 name=venc bitrate=%5 ! identity single-segment=true ! queue ! mux.video_0 "
                     "audioconvert name=aconv ! audioresample ! capsfilter caps=\"%6\" ! avenc_wmav2 name=aenc bitrate=%7 ! "
                     "queue ! mux.audio_0 "
                     "avmux_asf name=mux ! filesink name=sink async=false ")
                     .arg(w)
                     .arg(h)
                     .arg(rateN)
                     .arg(rateD)
                     .arg(p.VideoBitrate > 0 ? p.VideoBitrate : 1000000)
                     .arg(acaps)
                     .arg(p.AudioBitrate > 0 ? p.AudioBitrate : kDefaultAudioBitrate);
  // The preview branch is built only when there is a preview owner. The leaky queue of 2 drops old
  // frames, and the appsink keeps one buffer and drops the rest, so a slow display does not hold
  // back recording.
  if (FPreviewOwner)
    desc += QStringLiteral(
        "t. ! queue leaky=downstream max-size-buffers=2 max-size-bytes=0 max-size-time=0 ! videoconvert ! "
        "capsfilter caps=\"video/x-raw,format=RGB,pixel-aspect-ratio=1/1\" ! "
        "appsink name=preview sync=false async=false max-buffers=1 drop=true wait-on-eos=false");
  GError* err = nullptr;
  run.Pipeline = gst_parse_launch(desc.toUtf8().constData(), &err);
  if (err) {
    *error = QString::fromUtf8(err->message);
    g_error_free(err);
    return false;
  }
  // Buffers leaving vq count as captured frames. Buffers leaving venc count both as encoded frames
  // and as muxer input.
  if (GstElement* q = byName(run.Pipeline, "vq")) {
    CountOutputBuffers(q, &run.Captured);
    gst_object_unref(q);
  }
  if (GstElement* enc = byName(run.Pipeline, "venc")) {
    CountOutputBuffers(enc, &run.Encoded);
    CountOutputBuffers(enc, &run.MuxBuffers);
    gst_object_unref(enc);
  }
  if (GstElement* enc = byName(run.Pipeline, "aenc")) {
    CountOutputBuffers(enc, &run.MuxBuffers);
    gst_object_unref(enc);
  }
  // This reference is kept for videorate's drop count and released in ~TRun.
  run.Rate = byName(run.Pipeline, "rate");
  if (GstElement* sink = byName(run.Pipeline, "preview")) {
    // run.Frame is emplaced by Start before Build, so this dereference depends on that order.
    TNewestFrame::Attach(sink, &*run.Frame, false);
    gst_object_unref(sink);
  }
  if (!AddSource(run, TCaptureCategory::Audio, FAudioIndex, "aconv", error)) return false;
  // Sound is linked first, then video. A failure in either leaves its message in error.
  return AddSource(run, TCaptureCategory::Video, FVideoIndex, "t", error);
}

void TVideoCap::DeliverFrame() {
  // The shared_ptr is copied so that a release during delivery cannot free the run out from under
  // this call.
  std::shared_ptr<TRun> run = FRun;
  if (!run) return;
  const QImage frame = run->Frame->Take();
  // A null image means there is nothing to show.
  if (frame.isNull()) return;
  // The native size, the owner's size and FKeepAspect together decide where the frame is drawn.
  FNativeSize = frame.size();
  if (FPreviewOwner)
    FPreviewOwner->ShowPreviewFrame(frame, PreviewTarget(FPreviewOwner->OwnerSize(), FNativeSize, FKeepAspect));
}

bool TVideoCap::Build(TRun& run, QString* error) {
  // Prerequisites are checked in order, and the first one missing gives its message.
  if (FOutputFile.isEmpty()) {
    *error = QStringLiteral("no output file");
    return false;
  }
  if (FAudioIndex < 0) {
    *error = QStringLiteral("no audio device is selected");
    return false;
  }
  // An audio device is needed in both modes; a video device only in cmVideoWithSound.
  if (FMode == cmVideoWithSound && FVideoIndex < 0) {
    *error = QStringLiteral("no video device is selected");
    return false;
  }
  if (!(FMode == cmVideoWithSound ? BuildVideo(run, error) : BuildAudio(run, error))) return false;
  // The run keeps these references so the bus handler can tell writer errors apart; ~TRun releases
  // them.
  run.Mux = byName(run.Pipeline, "mux");
  run.Sink = byName(run.Pipeline, "sink");
  if (!run.Mux || !run.Sink) {
    *error = QStringLiteral("the graph has no file writer");
    return false;
  }
  // encodeName gives the name in the file system's local 8-bit encoding.
  g_object_set(run.Sink, "location", QFile::encodeName(FOutputFile).constData(), nullptr);
  GstBus* bus = gst_element_get_bus(run.Pipeline);
  // The handler receives a raw pointer to run; TRun lives until its pipeline is gone.
  gst_bus_set_sync_handler(bus, onBusMessage, &run, nullptr);
  gst_object_unref(bus);
  return true;
}

bool TVideoCap::Start(QString* error) {
  QString why;
  // Callers may pass null; messages then go to a local string.
  if (!error) error = &why;
  error->clear();
  // Any earlier graph is released first.
  ReleaseGraph();
  if (!EnsureGstreamer()) {
    *error = QStringLiteral("GStreamer cannot start");
    return false;
  }
  auto run = std::make_shared<TRun>();
  run->Owner = this;
  run->Context = FContext.get();
  // The frame slot must exist before Build, which attaches the preview sink to it.
  run->Frame.emplace(FContext.get(), [this] { DeliverFrame(); });
  if (!Build(*run, error)) {
    // After a failed build the pipeline is set to NULL now; the run and its references are freed
    // when run goes out of scope.
    if (run->Pipeline) gst_element_set_state(run->Pipeline, GST_STATE_NULL);
    return false;
  }
  // FRun is set before PLAYING so that DeliverFrame finds the run when the first preview frames
  // arrive.
  FRun = run;
  FLastPosition = 0;
  FNativeSize = QSize();
  FLastStats = {};
  const GstStateChangeReturn ret = gst_element_set_state(run->Pipeline, GST_STATE_PLAYING);
  bool running = ret != GST_STATE_CHANGE_FAILURE;
  if (running) {
    // Live sources and sinks that do not preroll: PLAYING follows at once
    // unless a device fails to open. A bounded wait either way.
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn now = gst_element_get_state(
        run->Pipeline, &state, nullptr, GstClockTime(FStartTimeout.count()) * GST_MSECOND);
    running = now != GST_STATE_CHANGE_FAILURE && now != GST_STATE_CHANGE_ASYNC && state == GST_STATE_PLAYING;
    if (!running && now == GST_STATE_CHANGE_ASYNC) *error = QStringLiteral("the graph did not start in time");
  }
  // An error posted during startup, such as a device failing to open, counts as failure even if
  // the state reached PLAYING.
  if (run->Failed()) running = false;
  if (!running) {
    {
      std::lock_guard lock(run->M);
      // A posted error text is preferred over the generic messages.
      if (!run->Error.isEmpty()) *error = run->Error;
    }
    run->Frame->Close();
    if (error->isEmpty()) *error = QStringLiteral("the graph cannot run");
    FRun.reset();
    run.reset();  // to NULL: the streaming threads are gone
    // The partial output file is deleted only after the pipeline has stopped writing it.
    QFile::remove(FOutputFile);
    return false;
  }
  FGraphState = gsRunning;
  return true;
}

QString TVideoCap::RunError() {
  if (!FRun) return {};
  std::lock_guard lock(FRun->M);
  return FRun->Error;
}

void TVideoCap::Stop() {
  if (FGraphState != gsRunning || !FRun) return;
  std::shared_ptr<TRun> run = FRun;
  // Received means at least one encoded buffer went toward the muxer; without one there is no file
  // to finish.
  const bool received = run->MuxBuffers.load() > 0;
  bool finishable = false;
  {
    std::lock_guard lock(run->M);
    finishable = !run->WriterFailed;
  }
  if (received && finishable) {
    // End of stream lets the writer finish the file (its header and index).
    // After a source failed the muxer still finishes: the failed branch has
    // ended its stream or ends it now, the others end theirs with this
    // event. Only a failed muxer or writer cannot, which ends the wait.
    gst_element_send_event(run->Pipeline, gst_event_new_eos());
    std::unique_lock lock(run->M);
    // The wait is bounded by FFinishTimeout and ends early on end of stream or writer failure. A
    // timeout simply goes on to release the graph.
    run->Cv.wait_for(lock, FFinishTimeout, [&] { return run->Eos || run->WriterFailed; });
  }
  FGraphState = gsStopped;
  ReleaseGraph();
  // The file is kept only when something was recorded and it is non-empty. For example, stopping
  // before any encoder output deletes it.
  if (!received || QFileInfo(FOutputFile).size() == 0) QFile::remove(FOutputFile);
}

void TVideoCap::ReleaseGraph() {
  // FRun is moved out, so FRun is empty from here on and a second call returns at once.
  std::shared_ptr<TRun> run = std::move(FRun);
  if (!run) return;
  // The stats are taken before the run is dropped, so FrameStats can still answer after the graph
  // is gone.
  FLastStats = {run->Captured.load(), run->Encoded.load(), 0};
  if (run->Rate) {
    guint64 dropped = 0;
    g_object_get(run->Rate, "drop", &dropped, nullptr);
    FLastStats.Dropped = int64_t(dropped);
  }
  run->Frame->Close();
  // The pipeline goes to NULL here even if a delivery in progress still holds the run.
  gst_element_set_state(run->Pipeline, GST_STATE_NULL);
  if (FPreviewOwner) FPreviewOwner->ClearPreview();
}

TVideoCap::TFrameStats TVideoCap::FrameStats() const {
  // While a run exists the live counters are read; otherwise the last snapshot is returned.
  if (!FRun) return FLastStats;
  TFrameStats s{FRun->Captured.load(), FRun->Encoded.load(), 0};
  if (FRun->Rate) {
    guint64 dropped = 0;
    g_object_get(FRun->Rate, "drop", &dropped, nullptr);
    s.Dropped = int64_t(dropped);
  }
  return s;
}

int64_t TVideoCap::CurrentPosition() {
  if (!FRun || FGraphState != gsRunning) return 0;
  gint64 pos = 0;
  if (gst_element_query_position(FRun->Pipeline, GST_FORMAT_TIME, &pos) && pos >= 0)
    FLastPosition = std::max<int64_t>(FLastPosition, pos / 100);
  return FLastPosition;
}

bool TVideoCap::OpenFile(const QString& path) {
  ReleaseGraph();
  FDuration = 0;
  FGraphState = gsNotOpened;
  if (!EnsureGstreamer() || !QFileInfo(path).isFile()) return false;
  GError* err = nullptr;
  // The discovery timeout reuses FFinishTimeout.
  GstDiscoverer* disc = gst_discoverer_new(GstClockTime(FFinishTimeout.count()) * GST_MSECOND, &err);
  if (!disc) {
    if (err) g_error_free(err);
    return false;
  }
  // The discoverer takes a URI, so the absolute local path is encoded as a file URI.
  const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
  GstDiscovererInfo* info = gst_discoverer_discover_uri(disc, uri.constData(), &err);
  if (err) g_error_free(err);
  bool ok = false;
  if (info) {
    if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
      const GstClockTime d = gst_discoverer_info_get_duration(info);
      if (GST_CLOCK_TIME_IS_VALID(d)) {
        // The duration is stored in 100-ns units; for example, 5 s (5e9 ns) becomes 50000000.
        FDuration = int64_t(d / 100);
        ok = true;
      }
    }
    gst_discoverer_info_unref(info);
  }
  g_object_unref(disc);
  // Only a successful discovery with a valid duration counts as opened. The earlier graph and
  // FDuration are reset either way.
  FGraphState = ok ? gsOpened : gsNotOpened;
  return ok;
}

}  // namespace inkora
