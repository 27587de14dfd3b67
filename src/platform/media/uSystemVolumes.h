// The machine's playback and microphone volumes: the sound server's default
// output and input (PulseAudio, 0..100) and, when no sound server answers,
// the sound card's mixer (ALSA, 0..65535). Every call to the sound server is
// bounded in time and never starts a server of its own.
#pragma once

#include "engine/ports/uVolumeControl.h"

#include <QString>

#include <chrono>
#include <optional>

namespace inkora {

// The default output ("sound") and default input ("mic") of the sound
// server, 0..100 where 100 is the device's normal volume.
class TPulseVolumes {
 public:
  // server: the server to reach ("unix:/path"); empty for the user's usual one.
  explicit TPulseVolumes(QString server = {}, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
      : FServer(std::move(server)), FTimeout(timeout) {}
  bool Reachable() const;
  std::optional<int> Volume(TVolumeChannel channel) const;
  bool SetVolume(TVolumeChannel channel, int value) const;

 private:
  QString FServer;
  std::chrono::milliseconds FTimeout;
};

// The sound card's mixer: the playback ("Master", else "PCM") and capture
// ("Capture", else "Mic") volume controls of a mixer device, 0..65535.
class TAlsaMixer {
 public:
  explicit TAlsaMixer(QString device = QStringLiteral("default")) : FDevice(std::move(device)) {}
  bool Opens() const;
  std::optional<int> Volume(TVolumeChannel channel) const;
  // Every channel of the control gets the same value.
  bool SetVolume(TVolumeChannel channel, int value) const;

 private:
  QString FDevice;
};

class TSystemVolumes final : public IVolumeControl {
 public:
  TSystemVolumes() = default;
  TSystemVolumes(TPulseVolumes pulse, TAlsaMixer mixer) : FPulse(std::move(pulse)), FMixer(std::move(mixer)) {}
  TVolumePath Open() override;
  std::optional<int> Volume(TVolumeChannel channel) override;
  bool SetVolume(TVolumeChannel channel, int value) override;

 private:
  TPulseVolumes FPulse;
  TAlsaMixer FMixer;
  TVolumePath FPath = TVolumePath::None;
};

}  // namespace inkora
