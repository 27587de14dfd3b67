// Test media made with GStreamer: a pipeline description run to its end.
#pragma once

#include <QString>

#include <gst/gst.h>

namespace inkora::test {

// Runs a GStreamer description to its end, waiting at most timeoutMs; empty
// when it ended, else the reason ("timed out", or the error's message).
inline QString runPipeline(const QString& description, int timeoutMs) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GError* err = nullptr;
  GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &err);
  if (err) {
    const QString text = QString::fromUtf8(err->message);
    g_error_free(err);
    if (pipeline) gst_object_unref(pipeline);
    return text;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* msg = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  QString result;
  if (!msg) {
    result = QStringLiteral("timed out");
  } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(msg, &error, nullptr);
    result = error ? QString::fromUtf8(error->message) : QStringLiteral("error");
    if (error) g_error_free(error);
  }
  if (msg) gst_message_unref(msg);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return result;
}

// The start of a pipeline giving `tenths` buffers of 0.1 s of stereo test
// sound at 44.1 kHz (stereo as a microphone gives it: the Windows Media
// encoder fails on mono planar samples).
inline QString testSound(int tenths) {
  return QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=4410 ! audioconvert ! audio/x-raw,channels=2 ! ")
      .arg(tenths);
}

// A Windows Media sound file of that sound, as a sound lecture records it.
inline QString makeTestWma(const QString& path, int tenths, int timeoutMs) {
  return runPipeline(testSound(tenths) + QStringLiteral("avenc_wmav2 ! avmux_asf ! filesink location=\"%1\"").arg(path),
                     timeoutMs);
}

// A Windows Media video with that sound, as a camera lecture records it;
// picture: a description ending in the picture's encoder (avenc_wmv2).
inline QString makeTestWmv(const QString& path, const QString& picture, int tenths, int timeoutMs) {
  return runPipeline(picture + QStringLiteral(" ! identity single-segment=true ! queue ! mux.video_0 ") +
                         testSound(tenths) +
                         QStringLiteral("avenc_wmav2 ! queue ! mux.audio_0 avmux_asf name=mux ! filesink location=\"%1\"")
                             .arg(path),
                     timeoutMs);
}

}  // namespace inkora::test
