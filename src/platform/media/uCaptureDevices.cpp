/*
 * Lists capture devices and builds GStreamer source elements for them. TSystemCaptureDevices
 * probes the device monitor on each Devices call and keeps a reference to every listed GstDevice
 * per category, so CreateSource can build an element for a device by its position in that listing;
 * each listing releases the one before. TTestPatternDevices builds test sources from pipeline
 * descriptions and passes sound to another ICaptureDevices when it has one.
 */
#include "platform/media/uCaptureDevices.h"

#include <gst/gst.h>

#include <mutex>

namespace inkora {

bool EnsureGstreamer() {
  static std::once_flag once;
  static bool ok = false;
  // call_once keeps the first result: a failed initialisation is not tried again, and later calls
  // from any thread return the cached false.
  std::call_once(once, [] { ok = gst_init_check(nullptr, nullptr, nullptr); });
  return ok;
}

namespace {

// A source bin from a description; nullptr when any part of it is wrong.
GstElement* parseSource(const char* description) {
  GError* err = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description, TRUE, &err);
  if (err) {
    g_error_free(err);
    // A bin can come back together with an error; its floating reference is sunk and then dropped
    // so the bin is destroyed rather than kept.
    if (bin) gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  return bin;
}

// Takes ownership of a GLib-allocated string and frees it; a null string gives a null QString.
QString takeString(gchar* s) {
  const QString r = s ? QString::fromUtf8(s) : QString();
  g_free(s);
  return r;
}

const char* classOf(TCaptureCategory category) {
  return category == TCaptureCategory::Audio ? "Audio/Source" : "Video/Source";
}

// The camera's device node from the properties its provider gives it.
QString v4l2Path(GstDevice* device) {
  QString path;
  if (GstStructure* props = gst_device_get_properties(device)) {
    for (const char* key : {"api.v4l2.path", "device.path"}) {
      if (const gchar* v = gst_structure_get_string(props, key)) {
        path = QString::fromUtf8(v);
        break;
      }
    }
    gst_structure_free(props);
  }
  // "api.v4l2.path" wins over "device.path" when both are set; a value outside /dev/video gives an
  // empty path.
  return path.startsWith(QLatin1String("/dev/video")) ? path : QString();
}

// A DV camcorder shows as a 1394 source.
bool isDV(GstDevice* device) {
  GstCaps* caps = gst_device_get_caps(device);
  bool dv = false;
  if (caps) {
    for (guint i = 0; i < gst_caps_get_size(caps); ++i)
      if (gst_structure_has_name(gst_caps_get_structure(caps, i), "video/x-dv")) dv = true;
    gst_caps_unref(caps);
  }
  return dv;
}

}  // namespace

TSystemCaptureDevices::TSystemCaptureDevices() { EnsureGstreamer(); }

TSystemCaptureDevices::~TSystemCaptureDevices() {
  // Drops the references kept by the last listing of each category.
  for (auto* list : {&FAudio, &FVideo})
    for (GstDevice* d : *list) gst_object_unref(d);
}

std::vector<GstDevice*>& TSystemCaptureDevices::Listed(TCaptureCategory category) {
  return category == TCaptureCategory::Audio ? FAudio : FVideo;
}

QList<TCaptureDevice> TSystemCaptureDevices::Devices(TCaptureCategory category) {
  std::vector<GstDevice*>& listed = Listed(category);
  // Releasing the earlier listing first means an index from a previous Devices call no longer
  // names the same device.
  for (GstDevice* d : listed) gst_object_unref(d);
  listed.clear();
  QList<TCaptureDevice> result;
  if (!EnsureGstreamer()) return result;
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, classOf(category), nullptr);
  // Starting probes the providers once; a provider without its service (no
  // sound server) lists nothing.
  const bool started = gst_device_monitor_start(monitor);
  GList* devices = gst_device_monitor_get_devices(monitor);
  // The monitor is stopped only if it started; the device list was already taken from it either
  // way.
  if (started) gst_device_monitor_stop(monitor);
  // In the providers' enumeration order (checked with the sound server's
  // source indices).
  for (GList* l = devices; l; l = l->next) {
    GstDevice* d = GST_DEVICE(l->data);
    TCaptureDevice info;
    info.Name = takeString(gst_device_get_display_name(d));
    if (category == TCaptureCategory::Video) {
      info.V4l2Path = v4l2Path(d);
      info.IsDV = isDV(d);
    }
    result.append(info);
    listed.push_back(d);  // keeps the list's reference
  }
  // Only the list nodes are freed; the reference each node held now belongs to listed.
  g_list_free(devices);
  gst_object_unref(monitor);
  return result;
}

GstElement* TSystemCaptureDevices::CreateSource(TCaptureCategory category, int index) {
  std::vector<GstDevice*>& listed = Listed(category);
  // The index counts in the category's last Devices listing; before any listing the vector is
  // empty and every index gives nullptr.
  if (index < 0 || size_t(index) >= listed.size()) return nullptr;
  return gst_device_create_element(listed[size_t(index)], nullptr);
}

QList<TCaptureDevice> TTestPatternDevices::Devices(TCaptureCategory category) {
  if (category == TCaptureCategory::Video) return {TCaptureDevice{QString::fromLatin1(kCameraName), {}, false}};
  if (FSound) return FSound->Devices(category);
  return {TCaptureDevice{QString::fromLatin1(kMicrophoneName), {}, false}};
}

GstElement* TTestPatternDevices::CreateSource(TCaptureCategory category, int index) {
  // Initialises GStreamer here because this class's constructor does not.
  EnsureGstreamer();
  if (category == TCaptureCategory::Audio) {
    if (FSound) return FSound->CreateSource(category, index);
    if (index != 0) return nullptr;
    return parseSource("audiotestsrc is-live=true wave=sine freq=440 volume=0.2");
  }
  // SetCameraSize(1280, 720) makes the caps below read width=1280,height=720; any index but 0
  // gives nullptr.
  if (index != 0) return nullptr;
  // A camera offers its own modes; this one has exactly one.
  const QByteArray desc = QStringLiteral(
                              "videotestsrc is-live=true pattern=ball ! capsfilter caps=\"video/x-raw,format=YUY2,"
                              "width=%1,height=%2,framerate=30/1,pixel-aspect-ratio=1/1\"")
                              .arg(FWidth)
                              .arg(FHeight)
                              .toUtf8();
  return parseSource(desc.constData());
}

}  // namespace inkora
