/*
 * Emits RecStateChanged only when the recording state really changes.
 */
#include "model/uRecClock.h"

namespace inkora {

void TRecClock::SetRecState(int32_t state) {
  if (FRecState == state) return;
  FRecState = state;
  Q_EMIT RecStateChanged(state);
}

}  // namespace inkora
