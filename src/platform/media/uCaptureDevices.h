// The capture devices the capture graph records from. The machine's devices
// come from the media framework's device monitor; a test-pattern camera (and
// test-tone microphone) stand in for them where the machine has none, as
// devices like any other: the graph does not know the difference.
#pragma once

#include "engine/ports/uCaptureGraph.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstDevice GstDevice;

namespace inkora {

struct TCaptureDevice {
  QString Name;      // friendly name
  QString V4l2Path;  // the camera's video device node; empty when it has none
  bool IsDV = false; // a DV camcorder (IEEE 1394)
};

class ICaptureDevices {
 public:
  virtual ~ICaptureDevices() = default;
  // The devices of a category in enumeration order; empty without any (or
  // without a sound server, for sound).
  virtual QList<TCaptureDevice> Devices(TCaptureCategory category) = 0;
  // A new source element for the index-th device of the last listing of its
  // category (floating reference); nullptr when there is no such device.
  virtual GstElement* CreateSource(TCaptureCategory category, int index) = 0;
};

// The machine's devices, through GStreamer's device monitor.
class TSystemCaptureDevices final : public ICaptureDevices {
 public:
  TSystemCaptureDevices();
  ~TSystemCaptureDevices() override;
  QList<TCaptureDevice> Devices(TCaptureCategory category) override;
  GstElement* CreateSource(TCaptureCategory category, int index) override;

 private:
  std::vector<GstDevice*>& Listed(TCaptureCategory category);
  std::vector<GstDevice*> FAudio, FVideo;
};

// A live test-pattern camera (640x480, 30 frames per second, moving) as the
// only camera; the microphones are those of sound, or one live test tone
// when sound is nullptr.
class TTestPatternDevices final : public ICaptureDevices {
 public:
  static constexpr const char* kCameraName = "Test Pattern Camera";
  static constexpr const char* kMicrophoneName = "Test Tone Microphone";
  explicit TTestPatternDevices(ICaptureDevices* sound) : FSound(sound) {}
  QList<TCaptureDevice> Devices(TCaptureCategory category) override;
  GstElement* CreateSource(TCaptureCategory category, int index) override;
  // The camera's frame size (its only mode).
  void SetCameraSize(int width, int height) { FWidth = width; FHeight = height; }

 private:
  ICaptureDevices* FSound;
  int FWidth = 640, FHeight = 480;
};

// GStreamer is initialised once per process; false when it cannot be.
bool EnsureGstreamer();

}  // namespace inkora
