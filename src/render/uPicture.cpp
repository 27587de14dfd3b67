#include "render/uPicture.h"

#include "base/uLang.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QRectF>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <locale.h>
#include <pthread.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The converters' C headers come last: they define plain macros.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

namespace inkora {
namespace {

// An SVG drawing larger than this (a converter's, or a compressed one
// inflated) is refused.
constexpr qsizetype kMaxSvgBytes = 32 << 20;
// Metafiles with more records than this are refused as too complex to draw;
// so are SVG drawings with more elements (each <use> counting what it
// repeats), a gradient with more colour stops, gradients with more in all
// (inherited ones included), deeper nesting, and JPEG files with more
// markers.
constexpr int kMaxRecords = 100'000;
constexpr int kMaxSvgElements = 50'000;
constexpr int kMaxGradientStops = 1'000;
constexpr int kMaxStopsInAll = 20'000;
constexpr int kMaxSvgDepth = 256;
constexpr int kMaxJpegMarkers = 1'000;
// WMF states saved and not yet restored.
constexpr int kMaxWmfSavedStates = 1'000;
// A worker that uses little processor time (waiting for the disk, or for a
// machine too busy to run it) is abandoned after this much time anyway.
constexpr std::chrono::seconds kPictureWallCeiling{10};

// Messages of Qt's readers and of Qt SVG about odd input, written while a
// picture is decoded: quiet unless QT_LOGGING_RULES turns
// "inkora.picture.info" on.
Q_LOGGING_CATEGORY(lcPicture, "inkora.picture", QtWarningMsg)

// Set on a worker while it decodes; the decoding stops at its next check
// once the caller has given up waiting.
thread_local const std::atomic<bool>* tCancel = nullptr;
thread_local bool tDecoding = false;

bool Cancelled() { return tCancel && tCancel->load(std::memory_order_relaxed); }

QtMessageHandler gOtherMessages = nullptr;

void PictureMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool svg = context.category && std::strncmp(context.category, "qt.svg", 6) == 0;
  if ((tDecoding || svg) && type != QtFatalMsg) {
    const bool wasDecoding = std::exchange(tDecoding, false);
    qCInfo(lcPicture).noquote() << message;
    tDecoding = wasDecoding;
    return;
  }
  if (gOtherMessages)
    gOtherMessages(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

// Routes the readers' messages into the picture log, once per process.
void RoutePictureMessages() {
  static std::once_flag once;
  std::call_once(once, [] { gOtherMessages = qInstallMessageHandler(PictureMessages); });
}
// Zero bytes kept after a metafile's copy, so that a converter reading a
// little past the last record, or a short record's fixed fields, stays inside
// the buffer.
constexpr size_t kPadding = 1024;
// Words added to the WMF converter's record buffer; reading that far past a
// record stays inside the padding.
constexpr uint32_t kWmfSpareParams = 256;

enum class TPictureKind { Other, Emf, Wmf };

void setError(QString* error, const QString& why) {
  if (error) *error = why;
}

uint16_t le16(const uchar* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uchar* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }
int16_t les16(const uchar* p) { return int16_t(le16(p)); }
int32_t les32(const uchar* p) { return int32_t(le32(p)); }
void put32(uchar* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uchar(v >> (8 * i));
}

// EMF: a header record (type 1) first with " EMF" at offset 40. WMF: the
// placeable key, or a standard header (memory or disk file, 9 words long, a
// known version).
TPictureKind KindOf(const QByteArray& head) {
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const qsizetype n = head.size();
  if (n >= 44 && le32(p) == 1 && le32(p + 40) == 0x464D4520) return TPictureKind::Emf;
  if (n >= 4 && le32(p) == 0x9AC6CDD7) return TPictureKind::Wmf;
  if (n >= 18 && (le16(p) == 1 || le16(p) == 2) && le16(p + 2) == 9 &&
      (le16(p + 4) == 0x0100 || le16(p + 4) == 0x0300))
    return TPictureKind::Wmf;
  return TPictureKind::Other;
}

// The pixel size to draw at: wanted, or when empty natural; shrunk to
// kMaxPictureSide a side keeping the proportions. Empty when neither is usable.
QSize DrawSize(QSizeF natural, QSize wanted) {
  const QSizeF s = wanted.isEmpty() ? natural : QSizeF(wanted);
  if (!std::isfinite(s.width()) || !std::isfinite(s.height()) || s.width() <= 0 || s.height() <= 0)
    return {};
  const double scale = std::min({1.0, kMaxPictureSide / s.width(), kMaxPictureSide / s.height()});
  const auto side = [&](double v) {
    return std::clamp(int(std::lround(v * scale)), 1, kMaxPictureSide);
  };
  return {side(s.width()), side(s.height())};
}

// Largest bitmap inside a metafile, in pixels: the converters unpack it whole.
constexpr int64_t kMaxBitmapPixels = 4096 * 4096;

// Whether a bitmap inside a metafile is whole: a known header within
// headerBytes, a size up to kMaxBitmapPixels and, uncompressed, every row
// within bitsBytes. Compressed pixels are decoded within the bytes given.
bool BitmapFits(const uchar* header, size_t headerBytes, size_t bitsBytes) {
  if (headerBytes < 12) return false;
  const uint32_t size = le32(header);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (size == 12) {
    width = le16(header + 4), height = le16(header + 6), bits = le16(header + 10);
  } else if (size >= 40 && size <= headerBytes) {
    width = les32(header + 4), height = les32(header + 8), bits = le16(header + 14);
    compression = le32(header + 16);
  } else {
    return false;
  }
  height = height < 0 ? -height : height;
  if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels) return false;
  if (compression != 0 && compression != 3) return true;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const int64_t stride = (width * bits + 31) / 32 * 4;
  return stride * height <= int64_t(bitsBytes);
}

// The same for a bitmap held whole (header, colours, pixels) in bytes.
bool PackedBitmapFits(const uchar* dib, size_t bytes) {
  if (bytes < 12) return false;
  const uint32_t size = le32(dib);
  if (size != 12 && (size < 40 || size > bytes)) return false;
  const uint32_t bits = size == 12 ? le16(dib + 10) : le16(dib + 14);
  const uint32_t compression = size == 12 ? 0 : le32(dib + 16);
  const uint32_t used = size == 12 ? 0 : le32(dib + 32);
  const uint64_t colours = used ? used : bits <= 8 ? 1u << bits : 0;
  const uint64_t table = colours * (size == 12 ? 3 : 4) + (compression == 3 && size == 40 ? 12 : 0);
  if (size + table > bytes) return false;
  return BitmapFits(dib, size, bytes - size - size_t(table));
}

// Converters are not known to be safe on several threads at once.
std::mutex& ConverterLock() {
  static std::mutex lock;
  return lock;
}

// The converters write their SVG with printf, whose numbers follow the
// locale: a decimal comma (French, Italian, ...) would spoil every
// coordinate. While one lives, this thread writes numbers the C way.
class TCNumbers {
 public:
  TCNumbers() {
    const locale_t base = duplocale(uselocale(locale_t(0)));
    if (!base) return;
    Numbers = newlocale(LC_NUMERIC_MASK, "C", base);
    if (!Numbers) {
      freelocale(base);
      return;
    }
    Previous = uselocale(Numbers);
  }
  ~TCNumbers() {
    if (!Numbers) return;
    uselocale(Previous);
    freelocale(Numbers);
  }
  TCNumbers(const TCNumbers&) = delete;
  TCNumbers& operator=(const TCNumbers&) = delete;

