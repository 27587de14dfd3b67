/*
 * Lists and switches the video inputs of a V4L2 device node. Each call opens the node afresh
 * through TDeviceFd, which closes it when the call returns, and runs its ioctls through xioctl.
 * ReadCameraInputs asks for inputs by number until the driver refuses, maps each driver name to a
 * physical type with InputTypeName, and reports them only when there are at least two.
 */
#include "platform/media/uCameraInputs.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace inkora {

namespace {

// Repeats the request while it fails with EINTR, so an interrupting signal is not taken as a
// driver refusal; any other failure returns -1 with errno set.
int xioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

class TDeviceFd {
 public:
  explicit TDeviceFd(const QString& path)
      : FFd(path.isEmpty() ? -1 : ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
  ~TDeviceFd() {
    if (FFd >= 0) ::close(FFd);
  }
  int Fd() const { return FFd; }

 private:
  int FFd;
};

// Inputs beyond this are not looked for.
constexpr int kMaxInputs = 64;

}  // namespace

QString InputTypeName(const QString& inputName, bool tuner) {
  if (tuner) return QStringLiteral("Video Tuner");
  // Lowercased with spaces and underscores removed, so "S_Video 1" becomes "svideo1" and matches
  // "svideo"; the first rule in table order wins, so "USB Composite" gives "Video Composite".
  const QString n = inputName.toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
  struct TRule {
    const char* Word;
    const char* Name;
  };
  // Words of the drivers' input names, the more specific first.
  static const TRule rules[] = {
      {"s-video", "S-Video"},         {"svideo", "S-Video"},        {"composite", "Video Composite"},
      {"cvbs", "Video Composite"},    {"tuner", "Video Tuner"},     {"television", "Video Tuner"},
      {"rgb", "Video RGB"},           {"ypbpr", "Video YRYBY"},     {"component", "Video YRYBY"},
      {"sdi", "Video Serial Digital"}, {"1394", "Video 1394"},      {"firewire", "Video 1394"},
      {"usb", "Video USB"},           {"aux", "Video AUX"},         {"scsi", "Video SCSI"},
  };
  for (const TRule& r : rules)
    if (n.contains(QLatin1String(r.Word))) return QString::fromLatin1(r.Name);
  return QStringLiteral("Unknown Type");
}

TCameraInputs ReadCameraInputs(const QString& devicePath) {
  TCameraInputs r;
  TDeviceFd dev(devicePath);
  if (dev.Fd() < 0) return r;
  QStringList names;
  for (int i = 0; i < kMaxInputs; ++i) {
    v4l2_input in{};
    in.index = __u32(i);
    // The driver refuses the first index past its last input, which ends the listing; a device
    // with no inputs lists none.
    if (xioctl(dev.Fd(), VIDIOC_ENUMINPUT, &in) != 0) break;
    // The driver's name field need not end in a zero byte, so its length is bounded by the field
    // size.
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(in.name),
                                           int(qstrnlen(reinterpret_cast<const char*>(in.name), sizeof in.name)));
    names.append(InputTypeName(name, in.type == V4L2_INPUT_TYPE_TUNER));
  }
  // A single input, or none, leaves Found false and Names empty.
  if (names.size() < 2) return r;
  int current = -1;
  // Routed stays -1 when the driver cannot say which input is in use.
  if (xioctl(dev.Fd(), VIDIOC_G_INPUT, &current) != 0) current = -1;
  r.Found = true;
  r.Names = names;
  r.Routed = current;
  return r;
}

bool RouteCameraInput(const QString& devicePath, int index) {
  TDeviceFd dev(devicePath);
  // A negative index is refused here; an index past the last input is left to the driver to
  // refuse.
  if (dev.Fd() < 0 || index < 0) return false;
  int input = index;
  return xioctl(dev.Fd(), VIDIOC_S_INPUT, &input) == 0;
}

}  // namespace inkora
