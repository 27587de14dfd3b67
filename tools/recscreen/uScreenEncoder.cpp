#include "uScreenEncoder.h"

#include <QFile>
#include <QFileInfo>

#include "platform/media/uGstHelpers.h"

#include <gst/gst.h>

#include <poll.h>

#include <condition_variable>
#include <mutex>

namespace inkora::recscreen {

bool EnsureGst() {
  static const bool ok = [] {
    GError* err = nullptr;
    const bool done = gst_init_check(nullptr, nullptr, &err);
    if (err) g_error_free(err);
    return done;
  }();
  return ok;
}

QStringList MissingElements(TScreenSource source) {
  const QStringList needed = NeededElements(source);
  if (!EnsureGst()) return needed;
  QStringList missing;
  for (const QString& name : needed) {
    GstElementFactory* f = gst_element_factory_find(name.toLatin1().constData());
    if (f) gst_object_unref(f);
    else missing << name;
  }
  return missing;
}

bool SoundServerAnswers() {
  if (!EnsureGst()) return false;
  GstElement* mic = gst_element_factory_make("pulsesrc", nullptr);
  if (!mic) return false;
  gst_object_ref_sink(mic);
  // The element connects to the server when it gets ready.
  const bool ready = gst_element_set_state(mic, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
  gst_element_set_state(mic, GST_STATE_NULL);
  gst_object_unref(mic);
  return ready;
}

// What one run shares with the streaming threads.
struct TScreenEncoder::TRun {
  GstElement* Pipeline = nullptr;
  GstElement* Mux = nullptr;  // the muxer and the file writer, to tell their
  GstElement* Sink = nullptr; // errors from those of the sources
  std::mutex M;
  std::condition_variable Cv;
  bool Eos = false;
  bool WriterFailed = false;
  QString Error;  // the first error posted
  std::atomic<int64_t> Frames{0};     // video frames into the muxer
  std::atomic<int64_t> MuxBuffers{0}; // anything into the muxer

  ~TRun() {
    if (Pipeline) gst_element_set_state(Pipeline, GST_STATE_NULL);
    if (Mux) gst_object_unref(Mux);
    if (Sink) gst_object_unref(Sink);
    if (Pipeline) gst_object_unref(Pipeline);
  }
};

namespace {

GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer data) {
  auto* run = static_cast<TScreenEncoder::TRun*>(data);
  if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
    const QString text = GstErrorText(msg);
    const bool writer =
        msg->src && (msg->src == GST_OBJECT_CAST(run->Mux) || msg->src == GST_OBJECT_CAST(run->Sink));
    std::lock_guard lock(run->M);
    if (run->Error.isEmpty()) run->Error = text;
    if (writer) run->WriterFailed = true;
    run->Cv.notify_all();
  } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
    std::lock_guard lock(run->M);
    run->Eos = true;
    run->Cv.notify_all();
  }
  // Nothing is queued: a long recording does not pile up messages.
  return GST_BUS_DROP;
}

void countOutput(GstElement* pipeline, const char* name, std::atomic<int64_t>* counter) {
  GstElement* e = gst_bin_get_by_name(GST_BIN(pipeline), name);
  CountOutputBuffers(e, counter);
  if (e) gst_object_unref(e);
}

// Why the file cannot be written at path, or empty when it can be tried.
QString unwritable(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("no file name");
  const QFileInfo file(path);
  if (file.isDir()) return QStringLiteral("%1 is a folder").arg(path);
  if (file.exists() && !file.isWritable()) return QStringLiteral("%1 is read-only").arg(path);
  const QFileInfo folder(file.absolutePath());
  if (!folder.isDir()) return QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
  if (!file.exists() && !folder.isWritable())
    return QStringLiteral("the folder %1 cannot be written").arg(folder.filePath());
  return {};
}

// The far end of a PipeWire remote has gone (or it is no descriptor).
bool remoteGone(int fd) {
  if (fd < 0) return true;
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) < 0) return true;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

TScreenEncoder::TScreenEncoder() = default;
TScreenEncoder::~TScreenEncoder() { Stop(); }