 private:
  locale_t Numbers = locale_t(0), Previous = locale_t(0);
};

// ---------------------------------------------------------------------------
// SVG

// The starts of the raster formats an SVG may embed.
bool IsEmbeddableRaster(const QByteArray& b) {
  return b.startsWith("\x89PNG\r\n\x1a\n") || b.startsWith("\xFF\xD8\xFF") || b.startsWith("GIF87a") ||
         b.startsWith("GIF89a") || b.startsWith("BM");
}

bool JpegMarkersFit(const uchar* p, size_t n);

// Whether an <image> reference may stay: only a base64 data: URI holding a
// raster picture, never another file (relative, absolute or on the network)
// and never another SVG drawing, whose own references nobody would check.
bool EmbeddedImageAllowed(QStringView href) {
  href = href.trimmed();
  if (!href.startsWith(u"data:", Qt::CaseInsensitive)) return false;
  const qsizetype base64 = href.lastIndexOf(u"base64,");
  if (base64 < 0) return false;
  const QByteArray bytes = QByteArray::fromBase64(href.mid(base64 + 7).toLatin1());
  if (!IsEmbeddableRaster(bytes)) return false;
  return JpegMarkersFit(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()));
}

// A drawing as it is written out again: elements counted with their
// nesting, <use> references and gradients' stops, for the bounds.
struct TSvgCounts {
  struct TNode {
    int Parent = -1;
    int Use = -1;       // the element a <use> repeats, resolved after reading
    QString UseId;      // its reference
    int Stops = 0;      // a gradient's own stops
    int Inherit = -1;   // the gradient whose stops it takes
    QString InheritId;
    bool Gradient = false;
    std::vector<int> Children;
  };
  std::vector<TNode> Nodes;
  QHash<QString, int> Ids;

  // Elements drawn with every <use> expanded, counted up to limit + 1.
  int64_t Expanded(int64_t limit) const {
    std::vector<int64_t> sum(Nodes.size(), -1);  // -1 not yet, -2 being counted
    std::vector<std::pair<int, size_t>> stack;   // node, next child (or the use after them)
    int64_t total = 0;
    for (size_t root = 0; root < Nodes.size(); ++root) {
      if (Nodes[root].Parent != -1) continue;
      stack.push_back({int(root), 0});
      sum[root] = -2;
      while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const TNode& n = Nodes[size_t(node)];
        int child = -1;
        if (next < n.Children.size()) child = n.Children[next];
        else if (next == n.Children.size() && n.Use >= 0) child = n.Use;
        if (next <= n.Children.size() && child >= 0) {
          ++next;
          if (sum[size_t(child)] == -1) {
            sum[size_t(child)] = -2;
            stack.push_back({child, 0});
          }
          continue;
        }
        // Every child counted (a child being counted is a loop the
        // renderer refuses: it counts nothing here).
        int64_t s = 1;
        for (int c : n.Children) s += std::max<int64_t>(0, sum[size_t(c)]);
        if (n.Use >= 0) s += std::max<int64_t>(0, sum[size_t(n.Use)]);
        sum[size_t(node)] = std::min(s, limit + 1);
        stack.pop_back();
      }
      total = std::min(total + sum[root], limit + 1);
    }
    return total;
  }

  // Stops of every gradient, inherited ones included: a gradient without
  // stops of its own takes those of the one it names.
  int64_t StopsInAll() const {
    int64_t all = 0;
    for (const TNode& n : Nodes) {
      if (!n.Gradient) continue;
      const TNode* g = &n;
      for (int hops = 0; g->Stops == 0 && g->Inherit >= 0 && hops < 64; ++hops) g = &Nodes[size_t(g->Inherit)];
      all += g->Stops;
    }
    return all;
  }
};

// A name without its prefix: the drawing is read as Qt SVG reads it, without
// namespaces, so "xlink:href" is an href whatever its prefix.
QStringView LocalName(QStringView name) { return name.mid(name.lastIndexOf(u':') + 1); }

// A reference to an element of the same drawing ("#id"), else empty.
QString LocalReference(const QXmlStreamAttributes& attributes) {
  for (const QXmlStreamAttribute& a : attributes)
    if (LocalName(a.qualifiedName()) == u"href" && a.value().startsWith(u'#')) return a.value().mid(1).toString();
  return {};
}

// The drawing written out again without what could read another file or
// cost without bound: no document type (its entities are expanded here, by
// the reader's own limits), no processing instruction (a style sheet one
// names a file), no <image> but those EmbeddedImageAllowed keeps; refused
// when it is not well formed or exceeds the bounds above.
std::optional<QByteArray> SafeSvg(const QByteArray& svg, const QString& kind, QString* error) {
  const QString damaged = Str(kInkoraPictureDamaged).arg(kind), complex = Str(kInkoraPictureTooComplex).arg(kind);
  QXmlStreamReader r(svg);
  r.setNamespaceProcessing(false);
  QByteArray out;
  QXmlStreamWriter w(&out);
  TSvgCounts counts;
  std::vector<int> open;  // the elements enclosing the current one
  bool root = false;
  int64_t tokens = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType token = r.readNext();
    if ((++tokens & 1023) == 0 && Cancelled()) return std::nullopt;
    switch (token) {
      case QXmlStreamReader::StartDocument:
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::ProcessingInstruction:
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::Invalid: continue;
      case QXmlStreamReader::StartElement: {
        const QStringView name = LocalName(r.qualifiedName());
        if (open.empty()) {
          if (root || name != u"svg") {
            setError(error, damaged);
            return std::nullopt;
          }
          root = true;
        }
        if (name == u"image") {
          bool allowed = true;
          for (const QXmlStreamAttribute& a : r.attributes())
            if (LocalName(a.qualifiedName()) == u"href" && !EmbeddedImageAllowed(a.value())) allowed = false;
          if (!allowed) {
            r.skipCurrentElement();
            continue;
          }
        }
        if (int(open.size()) >= kMaxSvgDepth || int(counts.Nodes.size()) >= kMaxSvgElements) {
          setError(error, complex);
          return std::nullopt;
        }
        TSvgCounts::TNode node;
        node.Parent = open.empty() ? -1 : open.back();
        const int index = int(counts.Nodes.size());
        if (node.Parent >= 0) {
          TSvgCounts::TNode& parent = counts.Nodes[size_t(node.Parent)];
          parent.Children.push_back(index);
          if (name == u"stop" && parent.Gradient && ++parent.Stops > kMaxGradientStops) {
            setError(error, complex);
            return std::nullopt;
          }
        }
        const QXmlStreamAttributes attributes = r.attributes();
        if (name == u"use") node.UseId = LocalReference(attributes);
        node.Gradient = name == u"linearGradient" || name == u"radialGradient";
        if (node.Gradient) node.InheritId = LocalReference(attributes);
        const QStringView id = attributes.value(QLatin1StringView("id"));
        if (!id.isEmpty() && !counts.Ids.contains(id.toString())) counts.Ids.insert(id.toString(), index);
        counts.Nodes.push_back(std::move(node));
        open.push_back(index);
        w.writeCurrentToken(r);
        break;
      }
      case QXmlStreamReader::EndElement:
        if (!open.empty()) open.pop_back();
        w.writeCurrentToken(r);
        break;
      case QXmlStreamReader::EntityReference:
        // An entity the reader did not expand (declared elsewhere) is
        // nothing to draw.
        continue;
      default: w.writeCurrentToken(r); break;
    }
    if (out.size() > kMaxSvgBytes) {
      setError(error, Str(kInkoraPictureTooLarge).arg(kind));
      return std::nullopt;
    }
  }
  if (r.hasError() || !root) {
    setError(error, damaged);
    return std::nullopt;
  }
  for (TSvgCounts::TNode& n : counts.Nodes) {
    if (!n.UseId.isEmpty()) n.Use = counts.Ids.value(n.UseId, -1);
    if (!n.InheritId.isEmpty()) n.Inherit = counts.Ids.value(n.InheritId, -1);
  }
  if (counts.Expanded(kMaxSvgElements) > kMaxSvgElements || counts.StopsInAll() > kMaxStopsInAll) {
    setError(error, complex);
    return std::nullopt;
  }
  return out;
}

