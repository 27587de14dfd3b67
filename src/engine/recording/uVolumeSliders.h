// The two volume sliders of the settings ("Sound volume" and "Mic volume"):
// their range, position and whether they work, read from the machine's
// volume control when the settings open; moving a slider sets the volume at
// once, whatever the settings dialog ends with.
#pragma once

#include "base/uTextKeys.h"
#include "engine/ports/uVolumeControl.h"

#include <QString>

namespace inkora {

struct TVolumeSlider {
  bool Enabled = false;
  int Maximum = 100;
  int Position = 0;
  // Why the slider does not work, for an error box; empty when it does.
  QString Failure;
};

class TVolumeSliders {
 public:
  explicit TVolumeSliders(IVolumeControl& control) : FControl(control) {}

  // Opens the volume control and reads both volumes.
  void Init();
  const TVolumeSlider& Sound() const { return FSound; }
  const TVolumeSlider& Mic() const { return FMic; }
  TVolumePath Path() const { return FPath; }

  // A slider moved: the volume follows at once. Nothing happens for a slider
  // that does not work.
  void SoundChanged(int position) { Change(TVolumeChannel::Sound, FSound, position); }
  void MicChanged(int position) { Change(TVolumeChannel::Mic, FMic, position); }

 private:
  void Read(TVolumeChannel channel, TVolumeSlider& slider, TTextKey failure);
  void Change(TVolumeChannel channel, TVolumeSlider& slider, int position);

  IVolumeControl& FControl;
  TVolumePath FPath = TVolumePath::None;
  TVolumeSlider FSound, FMic;
};

}  // namespace inkora
