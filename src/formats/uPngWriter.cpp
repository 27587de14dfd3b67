/*
 * Writes a PNG stream by hand: the signature, an IHDR chunk for 8-bit RGB, the pixels as IDAT
 * chunks and an empty IEND. Each row is turned into RGB bytes, filtered with Up against the
 * previous row and fed to a TDeflater. Its subclasses wrap zlib (level 1, Z_RLE) or ISA-L (level
 * 1, zlib framing). The deflater fills a 1 MiB buffer and passes each full buffer, and the
 * remainder at the end, to a sink that writes it as one IDAT chunk. Start must come before Feed,
 * and a final Feed with last set ends the stream.
 */
#include "formats/uPngWriter.h"

#include "base/uLang.h"

#include <QIODevice>
#include <QtEndian>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <vector>

namespace inkora {

namespace {

constexpr size_t kChunkBytes = 1 << 20;  // IDAT chunk size
constexpr uint8_t kFilterUp = 2;

bool writeChunk(QIODevice& out, const char type[4], const uint8_t* data, size_t size) {
  uint8_t head[8];
  qToBigEndian(quint32(size), head);
  std::copy(type, type + 4, head + 4);
  // A chunk is length, type, data, CRC. The CRC covers the type and data but not the length, hence
  // it starts at head + 4.
  uLong crc = crc32(0, head + 4, 4);
  if (size) crc = crc32(crc, data, uInt(size));
  uint8_t tail[4];
  qToBigEndian(quint32(crc), tail);
  return out.write(reinterpret_cast<const char*>(head), 8) == 8 &&
         (size == 0 || out.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size)) &&
         out.write(reinterpret_cast<const char*>(tail), 4) == 4;
}

using TChunkSink = std::function<bool(const uint8_t* data, size_t size)>;

// The deflater of the picture data: rows go in one at a time, full buffers
// come out as chunks.
class TDeflater {
 public:
  virtual ~TDeflater() = default;
  virtual bool Start() = 0;
  // Takes all of data (the last bytes with last set, which also ends the
  // stream and hands out what is left). False when compressing or a chunk failed.
  bool Feed(uint8_t* data, size_t size, bool last, const TChunkSink& chunk) {
    // Loops until all input is taken. Whenever the buffer fills, or the stream ends, the filled
    // part goes out as a chunk and the buffer is reset to full size.
    Input(data, size, last);
    for (;;) {
      bool done = false;
      if (!Step(last, done)) return false;
      if (OutputLeft() == 0 || (last && done)) {
        // n counts the bytes produced since the last reset; it is 0 when the stream ends exactly
        // on a buffer boundary, and then no chunk is written.
        const size_t n = FBuffer.size() - OutputLeft();
        Output(FBuffer.data(), FBuffer.size());
        if (n > 0 && !chunk(FBuffer.data(), n)) return false;
      }
      if (done) return true;
    }
  }

 protected:
  virtual void Input(uint8_t* data, size_t size, bool last) = 0;
  virtual void Output(uint8_t* to, size_t size) = 0;
  virtual size_t OutputLeft() const = 0;
  // One round of compressing; done: all input taken (and with last, the
  // stream ended).
  virtual bool Step(bool last, bool& done) = 0;

  std::vector<uint8_t> FBuffer = std::vector<uint8_t>(kChunkBytes);
};

// zlib at its fastest level with run-length matching: the bytes the note
// backgrounds of project files have always had.
class TZlibDeflater final : public TDeflater {
 public:
  ~TZlibDeflater() override {
    if (FStarted) deflateEnd(&FZ);
  }
  bool Start() override {
    // Window 15 and memory level 8 give zlib framing. FStarted lets the destructor call deflateEnd
    // only after a successful init.
    FStarted = deflateInit2(&FZ, 1, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK;
    Output(FBuffer.data(), FBuffer.size());
    return FStarted;
  }

 private:
  void Input(uint8_t* data, size_t size, bool) override {
    FZ.next_in = data;
    FZ.avail_in = uInt(size);
  }
  void Output(uint8_t* to, size_t size) override {
    FZ.next_out = to;
    FZ.avail_out = uInt(size);
  }
  size_t OutputLeft() const override { return FZ.avail_out; }
  bool Step(bool last, bool& done) override {
    const int status = deflate(&FZ, last ? Z_FINISH : Z_NO_FLUSH);
    done = last ? status == Z_STREAM_END : FZ.avail_in == 0;
    // Z_BUF_ERROR only means no progress was possible, for instance with the output full, which
    // Feed answers by draining the buffer.
    return status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
  }

  z_stream FZ{};
  bool FStarted = false;
};

// A level-1 deflater about twice as fast again, for pictures written once
// for the user (exports): other bytes, the same pixels.
class TFastDeflater final : public TDeflater {
 public:
  bool Start() override {
    isal_deflate_init(&FZ);
    // ISA-L needs a working buffer for level 1, sized by its default for that level.
    FLevel.resize(ISAL_DEF_LVL1_DEFAULT);
    FZ.level = 1;
    FZ.level_buf = FLevel.data();
    FZ.level_buf_size = uint32_t(FLevel.size());
    FZ.gzip_flag = IGZIP_ZLIB;
    Output(FBuffer.data(), FBuffer.size());
    return true;
  }