// Inflates a gzip stream into at most kMaxSvgBytes; nullopt when it is
// damaged, or larger (tooLarge).
std::optional<QByteArray> Gunzip(const QByteArray& packed, bool* tooLarge) {
  *tooLarge = false;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  QByteArray out;
  out.resize(std::min<qsizetype>(kMaxSvgBytes + 1, std::max<qsizetype>(4096, packed.size() * 4)));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  z.avail_in = uInt(packed.size());
  qsizetype used = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (used == out.size()) {
      if (out.size() > kMaxSvgBytes) {
        *tooLarge = true;
        break;
      }
      out.resize(std::min<qsizetype>(kMaxSvgBytes + 1, out.size() * 2));
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    z.avail_out = uInt(out.size() - used);
    status = inflate(&z, Z_NO_FLUSH);
    used = out.size() - qsizetype(z.avail_out);
    if (Cancelled()) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  out.truncate(used);
  return out;
}

// Whether bytes look like an SVG drawing: markup whose first element is
// <svg>, after any declaration, comment or document type.
bool LooksLikeSvg(const QByteArray& bytes) {
  QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
  if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
  head = head.trimmed();
  if (!head.startsWith('<')) return false;
  return head.indexOf("<svg") >= 0 || head.indexOf(":svg") >= 0;
}

// Draws an SVG drawing (its view box, or view when not empty) over the whole
// of a transparent image of size, or when size is empty of its own size
// fitted by DrawSize to wanted.
QImage RenderSvg(const QByteArray& svg, const QRectF& view, QSize size, QSize wanted, const QString& kind,
                 QString* error) {
  const std::optional<QByteArray> safe = SafeSvg(svg, kind, error);
  if (!safe || Cancelled()) return {};
  QSvgRenderer renderer;
  if (!renderer.load(*safe) || !renderer.isValid()) {
    setError(error, Str(kInkoraPictureDamaged).arg(kind));
    return {};
  }
  if (!view.isEmpty()) renderer.setViewBox(view);
  if (size.isEmpty()) {
    size = DrawSize(renderer.viewBoxF().size().isEmpty() ? QSizeF(renderer.defaultSize()) : renderer.viewBoxF().size(),
                    wanted);
    if (size.isEmpty()) {
      setError(error, Str(kInkoraPictureHasNoSize).arg(kind));
      return {};
    }
  }
  if (Cancelled()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    setError(error, Str(kInkoraPictureTooLarge).arg(kind));
    return {};
  }
  image.fill(Qt::transparent);
  QPainter g(&image);
  g.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                   QPainter::TextAntialiasing);
  renderer.render(&g, QRectF(QPointF(0, 0), QSizeF(size)));
  g.end();
  return image;
}

// An SVG drawing, compressed or not.
QImage LoadSvg(const QByteArray& bytes, QSize wanted, QString* error) {
  const QString kind = QStringLiteral("SVG");
  if (bytes.startsWith("\x1F\x8B")) {
    bool tooLarge = false;
    const std::optional<QByteArray> svg = Gunzip(bytes, &tooLarge);
    if (!svg) {
      if (!Cancelled()) setError(error, Str(tooLarge ? kInkoraPictureTooLarge : kInkoraPictureDamaged).arg(kind));
      return {};
    }
    return RenderSvg(*svg, {}, {}, wanted, kind, error);
  }
  return RenderSvg(bytes, {}, {}, wanted, kind, error);
}

// ---------------------------------------------------------------------------
// JPEG

// Whether a JPEG stream (or anything else: only JPEG is looked at) has at
// most kMaxJpegMarkers markers. Segments are skipped by their length and
// the coded data after a scan byte by byte, so this is linear.
bool JpegMarkersFit(const uchar* p, size_t n) {
  if (n < 3 || p[0] != 0xFF || p[1] != 0xD8) return true;
  size_t at = 2;
  int markers = 0;
  while (at + 1 < n) {
    if (p[at] != 0xFF) {
      ++at;
      continue;
    }
    const uchar m = p[at + 1];
    if (m == 0xFF) {
      ++at;
      continue;
    }
    if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {  // a stuffed byte, a restart
      at += 2;
      continue;
    }
    if (m == 0xD9) break;
    if (++markers > kMaxJpegMarkers) return false;
    if ((markers & 255) == 0 && Cancelled()) return false;
    if (m == 0xD8 || m == 0x01) {
      at += 2;
      continue;
    }
    if (at + 3 >= n) break;
    at += 2 + (size_t(p[at + 2]) << 8 | p[at + 3]);
  }
  return true;
}

// ---------------------------------------------------------------------------
// EMF

// Whether the bitmaps a record of type and size holds are whole and inside it.
bool EmfBitmapsFit(const uchar* record, uint32_t type, uint32_t size) {
  size_t at = 0;  // offset of offBmi, cbBmi, offBits, cbBits
  switch (type) {
    case 76:
    case 77:
    case 114: at = 84; break;  // bit, stretch, alpha blits
    case 81: at = 48; break;   // stretched bits
    case 93:
    case 94: at = 16; break;  // pattern brushes
    default: return true;
  }
  if (size < at + 16) return false;
  const uint32_t offHeader = le32(record + at), headerBytes = le32(record + at + 4);
  const uint32_t offBits = le32(record + at + 8), bitsBytes = le32(record + at + 12);
  if (bitsBytes == 0 && type != 93 && type != 94) return true;  // a blit without a bitmap fills
  if (offHeader > size || headerBytes > size - offHeader || offBits > size ||
      bitsBytes > size - offBits)
    return false;
  return BitmapFits(record + offHeader, headerBytes, bitsBytes);
}

// The converter writes a text as character data in a CDATA section, which a
// "]]>" in the text would end early, spoiling the drawing. The ">" of each
// such end in a text record becomes kCdataMark (a character no text holds)
// here, and the mark becomes "]]><![CDATA[>" in the drawing, which reads as
// the ">" again.
constexpr char16_t kCdataMarkW = 0xFDD0;
constexpr uchar kCdataMarkA = 0x7F;
const QByteArray kCdataMarkUtf8 = QString(QChar(kCdataMarkW)).toUtf8();

