// The recording clock: the media time every new object and sample stores,
// and the state of the recording session.
#pragma once

#include <QObject>

#include <cstdint>

namespace inkora {

enum TRecState : int32_t { rsInitial = 0, rsRecording = 4, rsScreenRecording = 6, rsStopped = 10 };

class TRecClock final : public QObject {
  Q_OBJECT
 public:
  explicit TRecClock(QObject* parent = nullptr) : QObject(parent) {}

  // Seconds since the recording started; 0 when none runs.
  double RecClock() const { return FRecClock; }
  void SetRecClock(double seconds) { FRecClock = seconds; }
  int32_t RecState() const { return FRecState; }
  void SetRecState(int32_t state);
  // A recording with timeline is running: board actions do not mark the
  // presentation modified, they belong to the lecture.
  bool RecordingTimeline() const { return FRecState == rsRecording; }

 Q_SIGNALS:
  void RecStateChanged(int state);

 private:
  double FRecClock = 0.0;
  int32_t FRecState = rsInitial;
};

}  // namespace inkora
