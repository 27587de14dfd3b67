/*
 * Turns appsink samples into QImages and passes them from GStreamer's streaming threads to a
 * context object's thread. Attach installs callbacks that convert each sample and Offer it; Offer
 * keeps only the latest image under the mutex and queues a delivery only when none is pending;
 * Take, run by that delivery, hands the image over. Close stops further hand-overs.
 */
#include "platform/media/uGstFrames.h"

#include <QMetaObject>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace inkora {

QImage ImageOfSample(GstSample* sample) {
  QImage frame;
  if (!sample) return frame;
  GstBuffer* buf = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstVideoInfo info;
  if (!buf || !caps || !gst_video_info_from_caps(&info, caps)) return frame;
  QImage::Format format = QImage::Format_Invalid;
  int pixelBytes = 0;
  switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_RGB:
      format = QImage::Format_RGB888;
      pixelBytes = 3;
      break;
    case GST_VIDEO_FORMAT_BGRx:
      format = QImage::Format_RGB32;  // 0xffRRGGBB words: B, G, R, x in memory here
      pixelBytes = 4;
      break;
    default: return frame;
  }
  GstMapInfo map;
  if (!gst_buffer_map(buf, &map, GST_MAP_READ)) return frame;
  const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
  const gsize offset = GST_VIDEO_INFO_PLANE_OFFSET(&info, 0);
  // A 640x480 RGB frame needs a stride of at least 1920 and 1920*480 = 921600 bytes after the
  // plane offset; a shorter mapping leaves the image null.
  if (w > 0 && h > 0 && stride >= pixelBytes * w && offset + gsize(stride) * gsize(h) <= map.size)
    frame = QImage(map.data + offset, w, h, stride, format).copy();
  gst_buffer_unmap(buf, &map);
  return frame;
}

void TNewestFrame::Offer(QImage frame) {
  if (frame.isNull()) return;
  std::lock_guard lock(FM);
  if (!FOpen) return;
  FFrame = std::move(frame);
  // A delivery already queued will take this newer frame, so no second one is posted.
  if (FPosted) return;
  FPosted = true;
  QMetaObject::invokeMethod(FContext, FDeliver, Qt::QueuedConnection);
}

QImage TNewestFrame::Take() {
  std::lock_guard lock(FM);
  // Clearing the mark lets the next Offer queue a new delivery.
  FPosted = false;
  QImage frame = std::move(FFrame);
  FFrame = QImage();
  return FOpen ? frame : QImage();
}

void TNewestFrame::Close() {
  std::lock_guard lock(FM);
  FOpen = false;
  FFrame = QImage();
}

void TNewestFrame::Attach(GstElement* appsink, TNewestFrame* frames, bool preroll) {
  GstAppSinkCallbacks cb{};
  if (preroll)
    cb.new_preroll = [](GstAppSink* sink, gpointer data) -> GstFlowReturn {
      if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
        static_cast<TNewestFrame*>(data)->Offer(ImageOfSample(sample));
        gst_sample_unref(sample);
      }
      return GST_FLOW_OK;
    };
  cb.new_sample = [](GstAppSink* sink, gpointer data) -> GstFlowReturn {
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
      static_cast<TNewestFrame*>(data)->Offer(ImageOfSample(sample));
      gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
  };
  // frames is passed as user data with no destroy notify, so the callbacks reach it for as long as
  // the appsink runs.
  gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &cb, frames, nullptr);
}

}  // namespace inkora