void MarkCdataEnds(uchar* record, uint32_t size, bool wide) {
  constexpr size_t kChars = 44, kOffString = 48;
  if (size < kOffString + 4) return;
  const uint64_t chars = le32(record + kChars), at = le32(record + kOffString);
  const uint64_t unit = wide ? 2 : 1;
  if (at > size || chars > (size - at) / unit) return;
  const auto get = [&](uint64_t i) { return wide ? le16(record + at + 2 * i) : uint16_t(record[at + i]); };
  for (uint64_t i = 2; i < chars; ++i) {
    if (get(i) != '>' || get(i - 1) != ']' || get(i - 2) != ']') continue;
    if (wide) {
      record[at + 2 * i] = uchar(kCdataMarkW & 0xFF);
      record[at + 2 * i + 1] = uchar(kCdataMarkW >> 8);
    } else {
      record[at + i] = kCdataMarkA;
    }
  }
}

// The marks of MarkCdataEnds become the split CDATA sections.
void SplitCdataEnds(QByteArray& svg) {
  svg.replace("]]" + kCdataMarkUtf8, "]]]]><![CDATA[>");
  svg.replace(QByteArray("]]\x7F"), "]]]]><![CDATA[>");
}

// Checks the record chain (a header first and only there, every record at
// least 8 bytes, a multiple of 4 and inside the file, ending with the end
// record), mends the header fields the converter divides by, and draws the
// picture's frame through libemf2svg.
QImage LoadEmf(std::vector<uchar>& buffer, size_t length, QSize wanted, QString* error) {
  const QString kind = QStringLiteral("EMF");
  const QString damaged = Str(kInkoraPictureDamaged).arg(kind);
  uchar* p = buffer.data();
  constexpr size_t kHeaderSize = 88;
  if (length < kHeaderSize || le32(p + 4) < kHeaderSize) {
    setError(error, damaged);
    return {};
  }
  size_t off = 0;
  int records = 0;
  bool ended = false;
  // Whether anything but comments lies between the header and the end, and
  // whether a comment holds EMF+ records (drawing only EMF+ reads).
  bool drawsEmf = false, holdsEmfPlus = false;
  while (!ended && length - off >= 8) {
    const uint32_t type = le32(p + off), size = le32(p + off + 4);
    if (size < 8 || size % 4 != 0 || size > length - off || (type == 1) != (off == 0)) {
      setError(error, damaged);
      return {};
    }
    if (++records > kMaxRecords) {
      setError(error, Str(kInkoraPictureTooComplex).arg(kind));
      return {};
    }
    if ((records & 1023) == 0 && Cancelled()) return {};
    constexpr uint32_t kComment = 70, kEmfPlusKey = 0x2B464D45;  // "EMF+"
    if (type == kComment)
      holdsEmfPlus = holdsEmfPlus || (size >= 16 && le32(p + off + 12) == kEmfPlusKey);
    else if (type != 1 && type != 14)
      drawsEmf = true;
    // Text given as glyph numbers sends the converter to look the font up
    // through fontconfig, after which it shuts fontconfig down under the
    // rest of the program (Qt's fonts): such text is left out. Glyph numbers
    // belong to one font file, rarely the one found here anyway.
    constexpr uint32_t kExtTextOutA = 83, kExtTextOutW = 84, kGlyphIndex = 0x0010;
    constexpr size_t kTextChars = 44, kTextOptions = 52;
    if ((type == kExtTextOutA || type == kExtTextOutW) && size >= kTextOptions + 4 &&
        (le32(p + off + kTextOptions) & kGlyphIndex)) {
      put32(p + off + kTextOptions, le32(p + off + kTextOptions) & ~kGlyphIndex);
      put32(p + off + kTextChars, 0);
    }
    if (type == kExtTextOutA || type == kExtTextOutW) MarkCdataEnds(p + off, size, type == kExtTextOutW);
    if (!EmfBitmapsFit(p + off, type, size)) {
      setError(error, damaged);
      return {};
    }
    ended = type == 14;
    off += size;
  }
  if (!ended) {
    setError(error, damaged);
    return {};
  }
  if (holdsEmfPlus && !drawsEmf) {
    setError(error, Str(kInkoraPictureOnlyEmfPlus).arg(kind));
    return {};
  }

  // Pixels per millimetre of the reference device; 96 dpi when unset.
  int32_t devX = les32(p + 72), devY = les32(p + 76), mmX = les32(p + 80), mmY = les32(p + 84);
  if (devX <= 0 || devY <= 0 || mmX <= 0 || mmY <= 0) {
    devX = devY = 960;
    mmX = mmY = 254;
    put32(p + 72, uint32_t(devX));
    put32(p + 76, uint32_t(devY));
    put32(p + 80, uint32_t(mmX));
    put32(p + 84, uint32_t(mmY));
  }
  const double pxPerMmX = double(devX) / mmX, pxPerMmY = double(devY) / mmY;

  // The frame (0.01 mm) in device pixels, where the converter draws.
  const int64_t fl = les32(p + 24), ft = les32(p + 28), fr = les32(p + 32), fb = les32(p + 36);
  const QRectF frame(fl * pxPerMmX / 100, ft * pxPerMmY / 100, (fr - fl) * pxPerMmX / 100,
                     (fb - ft) * pxPerMmY / 100);
  constexpr double kFar = 1e9;
  const bool frameOk = fr > fl && fb > ft && std::abs(frame.left()) < kFar &&
                       std::abs(frame.top()) < kFar && std::abs(frame.right()) < kFar &&
                       std::abs(frame.bottom()) < kFar;

  // The converter places the drawing by the bounds; empty bounds would divide
  // by zero there, so they become the frame's.
  int64_t bl = les32(p + 8), bt = les32(p + 12), br = les32(p + 16), bb = les32(p + 20);
  if (br <= bl || bb <= bt) {
    if (!frameOk) {
      setError(error, Str(kInkoraPictureHasNoSize).arg(kind));
      return {};
    }
    bl = int64_t(std::floor(frame.left()));
    bt = int64_t(std::floor(frame.top()));
    br = std::max(bl + 1, int64_t(std::ceil(frame.right())));
    bb = std::max(bt + 1, int64_t(std::ceil(frame.bottom())));
    put32(p + 8, uint32_t(bl));
    put32(p + 12, uint32_t(bt));
    put32(p + 16, uint32_t(br));
    put32(p + 20, uint32_t(bb));
  }
  const QRectF bounds(double(bl), double(bt), double(br - bl), double(bb - bt));

  // The drawing comes out in device pixels less the bounds' corner. The frame
  // is the picture; a frame missing the drawing entirely is not trusted.
  QRectF view;
  QSizeF natural;
  if (frameOk && frame.intersects(bounds)) {
    view = frame.translated(-bounds.topLeft());
    natural = QSizeF((fr - fl) * 96.0 / 2540, (fb - ft) * 96.0 / 2540);
  } else {
    view = QRectF(QPointF(0, 0), bounds.size());
    natural = QSizeF(bounds.width() / pxPerMmX * 96 / 25.4, bounds.height() / pxPerMmY * 96 / 25.4);
  }
  const QSize size = DrawSize(natural, wanted);
  if (size.isEmpty()) {
    setError(error, Str(kInkoraPictureHasNoSize).arg(kind));
    return {};
  }

  char* out = nullptr;
  size_t outLength = 0;
  generatorOptions options{};
  options.svgDelimiter = true;
  int converted = 0;
  {
    const std::lock_guard<std::mutex> lock(ConverterLock());
    const TCNumbers numbers;
    converted = emf2svg(reinterpret_cast<char*>(p), length, &out, &outLength, &options);
  }
  QByteArray svg;
  const bool tooLarge = outLength > size_t(kMaxSvgBytes);
  if (out) {
    if (converted && !tooLarge) {
      svg = QByteArray(out, qsizetype(outLength));
      SplitCdataEnds(svg);
    }
    std::free(out);
  }
  if (!converted || svg.isEmpty()) {
    setError(error, tooLarge ? Str(kInkoraPictureTooComplex).arg(kind) : damaged);
    return {};
  }
  return RenderSvg(svg, view, size, {}, kind, error);
}

