#include "render/uPicture.h"

#include "base/uLang.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRectF>
#include <QStringDecoder>
#include <QSvgRenderer>

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

// The converters' C headers come last: they define plain macros.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

namespace inkora {
namespace {

// A converter's drawing larger than this is refused as too complex to draw.
constexpr qsizetype kMaxSvgBytes = 64 << 20;
// So are metafiles with more records than this.
constexpr int kMaxRecords = 1'000'000;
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

// Draws an SVG drawing (its view box, or view when not empty) over the whole of
// a transparent image of size.
QImage RenderSvg(const QByteArray& svg, const QRectF& view, QSize size, const QString& kind,
                 QString* error) {
  QSvgRenderer renderer;
  if (!renderer.load(svg) || !renderer.isValid()) {
    setError(error, Str("Inkora", 15).arg(kind));
    return {};
  }
  if (!view.isEmpty()) renderer.setViewBox(view);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    setError(error, Str("Inkora", 16).arg(kind));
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

// Checks the record chain (a header first and only there, every record at
// least 8 bytes, a multiple of 4 and inside the file, ending with the end
// record), mends the header fields the converter divides by, and draws the
// picture's frame through libemf2svg.
QImage LoadEmf(std::vector<uchar>& buffer, size_t length, QSize wanted, QString* error) {
  const QString kind = QStringLiteral("EMF");
  const QString damaged = Str("Inkora", 15).arg(kind);
  uchar* p = buffer.data();
  constexpr size_t kHeaderSize = 88;
  if (length < kHeaderSize || le32(p + 4) < kHeaderSize) {
    setError(error, damaged);
    return {};
  }
  size_t off = 0;
  int records = 0;
  bool ended = false;
  while (!ended && length - off >= 8) {
    const uint32_t type = le32(p + off), size = le32(p + off + 4);
    if (size < 8 || size % 4 != 0 || size > length - off || (type == 1) != (off == 0)) {
      setError(error, damaged);
      return {};
    }
    if (++records > kMaxRecords) {
      setError(error, Str("Inkora", 17).arg(kind));
      return {};
    }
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
      setError(error, Str("Inkora", 18).arg(kind));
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
    setError(error, Str("Inkora", 18).arg(kind));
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
    if (converted && !tooLarge) svg = QByteArray(out, qsizetype(outLength));
    std::free(out);
  }
  if (!converted || svg.isEmpty()) {
    setError(error, tooLarge ? Str("Inkora", 17).arg(kind) : damaged);
    return {};
  }
  return RenderSvg(svg, view, size, kind, error);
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
  int records = 0;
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
      case kSaveDc: saved.push_back(now); break;
      case kRestoreDc:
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
  const QString damaged = Str("Inkora", 15).arg(kind);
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
    setError(error, layout.TooMany ? Str("Inkora", 17).arg(kind) : damaged);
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
    setError(error, Str("Inkora", 19).arg(kind));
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
    setError(error, Str("Inkora", 18).arg(kind));
    return {};
  }

  TWmfSvgSink sink;
  sink.Stream.context = &sink;
  sink.Stream.sputs = SinkPuts;
  sink.Stream.reset = SinkReset;
  wmf_svg_t* device = WMF_SVG_GetData(api);
  if (!device) {
    setError(error, Str("Inkora", 19).arg(kind));
    return {};
  }
  device->out = &sink.Stream;
  device->bbox.TL = {float(box.left()), float(box.top())};
  device->bbox.BR = {float(box.right()), float(box.bottom())};
  device->width = unsigned(size.width());
  device->height = unsigned(size.height());
  device->flags |= WMF_SVG_INLINE_IMAGES;
  wmfD_Rect played = device->bbox;
  const wmf_error_t status = wmf_play(api, 0, &played);
  device->out = nullptr;
  if (sink.Overflow) {
    setError(error, Str("Inkora", 17).arg(kind));
    return {};
  }
  if (status != wmf_E_None || sink.Svg.isEmpty()) {
    setError(error, damaged);
    return {};
  }
  return RenderSvg(sink.Svg, {}, size, kind, error);
}

}  // namespace

QImage LoadPicture(const QString& path, QString* error, QSize size) {
  if (error) error->clear();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) {
    setError(error, Str("Inkora", 20));
    return {};
  }
  // A pipe or a device could block or never end.
  if (!info.isFile()) {
    setError(error, Str("Inkora", 21));
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    setError(error, Str("Inkora", 22).arg(file.errorString()));
    return {};
  }
  const TPictureKind kind = KindOf(file.peek(64));
  if (kind == TPictureKind::Other) {
    file.close();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) setError(error, reader.errorString());
    return image;
  }

  const qint64 length = file.size();
  if (length > kMaxMetafileBytes) {
    setError(error,
             Str("Inkora", 23).arg(kMaxMetafileBytes >> 20));
    return {};
  }
  std::vector<uchar> buffer(size_t(length) + kPadding, 0);
  if (file.read(reinterpret_cast<char*>(buffer.data()), length) != length) {
    setError(error, Str("Inkora", 22).arg(file.errorString()));
    return {};
  }
  file.close();
  return kind == TPictureKind::Emf ? LoadEmf(buffer, size_t(length), size, error)
                                   : LoadWmf(buffer, size_t(length), size, error);
}

}  // namespace inkora
