/*
 * Checks the conversion between doubles and the ten-byte x87 extended form, and the little-endian
 * field writer and reader over a QByteArray record. Conversions are compared bit for bit through
 * Bits. The writer is expected to write nothing for a field that would leave the record, and the
 * reader returns zero for one that reaches past the end. A short string is a length byte followed
 * by a fixed capacity of bytes. Writing cuts UTF-8 at a character boundary and zero-pads the rest.
 * Reading tries UTF-8, then Windows-1252, and bounds the length byte by the capacity and by the
 * bytes present.
 */
#include "base/uBinary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace inkora {
namespace {

using B = TExtendedBytes;

// Compares bit patterns because == calls 0.0 and -0.0 equal and calls every NaN unequal to itself,
// so comparing the doubles directly could not catch a wrong sign or payload.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// Doubles and their extended form; each converts exactly both ways. The byte
// patterns are what an x87 FPU stores for the same values.
struct ExactCase {
  const char* what;
  double value;
  B bytes;
};

// Each case is checked in both directions, so bytes that are right on the way out but read back as
// another value still fail. No rounding is expected, since extended has more precision and a wider
// exponent than any double.
TEST(Extended, DoublesConvertExactlyBothWays) {
  const double kInf = std::numeric_limits<double>::infinity();
  const ExactCase cases[] = {
      {"zero", 0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
      {"negative zero", -0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}},
      {"one", 1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {"-2.5", -2.5, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {"1e-300", 1e-300, {0x00, 0xC8, 0x9A, 0xC7, 0x17, 0xFE, 0x70, 0xAB, 0x1A, 0x3C}},
      {"3.5e300", 3.5e300, {0x00, 0x40, 0x37, 0x03, 0xB8, 0xA7, 0x3D, 0xA7, 0xE5, 0x43}},
      {"largest double", std::numeric_limits<double>::max(),
       {0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43}},
      {"smallest normal double", std::numeric_limits<double>::min(),
       {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x3C}},
      {"smallest double denormal", std::numeric_limits<double>::denorm_min(),
       {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
      {"pen width 10 x 2.1f x 512 / 1024", 10 * double(2.1f) * 512 / 1024,
       {0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xA7, 0x02, 0x40}},
      {"infinity", kInf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {"negative infinity", -kInf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
      {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DoubleToExtended(c.value), c.bytes);
    EXPECT_EQ(Bits(ExtendedToDouble(c.bytes)), Bits(c.value));  // sign of zero and NaN bits too
  }
}

// Extended values that are not doubles: rounded to nearest, ties to even.
struct ReadCase {
  const char* what;
  B bytes;
  double expected;
};

// Extended has more fraction bits and a wider exponent than a double, so reading must round, and a
// tie goes to the neighbour whose last fraction bit is zero. Example: 1 + 2^-53 lies halfway
// between 1 and 1 + 2^-52 and stays on 1. Likewise 1 + 3 x 2^-53 lies halfway between 1 + 2^-52
// and 1 + 2^-51 and goes up to the latter, which is even.
TEST(Extended, ReadsRoundToNearestEven) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double kDenormMin = std::numeric_limits<double>::denorm_min();
  // The expected values show the range ends: half an ulp or more above the largest double becomes
  // an infinity of that sign. Anything no larger than half the smallest denormal becomes a zero of
  // that sign, so extended denormals read as zero.
  const ReadCase cases[] = {
      {"2.1 computed in extended", {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x86, 0x00, 0x40}, 2.1},
      {"1/3 computed in extended", {0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F},
       1.0 / 3},
      {"1 + 2^-53: tie, stays on the even 1", {0x00, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0},
      {"1 + 3 x 2^-53: tie, goes to the even neighbour above",
       {0x00, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0 + std::ldexp(1.0, -51)},
      {"just above a tie rounds up", {0x01, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},
       1.0 + std::ldexp(1.0, -52)},
      {"just below the next power of two carries into the exponent",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}, 2.0},
      {"half an ulp above the largest double overflows",
       {0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43}, kInf},
      {"largest extended", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F}, kInf},
      {"negative largest extended", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF},
       -kInf},
      {"2^-1075: tie between 0 and the smallest denormal, goes to 0",
       {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B}, 0.0},
      {"1.5 x 2^-1075 rounds to the smallest denormal", {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCC, 0x3B},
       kDenormMin},
      {"3 x 2^-1075: tie, goes to the even 2 x 2^-1074", {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCD, 0x3B},
       2 * kDenormMin},
      {"just below the smallest normal double rounds up to it",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x3C},
       std::numeric_limits<double>::min()},
      {"extended denormal", {0x01, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}, 0.0},
      {"negative extended denormal", {0, 0, 0, 0, 0, 0, 0, 0x40, 0x00, 0x80}, -0.0},
      {"smallest normal extended", {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}, 0.0},
      {"unnormal read by its value", {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}, 0.5},
      {"pseudo-infinity", {0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x7F}, kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing bits makes the negative extended denormal pass only when it gives -0.0 rather than
    // 0.0.
    EXPECT_EQ(Bits(ExtendedToDouble(c.bytes)), Bits(c.expected));
  }
}

TEST(Extended, NaNsStayNaNsWithTheirPayload) {
  // A quiet NaN with a payload goes through the extended form unchanged.
  const double payload = std::bit_cast<double>(uint64_t(0xFFF8'0000'1234'5678));
  EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(payload))), Bits(payload));
  // A signalling NaN becomes quiet (as the x87 makes it) but stays a NaN,
  // even when its payload is only in the bits that do not fit a double.
  const double signalling = std::bit_cast<double>(uint64_t(0x7FF0'0000'0000'0001));
  // Only NaN-ness is checked here, so the exact bits of the quieted result are not fixed by this
  // test.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(signalling))));
  // Dropping the low bits a double cannot hold would leave the all-zero fraction of an infinity,
  // so this checks that the result is still a NaN.
  EXPECT_TRUE(std::isnan(ExtendedToDouble({0x01, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})));
}

// The fields are packed back to back, taking 1 + 2 + 4 + 4 + 8 bytes, which puts the Extended at
// 19. Its ten bytes end at byte 28, so bytes 29 to 31 keep the 0x55 fill.
TEST(FieldAccess, IntegersAndFloatsAreLittleEndianAtTheirOffsets) {
  QByteArray rec(32, '\x55');
  TFieldWriter w(rec);
  w.I8(0, -2);
  w.I16(1, -12345);
  w.I32(3, 0x12345678);
  w.Single(7, -1.5f);
  w.Double(11, 0.1);
  w.Extended(19, 1.0);
  // 0x12345678 lands at offset 3 as 78 56 34 12, lowest byte first, and -2 as one byte is fe.
  EXPECT_EQ(rec.toHex(' '),
            QByteArray("fe c7 cf 78 56 34 12 00 00 c0 bf 9a 99 99 99 99 99 b9 3f 00 00 00 00 00 "
                       "00 00 80 ff 3f 55 55 55"));
  const TFieldReader r(rec);
  EXPECT_EQ(r.I8(0), -2);
  EXPECT_EQ(r.U8(0), 0xFE);
  EXPECT_EQ(r.I16(1), -12345);
  EXPECT_EQ(r.I32(3), 0x12345678);
  EXPECT_EQ(r.Single(7), -1.5f);
  EXPECT_EQ(r.Double(11), 0.1);
  EXPECT_EQ(r.Extended(19), 1.0);
  // A four-byte read at 29 would need bytes 29 to 32 of a 32-byte record.
  EXPECT_EQ(r.I32(29), 0) << "a field that reaches past the end reads as zero";
}

// Each write reaches outside the 8-byte record: the I32 at 6 needs bytes 6 to 9, the Double at 1
// needs bytes 1 to 8, and the Extended starts at -1. Not a byte may change.
TEST(FieldAccess, WritesNeverLeaveTheRecord) {
  QByteArray rec(8, '\x55');
  TFieldWriter w(rec);
  w.I32(6, -1);
  w.Double(1, 1.0);
  w.Extended(-1, 1.0);
  // A capacity of 10 alone needs more than the eight bytes here, so the write is refused and
  // reports false.
  EXPECT_FALSE(w.ShortString(0, "x", 10));
  EXPECT_EQ(rec, QByteArray(8, '\x55'));
}

TEST(ShortString, WritesUtf8CutAtACharacterBoundaryAndZeroPadded) {
  struct Case {
    const char* what;
    QString text;
    int capacity;
    QByteArray stored;  // the text bytes kept
    bool whole;
  };
  // One ASCII byte and 84 euros make 1 + 84 x 3 = 253 bytes within 255, and an 85th euro would
  // make 256.
  const QString euros = u'a' + QString(200, QChar(u'€'));  // 3 UTF-8 bytes each
  // A four-byte character is kept only whole: 251 + 4 = 255 fits, while 252 + 4 = 256 drops it. In
  // the ten-byte field, the 11 bytes of 4.0.0.12345 are cut to 10, and 9 ones plus the two bytes
  // of é also make 11.
  const Case cases[] = {
      {"ASCII", "note.bmp", 255, "note.bmp", true},
      {"empty", "", 255, "", true},
      {"exactly 255 bytes", QString(255, u'a'), 255, QByteArray(255, 'a'), true},
      {"256 ASCII bytes cut to 255", QString(256, u'a'), 255, QByteArray(255, 'a'), false},
      {"three-byte characters: 84 fit, not a part of the 85th", euros, 255,
       "a" + QString(84, QChar(u'€')).toUtf8(), false},
      {"a four-byte character at the limit goes whole", QString(251, u'a') + QString::fromUcs4(U"\U0001F600"),
       255, QByteArray(251, 'a') + "\xF0\x9F\x98\x80", true},
      {"a four-byte character across the limit is left out",
       QString(252, u'a') + QString::fromUcs4(U"\U0001F600"), 255, QByteArray(252, 'a'), false},
      {"ten-byte field", QStringLiteral("4.0.0.12345"), 10, "4.0.0.1234", false},
      {"ten-byte field, two-byte character across the limit", QString(9, u'1') + u'é', 10,
       QByteArray(9, '1'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One guard byte sits on each side of the field, and the test checks that both stay 0x77.
    QByteArray field(ShortStringSize(c.capacity) + 2, '\x77');
    TFieldWriter w(field);
    // The result tells whether the whole text fit, and false means bytes were left out.
    EXPECT_EQ(w.ShortString(1, c.text, c.capacity), c.whole);
    EXPECT_EQ(uint8_t(field[1]), c.stored.size());
    EXPECT_EQ(field.mid(2, c.stored.size()), c.stored);
    EXPECT_EQ(field.mid(2 + c.stored.size(), c.capacity - c.stored.size()),
              QByteArray(c.capacity - c.stored.size(), '\0'));
    EXPECT_EQ(field.front(), '\x77');
    EXPECT_EQ(field.back(), '\x77');
    // Reading back gives exactly the kept bytes as text, which shows that no cut left a partial
    // UTF-8 sequence.
    EXPECT_EQ(TFieldReader(field).ShortString(1, c.capacity), QString::fromUtf8(c.stored));
  }
}

// Bytes that are not valid UTF-8 are read as Windows-1252, so the second case gives é and € from
// two single bytes. A length byte larger than the capacity is cut to the capacity.
TEST(ShortString, ReadsUtf8ElseWindows1252AndTrustsNoLength) {
  struct Case {
    const char* what;
    QByteArray field;  // length byte + text bytes (zero-padded to the capacity)
    int capacity;
    QString expected;
  };
  const Case cases[] = {
      {"UTF-8", "\x06" "caf\xC3\xA9!", 255, QStringLiteral("café!")},
      {"Windows-1252", "\x06" "caf\xE9\x80!", 255, QStringLiteral("café€!")},
      {"bytes after the text are not part of it", "\x02" "abcdef", 255, "ab"},
      {"length beyond the capacity is limited to it", "\xFF" "0123456789abc", 10, "0123456789"},
      {"zero length", QByteArray("\x00" "abc", 4), 255, ""},
      {"a leading U+FEFF is text, not a byte-order mark", "\x04" "\xEF\xBB\xBF" "a", 255,
       QStringLiteral("\uFEFFa")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray field = c.field;
    // Zero-pads each case to the full field size, so the reader gets a record as long as a stored
    // field.
    field.append(ShortStringSize(c.capacity) - field.size(), '\0');
    EXPECT_EQ(TFieldReader(field).ShortString(0, c.capacity), c.expected);
  }
  // A length byte beyond the bytes at hand is limited to them.
  EXPECT_EQ(DecodeShortString(QByteArray("\x09" "abc"), 255), "abc");
}

}  // namespace
}  // namespace inkora