// ---------------------------------------------------------------------------
// WMF

// Record functions the checks below look at.
enum : uint16_t {
  kWmfEof = 0x0000,
  kSetMapMode = 0x0103,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kOffsetWindowOrg = 0x020F,
  kOffsetViewportOrg = 0x0211,
  kScaleWindowExt = 0x0410,
  kScaleViewportExt = 0x0412,
  kSaveDc = 0x001E,
  kRestoreDc = 0x0127,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kPolyPolygon = 0x0538,
  kTextOut = 0x0521,
  kExtTextOut = 0x0A32,
  kDibBitBlt = 0x0940,
  kDibStretchBlt = 0x0B41,
  kStretchDib = 0x0F43,
  kSetDibToDevice = 0x0D33,
  kDibCreatePatternBrush = 0x0142,
};

// Records that neither draw nor use coordinates: object and attribute
// records, which may come before the mapping is settled.
bool WmfKeepsMapping(uint16_t fn) {
  static constexpr uint16_t kKeep[] = {
      // Colours, modes and text settings.
      0x0201, 0x0102, 0x0106, 0x0104, 0x0107, 0x012E, 0x0108, 0x0209, 0x020A, 0x0231,
      // Palettes.
      0x0234, 0x0035, 0x0037, 0x0436, 0x0139, 0x00F7,
      // Objects made, chosen and deleted; escapes.
      0x012D, 0x01F0, 0x02FC, 0x02FA, 0x02FB, 0x01F9, kDibCreatePatternBrush, 0x06FF, 0x0626};
  return std::find(std::begin(kKeep), std::end(kKeep), fn) != std::end(kKeep);
}

// Whether a record with counted contents holds what its counts say
// (params: its parameter words).
bool WmfCountsFit(uint16_t fn, const uchar* par, uint32_t params) {
  const auto word = [&](uint32_t i) { return i < params ? uint32_t(le16(par + 2 * i)) : 0u; };
  switch (fn) {
    case kPolygon:
    case kPolyline: return params >= 1 && params >= 1 + 2 * word(0);
    case kPolyPolygon: {
      const uint32_t polys = word(0);
      if (params < 1 || params < 1 + polys) return false;
      uint64_t points = 0;
      for (uint32_t i = 0; i < polys; ++i) points += word(1 + i);
      return params >= 1 + polys + 2 * points;
    }
    case kTextOut: return params >= 1 && params >= 1 + (word(0) + 1) / 2 + 2;
    case kExtTextOut: {
      if (params < 4) return false;
      const uint32_t rect = (word(3) & 0x0006) ? 4 : 0;
      return params >= 4 + rect + (word(2) + 1) / 2;
    }
    default: break;
  }
  // Records holding a bitmap, and the word it starts at.
  uint32_t bitmap = 0;
  switch (fn) {
    case kDibBitBlt: bitmap = params == 6 ? 0 : 8; break;  // without a bitmap it fills
    case kDibStretchBlt: bitmap = 10; break;
    case kStretchDib: bitmap = 11; break;
    case kSetDibToDevice: bitmap = 9; break;
    case kDibCreatePatternBrush: bitmap = 2; break;
    default: return true;
  }
  return bitmap == 0 ||
         (params > bitmap && PackedBitmapFits(par + 2 * bitmap, size_t(params - bitmap) * 2));
}

// The converter's mapping from logical units to its device units (points),
// followed as far as the records below set it.
struct TWmfMapping {
  int Mode = 0;  // the placeable file's own: Inch units per inch
  int32_t OrgX = 0, OrgY = 0, WindowX = 1024, WindowY = 1024, ViewportX = 1024, ViewportY = 1024;
  bool operator==(const TWmfMapping&) const = default;

  // Points per logical unit along one axis; 0 when undefined.
  static double Scale(int mode, int32_t window, int32_t viewport, int inch) {
    double base = 72.0 / inch;
    switch (mode) {
      case 1: base = 1; break;                 // text: a unit is a point
      case 2: base = 72 * 0.1 / 25.4; break;   // 0.1 mm
      case 3: base = 72 * 0.01 / 25.4; break;  // 0.01 mm
      case 4: base = 0.72; break;              // 0.01 inch
      case 5: base = 0.072; break;             // 0.001 inch
      case 6: base = 0.05; break;              // twips
      case 7:
      case 8:  // isotropic, anisotropic: viewport over window
        return window == 0 || viewport == 0 ? 0 : double(viewport) / window;
      default: break;
    }
    return window < 0 ? -base : base;
  }
  // The logical rectangle in device units; nullopt when undefined.
  std::optional<QRectF> Device(int left, int top, int right, int bottom, int inch) const {
    const double sx = Scale(Mode, WindowX, ViewportX, inch),
                 sy = Scale(Mode, WindowY, ViewportY, inch);
    if (sx == 0 || sy == 0) return std::nullopt;
    const QPointF a((left - OrgX) * sx, (top - OrgY) * sy),
        b((right - OrgX) * sx, (bottom - OrgY) * sy);
    return QRectF(a, b).normalized();
  }
};

// What the record walk found.
struct TWmfLayout {
  bool Ok = false;
  bool TooMany = false;
  uint32_t MaxParams = 0;
  // The mapping every drawing record sees, when it is one and known.
  std::optional<TWmfMapping> Mapping;
};

