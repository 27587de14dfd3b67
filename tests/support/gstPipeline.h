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

}  // namespace inkora::test
