/*
 * Runs a media-style clock from a monotonic time source and a playback rate, with no file behind
 * it. While playing, the position is FBase plus the time elapsed since FStartedAt, scaled by
 * FRate. Every change of state first folds the running position into FBase and restarts
 * FStartedAt, so earlier time is never counted again. Reaching the end is noticed only in
 * Position(), which latches it.
 */
#include "engine/replay/uPlayerClock.h"

#include <algorithm>
#include <cmath>

namespace inkora {

TReplayClock::TReplayClock(int64_t duration, TNow now) : FNow(std::move(now)), FDuration(std::max<int64_t>(0, duration)) {
  if (!FNow) {
    FTimer.start();
    // nsecsElapsed counts nanoseconds, so dividing by 100 gives the 100-ns units that positions
    // use.
    FNow = [this] { return FTimer.nsecsElapsed() / 100; };
  }
}

bool TReplayClock::Open(const QString& path, QString* error) {
  (void)path;
  if (error) error->clear();
  return false;
}

void TReplayClock::Close() { Pause(); }

int64_t TReplayClock::Running() const {
  if (!FPlaying) return FBase;
  // For example, with FBase 0 and rate 1.5, 10,000,000 units of elapsed time give 15,000,000,
  // which is 1.5 seconds of lecture.
  return FBase + int64_t(std::llround(double(FNow() - FStartedAt) * FRate));
}

void TReplayClock::Play() {
  if (IsPlaying()) return;
  // From the start again after the end (reached or run past unnoticed), as
  // a media playback does.
  if (FAtEnd || Running() >= FDuration) FBase = 0;
  FAtEnd = false;
  FStartedAt = FNow();
  FPlaying = true;
}

void TReplayClock::Pause() {
  if (!FPlaying) return;
  // Running() can overshoot FDuration, or go below 0 at odd rates, so the stored position is
  // pulled back into 0..FDuration.
  FBase = std::clamp<int64_t>(Running(), 0, FDuration);
  FPlaying = false;
}

bool TReplayClock::IsPlaying() const { return FPlaying && Running() < FDuration; }

bool TReplayClock::AtEnd() const { return FAtEnd || (FPlaying && Running() >= FDuration); }

bool TReplayClock::Seek(int64_t position) {
  FBase = std::clamp<int64_t>(position, 0, FDuration);
  // Restarting the elapsed time makes the clock count on from the new position whether it is
  // playing or paused.
  FStartedAt = FNow();
  FAtEnd = false;
  return true;
}

void TReplayClock::SetRate(double rate) {
  if (!std::isfinite(rate)) return;
  // The position reached so far stays; the new speed counts from now.
  const int64_t now = std::clamp<int64_t>(Running(), 0, FDuration);
  FBase = now;
  FStartedAt = FNow();
  FRate = std::clamp(rate, kMinRate, kMaxRate);
}

void TReplayClock::SetVolume(int volume) { FVolume = std::clamp(volume, 0, 100); }

int64_t TReplayClock::Position() {
  const int64_t at = Running();
  if (FPlaying && at >= FDuration) {
    FBase = FDuration;
    FPlaying = false;
    FAtEnd = true;
    // FPlaying is already false here, so later calls skip this branch and the listener hears of
    // the end once.
    if (FListener) FListener->MediaEnded();
  }
  return std::clamp<int64_t>(at, 0, FDuration);
}

}  // namespace inkora