// Walks the records after the header at off: each at least 3 words, inside
// the file, counted contents fitting, ending with the end record. Follows
// the mapping records; a mapping the walk cannot follow, or one that changes
// once drawing began, leaves Mapping empty.
TWmfLayout WalkWmf(const uchar* p, size_t length, size_t off) {
  TWmfLayout layout;
  TWmfMapping now;
  std::vector<TWmfMapping> saved;
  std::optional<TWmfMapping> drawing;
  bool followed = true;
  int records = 0, savedStates = 0;
  while (length - off >= 6) {
    const uint32_t size = le32(p + off);
    const uint16_t fn = le16(p + off + 4);
    if (size < 3 || size > (length - off) / 2) return layout;
    const uchar* par = p + off + 6;
    const uint32_t params = size - 3;
    if (!WmfCountsFit(fn, par, params)) return layout;
    if (++records > kMaxRecords) {
      layout.TooMany = true;
      return layout;
    }
    if ((records & 1023) == 0 && Cancelled()) return layout;
    layout.MaxParams = std::max(layout.MaxParams, params);
    off += size_t(size) * 2;
    if (fn == kWmfEof && size == 3) {
      layout.Ok = true;
      if (followed) layout.Mapping = drawing ? *drawing : now;
      return layout;
    }
    const auto arg = [&](uint32_t i) { return i < params ? int32_t(les16(par + 2 * i)) : 0; };
    switch (fn) {
      case kSetMapMode: now.Mode = params >= 1 ? int(le16(par)) : 0; break;
      case kSetWindowOrg: now.OrgX = arg(1), now.OrgY = arg(0); break;
      case kSetWindowExt: now.WindowX = arg(1), now.WindowY = arg(0); break;
      case kSetViewportExt: now.ViewportX = arg(1), now.ViewportY = arg(0); break;
      case kSaveDc:
        // The converter's cost grows faster than the number of states held.
        if (++savedStates > kMaxWmfSavedStates) {
          layout.TooMany = true;
          return layout;
        }
        saved.push_back(now);
        break;
      case kRestoreDc:
        // A negative count goes back that many states, a positive one to
        // that state; either way fewer stay saved.
        if (arg(0) < 0)
          savedStates = std::max(0, savedStates + arg(0));
        else if (arg(0) > 0)
          savedStates = std::min(savedStates, arg(0) - 1);
        // Only the window and mode come back; the viewport stays.
        if (arg(0) == -1 && !saved.empty()) {
          const TWmfMapping back = saved.back();
          saved.pop_back();
          now.Mode = back.Mode, now.OrgX = back.OrgX, now.OrgY = back.OrgY;
          now.WindowX = back.WindowX, now.WindowY = back.WindowY;
        } else {
          followed = false;
        }
        break;
      case kSetViewportOrg:
      case kOffsetWindowOrg:
      case kOffsetViewportOrg:
      case kScaleWindowExt:
      case kScaleViewportExt: followed = false; break;
      default:
        if (!WmfKeepsMapping(fn) && !drawing) drawing = now;
        break;
    }
    if (drawing && now != *drawing) followed = false;
  }
  return layout;
}

// The SVG drawing of a WMF as the converter writes it, mended on the way:
// - during a drawing call the colour names it writes (the nearest of SVG's
//   named colours) become the exact colours, up to the end of the element's
//   opening tag;
// - a bitmap's element is placed by its x, y, width and height and again by
//   a transform, which puts it far off: the transform gives way to
//   stretching the bitmap to that box.
struct TWmfSvgSink {
  wmfStream Stream{};
  QByteArray Svg;
  bool Overflow = false;
  bool InTag = false;
  bool InBitmap = false, InTransform = false;
  QByteArray Fill, Stroke;
};

// In text, each "key:name" (not "none") becomes "key:colour".
void ReplaceColour(QByteArray& text, const char* key, const QByteArray& colour) {
  if (colour.isEmpty()) return;
  const qsizetype keyLength = qsizetype(std::strlen(key));
  for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at)) {
    const qsizetype start = at + keyLength;
    qsizetype end = start;
    while (end < text.size() && text[end] >= 'a' && text[end] <= 'z') ++end;
    if (end > start && text.mid(start, end - start) != "none")
      text.replace(start, end - start, colour);
    at = start;
  }
}

int SinkPuts(char* text, void* context) {
  auto* sink = static_cast<TWmfSvgSink*>(context);
  if (sink->Overflow || !text) return EOF;
  QByteArray piece(text);
  QByteArray replaced;
  if (sink->InBitmap && piece.startsWith("\ttransform=\"")) {
    sink->InTransform = true;
    piece.remove(0, 12);
    replaced = "\tpreserveAspectRatio=\"none\"";
  }
  if (sink->InTransform) {
    const qsizetype end = piece.indexOf('"');
    piece = end < 0 ? QByteArray() : piece.mid(end + 1);
    sink->InTransform = end < 0;
  }
  piece.prepend(replaced);
  if (sink->InTag) {
    const qsizetype close = piece.indexOf('>');
    QByteArray head = close < 0 ? piece : piece.left(close);
    ReplaceColour(head, "fill:", sink->Fill);
    ReplaceColour(head, "stroke:", sink->Stroke);
    piece = close < 0 ? head : head + piece.mid(close);
    if (close >= 0) sink->InTag = false;
  }
  if (sink->Svg.size() + piece.size() > kMaxSvgBytes) {
    sink->Overflow = true;
    return EOF;
  }
  sink->Svg += piece;
  return 0;
}

int SinkReset(void* context) {
  static_cast<TWmfSvgSink*>(context)->Svg.clear();
  return 0;
}

QByteArray Hex(const wmfRGB& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return QByteArray(text);
}

TWmfSvgSink* SinkOf(wmfAPI* api) {
  auto* data = WMF_SVG_GetData(api);
  return data && data->out && data->out->sputs == SinkPuts
             ? static_cast<TWmfSvgSink*>(data->out->context)
             : nullptr;
}

// The converter's own SVG functions, wrapped by the ones below (the same for
// every conversion; set under ConverterLock).
wmfFunctionReference gSvgDevice;

constexpr uint16_t kBrushSolid = 0, kBackgroundOpaque = 2;

// One drawing call with the exact colours given. A solid brush fills opaque
// whatever the background mode: the converter halves the opacity of every
// fill when the mode is transparent, which only concerns hatch gaps.
template <typename T>
void DrawExact(wmfAPI* api, T* draw, void (*original)(wmfAPI*, T*), const QByteArray& fill,
               const QByteArray& stroke) {
  TWmfSvgSink* sink = SinkOf(api);
  wmfDC* dc = draw ? draw->dc : nullptr;
  const uint16_t background = dc ? dc->bgmode : 0;
  if (sink) {
    sink->Fill = fill;
    sink->Stroke = stroke;
    sink->InTag = true;
  }
  if (dc && dc->brush && dc->brush->lbStyle == kBrushSolid) dc->bgmode = kBackgroundOpaque;
  original(api, draw);
  if (dc) dc->bgmode = background;
  if (sink) sink->InTag = false;
}

// A shape drawn with the brush and the pen. Rectangles, ellipses and arcs get
// their corners in order: the converter writes negative sizes, which SVG
// does not draw, when the mapping turns an axis round.
template <typename T>
void DrawShape(wmfAPI* api, T* draw, void (*original)(wmfAPI*, T*)) {
  const wmfDC* dc = draw ? draw->dc : nullptr;
  if constexpr (requires { draw->TL, draw->BR; }) {
    if (draw) {
      const wmfD_Coord tl = draw->TL, br = draw->BR;
      draw->TL = {std::min(tl.x, br.x), std::min(tl.y, br.y)};
      draw->BR = {std::max(tl.x, br.x), std::max(tl.y, br.y)};
      DrawExact(api, draw, original, dc && dc->brush ? Hex(dc->brush->lbColor) : QByteArray(),
                dc && dc->pen ? Hex(dc->pen->lopnColor) : QByteArray());
      draw->TL = tl;
      draw->BR = br;
      return;
    }
  }
  DrawExact(api, draw, original, dc && dc->brush ? Hex(dc->brush->lbColor) : QByteArray(),
            dc && dc->pen ? Hex(dc->pen->lopnColor) : QByteArray());
}

// The code page of a font's character set, for the text's bytes.
const char* CodePage(uint8_t charset) {
  switch (charset) {
    case 128: return "Shift_JIS";
    case 129: return "windows-949";
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    default: return "windows-1252";
  }
}

