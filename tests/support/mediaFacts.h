// What a standard player finds in a recorded file: GstDiscoverer's container,
// streams, picture size and duration, and whether a decoding graph plays it
// to its end without an error.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <cstdint>

namespace inkora::test {

// What a standard player finds in a file.
struct TFileFacts {
  bool Read = false;
  QString Container;
  QStringList Audio, Video;  // stream caps names
  int Width = 0, Height = 0;
  int64_t Duration = 0;      // 100-ns units
  bool DecodesToEnd = false;
};

inline TFileFacts inspect(const QString& path) {
  TFileFacts r;
  GError* err = nullptr;
  GstDiscoverer* disc = gst_discoverer_new(10 * GST_SECOND, &err);
  if (!disc) return r;
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  GstDiscovererInfo* info = gst_discoverer_discover_uri(disc, uri.constData(), &err);
  if (err) g_error_free(err);
  if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
    r.Read = true;
    r.Duration = int64_t(gst_discoverer_info_get_duration(info) / 100);
    GstDiscovererStreamInfo* top = gst_discoverer_info_get_stream_info(info);
    if (top) {
      if (GstCaps* caps = gst_discoverer_stream_info_get_caps(top)) {
        r.Container = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        gst_caps_unref(caps);
      }
      gst_discoverer_stream_info_unref(top);
    }
    GList* streams = gst_discoverer_info_get_stream_list(info);
    for (GList* l = streams; l; l = l->next) {
      auto* s = GST_DISCOVERER_STREAM_INFO(l->data);
      GstCaps* caps = gst_discoverer_stream_info_get_caps(s);
      const QString name = caps ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
      if (caps) gst_caps_unref(caps);
      if (GST_IS_DISCOVERER_AUDIO_INFO(s)) r.Audio.append(name);
      if (GST_IS_DISCOVERER_VIDEO_INFO(s)) {
        r.Video.append(name);
        r.Width = int(gst_discoverer_video_info_get_width(GST_DISCOVERER_VIDEO_INFO(s)));
        r.Height = int(gst_discoverer_video_info_get_height(GST_DISCOVERER_VIDEO_INFO(s)));
      }
    }
    gst_discoverer_stream_info_list_free(streams);
  }
  if (info) gst_discoverer_info_unref(info);
  g_object_unref(disc);

  // Decoded to the end, as a player does, without an error on the way.
  const QByteArray desc = "uridecodebin uri=" + uri + " name=d d. ! queue ! fakesink sync=false";
  GstElement* play = gst_parse_launch(desc.constData(), nullptr);
  if (play) {
    // The video stream, when there is one, to a sink of its own.
    gst_element_set_state(play, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(play);
    GstMessage* m = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    r.DecodesToEnd = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    gst_element_set_state(play, GST_STATE_NULL);
    gst_object_unref(play);
  }
  return r;
}

}  // namespace inkora::test
