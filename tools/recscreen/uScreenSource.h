// Where the screen video comes from and the GStreamer graph that records it.
//
// In an X11 session the X server gives the whole screen (ximagesrc). In a
// Wayland session an X client sees only its own and other XWayland windows
// (native windows stay black), so the screen comes from the desktop's
// ScreenCast portal as a PipeWire stream. Both are pure decisions on what the
// caller found out, so they can be checked without a desktop.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace inkora::recscreen {

enum class TScreenSource : uint8_t { X11, PipeWire };

// Wayland when the session says so (XDG_SESSION_TYPE=wayland) or a Wayland
// display is named; an X11 session otherwise.
TScreenSource SourceOfSession(const QByteArray& sessionType, const QByteArray& waylandDisplay);
TScreenSource SourceOfThisSession();

// The GStreamer elements a recording from source needs, sound included.
QStringList NeededElements(TScreenSource source);

// Video frames per second of a screen recording.
inline constexpr int kFramesPerSecond = 10;
inline constexpr int kVideoBitrate = 2000000;
inline constexpr int kAudioBitrate = 128000;

// What the graph is made from.
struct TScreenGraph {
  TScreenSource Source = TScreenSource::X11;
  QSize Size;             // of the screen; the file gets the largest even size inside it
  bool WithSound = true;  // the default microphone of the sound server
  int PipeWireFd = -1;    // PipeWire: the portal's remote
  uint32_t PipeWireNode = 0;  // and the stream's node on it
};

// The size of the X screen (XWayland's in a Wayland session); invalid
// without a display.
QSize XScreenSize();

// The graph's description for gst_parse_launch. Named elements: "venc" (the
// video encoder), "mux" and "sink" (the file writer; its location is set
// apart so that no path is parsed as part of the description).
QByteArray GraphDescription(const TScreenGraph& graph);

}  // namespace inkora::recscreen
