#include "uScreenSource.h"

#include <algorithm>

namespace inkora::recscreen {

TScreenSource SourceOfSession(const QByteArray& sessionType, const QByteArray& waylandDisplay) {
  if (sessionType.trimmed().compare("wayland", Qt::CaseInsensitive) == 0) return TScreenSource::PipeWire;
  if (!waylandDisplay.trimmed().isEmpty()) return TScreenSource::PipeWire;
  return TScreenSource::X11;
}

TScreenSource SourceOfThisSession() {
  return SourceOfSession(qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"));
}

QStringList NeededElements(TScreenSource source) {
  QStringList names = {source == TScreenSource::X11 ? QStringLiteral("ximagesrc") : QStringLiteral("pipewiresrc")};
  if (source == TScreenSource::PipeWire) names << QStringLiteral("videorate");
  names << QStringList{"queue",       "videoconvert", "videoscale",  "capsfilter",    "avenc_wmv2",
                       "identity",    "pulsesrc",     "audioconvert", "audioresample", "avenc_wmav2",
                       "avmux_asf",   "filesink"};
  return names;
}

QByteArray GraphDescription(const TScreenGraph& graph) {
  QByteArray d;
  if (graph.Source == TScreenSource::X11) {
    // Every frame taken whole: damage events would save little on a board
    // that changes everywhere and miss what other programs draw.
    d = "ximagesrc use-damage=false show-pointer=true ! capsfilter caps=\"video/x-raw,framerate=" +
        QByteArray::number(kFramesPerSecond) + "/1\" ! ";
  } else {
    // The compositor sends a frame when the screen changes: the rate keeper
    // repeats the last one in between, so the file has its steady rate.
    d = "pipewiresrc fd=" + QByteArray::number(graph.PipeWireFd) + " path=" +
        QByteArray::number(graph.PipeWireNode) + " do-timestamp=true ! videorate ! capsfilter caps=\"video/x-raw,framerate=" +
        QByteArray::number(kFramesPerSecond) + "/1\" ! ";
  }
  // The grabber hands its frames on at once; conversion and encoding run
  // on the queue's thread.
  d += "queue max-size-buffers=30 max-size-bytes=0 max-size-time=0 ! videoconvert ! videoscale ! ";
  QByteArray caps = "video/x-raw,format=I420,pixel-aspect-ratio=1/1";
  if (graph.Size.isValid()) {
    // The encoder takes even frame sizes only.
    const int w = std::max(2, graph.Size.width() & ~1), h = std::max(2, graph.Size.height() & ~1);
    caps += ",width=" + QByteArray::number(w) + ",height=" + QByteArray::number(h);
  }
  d += "capsfilter caps=\"" + caps + "\" ! avenc_wmv2 name=venc bitrate=" + QByteArray::number(kVideoBitrate) +
       // Without a single segment the file's header claims an endless length.
       " ! identity single-segment=true ! queue ! mux.video_0 ";
  if (graph.WithSound)
    d += "pulsesrc name=mic ! queue ! audioconvert ! audioresample ! avenc_wmav2 bitrate=" +
         QByteArray::number(kAudioBitrate) + " ! queue ! mux.audio_0 ";
  d += "avmux_asf name=mux ! filesink name=sink async=false";
  return d;
}

}  // namespace inkora::recscreen
