// One screen recording on GStreamer: the graph of uScreenSource running into
// a Windows Media video file until Stop finishes it.
//
// The graph streams on GStreamer's threads; its messages are taken as they
// are posted (nothing piles up during a long recording) and the first error
// is kept. Stop ends the streams so the muxer writes the file's header and
// index, waiting a bounded time for that.
#pragma once

#include "uScreenSource.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

namespace inkora::recscreen {

// Why a start failed.
enum class TEncodeFailure : uint8_t {
  None,
  File,   // the file cannot be written there
  Graph,  // the graph cannot be built or does not run (elements missing, source refused)
};

// GStreamer is initialised (once per process); false when it cannot be.
bool EnsureGst();

// The names of NeededElements(source) that this machine lacks.
QStringList MissingElements(TScreenSource source);

// A sound server answers with a default input: the microphone can open.
bool SoundServerAnswers();

class TScreenEncoder {
 public:
  TScreenEncoder();
  ~TScreenEncoder();
  TScreenEncoder(const TScreenEncoder&) = delete;
  TScreenEncoder& operator=(const TScreenEncoder&) = delete;

  // Builds the graph, writing to file, and runs it. False when it does not
  // run; then error says why, nothing runs and no file is left behind.
  bool Start(const TScreenGraph& graph, const QString& file, QString* error, TEncodeFailure* failure);
  // Finishes the file (end of stream, waited for at most the finish time)
  // and releases the graph. A file that received nothing is removed.
  // Harmless when nothing runs.
  void Stop();
  bool Running() const { return FRun != nullptr; }

  // Video frames that reached the muxer in the running or the last recording.
  int64_t FramesEncoded() const;
  // The description the last graph was built from.
  const QByteArray& Description() const { return FDescription; }

  void SetTimeouts(std::chrono::milliseconds start, std::chrono::milliseconds finish) {
    FStartTimeout = start;
    FFinishTimeout = finish;
  }

  struct TRun;

 private:
  std::unique_ptr<TRun> FRun;
  QString FFile;
  QByteArray FDescription;
  int64_t FLastFrames = 0;
  std::chrono::milliseconds FStartTimeout{10000}, FFinishTimeout{10000};
};

}  // namespace inkora::recscreen
