// The playback and microphone volumes of the machine. On a machine with a
// sound server they are the volumes of its default output and default input
// (0..100); without one, the sound card's mixer (0..65535). The platform
// layer implements it; tests with a fake.
#pragma once

#include <optional>

namespace inkora {

enum class TVolumeChannel { Sound, Mic };

enum class TVolumePath {
  None,      // neither a sound server nor a mixer answers
  Endpoint,  // the sound server's default output and input, 0..100
  Mixer      // the sound card's mixer, 0..65535
};

class IVolumeControl {
 public:
  virtual ~IVolumeControl() = default;
  // Finds which path serves the volumes; called when the volume controls are
  // about to be shown.
  virtual TVolumePath Open() = 0;
  // The volume of a channel on the open path; nothing when that channel
  // cannot be read (no default device, no volume control on the mixer).
  virtual std::optional<int> Volume(TVolumeChannel channel) = 0;
  // Sets it at once; false when it could not be set.
  virtual bool SetVolume(TVolumeChannel channel, int value) = 0;
};

}  // namespace inkora