// The converter writes a text's bytes into the SVG as they are; they become
// UTF-8 with the XML characters escaped and control characters dropped.
QByteArray XmlText(const char* text, uint8_t charset) {
  const QByteArray bytes(text);
  QString s;
  QStringDecoder decoder(CodePage(charset));
  if (decoder.isValid()) s = decoder.decode(bytes);
  if (!decoder.isValid() || decoder.hasError()) s = QString::fromLatin1(bytes);
  s.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
  return s.toHtmlEscaped().toUtf8();
}

void DrawText(wmfAPI* api, wmfDrawText_t* draw) {
  char* const original = draw->str;
  QByteArray text =
      original ? XmlText(original, draw->dc && draw->dc->font ? draw->dc->font->lfCharSet : 0)
               : QByteArray();
  if (original) draw->str = text.data();
  DrawExact(api, draw, gSvgDevice.draw_text, draw->dc ? Hex(draw->dc->textcolor) : QByteArray(),
            QByteArray());
  draw->str = original;
}

// The converter's SVG device with the wrapped drawing calls.
void ExactSvgDevice(wmfAPI* api) {
  wmf_svg_function(api);
  if (api->err != wmf_E_None || !api->function_reference) return;
  auto* fr = static_cast<wmfFunctionReference*>(api->function_reference);
  gSvgDevice = *fr;
  fr->draw_pixel = [](wmfAPI* a, wmfDrawPixel_t* d) {
    DrawExact(a, d, gSvgDevice.draw_pixel, Hex(d->color), QByteArray());
  };
  fr->draw_pie = [](wmfAPI* a, wmfDrawArc_t* d) { DrawShape(a, d, gSvgDevice.draw_pie); };
  fr->draw_chord = [](wmfAPI* a, wmfDrawArc_t* d) { DrawShape(a, d, gSvgDevice.draw_chord); };
  fr->draw_arc = [](wmfAPI* a, wmfDrawArc_t* d) { DrawShape(a, d, gSvgDevice.draw_arc); };
  fr->draw_ellipse = [](wmfAPI* a, wmfDrawArc_t* d) { DrawShape(a, d, gSvgDevice.draw_ellipse); };
  fr->draw_line = [](wmfAPI* a, wmfDrawLine_t* d) { DrawShape(a, d, gSvgDevice.draw_line); };
  fr->poly_line = [](wmfAPI* a, wmfPolyLine_t* d) { DrawShape(a, d, gSvgDevice.poly_line); };
  fr->draw_polygon = [](wmfAPI* a, wmfPolyLine_t* d) { DrawShape(a, d, gSvgDevice.draw_polygon); };
  fr->draw_polypolygon = [](wmfAPI* a, wmfPolyPoly_t* d) {
    DrawShape(a, d, gSvgDevice.draw_polypolygon);
  };
  fr->draw_rectangle = [](wmfAPI* a, wmfDrawRectangle_t* d) {
    DrawShape(a, d, gSvgDevice.draw_rectangle);
  };
  fr->draw_text = DrawText;
  fr->bmp_draw = [](wmfAPI* a, wmfBMP_Draw_t* d) {
    TWmfSvgSink* sink = SinkOf(a);
    if (sink) sink->InBitmap = true;
    gSvgDevice.bmp_draw(a, d);
    if (sink) sink->InBitmap = sink->InTransform = false;
  };
}

// Checks the header and the records, then draws the picture through libwmf's
// SVG device: a placeable file's frame when its mapping is known, otherwise
// the extent of what it draws.
QImage LoadWmf(std::vector<uchar>& buffer, size_t length, QSize wanted, QString* error) {
  const QString kind = QStringLiteral("WMF");
  const QString damaged = Str(kInkoraPictureDamaged).arg(kind);
  uchar* p = buffer.data();
  const bool placeable = length >= 4 && le32(p) == 0x9AC6CDD7;
  const size_t header = placeable ? 22 : 0;
  if (length < header + 18 + 6 || (le16(p + header) != 1 && le16(p + header) != 2) ||
      le16(p + header + 2) != 9) {
    setError(error, damaged);
    return {};
  }
  const int left = les16(p + 6), top = les16(p + 8), right = les16(p + 10), bottom = les16(p + 12);
  const int inch = placeable ? le16(p + 14) : 0;
  if (placeable && inch == 0) {
    setError(error, damaged);
    return {};
  }
  const TWmfLayout layout = WalkWmf(p, length, header + 18);
  if (!layout.Ok) {
    setError(error, layout.TooMany ? Str(kInkoraPictureTooComplex).arg(kind) : damaged);
    return {};
  }
  // The converter reads every record into a buffer of the header's largest
  // record size; widened, short records read their fixed fields inside it.
  put32(p + header + 12, layout.MaxParams + kWmfSpareParams);

  std::optional<QRectF> frame;
  if (placeable && layout.Mapping && right != left && bottom != top)
    frame = layout.Mapping->Device(left, top, right, bottom, inch);

  const std::lock_guard<std::mutex> lock(ConverterLock());
  const TCNumbers numbers;
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = ExactSvgDevice;
  const unsigned long flags =
      WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
    setError(error, Str(kInkoraCannotStartConverter).arg(kind));
    return {};
  }
  struct TDestroy {
    wmfAPI* Api;
    ~TDestroy() { wmf_api_destroy(Api); }
  } destroy{api};

  wmfD_Rect extent{};
  unsigned int displayWidth = 0, displayHeight = 0;
  if (wmf_mem_open(api, p, long(length + kPadding)) != wmf_E_None ||
      wmf_scan(api, 0, &extent) != wmf_E_None ||
      wmf_display_size(api, &displayWidth, &displayHeight, 96, 96) != wmf_E_None) {
    setError(error, damaged);
    return {};
  }
  const QRectF drawn(QPointF(extent.TL.x, extent.TL.y), QPointF(extent.BR.x, extent.BR.y));
  // A frame missing the drawing entirely is not trusted.
  if (frame && !drawn.isEmpty() && !frame->intersects(drawn)) frame.reset();
  const QRectF box = frame ? *frame : drawn;
  QSizeF natural;
  if (frame) {
    natural = QSizeF(std::abs(right - left) * 96.0 / inch, std::abs(bottom - top) * 96.0 / inch);
  } else if (!box.isEmpty() && displayWidth > 0 && displayHeight > 0) {
    // The converter's own size, at the proportions of what is drawn.
    const double scale = std::min(displayWidth / box.width(), displayHeight / box.height());
    natural = box.size() * scale;
  }
  const QSize size = box.isEmpty() ? QSize() : DrawSize(natural, wanted);
  if (size.isEmpty()) {
    setError(error, Str(kInkoraPictureHasNoSize).arg(kind));
    return {};
  }

  TWmfSvgSink sink;
  sink.Stream.context = &sink;
  sink.Stream.sputs = SinkPuts;
  sink.Stream.reset = SinkReset;
  wmf_svg_t* device = WMF_SVG_GetData(api);
  if (!device) {
    setError(error, Str(kInkoraCannotStartConverter).arg(kind));
    return {};
  }
  device->out = &sink.Stream;
  device->bbox.TL = {float(box.left()), float(box.top())};
  device->bbox.BR = {float(box.right()), float(box.bottom())};
  device->width = unsigned(size.width());
  device->height = unsigned(size.height());
  device->flags |= WMF_SVG_INLINE_IMAGES;
  wmfD_Rect played = device->bbox;
  // Playing stops when the caller no longer waits for the picture.
  wmf_status_function(api, nullptr, [](void*, float) { return Cancelled() ? 1 : 0; });
  const wmf_error_t status = wmf_play(api, 0, &played);
  device->out = nullptr;
  if (sink.Overflow) {
    setError(error, Str(kInkoraPictureTooComplex).arg(kind));
    return {};
  }
  if (status != wmf_E_None || sink.Svg.isEmpty()) {
    setError(error, damaged);
    return {};
  }
  return RenderSvg(sink.Svg, {}, size, {}, kind, error);
}

