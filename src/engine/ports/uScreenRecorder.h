// The screen recorder as the engine reaches it: a Windows Media video of the
// whole screen with the microphone's sound, written until it is ended. The
// platform layer implements it by loading the recorder library when the board
// is first shown; tests use a fake.
//
// Every call is made from the user-interface thread and returns within a
// bounded time.
#pragma once

#include <QString>

namespace inkora {

class IScreenRecorder {
 public:
  virtual ~IScreenRecorder() = default;
  // The recorder library was found and both of its entry points resolved;
  // without it StartEnc and EndEnc are not offered.
  virtual bool Loaded() const = 0;
  // Everything a screen recording needs is installed (the encoder and the
  // screen source of the session).
  virtual bool EncoderInstalled() = 0;
  // Starts writing the screen video to path. False when it did not start;
  // LastError then says why in the user's words (may be empty).
  virtual bool StartEnc(const QString& path) = 0;
  // Finishes the file and stops.
  virtual void EndEnc() = 0;
  virtual QString LastError() const = 0;
};

}  // namespace inkora