 private:
  void Input(uint8_t* data, size_t size, bool last) override {
    FZ.next_in = data;
    FZ.avail_in = uint32_t(size);
    FZ.end_of_stream = last ? 1 : 0;
  }
  void Output(uint8_t* to, size_t size) override {
    FZ.next_out = to;
    FZ.avail_out = uint32_t(size);
  }
  size_t OutputLeft() const override { return FZ.avail_out; }
  bool Step(bool last, bool& done) override {
    const bool ok = isal_deflate(&FZ) == COMP_OK;
    // With last set, done waits for ISA-L to reach its end state, after the stream trailer has
    // been produced.
    done = last ? FZ.internal_state.state == ZSTATE_END : FZ.avail_in == 0;
    return ok;
  }

  isal_zstream FZ{};
  std::vector<uint8_t> FLevel;
};

}  // namespace

bool WritePng(const QImage& picture, QIODevice& out, QString* error, TPngDeflater deflater) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (picture.isNull()) return fail(Str(kInkoraNoPicture));
  // The three 32-bit formats are read directly as QRgb words; any other format is converted once
  // to RGB32.
  const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32 ||
                               picture.format() == QImage::Format_ARGB32_Premultiplied
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;

  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (out.write(reinterpret_cast<const char*>(signature), 8) != 8) return fail(out.errorString());
  // Bytes 10 to 12 stay zero: deflate compression, the standard filter method and no interlacing.
  uint8_t ihdr[13] = {};
  qToBigEndian(quint32(w), ihdr);
  qToBigEndian(quint32(h), ihdr + 4);
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 2;  // RGB
  if (!writeChunk(out, "IHDR", ihdr, sizeof ihdr)) return fail(out.errorString());

  std::unique_ptr<TDeflater> z = deflater == TPngDeflater::Fast ? std::unique_ptr<TDeflater>(new TFastDeflater)
                                                                 : std::unique_ptr<TDeflater>(new TZlibDeflater);
  if (!z->Start()) return fail(Str(kInkoraCannotStartCompressing));
  // A row is one filter byte plus 3 bytes per pixel. prev starts zeroed, so the first row's Up
  // filter keeps its raw values, as PNG takes the row above the first to be zero.
  std::vector<uint8_t> row(size_t(w) * 3 + 1), prev(size_t(w) * 3 + 1, 0), cur(size_t(w) * 3 + 1);
  bool ok = true;
  // ok records a failed chunk write, which also stops the row loop.
  const auto chunk = [&](const uint8_t* data, size_t n) { return ok = writeChunk(out, "IDAT", data, n); };
  for (int y = 0; y < h && ok; ++y) {
    const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uint8_t* c = cur.data() + 1;
    for (int x = 0; x < w; ++x) {
      const QRgb v = premultiplied ? qUnpremultiply(px[x]) : px[x];
      c[3 * x] = uint8_t(qRed(v));
      c[3 * x + 1] = uint8_t(qGreen(v));
      c[3 * x + 2] = uint8_t(qBlue(v));
    }
    row[0] = kFilterUp;
    // Differences wrap modulo 256: cur 5 and prev 250 give 11.
    for (size_t i = 1; i < row.size(); ++i) row[i] = uint8_t(cur[i] - prev[i]);
    // The swap keeps this row's bytes as prev; cur's old contents are overwritten by the next row.
    std::swap(cur, prev);
    if (!z->Feed(row.data(), row.size(), false, chunk)) ok = false;
  }
  // The empty last Feed ends the deflate stream and flushes what is left.
  if (ok && !z->Feed(nullptr, 0, true, chunk)) ok = false;
  if (!ok || !writeChunk(out, "IEND", nullptr, 0)) return fail(out.errorString());
  return true;
}

}  // namespace inkora