// A picture being decoded on a worker of its own.
struct TDecodeJob {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Finished = false;
  std::atomic<bool> Cancel{false};
  std::optional<clockid_t> Clock;  // the worker's processor time
  QImage Image;
  QString Error;
};

std::atomic<int64_t> gBudgetMs{kPictureTimeBudget.count()};

// Workers still running, abandoned or not.
struct TWorkers {
  std::mutex Lock;
  std::condition_variable Ended;
  int Running = 0;
};
TWorkers& workers() {
  static auto* w = new TWorkers;  // outlives every worker
  return *w;
}

// At exit, abandoned workers get a moment to notice they were abandoned and
// stop before the libraries under them are taken down.
void WaitForAbandonedWorkers() {
  TWorkers& w = workers();
  std::unique_lock hold(w.Lock);
  w.Ended.wait_for(hold, std::chrono::seconds(5), [&] { return w.Running == 0; });
}

// Runs decode on a worker; waits until it is done or has used the time
// budget (or kPictureWallCeiling passed), and then refuses the picture as
// too complex (naming it by kind()), leaving the worker to stop at its next
// check.
QImage DecodeOnWorker(std::function<QImage(QString*)> decode, const std::function<QString()>& kind,
                      QString* error) {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(WaitForAbandonedWorkers); });
  auto job = std::make_shared<TDecodeJob>();
  {
    const std::lock_guard hold(workers().Lock);
    ++workers().Running;
  }
  try {
    std::thread([job, decode = std::move(decode)] {
      clockid_t clock{};
      if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
        const std::lock_guard hold(job->Lock);
        job->Clock = clock;
      }
      tCancel = &job->Cancel;
      tDecoding = true;
      QString why;
      QImage image = decode(&why);
      tDecoding = false;
      tCancel = nullptr;
      {
        const std::lock_guard hold(job->Lock);
        job->Image = std::move(image);
        job->Error = why;
        job->Finished = true;
      }
      job->Changed.notify_all();
      TWorkers& w = workers();
      {
        const std::lock_guard hold(w.Lock);
        --w.Running;
      }
      w.Ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: decoded here, under every bound but the time.
    {
      const std::lock_guard hold(workers().Lock);
      --workers().Running;
    }
    return decode(error);
  }

  const auto budget = std::chrono::milliseconds(gBudgetMs.load());
  const auto ceiling = std::chrono::steady_clock::now() + std::max<std::chrono::steady_clock::duration>(
                                                                budget, kPictureWallCeiling);
  std::unique_lock hold(job->Lock);
  for (;;) {
    const auto step = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(10), budget / 4 + std::chrono::milliseconds(1));
    if (job->Changed.wait_for(hold, step, [&] { return job->Finished; })) break;
    timespec used{};
    const bool overBudget =
        job->Clock && clock_gettime(*job->Clock, &used) == 0 &&
        std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec) > budget;
    if (overBudget || std::chrono::steady_clock::now() > ceiling) {
      job->Cancel = true;
      setError(error, Str(kInkoraPictureTooComplex).arg(kind()));
      return {};
    }
  }
  if (error) *error = job->Error;
  return job->Image;
}

// The kind of picture a refusal names.
QString KindName(const QByteArray& bytes) {
  switch (KindOf(bytes.left(64))) {
    case TPictureKind::Emf: return QStringLiteral("EMF");
    case TPictureKind::Wmf: return QStringLiteral("WMF");
    default: break;
  }
  if (bytes.startsWith("\x1F\x8B") || LooksLikeSvg(bytes)) return QStringLiteral("SVG");
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = QImageReader::imageFormat(&buffer);
  return format.isEmpty() ? QString() : QString::fromLatin1(format).toUpper();
}

}  // namespace

void SetPictureTimeBudget(std::chrono::milliseconds budget) { gBudgetMs = std::max<int64_t>(0, budget.count()); }

QImage DecodePicture(const QByteArray& bytes, QString* error, QSize size) {
  if (error) error->clear();
  RoutePictureMessages();
  struct TDecoding {
    bool Was = std::exchange(tDecoding, true);
    ~TDecoding() { tDecoding = Was; }
  } decoding;
  const TPictureKind kind = KindOf(bytes.left(64));
  if (kind != TPictureKind::Other) {
    if (bytes.size() > kMaxMetafileBytes) {
      setError(error, Str(kInkoraPictureFileTooLarge).arg(kMaxMetafileBytes >> 20));
      return {};
    }
    std::vector<uchar> buffer(size_t(bytes.size()) + kPadding, 0);
    std::memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
    return kind == TPictureKind::Emf ? LoadEmf(buffer, size_t(bytes.size()), size, error)
                                     : LoadWmf(buffer, size_t(bytes.size()), size, error);
  }
  if (bytes.startsWith("\x1F\x8B") || LooksLikeSvg(bytes)) return LoadSvg(bytes, size, error);

  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  // Qt's own SVG reader would follow the drawing's references.
  if (format.startsWith("svg")) return LoadSvg(bytes, size, error);
  if (!JpegMarkersFit(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()))) {
    setError(error, Str(kInkoraPictureTooComplex).arg(QStringLiteral("JPEG")));
    return {};
  }
  QImage image = reader.read();
  if (image.isNull()) setError(error, reader.errorString());
  return image;
}

QImage LoadPicture(const QString& path, QString* error, QSize size) {
  if (error) error->clear();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) {
    setError(error, Str(kInkoraFileNotFound));
    return {};
  }
  // A pipe or a device could block or never end.
  if (!info.isFile()) {
    setError(error, Str(kInkoraNotRegularFile));
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    setError(error, Str(kInkoraCannotReadFile).arg(file.errorString()));
    return {};
  }
  const qint64 length = file.size();
  const bool metafile = KindOf(file.peek(64)) != TPictureKind::Other;
  if (length > (metafile ? kMaxMetafileBytes : kMaxPictureFileBytes)) {
    setError(error, Str(kInkoraPictureFileTooLarge).arg((metafile ? kMaxMetafileBytes : kMaxPictureFileBytes) >> 20));
    return {};
  }
  QByteArray bytes;
  bytes.resize(length);
  if (file.read(bytes.data(), length) != length) {
    setError(error, Str(kInkoraCannotReadFile).arg(file.errorString()));
    return {};
  }
  file.close();
  return DecodeOnWorker([bytes, size](QString* why) { return DecodePicture(bytes, why, size); },
                        [&bytes] { return KindName(bytes); }, error);
}

}  // namespace inkora
