/*
 * Reads and sets the default playback and capture volumes, through a PulseAudio server when one
 * answers and otherwise through an ALSA mixer. Each PulseAudio call opens a fresh TPulseSession,
 * whose own main loop is iterated by hand against a single deadline shared by connecting and every
 * later wait. defaultDevice finds the default sink or source, deviceVolume reads its channel
 * volumes, and SetVolume writes them back. The ALSA side opens a TMixerHandle per call and uses
 * the first named control that has a volume. TSystemVolumes::Open chooses a path once, and Volume
 * and SetVolume only dispatch on that choice, so before Open both report failure.
 */
#include "platform/media/uSystemVolumes.h"

#include <alsa/asoundlib.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace inkora {

namespace {

// One short connection to the sound server, driven by hand so that every
// wait has a deadline.
class TPulseSession {
 public:
  // The deadline starts here, so the timeout covers connecting plus every wait made through this
  // session. Any early return leaves FReady false, and the destructor frees whatever was created.
  TPulseSession(const QString& server, std::chrono::milliseconds timeout)
      : FDeadline(std::chrono::steady_clock::now() + timeout) {
    FLoop = pa_mainloop_new();
    if (!FLoop) return;
    FContext = pa_context_new(pa_mainloop_get_api(FLoop), "Inkora");
    if (!FContext) return;
    const QByteArray s = server.toUtf8();
    // No autospawn: without a server the volumes go to the mixer.
    if (pa_context_connect(FContext, s.isEmpty() ? nullptr : s.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
      return;
    // Waiting stops at READY or at any failed or terminated state. The session is Ready only if
    // READY was actually reached before the deadline.
    FReady = RunUntil([this] {
      const pa_context_state_t st = pa_context_get_state(FContext);
      return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
    }) && pa_context_get_state(FContext) == PA_CONTEXT_READY;
  }
  // Disconnect comes before unref. The loop is freed last because the context was made with its
  // API.
  ~TPulseSession() {
    if (FContext) {
      pa_context_disconnect(FContext);
      pa_context_unref(FContext);
    }
    if (FLoop) pa_mainloop_free(FLoop);
  }
  bool Ready() const { return FReady; }
  pa_context* Context() const { return FContext; }

  // Runs the loop until done() or the deadline; false at the deadline.
  bool RunUntil(const std::function<bool()>& done) {
    while (!done()) {
      // The time left is recomputed on each pass, so the overall deadline holds however many
      // iterations run.
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(FDeadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // Each poll waits at most 100000 microseconds (100 ms) or the time left, whichever is less.
      // For example, with 30 ms left it polls for 30 ms. Any loop error ends the wait as a
      // failure.
      if (pa_mainloop_prepare(FLoop, int(std::min<int64_t>(left.count(), 100000))) < 0) return false;
      if (pa_mainloop_poll(FLoop) < 0) return false;
      if (pa_mainloop_dispatch(FLoop) < 0) return false;
    }
    return true;
  }
  // Waits for an operation to end; false when it did not in time.
  bool Wait(pa_operation* op) {
    // A null operation means the request could not be issued.
    if (!op) return false;
    const bool done = RunUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    // Cancelling on timeout keeps the callback from writing later into the caller's stack data
    // after this returns.
    if (!done) pa_operation_cancel(op);
    pa_operation_unref(op);
    return done;
  }

 private:
  std::chrono::steady_clock::time_point FDeadline;
  pa_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  bool FReady = false;
};

struct TDeviceVolume {
  bool Found = false;
  pa_cvolume Volume{};
};

// The name of the server's default sink or source.
std::optional<QByteArray> defaultDevice(TPulseSession& s, TVolumeChannel channel) {
  struct TAnswer {
    TVolumeChannel Channel;
    std::optional<QByteArray> Name;
  } answer{channel, std::nullopt};
  // C callbacks cannot capture, so the channel travels in TAnswer through the data pointer.
  auto cb = [](pa_context*, const pa_server_info* info, void* data) {
    auto* a = static_cast<TAnswer*>(data);
    const char* name = a->Channel == TVolumeChannel::Sound ? info->default_sink_name : info->default_source_name;
    // A missing or empty name leaves Name unset, and the caller then reports no device.
    if (name && *name) a->Name = QByteArray(name);
  };
  if (!s.Wait(pa_context_get_server_info(s.Context(), cb, &answer))) return std::nullopt;
  return answer.Name;
}

// Found stays false when the device is absent or the wait timed out. The final callback, which has
// eol set, carries no info and is skipped.
TDeviceVolume deviceVolume(TPulseSession& s, TVolumeChannel channel, const QByteArray& name) {
  TDeviceVolume r;
  if (channel == TVolumeChannel::Sound) {
    auto cb = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
      if (eol || !info) return;
      auto* v = static_cast<TDeviceVolume*>(data);
      v->Found = true;
      v->Volume = info->volume;
    };
    s.Wait(pa_context_get_sink_info_by_name(s.Context(), name.constData(), cb, &r));
  } else {
    auto cb = [](pa_context*, const pa_source_info* info, int eol, void* data) {
      if (eol || !info) return;
      auto* v = static_cast<TDeviceVolume*>(data);
      v->Found = true;
      v->Volume = info->volume;
    };
    s.Wait(pa_context_get_source_info_by_name(s.Context(), name.constData(), cb, &r));
  }
  return r;
}

}  // namespace

bool TPulseVolumes::Reachable() const {
  // A session is opened and dropped only to test the connection. This can take up to FTimeout when
  // no server answers.
  TPulseSession s(FServer, FTimeout);
  return s.Ready();
}

std::optional<int> TPulseVolumes::Volume(TVolumeChannel channel) const {
  TPulseSession s(FServer, FTimeout);
  if (!s.Ready()) return std::nullopt;
  const std::optional<QByteArray> name = defaultDevice(s, channel);
  if (!name) return std::nullopt;
  const TDeviceVolume v = deviceVolume(s, channel, *name);
  if (!v.Found || !pa_cvolume_valid(&v.Volume)) return std::nullopt;
  // The loudest channel, as the desktop's volume controls show it.
  return int(std::lround(double(pa_cvolume_max(&v.Volume)) * 100.0 / PA_VOLUME_NORM));
}

bool TPulseVolumes::SetVolume(TVolumeChannel channel, int value) const {
  TPulseSession s(FServer, FTimeout);
  if (!s.Ready()) return false;
  const std::optional<QByteArray> name = defaultDevice(s, channel);
  if (!name) return false;
  TDeviceVolume v = deviceVolume(s, channel, *name);
  if (!v.Found || !pa_cvolume_valid(&v.Volume)) return false;
  // The value is clamped to 0..100 and then scaled; for example, 75 gives lround(75*65536/100) =
  // 49152.
  const pa_volume_t vol = pa_volume_t(std::lround(std::clamp(value, 0, 100) * double(PA_VOLUME_NORM) / 100.0));
  // Every channel gets the same level, so any balance between channels is flattened.
  pa_cvolume_set(&v.Volume, v.Volume.channels, vol);
  struct TResult {
    bool Ok = false;
  } result;
  auto cb = [](pa_context*, int success, void* data) { static_cast<TResult*>(data)->Ok = success != 0; };
  pa_operation* op = channel == TVolumeChannel::Sound
                         ? pa_context_set_sink_volume_by_name(s.Context(), name->constData(), &v.Volume, cb, &result)
                         : pa_context_set_source_volume_by_name(s.Context(), name->constData(), &v.Volume, cb, &result);
  // Success needs both things: the operation ended in time, and the server reported success.
  return s.Wait(op) && result.Ok;
}

namespace {

// Owns a mixer attached to one device, with its simple elements loaded. If any step fails, the
// half-opened mixer is closed and Open reports false.
class TMixerHandle {
 public:
  explicit TMixerHandle(const QString& device) {
    if (snd_mixer_open(&FMixer, 0) < 0) {
      FMixer = nullptr;
      return;
    }
    const QByteArray d = device.toLocal8Bit();
    if (snd_mixer_attach(FMixer, d.constData()) < 0 || snd_mixer_selem_register(FMixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(FMixer) < 0) {
      snd_mixer_close(FMixer);
      FMixer = nullptr;
    }
  }
  ~TMixerHandle() {
    if (FMixer) snd_mixer_close(FMixer);
  }
  bool Open() const { return FMixer != nullptr; }
  // The volume control of a channel: playback or capture.
  snd_mixer_elem_t* Control(TVolumeChannel channel) const {
    if (!FMixer) return nullptr;
    const bool playback = channel == TVolumeChannel::Sound;
    // Playback tries Master, then PCM. Capture tries Capture, then Mic. The first control that
    // exists and has a volume in the right direction is used.
    const char* const names[] = {playback ? "Master" : "Capture", playback ? "PCM" : "Mic"};
    for (const char* name : names) {
      snd_mixer_selem_id_t* sid = nullptr;
      // The id lives on this function's stack; one is made for each name tried.
      snd_mixer_selem_id_alloca(&sid);
      snd_mixer_selem_id_set_index(sid, 0);
      snd_mixer_selem_id_set_name(sid, name);
      snd_mixer_elem_t* e = snd_mixer_find_selem(FMixer, sid);
      if (e && (playback ? snd_mixer_selem_has_playback_volume(e) : snd_mixer_selem_has_capture_volume(e))) return e;
    }
    return nullptr;
  }

 private:
  snd_mixer_t* FMixer = nullptr;
};

}  // namespace

bool TAlsaMixer::Opens() const { return TMixerHandle(FDevice).Open(); }

std::optional<int> TAlsaMixer::Volume(TVolumeChannel channel) const {
  TMixerHandle m(FDevice);
  snd_mixer_elem_t* e = m.Control(channel);
  if (!e) return std::nullopt;
  const bool playback = channel == TVolumeChannel::Sound;
  long lo = 0, hi = 0, v = 0;
  // Example: with a range of 0..31, a value of 31 gives 65535 and a value of 16 gives
  // lround(16*65535/31) = 33825. Only the front-left channel is read.
  const int r1 = playback ? snd_mixer_selem_get_playback_volume_range(e, &lo, &hi)
                          : snd_mixer_selem_get_capture_volume_range(e, &lo, &hi);
  const int r2 = playback ? snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &v)
                          : snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &v);
  // A range with hi <= lo cannot be scaled and is refused; this also rules out division by zero.
  if (r1 < 0 || r2 < 0 || hi <= lo) return std::nullopt;
  return int(std::lround(double(v - lo) * 65535.0 / double(hi - lo)));
}

bool TAlsaMixer::SetVolume(TVolumeChannel channel, int value) const {
  TMixerHandle m(FDevice);
  snd_mixer_elem_t* e = m.Control(channel);
  if (!e) return false;
  const bool playback = channel == TVolumeChannel::Sound;
  long lo = 0, hi = 0;
  if ((playback ? snd_mixer_selem_get_playback_volume_range(e, &lo, &hi)
                : snd_mixer_selem_get_capture_volume_range(e, &lo, &hi)) < 0 ||
      hi <= lo)
    return false;
  // Reverse mapping. Example: with a range of 0..31, a value of 32768 gives lround(32768*31/65535)
  // = lround(15.5002) = 16, so raw is 16.
  const long raw = lo + std::lround(double(std::clamp(value, 0, 65535)) * double(hi - lo) / 65535.0);
  return (playback ? snd_mixer_selem_set_playback_volume_all(e, raw) : snd_mixer_selem_set_capture_volume_all(e, raw)) >= 0;
}

TVolumePath TSystemVolumes::Open() {
  // The sound server is preferred whenever it is reachable. The choice stays in FPath until Open
  // runs again.
  if (FPulse.Reachable()) FPath = TVolumePath::Endpoint;
  else if (FMixer.Opens()) FPath = TVolumePath::Mixer;
  else FPath = TVolumePath::None;
  return FPath;
}

// Units follow the path: 0..100 for Endpoint and 0..65535 for Mixer, so callers interpret values
// by the result of Open.
std::optional<int> TSystemVolumes::Volume(TVolumeChannel channel) {
  switch (FPath) {
    case TVolumePath::Endpoint: return FPulse.Volume(channel);
    case TVolumePath::Mixer: return FMixer.Volume(channel);
    case TVolumePath::None: break;
  }
  return std::nullopt;
}

bool TSystemVolumes::SetVolume(TVolumeChannel channel, int value) {
  switch (FPath) {
    case TVolumePath::Endpoint: return FPulse.SetVolume(channel, value);
    case TVolumePath::Mixer: return FMixer.SetVolume(channel, value);
    case TVolumePath::None: break;
  }
  return false;
}

}  // namespace inkora
