/*
 * Init opens the volume control once and fills each slider from it; a move then goes straight to
 * the control, clamped to the slider's range.
 */
#include "engine/recording/uVolumeSliders.h"

#include "base/uLang.h"

#include <algorithm>

namespace inkora {

void TVolumeSliders::Init() {
  FPath = FControl.Open();
  Read(TVolumeChannel::Sound, FSound, kMsgSoundCardFailure);
  Read(TVolumeChannel::Mic, FMic, kMsgMicrophoneFailure);
}

void TVolumeSliders::Read(TVolumeChannel channel, TVolumeSlider& slider, TTextKey failure) {
  slider = TVolumeSlider();
  // The mixer path counts 0..65535, the others 0..100; a reading of 70000 on the mixer shows as
  // 65535.
  slider.Maximum = FPath == TVolumePath::Mixer ? 65535 : 100;
  const std::optional<int> volume = FPath == TVolumePath::None ? std::nullopt : FControl.Volume(channel);
  if (!volume) {
    slider.Failure = Str(failure);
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