bool TScreenEncoder::Start(const TScreenGraph& graph, const QString& file, QString* error,
                           TEncodeFailure* failure) {
  QString why;
  TEncodeFailure kind = TEncodeFailure::None;
  if (!error) error = &why;
  if (!failure) failure = &kind;
  error->clear();
  *failure = TEncodeFailure::None;
  Stop();
  FLastFrames = 0;
  FDescription = GraphDescription(graph);
  if (const QString bad = unwritable(file); !bad.isEmpty()) {
    *error = bad;
    *failure = TEncodeFailure::File;
    return false;
  }
  if (graph.Source == TScreenSource::PipeWire && remoteGone(graph.PipeWireFd)) {
    // The source would wait for its own time-out on a dead remote.
    *error = QStringLiteral("the PipeWire remote is closed");
    *failure = TEncodeFailure::Graph;
    return false;
  }
  if (!EnsureGst()) {
    *error = QStringLiteral("GStreamer cannot start");
    *failure = TEncodeFailure::Graph;
    return false;
  }
  auto run = std::make_unique<TRun>();
  GError* err = nullptr;
  run->Pipeline = gst_parse_launch(FDescription.constData(), &err);
  if (err) {
    *error = QString::fromUtf8(err->message);
    g_error_free(err);
    *failure = TEncodeFailure::Graph;
    return false;  // run's destructor releases what parsing made
  }
  run->Mux = gst_bin_get_by_name(GST_BIN(run->Pipeline), "mux");
  run->Sink = gst_bin_get_by_name(GST_BIN(run->Pipeline), "sink");
  if (!run->Mux || !run->Sink) {
    *error = QStringLiteral("the graph has no file writer");
    *failure = TEncodeFailure::Graph;
    return false;
  }
  countOutput(run->Pipeline, "venc", &run->Frames);
  countOutput(run->Pipeline, "venc", &run->MuxBuffers);
  GstBus* bus = gst_element_get_bus(run->Pipeline);
  gst_bus_set_sync_handler(bus, onBusMessage, run.get(), nullptr);
  gst_object_unref(bus);
  g_object_set(run->Sink, "location", QFile::encodeName(file).constData(), nullptr);

  const bool existed = QFileInfo::exists(file);
  bool running = gst_element_set_state(run->Pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  if (running) {
    // Live sources do not preroll: PLAYING follows at once unless a source
    // or the file fails to open. A bounded wait either way.
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn now =
        gst_element_get_state(run->Pipeline, &state, nullptr, GstClockTime(FStartTimeout.count()) * GST_MSECOND);
    running = now != GST_STATE_CHANGE_FAILURE && now != GST_STATE_CHANGE_ASYNC && state == GST_STATE_PLAYING;
    if (now == GST_STATE_CHANGE_ASYNC) *error = QStringLiteral("the graph did not start in time");
  }
  bool writerFailed = false;
  {
    std::lock_guard lock(run->M);
    if (!run->Error.isEmpty()) {
      running = false;
      *error = run->Error;
    }
    writerFailed = run->WriterFailed;
  }
  if (!running) {
    if (error->isEmpty()) *error = QStringLiteral("the graph cannot run");
    *failure = writerFailed ? TEncodeFailure::File : TEncodeFailure::Graph;
    run.reset();  // to NULL: the streaming threads are gone
    if (!existed) QFile::remove(file);
    return false;
  }
  FRun = std::move(run);
  FFile = file;
  return true;
}

void TScreenEncoder::Stop() {
  if (!FRun) return;
  std::unique_ptr<TRun> run = std::move(FRun);
  const bool received = run->MuxBuffers.load() > 0;
  if (received) {
    bool finishable = false;
    {
      std::lock_guard lock(run->M);
      finishable = !run->WriterFailed;
    }
    if (finishable) {
      // End of stream lets the muxer write the header and the index.
      gst_element_send_event(run->Pipeline, gst_event_new_eos());
      std::unique_lock lock(run->M);
      run->Cv.wait_for(lock, FFinishTimeout, [&] { return run->Eos || run->WriterFailed; });
    }
  }
  FLastFrames = run->Frames.load();
  run.reset();
  if (!received || QFileInfo(FFile).size() == 0) QFile::remove(FFile);
  FFile.clear();
}

int64_t TScreenEncoder::FramesEncoded() const { return FRun ? FRun->Frames.load() : FLastFrames; }

}  // namespace inkora::recscreen
