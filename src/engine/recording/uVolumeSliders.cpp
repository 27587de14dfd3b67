#include "engine/recording/uVolumeSliders.h"

#include "base/uLang.h"

#include <algorithm>

namespace inkora {

namespace {
constexpr int kSoundFailure = 147;  // Messages: the sound card does not work
constexpr int kMicFailure = 148;    // Messages: the microphone is not set up
}  // namespace

void TVolumeSliders::Init() {
  FPath = FControl.Open();
  Read(TVolumeChannel::Sound, FSound, kSoundFailure);
  Read(TVolumeChannel::Mic, FMic, kMicFailure);
}

void TVolumeSliders::Read(TVolumeChannel channel, TVolumeSlider& slider, int failureKey) {
  slider = TVolumeSlider();
  slider.Maximum = FPath == TVolumePath::Mixer ? 65535 : 100;
  const std::optional<int> volume = FPath == TVolumePath::None ? std::nullopt : FControl.Volume(channel);
  if (!volume) {
    slider.Failure = Str("Messages", failureKey);
    return;
  }
  slider.Enabled = true;
  slider.Position = std::clamp(*volume, 0, slider.Maximum);
}

void TVolumeSliders::Change(TVolumeChannel channel, TVolumeSlider& slider, int position) {
  if (!slider.Enabled) return;
  slider.Position = std::clamp(position, 0, slider.Maximum);
  FControl.SetVolume(channel, slider.Position);
}

}  // namespace inkora
