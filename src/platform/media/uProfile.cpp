/*
 * Turns the bytes of an encoding profile into a TMediaProfile. decodeProfile picks the text
 * encoding and cuts the text at the first NUL. ParseMediaProfile then walks the XML with a
 * streaming reader. It tracks, by element depth, which stream configuration it is inside, and
 * fills the audio or video fields from that configuration's child elements. ReadMediaProfile only
 * bounds the file's size and reads it before handing the bytes on. A parse error, or a root
 * element other than profile, yields a default result that is not Valid.
 */
#include "platform/media/uProfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace inkora {

namespace {

// Major types of a stream configuration: the first field of the GUID spells
// "auds" or "vids" (little-endian).
const QString kAudioMajor = QStringLiteral("{73647561-0000-0010-8000-00aa00389b71}");
const QString kVideoMajor = QStringLiteral("{73646976-0000-0010-8000-00aa00389b71}");

// The text of the file: a byte-order mark decides; without one, zero bytes
// in the first characters tell UTF-16; otherwise UTF-8.
QString decodeProfile(const QByteArray& bytes) {
  // Without a recognised byte-order mark this gives no encoding, so the fallback below runs.
  std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
  if (!enc) {
    enc = QStringConverter::Utf8;
    if (bytes.size() >= 2) {
      // Example: '<' in big-endian UTF-16 is 00 3C, so a zero first byte and a non-zero second
      // byte pick big-endian. 3C 00 picks little-endian. Plain ASCII has no zero byte and stays
      // UTF-8.
      if (bytes[0] == 0 && bytes[1] != 0) enc = QStringConverter::Utf16BE;
      else if (bytes[0] != 0 && bytes[1] == 0) enc = QStringConverter::Utf16LE;
    }
  }
  // Stateless: the whole buffer is decoded in this one call.
  QStringDecoder decode(*enc, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  // A leading U+FEFF is dropped so that the reader's first character is markup.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // The profile manager reads up to the terminating NUL.
  const qsizetype nul = text.indexOf(QChar(0));
  // Everything after the first NUL is ignored, such as zero padding at the end of the file.
  if (nul >= 0) text.truncate(nul);
  return text;
}

// The first attribute whose name matches, ignoring case, wins; its value is trimmed. An absent
// attribute gives an empty string.
QString attr(const QXmlStreamAttributes& attrs, QLatin1StringView name) {
  for (const QXmlStreamAttribute& a : attrs)
    if (a.name().compare(name, Qt::CaseInsensitive) == 0) return a.value().toString().trimmed();
  return {};
}

// Missing, non-numeric, zero and negative values all come back as 0, which the fields read as "not
// given".
int64_t number(const QXmlStreamAttributes& attrs, QLatin1StringView name) {
  bool ok = false;
  const qlonglong v = attr(attrs, name).toLongLong(&ok);
  return ok && v > 0 ? v : 0;
}

bool is(QStringView element, QLatin1StringView name) {
  return element.compare(name, Qt::CaseInsensitive) == 0;
}

// Frame sizes beyond this are not a camera's.
constexpr int64_t kMaxFrameEdge = 16384;

}  // namespace

TMediaProfile ParseMediaProfile(const QByteArray& bytes) {
  TMediaProfile p;
  // Oversized input is refused before any decoding, giving a profile that is not Valid.
  if (bytes.size() > kMaxProfileSize) return p;
  QXmlStreamReader xml(decodeProfile(bytes));
  // stream is the kind of the enclosing streamconfig and streamDepth is that element's depth, or
  // -1 outside one. Child elements count only while a known stream is open.
  enum class TStream { None, Audio, Video } stream = TStream::None;
  int depth = 0, streamDepth = -1;
  bool sawProfile = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType t = xml.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      const QStringView name = xml.name();
      const QXmlStreamAttributes attrs = xml.attributes();
      if (depth == 1) {
        // The root must be profile; any other root aborts at once.
        if (!is(name, QLatin1StringView("profile"))) return TMediaProfile();
        sawProfile = true;
      } else if (is(name, QLatin1StringView("streamconfig"))) {
        const QString major = attr(attrs, QLatin1StringView("majortype")).toLower();
        // The major type is lowercased, so upper-case hex in the file still matches. An unknown
        // type gives None, and that stream's children are then ignored.
        stream = major == kAudioMajor ? TStream::Audio : major == kVideoMajor ? TStream::Video : TStream::None;
        streamDepth = depth;
        // Clamped to INT32_MAX so that the int conversion below cannot overflow.
        const int64_t rate = std::min<int64_t>(number(attrs, QLatin1StringView("bitrate")), INT32_MAX);
        if (stream == TStream::Audio) {
          p.AudioBitrate = int(rate);
          // Reset so that a later audio stream without a waveformatex does not keep an earlier
          // stream's format.
          p.AudioChannels = p.AudioRate = 0;
        }
        if (stream == TStream::Video) {
          // A later video stream replaces what an earlier one said.
          p.VideoBitrate = int(rate);
          p.Width = p.Height = 0;
          p.FrameDuration = 0;
        }
      } else if (stream == TStream::Audio && is(name, QLatin1StringView("waveformatex"))) {
        const int64_t channels = number(attrs, QLatin1StringView("nchannels"));
        const int64_t rate = number(attrs, QLatin1StringView("nsamplespersec"));
        // Channel counts above 8 and rates above 192000 become 0, that is, not given.
        p.AudioChannels = channels <= 8 ? int(channels) : 0;
        p.AudioRate = rate <= 192000 ? int(rate) : 0;
      } else if (stream == TStream::Video && is(name, QLatin1StringView("videoinfoheader"))) {
        p.FrameDuration = number(attrs, QLatin1StringView("avgtimeperframe"));
      } else if (stream == TStream::Video && is(name, QLatin1StringView("rcsource"))) {
        const int64_t w = number(attrs, QLatin1StringView("right"));
        const int64_t h = number(attrs, QLatin1StringView("bottom"));
        // Both edges must be in range, or neither is taken. For example, right=1920 and
        // bottom=1080 give 1920x1080, while right=20000 leaves the zeros that the streamconfig
        // set.
        if (w <= kMaxFrameEdge && h <= kMaxFrameEdge) {
          p.Width = int(w);
          p.Height = int(h);
        }
      }
    } else if (t == QXmlStreamReader::EndElement) {
      // The stream ends by depth, not by name, so a nested element of the same name does not end
      // it early.
      if (depth == streamDepth) {
        stream = TStream::None;
        streamDepth = -1;
      }
      --depth;
    }
  }
  // Malformed or truncated XML, or empty text with no root element, gives a profile that is not
  // Valid.
  if (xml.hasError() || !sawProfile) return TMediaProfile();
  p.Valid = true;
  return p;
}

TMediaProfile ReadMediaProfile(const QString& path) {
  QFile f(path);
  // Reads at most one byte past the limit, so a file that grew after the size check still fails
  // the size test in ParseMediaProfile.
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxProfileSize) return {};
  return ParseMediaProfile(f.read(kMaxProfileSize + 1));
}

}  // namespace inkora
