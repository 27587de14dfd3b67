// Small GStreamer helpers shared by the capture graph and the screen
// recorder library: the text of an error message and a buffer counter on an
// element's output.
#pragma once

#include <QString>

#include <gst/gst.h>

#include <atomic>
#include <cstdint>

namespace inkora {

// "element: message" of an error posted on a bus.
inline QString GstErrorText(GstMessage* msg) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(msg, &err, &debug);
  QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("media error");
  if (msg->src) {
    gchar* name = gst_object_get_name(msg->src);
    text = QStringLiteral("%1: %2").arg(QString::fromUtf8(name), text);
    g_free(name);
  }
  if (err) g_error_free(err);
  g_free(debug);
  return text;
}

// Counts the buffers leaving element's src pad (streaming threads add to it).
inline void CountOutputBuffers(GstElement* element, std::atomic<int64_t>* counter) {
  if (!element) return;
  if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer c) {
          static_cast<std::atomic<int64_t>*>(c)->fetch_add(1, std::memory_order_relaxed);
          return GST_PAD_PROBE_OK;
        },
        counter, nullptr);
    gst_object_unref(pad);
  }
}

}  // namespace inkora
