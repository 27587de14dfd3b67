// Windows Media encoding profiles ("*.prx"): the XML form, UTF-16 with a
// byte-order mark as the profile editors write it, or UTF-8. What a
// recording needs from one: the bit rate of its audio stream, and the bit
// rate, frame size and frame duration of its video stream.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace inkora {

struct TMediaProfile {
  bool Valid = false;        // the text is a profile
  int AudioBitrate = 0;      // bits per second; 0: no audio stream
  int AudioChannels = 0;     // of the audio stream's wave format; 0: not given
  int AudioRate = 0;         // samples per second; 0: not given
  int VideoBitrate = 0;      // bits per second; 0: no video stream
  int Width = 0;             // right edge of the video stream's source rectangle
  int Height = 0;            // its bottom edge
  int64_t FrameDuration = 0; // average time per frame, 100-ns units
};

// Profiles larger than this are refused unread.
inline constexpr qint64 kMaxProfileSize = 1 << 20;

// Reads a profile from its bytes. Streams are told apart by their major
// type; when a profile has several streams of a kind the last one counts.
// Names of elements and attributes are compared ignoring case.
TMediaProfile ParseMediaProfile(const QByteArray& bytes);
// The same from a file; not Valid when it cannot be read.
TMediaProfile ReadMediaProfile(const QString& path);

}  // namespace inkora
