// Fuzz target for unpacking a project archive: any bytes must be refused or
// unpacked without a fault, within the limits, and a refused archive leaves
// nothing in the folder. Unpacked again with two members handed to readers
// (one on a thread of its own), the archive is taken or refused alike and
// those members never reach the folder.
//
// Byte mutations alone rarely get past the archive's consistency check (the
// local and central headers must agree), so the target brings a mutator that
// keeps the zip structure: it reads the input as an archive, changes one
// member (its bytes, name, compression, attributes, flags, claimed size or
// checksum) or the member list, and writes a consistent archive again. A
// share of the runs, and every input that does not read as an archive, get
// libFuzzer's own byte mutations. archive.dict holds the record signatures
// and the project's member names for those.
#include "formats/uArchive.h"
#include "formats/uMemberPipe.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Counts what it is handed.
struct TCounter final : inkora::IMemberSink {
  uint64_t Claimed = 0, Bytes = 0;
  bool Ended = false;
  bool Begin(uint64_t size, QString*) override {
    Claimed = size;
    return true;
  }
  bool Take(QByteArray piece, QString*) override {
    Bytes += uint64_t(piece.size());
    return true;
  }
  bool End(QString*) override {
    Ended = true;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryDir tmp;
  Check(tmp.isValid());
  const QString archive = tmp.filePath(QStringLiteral("input.ikp"));
  const QString folder = tmp.filePath(QStringLiteral("work"));
  {
    QFile f(archive);
    Check(f.open(QIODevice::WriteOnly));
    Check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  Check(QDir().mkdir(folder));

  inkora::TUnzipLimits limits;
  limits.MaxTotalBytes = 1 << 20;
  limits.MaxMemberBytes = 256 << 10;
  limits.MaxMembers = 64;
  const inkora::TArchiveResult r = inkora::UnzipToFolder(archive, folder, limits);

  const QStringList left =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  if (r.Ok) {
    Check(left.size() == r.Members.size());
    qint64 total = 0;
    for (const QString& name : left) total += QFileInfo(QDir(folder).filePath(name)).size();
    Check(total <= qint64(limits.MaxTotalBytes));
  } else {
    Check(!r.Message.isEmpty());
    Check(left.isEmpty());
  }
  // Nothing beside the folder but the input.
  Check(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot).size() == 2);

  const QString readers = tmp.filePath(QStringLiteral("readers"));
  Check(QDir().mkdir(readers));
  TCounter objects, points;
  {
    inkora::TMemberPipe piped(points);
    const inkora::TArchiveResult again =
        inkora::UnzipToFolder(archive, readers, limits, {}, {{"MainEvt.evt", &objects}, {"Pts.evt", &piped}});
    Check(again.Ok == r.Ok);
    const QStringList kept =
        QDir(readers).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    Check(!kept.contains("MainEvt.evt") && !kept.contains("Pts.evt"));
    if (again.Ok) {
      Check(again.Members == r.Members);
      for (const TCounter* c : {&objects, &points}) {
        Check(c->Bytes <= limits.MaxMemberBytes);
        Check(!c->Ended || c->Bytes == c->Claimed);
      }
      Check(objects.Ended == r.Members.contains("MainEvt.evt"));
    } else {
      Check(kept.isEmpty());
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The structure-keeping mutator.

namespace {

constexpr uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50,
                   kDescriptorSig = 0x08074b50;
constexpr uint32_t kRegularFile = 0100644u << 16;
constexpr size_t kMaxPlain = 64 << 10;  // a member's bytes while they are mutated

// The names the project's readers and the name checks care about.
const char* const kNames[] = {"MainEvt.evt",
                              "Pts.evt",
                              "IKP.dat",
                              "IKT.dat",
                              "Notes.inx",
                              "RecPts.evt",
                              "RecHeader.evt",
                              "RecDetail.evt",
                              "d_00000000000000001.bmp",
                              "pic.png",
                              "photo.JPG",
                              "logo.gif",
                              "",
                              ".",
                              "..",
                              "../x",
                              "a/b",
                              "a\\b",
                              "/abs",
                              "dir/",
                              "caf\xe9.bmp",
                              "x.z"};

// One member as the archive holds it.
struct TMember {
  std::string Name, Extra, Data;  // Data: the bytes in the archive (deflated when Method is 8)
  uint16_t MadeBy = (3 << 8) | 20, Flags = 0, Method = 0;
  uint32_t Crc = 0, Size = 0, External = kRegularFile;
};

uint16_t Get16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t Get32(const std::string& b, size_t at) {
  return uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16;
}
void Put16(std::string& b, uint32_t v) {
  b += char(v & 0xff);
  b += char((v >> 8) & 0xff);
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

// Reads the members through the central directory; false when the bytes are
// not an archive this mutator can rewrite.
bool ReadArchive(const std::string& b, std::vector<TMember>& members) {
  if (b.size() < 22) return false;
  size_t end = std::string::npos;
  for (size_t at = b.size() - 22 + 1; at-- > 0;)
    if (Get32(b, at) == kEndSig) {
      end = at;
      break;
    }
  if (end == std::string::npos) return false;
  const uint32_t count = Get16(b, end + 10), dirOffset = Get32(b, end + 16);
  size_t at = dirOffset;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 46 > b.size() || Get32(b, at) != kCentralSig) return false;
    TMember m;
    m.MadeBy = Get16(b, at + 4);
    m.Flags = Get16(b, at + 8);
    m.Method = Get16(b, at + 10);
    m.Crc = Get32(b, at + 16);
    const uint32_t packed = Get32(b, at + 20);
    m.Size = Get32(b, at + 24);
    const size_t nameLen = Get16(b, at + 28), extraLen = Get16(b, at + 30),
                 commentLen = Get16(b, at + 32);
    m.External = Get32(b, at + 38);
    const size_t local = Get32(b, at + 42);
    if (at + 46 + nameLen + extraLen + commentLen > b.size()) return false;
    m.Name = b.substr(at + 46, nameLen);
    m.Extra = b.substr(at + 46 + nameLen, extraLen);
    at += 46 + nameLen + extraLen + commentLen;
    if (local + 30 > b.size() || Get32(b, local) != kLocalSig) return false;
    const size_t data = local + 30 + Get16(b, local + 26) + Get16(b, local + 28);
    if (data > b.size() || packed > b.size() - data) return false;
    m.Data = b.substr(data, packed);
    members.push_back(std::move(m));
  }
  return true;
}

std::string WriteArchive(const std::vector<TMember>& members) {
  std::string out, dir;
  for (const TMember& m : members) {
    const uint32_t offset = uint32_t(out.size());
    auto header = [&](std::string& b, bool central) {
      Put32(b, central ? kCentralSig : kLocalSig);
      if (central) Put16(b, m.MadeBy);
      Put16(b, 20);  // version needed
      Put16(b, m.Flags);
      Put16(b, m.Method);
      Put16(b, 0);     // time
      Put16(b, 0x21);  // date: 1980-01-01
      Put32(b, m.Crc);
      Put32(b, uint32_t(m.Data.size()));
      Put32(b, m.Size);
      Put16(b, uint32_t(m.Name.size()));
      Put16(b, uint32_t(m.Extra.size()));
      if (central) {
        Put16(b, 0);  // comment
        Put16(b, 0);  // disk
        Put16(b, 0);  // internal attributes
        Put32(b, m.External);
        Put32(b, offset);
      }
      b += m.Name;
      b += m.Extra;
    };
    header(out, false);
    out += m.Data;
    if (m.Flags & 8) {
      Put32(out, kDescriptorSig);
      Put32(out, m.Crc);
      Put32(out, uint32_t(m.Data.size()));
      Put32(out, m.Size);
    }
    header(dir, true);
  }
  const uint32_t dirOffset = uint32_t(out.size());
  out += dir;
  Put32(out, kEndSig);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, uint32_t(members.size()));
  Put16(out, uint32_t(members.size()));
  Put32(out, uint32_t(dir.size()));
  Put32(out, dirOffset);
  Put16(out, 0);
  return out;
}

bool Inflate(const std::string& packed, std::string& plain) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = uInt(packed.size());
  char buf[4096];
  int rc = Z_OK;
  while (rc == Z_OK && plain.size() <= kMaxPlain) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    plain.append(buf, sizeof buf - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

std::string Deflate(const std::string& plain) {
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&z, uLong(plain.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = uInt(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = uInt(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

// Sets the member's bytes, claimed size and checksum from plain.
void SetPlain(TMember& m, const std::string& plain) {
  m.Size = uint32_t(plain.size());
  m.Crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size())));
  m.Data = m.Method == 8 ? Deflate(plain) : plain;
}

// The member's bytes as a reader gets them; false when they do not inflate.
bool Plain(const TMember& m, std::string& plain) {
  if (m.Method == 0) {
    plain = m.Data;
    return true;
  }
  return m.Method == 8 && Inflate(m.Data, plain);
}

// libFuzzer's byte mutations on a string, up to maxSize bytes.
void MutateBytes(std::string& s, size_t maxSize) {
  if (s.empty()) s.push_back('\0');
  maxSize = std::max(maxSize, size_t(1));
  const size_t size = std::min(s.size(), maxSize);
  s.resize(maxSize);
  s.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(s.data()), size, s.size()));
}

TMember NewMember(std::minstd_rand& rnd) {
  TMember m;
  m.Name = kNames[rnd() % 12];  // a name the archive takes
  m.Method = rnd() % 2 ? 8 : 0;
  std::string plain(rnd() % 64, '\0');
  for (char& c : plain) c = char(rnd());
  SetPlain(m, plain);
  return m;
}

// One change to the member list or to one member.
void MutateMembers(std::vector<TMember>& members, std::minstd_rand& rnd) {
  if (members.empty() || rnd() % 16 == 0) {
    members.insert(members.begin() + std::ptrdiff_t(rnd() % (members.size() + 1)), NewMember(rnd));
    return;
  }
  TMember& m = members[rnd() % members.size()];
  switch (rnd() % 12) {
    case 0:
    case 1:
    case 2: {  // its bytes
      std::string plain;
      if (Plain(m, plain)) {
        MutateBytes(plain, std::min(kMaxPlain, plain.size() * 2 + 64));
        SetPlain(m, plain);
      } else {
        MutateBytes(m.Data, m.Data.size() + 64);
      }
      break;
    }
    case 3:  // a name that matters
      m.Name = kNames[rnd() % (sizeof kNames / sizeof *kNames)];
      break;
    case 4: MutateBytes(m.Name, 300); break;
    case 5: {  // its compression
      std::string plain;
      if (Plain(m, plain) && m.Method <= 8 && rnd() % 4) {
        m.Method = m.Method == 8 ? 0 : 8;
        SetPlain(m, plain);
      } else {
        static const uint16_t kMethods[] = {0, 1, 8, 9, 12, 14, 93, 95, 98, 99};
        m.Method = kMethods[rnd() % (sizeof kMethods / sizeof *kMethods)];
      }
      break;
    }
    case 6: {  // what kind of file it is
      static const uint32_t kAttributes[] = {
          kRegularFile,   0120777u << 16, (040755u << 16) | 0x10, 0x10, 0,
          0100755u << 16, 0010644u << 16};
      m.External = kAttributes[rnd() % (sizeof kAttributes / sizeof *kAttributes)];
      m.MadeBy = uint16_t((rnd() % 2 ? 3 : 0) << 8 | 20);
      break;
    }
    case 7: {  // encrypted, strongly encrypted, with a data descriptor, a UTF-8 name
      static const int kBits[] = {0, 6, 3, 11};
      m.Flags ^= uint16_t(1u << kBits[rnd() % 4]);
      break;
    }
    case 8: {  // a claim that does not hold
      switch (rnd() % 4) {
        case 0: m.Size += uint32_t(int(rnd() % 5) - 2); break;
        case 1: m.Size = uint32_t(rnd()) << (rnd() % 2 ? 16 : 0); break;
        case 2: m.Crc ^= 1u << (rnd() % 32); break;
        default: m.Data.resize(m.Data.size() * (rnd() % 4) / 4); break;
      }
      break;
    }
    case 9:  // an extra field
      if (rnd() % 2) {
        m.Extra.clear();
        Put16(m.Extra, 0x0001);  // zip64 sizes
        Put16(m.Extra, 16);
        Put32(m.Extra, m.Size);
        Put32(m.Extra, 0);
        Put32(m.Extra, uint32_t(m.Data.size()));
        Put32(m.Extra, 0);
      } else {
        MutateBytes(m.Extra, 64);
      }
      break;
    case 10:  // the same name once more
      members.push_back(members[rnd() % members.size()]);
      break;
    default:  // order and number
      if (rnd() % 2 && members.size() > 1) {
        members.erase(members.begin() + std::ptrdiff_t(rnd() % members.size()));
      } else if (members.size() > 1) {
        std::swap(members[rnd() % members.size()], members[rnd() % members.size()]);
      }
      break;
  }
}

size_t Emit(const std::string& archive, uint8_t* data, size_t maxSize) {
  if (archive.size() > maxSize) return 0;
  std::memcpy(data, archive.data(), archive.size());
  return archive.size();
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  std::minstd_rand rnd(seed);
  std::vector<TMember> members;
  if (rnd() % 5 && ReadArchive(std::string(reinterpret_cast<const char*>(data), size), members)) {
    for (unsigned n = 1 + rnd() % 3; n > 0; --n) MutateMembers(members, rnd);
    if (const size_t written = Emit(WriteArchive(members), data, maxSize)) return written;
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

// Members of both archives, in one consistent archive.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1,
                                            const uint8_t* data2, size_t size2, uint8_t* out,
                                            size_t maxOutSize, unsigned int seed) {
  std::minstd_rand rnd(seed);
  std::vector<TMember> a, b;
  if (!ReadArchive(std::string(reinterpret_cast<const char*>(data1), size1), a) ||
      !ReadArchive(std::string(reinterpret_cast<const char*>(data2), size2), b) || b.empty())
    return 0;
  for (unsigned n = 1 + rnd() % 3; n > 0; --n)
    a.insert(a.begin() + std::ptrdiff_t(rnd() % (a.size() + 1)), b[rnd() % b.size()]);
  return Emit(WriteArchive(a), out, maxOutSize);
}
