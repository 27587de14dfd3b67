// Video frames out of GStreamer: an appsink's sample copied into a QImage,
// and the newest frame of a streaming thread handed to the user-interface
// thread. The capture graph's preview, the media player's picture and the
// video export's camera pictures all take their frames this way.
#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <mutex>

typedef struct _GstSample GstSample;
typedef struct _GstElement GstElement;

namespace inkora {

// The sample's picture, row by row with its stride: RGB as Format_RGB888,
// BGRx as Format_RGB32. A null image for other formats, a sample without a
// buffer or a buffer shorter than its caps say. The sample is not released.
QImage ImageOfSample(GstSample* sample);

// Hands frames from streaming threads to the user-interface thread, the
// newest only: a frame that arrives before the one before was delivered
// replaces it, so a slow receiver skips frames instead of queuing them.
class TNewestFrame {
 public:
  // deliver runs on context's thread when a frame waits; it calls Take().
  TNewestFrame(QObject* context, std::function<void()> deliver)
      : FContext(context), FDeliver(std::move(deliver)) {}

  // Any thread: keeps the frame and queues one delivery unless one is queued.
  void Offer(QImage frame);
  // The context's thread: the waiting frame (null when none, or closed).
  QImage Take();
  // No more deliveries; a frame waiting is dropped. Deliveries already queued
  // find nothing.
  void Close();

  // Feeds an appsink's samples (and, when preroll is set, its prerolled
  // sample) to frames. The appsink must not outlive frames' use.
  static void Attach(GstElement* appsink, TNewestFrame* frames, bool preroll);

 private:
  QObject* FContext;
  std::function<void()> FDeliver;
  std::mutex FM;
  QImage FFrame;
  bool FPosted = false;
  bool FOpen = true;
};

}  // namespace inkora
