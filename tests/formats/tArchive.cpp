/*
 * Tests for ZipFolder and UnzipToFolder, run against real files in a temporary folder. They cover
 * flat round trips, which members are stored and which are deflated, progress reports, refusal of
 * hostile or damaged archives, limits, and refusal messages built from string-table marks. They
 * also cover the cleanup and atomicity of saves that are killed or that fail, and members handed
 * to IMemberSink readers instead of the folder. Archives are built with libzip through buildZip,
 * and some are then patched at byte level with setDeclaredField. Each TEST_F gets a fresh
 * directory from the Archive fixture, and at() builds paths inside it.
 */
#include "formats/uArchive.h"
#include "formats/uMemberPipe.h"
#include "../support/markedLanguage.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace inkora {
namespace {

// Encodes the path the way QFile would, so libzip and POSIX calls get the same bytes that Qt
// opens, even for non-ASCII names.
QByteArray fsName(const QString& path) { return QFile::encodeName(path); }

// ASSERT in a void helper returns only from this helper, so a failed write is reported but the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(f.write(data), data.size());
}

// A missing file reads as "<missing>" instead of empty, so an expected empty member such as
// Pts.evt cannot match a file that was never written.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Direct entries only, sorted by name. Hidden files such as ".lesson.ikp.tmp-..." leftovers and
// system entries such as fifos are included, so none of them escapes the emptiness checks.
QStringList entriesOf(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

// Every path under `dir`, relative, links included and not followed.
QStringList treeOf(const QString& dir) {
  QStringList out;
  // Without QDirIterator::FollowSymlinks the walk does not descend through links, so a link out of
  // the sandbox cannot pull outside files into the listing.
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
  // Sorting makes before/after snapshots comparable whatever order the iterator yields.
  out.sort();
  return out;
}

// Bytes that deflate well, and bytes of every value.
QByteArray compressible(int size) {
  QByteArray b(size, '\0');
  // Repeats the 11-byte text, e.g. i = 12 gives index 1, 'M'. Such data deflates to far less than
  // a tenth of its size, which the round trip relies on.
  for (int i = 0; i < size; ++i) b[i] = char("BMP pixels "[i % 11]);
  return b;
}
QByteArray binary(int size) {
  QByteArray b(size, '\0');
  // A fixed seed gives the same bytes on every run. Each step advances a linear congruential
  // recurrence and keeps bits from 23 upward, truncated to 8 by the char cast, so the bytes show
  // little repetition and deflate gains little.
  uint32_t x = 12345;
  for (int i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = char(x >> 23);
  }
  return b;
}

// A member of an archive built for a test.
struct TMember {
  // Defaults: deflated, and no Unix mode written unless unixMode is set.
  QByteArray name;
  QByteArray data;
  zip_int32_t method = ZIP_CM_DEFLATE;
  uint32_t unixMode = 0;  // when not 0: the external attributes say this mode
};

// Writes `members` to a new archive at path, replacing any file there; false on any libzip
// failure. zip_source_buffer with freep 0 reads m.data without owning it, so the data must stay
// alive until zip_close, which is the moment the bytes are read.
bool buildZip(const QString& path, const std::vector<TMember>& members) {
  int err = 0;
  zip_t* za = zip_open(fsName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  for (const TMember& m : members) {
    zip_source_t* src = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
    // ZIP_FL_ENC_RAW passes the name bytes as given, so hostile names such as "../x" or "a\\b"
    // reach the archive unchanged.
    const zip_int64_t i = src ? zip_file_add(za, m.name.constData(), src, ZIP_FL_ENC_RAW) : -1;
    if (i < 0) {
      // When zip_file_add fails the source still belongs to the caller and is freed here;
      // zip_discard then drops the archive without writing it.
      zip_source_free(src);
      zip_discard(za);
      return false;
    }
    zip_set_file_compression(za, zip_uint64_t(i), m.method, 0);
    // The Unix mode goes into the upper 16 bits of the external attributes, tagged with the Unix
    // host system. For example, S_IFLNK | 0777 marks the entry as a symbolic link whose data is
    // the link target.
    if (m.unixMode) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, m.unixMode << 16);
  }
  // The archive file is written only here; a failed close counts as a failed build.
  return zip_close(za) == 0;
}

void putLe32(QByteArray& b, qsizetype at, uint32_t v) {
  // Little-endian: v = 0x12345678 is written as the bytes 78 56 34 12.
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
uint16_t le16(const QByteArray& b, qsizetype at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Sets a 32-bit field of both headers of the member name, at localAt in its
// local header and centralAt in its central one; the count of headers changed.
int setDeclaredField(QByteArray& zip, const QByteArray& name, int localAt, int centralAt, uint32_t value) {
  int changed = 0;
  // Tries every byte offset. A local header ("PK\3\4") keeps its name length at offset 26 and its
  // name at 30; a central header ("PK\1\2") keeps them at 28 and 46. The name is compared as well
  // as its length, so other members' headers are left alone. The bound of 46 is the larger fixed
  // header size, so mid() never reads past the end for either kind.
  for (qsizetype at = 0; at + 46 <= zip.size(); ++at) {
    if (zip.mid(at, 4) == QByteArray("PK\3\4", 4) && le16(zip, at + 26) == name.size() &&
        zip.mid(at + 30, name.size()) == name) {
      putLe32(zip, at + localAt, value);
      ++changed;
    } else if (zip.mid(at, 4) == QByteArray("PK\1\2", 4) && le16(zip, at + 28) == name.size() &&
               zip.mid(at + 46, name.size()) == name) {
      putLe32(zip, at + centralAt, value);
      ++changed;
    }
  }
  return changed;
}

// The uncompressed size, and the CRC-32, both headers declare.
int setDeclaredSize(QByteArray& zip, const QByteArray& name, uint32_t size) {
  // In ZIP headers the uncompressed size sits at offset 22 of the local header and 24 of the
  // central one, and the CRC-32 at 14 and 16. The callers require a return of 2, one local and one
  // central hit, so both copies agree with each other.
  return setDeclaredField(zip, name, 22, 24, size);
}
int setDeclaredCrc(QByteArray& zip, const QByteArray& name, uint32_t crc) {
  return setDeclaredField(zip, name, 14, 16, crc);
}

// Each test gets its own QTemporaryDir, which is removed with the fixture. at() joins a name into
// it and makeDir also creates the folder.
class Archive : public ::testing::Test {
 protected:
  // A temporary folder that could not be made stops the test before any path is used.
  void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
  QString at(const QString& name) const { return tmp_.path() + QLatin1Char('/') + name; }
  QString makeDir(const QString& name) {
    EXPECT_TRUE(QDir().mkpath(at(name)));
    return at(name);
  }
  QTemporaryDir tmp_;
};

// Only the last suffix counts, compared without regard to case: "x.tar.gz" matches through ".gz",
// while "x.png.bmp" and "x.pngx" do not. A bare "png" with no dot, an empty name and a trailing
// dot are not store-only.
TEST(ArchiveNames, StoreOnlySuffixes) {
  const struct {
    const char* name;
    bool stored;
  } cases[] = {
      {"pic.png", true},    {"anim.GIF", true},   {"photo.JpEg", true}, {"a.jpg", true},
      {"x.7z", true},       {"x.tar.gz", true},   {"x.Z", true},        {"lecture.wmv", true},
      {"$Audio.wma", true}, {"x.mp3", true},      {"x.avi", true},      {"x.dvr", true},
      {"x.cab", true},      {"x.gzip", true},     {"x.exe", true},      {"x.zoo", true},
      {"d_1.bmp", false},   {"MainEvt.evt", false}, {"Notes.inx", false}, {"IKP.dat", false},
      {"quiz", false},      {"png", false},       {"x.pngx", false},    {"x.png.bmp", false},
      {"", false},          {"x.", false},
  };
  // The name is streamed after a failure so each case can be identified.
  for (const auto& c : cases) EXPECT_EQ(IsStoreOnlyName(QString::fromUtf8(c.name)), c.stored) << c.name;
}

TEST_F(Archive, RoundTripIsFlatAndStoresCompressedFormats) {
  const QString src = makeDir("src");
  const QByteArray bmp = compressible(300000), png = binary(5000), gif = binary(777),
                   evt = binary(723 * 3);
  writeFile(src + "/d_00000000000000001.bmp", bmp);
  writeFile(src + "/pic.png", png);
  writeFile(src + "/anim.GIF", gif);
  writeFile(src + "/MainEvt.evt", evt);
  // A zero-byte member checks that empty files survive both directions.
  writeFile(src + "/Pts.evt", QByteArray());
  // Neither a subfolder nor a link is carried.
  makeDir("src/sub");
  writeFile(src + "/sub/inner.bmp", "inner");
  writeFile(at("outside.bmp"), "outside");
  // The link points outside the source folder; had it been followed, "outside" would show up in
  // the archive as link.bmp.
  ASSERT_EQ(::symlink(fsName(at("outside.bmp")).constData(), fsName(src + "/link.bmp").constData()), 0);

  const QString ikp = at("project.ikp");
  const TArchiveResult w = ZipFolder(src, ikp);
  ASSERT_TRUE(w.Ok) << w.Message.toStdString();
  // QStringList sorts by code point, so capitals come first: "MainEvt.evt" and "Pts.evt" precede
  // "anim.GIF". w.Members must be in this order, and neither "sub" nor "link.bmp" may appear.
  const QStringList expected = {"MainEvt.evt", "Pts.evt", "anim.GIF", "d_00000000000000001.bmp",
                                "pic.png"};
  EXPECT_EQ(w.Members, expected);

  // The members as libzip sees them: flat names and the right methods.
  int err = 0;
  // ZIP_CHECKCONS makes libzip cross-check the central directory against the rest of the file, so
  // an inconsistently written archive fails to open here.
  zip_t* za = zip_open(fsName(ikp).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  ASSERT_NE(za, nullptr) << err;
  ASSERT_EQ(zip_get_num_entries(za, 0), expected.size());
  QStringList names;
  for (zip_uint64_t i = 0; i < zip_uint64_t(expected.size()); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
    const QString name = QString::fromUtf8(st.name);
    names << name;
    // Suffixes matched case-sensitively here because the test knows the exact names written.
    const bool stored = name.endsWith(".png") || name.endsWith(".GIF");
    EXPECT_EQ(st.comp_method, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << st.name;
    if (name.endsWith(".bmp")) {
      // The 300000 compressible bytes must shrink below 30000.
      EXPECT_LT(st.comp_size * 10, st.size) << "deflated";
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    ASSERT_EQ(zip_file_get_external_attributes(za, i, 0, &opsys, &attributes), 0);
    // Whatever host system is recorded, the file-type bits must not mark a symbolic link.
    EXPECT_NE((attributes >> 16) & S_IFMT, uint32_t(S_IFLNK));
  }
  zip_discard(za);
  names.sort();
  EXPECT_EQ(names, expected);

  const QString dst = makeDir("dst");
  const TArchiveResult r = UnzipToFolder(ikp, dst);
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_EQ(r.Members, expected);
  EXPECT_EQ(entriesOf(dst), expected);
  EXPECT_EQ(readFile(dst + "/d_00000000000000001.bmp"), bmp);
  EXPECT_EQ(readFile(dst + "/pic.png"), png);
  EXPECT_EQ(readFile(dst + "/anim.GIF"), gif);
  EXPECT_EQ(readFile(dst + "/MainEvt.evt"), evt);
  EXPECT_EQ(readFile(dst + "/Pts.evt"), QByteArray());
  // The save leaves a regular file at the target, not a link to one.
  EXPECT_FALSE(QFileInfo(ikp).isSymLink());
}

TEST_F(Archive, EmptyFolderGivesAnEmptyArchive) {
  const QString src = makeDir("src");
  // A trailing slash on the source folder is accepted.
  const TArchiveResult w = ZipFolder(src + "/", at("empty.ikp"));
  ASSERT_TRUE(w.Ok) << w.Message.toStdString();
  EXPECT_TRUE(w.Members.isEmpty());
  const QString dst = makeDir("dst");
  const TArchiveResult r = UnzipToFolder(at("empty.ikp"), dst);
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_TRUE(r.Members.isEmpty());
  EXPECT_TRUE(entriesOf(dst).isEmpty());
}

// Eight incompressible members of 200000 bytes make each direction long enough to report several
// times. In each direction the values must rise strictly, stay within [0, 1], number at least
// three, and reach 1.0 exactly once, as the last value.
TEST_F(Archive, ProgressRisesToOne) {
  const QString src = makeDir("src");
  for (int i = 0; i < 8; ++i) writeFile(src + QStringLiteral("/n%1.bmp").arg(i), binary(200000));
  for (const bool zipping : {true, false}) {
    std::vector<double> seen;
    const TArchiveProgress record = [&](double f) { seen.push_back(f); };
    TArchiveResult res;
    if (zipping) {
      res = ZipFolder(src, at("p.ikp"), record);
    } else {
      // The empty braces keep the default limits, so only the progress callback is new.
      res = UnzipToFolder(at("p.ikp"), makeDir("dst"), {}, record);
    }
    ASSERT_TRUE(res.Ok) << res.Message.toStdString();
    ASSERT_GE(seen.size(), 3u) << zipping;
    EXPECT_EQ(seen.back(), 1.0) << zipping;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.0), 1) << zipping;
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_GE(seen[i], 0.0);
      EXPECT_LE(seen[i], 1.0);
      if (i > 0) {
        EXPECT_GT(seen[i], seen[i - 1]) << zipping << " at " << i;
      }
    }
  }
}

// Each case gets its own sandbox, and the work folder sits at a/b/work inside it. "../x" would
// land in a/b and "../../x" in a, both still inside the sandbox, so any escape shows up as a
// change in treeOf(sandbox).
TEST_F(Archive, HostileArchivesAreRefusedAndLeaveNothing) {
  const QByteArray absName = fsName(QDir::tempPath()) + "/inkora-archive-abs-" + QByteArray::number(::getpid());
  // 4 MiB of zeros deflates to a small member, so its compressed size alone gives no hint of the
  // size it inflates to.
  const QByteArray zeros4M(4 << 20, '\0');
  const TMember good{"d_1.bmp", compressible(100000)};
  // These modes carry file-type bits under S_IFMT besides the permissions.
  const uint32_t kLink = S_IFLNK | 0777, kDir = S_IFDIR | 0755, kFifo = S_IFIFO | 0644;

  struct TCase {
    const char* what;
    const char* says;  // part of the message
    std::function<bool(const QString& path)> make;  // writes the archive
    TUnzipLimits limits;
  };
  // Each limits object changes one field and keeps the defaults for the rest.
  TUnzipLimits small;
  small.MaxMemberBytes = 1 << 20;
  TUnzipLimits smallTotal;
  smallTotal.MaxTotalBytes = 2 << 20;
  TUnzipLimits fewMembers;
  fewMembers.MaxMembers = 10;
  // The three makers defer building until the case runs. members builds with libzip, patched also
  // rewrites the bytes, and raw writes bytes as given. Each returns false on any failed step,
  // which the ASSERT at the top of the loop reports.
  auto members = [](std::vector<TMember> m) {
    return [m](const QString& p) { return buildZip(p, m); };
  };
  auto patched = [](std::vector<TMember> m, std::function<bool(QByteArray&)> patch) {
    return [m, patch](const QString& p) {
      if (!buildZip(p, m)) return false;
      QByteArray bytes = readFile(p);
      if (!patch(bytes)) return false;
      QFile f(p);
      return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
  };
  auto raw = [](QByteArray bytes) {
    return [bytes](const QString& p) {
      QFile f(p);
      return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
  };
  std::vector<TMember> many;
  for (int i = 0; i < 11; ++i) many.push_back({"m" + QByteArray::number(i) + ".bin", "x"});
  // A well-formed two-member archive is built once and removed. Its bytes are then cut for the
  // truncation cases.
  QByteArray valid;
  {
    const QString p = at("valid.zip");
    ASSERT_TRUE(buildZip(p, {good, {"pic.png", binary(50000), ZIP_CM_STORE}}));
    valid = readFile(p);
    QFile::remove(p);
  }

  // `says` is a fragment the refusal message must contain. With default limits the "declares 4 GB"
  // case expects 536870912 as the member bound in the message.
  const TCase cases[] = {
      {"parent folder", "\"../x\" is refused", members({good, {"../x", "evil"}}), {}},
      {"parent folder deeper", "\"../../x\" is refused", members({good, {"../../x", "evil"}}), {}},
      {"absolute name", "is refused: a folder or path", members({good, {absName, "evil"}}), {}},
      {"folder in name", "\"a/b\" is refused", members({good, {"a/b", "evil"}}), {}},
      {"backslash", "is refused: a folder or path", members({good, {"a\\b", "evil"}}), {}},
      {"windows absolute", "is refused: a folder or path", members({good, {"C:\\x", "evil"}}), {}},
      {"dot", "\".\" is refused", members({good, {".", "evil"}}), {}},
      {"dot dot", "\"..\" is refused", members({good, {"..", "evil"}}), {}},
      {"folder entry", "\"sub/\" is refused", members({good, {"sub/", ""}}), {}},
      {"symlink", "a symbolic link", members({good, {"link.bmp", "/etc/passwd", ZIP_CM_STORE, kLink}}), {}},
      {"folder attributes", "not a plain file", members({good, {"dir", "", ZIP_CM_STORE, kDir}}), {}},
      {"fifo attributes", "not a plain file", members({good, {"fifo", "", ZIP_CM_STORE, kFifo}}), {}},
      {"declares 4 GB", "\"big.bin\" is larger than 536870912", patched({good, {"big.bin", binary(1000), ZIP_CM_STORE}},
                                [](QByteArray& b) { return setDeclaredSize(b, "big.bin", 4000000000u) == 2; }),
       {}},
      {"inflates beyond the member limit", "\"zeros.bin\" is larger than 1048576", members({good, {"zeros.bin", zeros4M}}), small},
      {"members beyond the total limit", "larger than 2097152 bytes together",
       members({{"a.bin", binary(1 << 20)}, {"b.bin", binary(1 << 20)}, {"c.bin", binary(1 << 20)}}),
       smallTotal},
      {"inflates beyond its declared size", "\"liar.bin\" is larger than it claims",
       patched({good, {"liar.bin", zeros4M}},
               [](QByteArray& b) { return setDeclaredSize(b, "liar.bin", 1000) == 2; }),
       {}},
      {"shorter than declared", "\"short.bin\" is shorter than it claims",
       patched({good, {"short.bin", compressible(5000)}},
               [](QByteArray& b) { return setDeclaredSize(b, "short.bin", 9000) == 2; }),
       {}},
      {"damaged data", "\"data.bin\" is damaged",
       patched({good, {"data.bin", compressible(200000)}},
               [](QByteArray& b) {
                 // The local header precedes the central directory, so the first match is the
                 // local header's name.
                 const qsizetype i = b.indexOf("data.bin");  // local header name, data follows
                 if (i < 0) return false;
                 // Flips 160 bytes starting 32 bytes past the end of the 8-byte name, inside the
                 // deflated data, while the declared sizes and CRC stay as built.
                 for (qsizetype k = i + 40; k < i + 200; ++k) b[k] = char(b[k] ^ 0x5a);
                 return true;
               }),
       {}},
      {"sound data, wrong checksum", "\"sum.bin\" is damaged",
       patched({good, {"sum.bin", compressible(300000)}},
               [](QByteArray& b) { return setDeclaredCrc(b, "sum.bin", 0x12345678u) == 2; }),
       {}},
      {"too many members", "11 members, more than the 10", members(many), fewMembers},
      {"truncated", "not a zip archive", raw(valid.left(valid.size() / 2)), {}},
      {"cut before the end record", "not a zip archive", raw(valid.left(valid.size() - 10)), {}},
      {"empty file", "the file is empty", raw(QByteArray()), {}},
      {"text file", "not a zip archive", raw("MainEvt.evt\r\nPts.evt\r\nThis is not an archive.\r\n"), {}},
      {"end record alone, too short", "not a zip archive", raw(QByteArray("PK\5\6", 4)), {}},
  };

  // Every refusal must give no members, name the archive path in its message, leave the work
  // folder empty and leave the whole sandbox tree as it was.
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString sandbox = makeDir(QStringLiteral("case%1").arg(n++));
    const QString archive = sandbox + "/in.ikp";
    ASSERT_TRUE(c.make(archive));
    const QString folder = sandbox + "/a/b/work";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The snapshot is taken after the work folder and archive exist, so only changes made by
    // UnzipToFolder count.
    const QStringList before = treeOf(sandbox);
    const TArchiveResult r = UnzipToFolder(archive, folder, c.limits);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.contains(QString::fromUtf8(c.says))) << r.Message.toStdString();
    EXPECT_TRUE(r.Message.contains(archive)) << r.Message.toStdString();
    EXPECT_TRUE(r.Members.isEmpty());
    EXPECT_TRUE(entriesOf(folder).isEmpty()) << entriesOf(folder).join(',').toStdString();
    EXPECT_EQ(treeOf(sandbox), before);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(absName)));
  }
}

// Why an archive is refused reads in the user's language: each reason comes
// from the string table.
TEST_F(Archive, RefusalReasonsComeFromTheStringTable) {
  // Messages are expected to consist of string-table marks such as "<126>" while `marked` is
  // alive; Ok must hold or the marks would never appear.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  const TMember good{"d_1.bmp", compressible(1000)};
  TUnzipLimits small;
  // The limits are scaled to the 1000-byte good member, so it alone exceeds 500 and with e.bin the
  // pair exceeds 1500.
  small.MaxMemberBytes = 500;
  TUnzipLimits smallTotal;
  smallTotal.MaxTotalBytes = 1500;
  TUnzipLimits fewMembers;
  fewMembers.MaxMembers = 1;
  struct TCase {
    const char* what;
    QStringList says;  // the marks of the entries the message is made of
    std::vector<TMember> members;  // empty: the archive is the bytes below
    QByteArray bytes;
    TUnzipLimits limits;
  };
  const TCase cases[] = {
      {"empty file", {"<4>", "<124>"}, {}, QByteArray(), {}},
      {"text file", {"<119>"}, {}, QByteArray("MainEvt.evt\r\nnot an archive\r\n"), {}},
      {"parent folder", {"<126>", "<128>"}, {good, {"../x", "evil"}}, {}, {}},
      {"dot dot", {"<126>", "<127>"}, {good, {"..", "evil"}}, {}, {}},
      {"symlink", {"<126>", "<129>"}, {good, {"l.bmp", "/etc/passwd", ZIP_CM_STORE, S_IFLNK | 0777}}, {}, {}},
      {"fifo", {"<126>", "<130>"}, {good, {"fifo", "", ZIP_CM_STORE, S_IFIFO | 0644}}, {}, {}},
      {"member too large", {"<132>"}, {good}, {}, small},
      {"members too large together", {"<133>"}, {good, {"e.bin", compressible(1000)}}, {}, smallTotal},
      {"too many members", {"<125>"}, {good, {"e.bin", "x"}}, {}, fewMembers},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString archive = at(QStringLiteral("in%1.ikp").arg(n));
    // No members means the archive is the raw bytes of the case, e.g. an empty or text file.
    if (c.members.empty())
      writeFile(archive, c.bytes);
    else
      ASSERT_TRUE(buildZip(archive, c.members));
    // n is advanced here, after both the archive name and the folder name have used it.
    const QString folder = makeDir(QStringLiteral("work%1").arg(n++));
    const TArchiveResult r = UnzipToFolder(archive, folder, c.limits);
    EXPECT_FALSE(r.Ok);
    for (const QString& mark : c.says) EXPECT_TRUE(r.Message.contains(mark)) << r.Message.toStdString();
  }
  // A folder where the archive should be.
  const TArchiveResult r = UnzipToFolder(makeDir("folder.ikp"), makeDir("workF"));
  EXPECT_TRUE(r.Message.contains("<21>")) << r.Message.toStdString();
}

// "dup-1.bin" and "dup-2.bin" have the same length, so the byte replace keeps every header length
// and offset valid. QByteArray::replace changes every occurrence, both the local and the central
// name. The later copy must win, and the name is listed once.
TEST_F(Archive, ANameWrittenTwiceGivesItsLastCopy) {
  // Both members are stored under names of one length; the second is renamed
  // to the first in its local and central headers.
  ASSERT_TRUE(buildZip(at("dup.ikp"), {{"Notes.inx", "d_1.bmp\r\n"},
                                       {"dup-1.bin", "first copy", ZIP_CM_STORE},
                                       {"dup-2.bin", "second, longer copy", ZIP_CM_STORE}}));
  QByteArray bytes = readFile(at("dup.ikp"));
  bytes.replace("dup-2.bin", "dup-1.bin");
  writeFile(at("dup.ikp"), bytes);
  const QString folder = makeDir("work");
  const TArchiveResult r = UnzipToFolder(at("dup.ikp"), folder);
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_EQ(readFile(folder + "/dup-1.bin"), QByteArray("second, longer copy"));
  EXPECT_EQ(r.Members, (QStringList{"Notes.inx", "dup-1.bin"}));
  EXPECT_EQ(entriesOf(folder), (QStringList{"Notes.inx", "dup-1.bin"}));
}

TEST_F(Archive, ASaveRemovesTheLeftoversOfKilledSavesOfItsTarget) {
  const QString src = makeDir("src");
  writeFile(src + "/Notes.inx", "d_1.bmp\r\n");
  writeFile(src + "/Pts.evt", binary(3 << 20));
  const QString out = makeDir("out");
  const QString target = out + "/lesson.ikp";
  auto leftovers = [&] {
    QStringList names;
    for (const QString& n : entriesOf(out))
      if (n.startsWith(".lesson.ikp.tmp-")) names << n;
    return names;
  };

  // A save killed while it writes leaves its temporary files behind.
  for (int round = 0; round < 2; ++round) {
    // The child saves with a callback that kills it once progress passes 0.2. The 3 MiB
    // incompressible Pts.evt makes that happen mid-write, so temporary files are left behind. If
    // the child is never killed, _exit(0) ends it and WIFSIGNALED fails the test.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ZipFolder(src, target, [](double done) {
        if (done > 0.2) ::raise(SIGKILL);
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  ASSERT_FALSE(leftovers().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(target));

  // Files that only look alike, and one a running save holds, stay.
  writeFile(out + "/.lesson.ikp.tmp-notours", "x");
  writeFile(out + "/.other.ikp.tmp-ABCDEF", "x");
  writeFile(out + "/.lesson.ikp.tmp-HELD01", "x");
  const int held = ::open(fsName(out + "/.lesson.ikp.tmp-HELD01").constData(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(ZipFolder(src, target).Ok);
  // Only the killed saves' leftovers are gone: the held file and the look-alike stay, and so does
  // the other target's file.
  EXPECT_EQ(leftovers(), (QStringList{".lesson.ikp.tmp-HELD01", ".lesson.ikp.tmp-notours"}));
  EXPECT_TRUE(QFileInfo::exists(out + "/.other.ikp.tmp-ABCDEF"));
  ::close(held);
}

TEST_F(Archive, TooManyMembersByDefault) {
  std::vector<TMember> many;
  many.reserve(100000);
  // 100000 empty members are enough to exceed the default member count; the message must state the
  // count.
  for (int i = 0; i < 100000; ++i) many.push_back({"m" + QByteArray::number(i), QByteArray()});
  ASSERT_TRUE(buildZip(at("many.zip"), many));
  const QString folder = makeDir("work");
  const TArchiveResult r = UnzipToFolder(at("many.zip"), folder);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Message.contains("100000")) << r.Message.toStdString();
  EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST_F(Archive, NeverWritesThroughALinkInTheFolder) {
  const QString src = makeDir("src");
  writeFile(src + "/d_1.bmp", "new picture");
  writeFile(src + "/Notes.inx", "d_1.bmp\r\n");
  ASSERT_TRUE(ZipFolder(src, at("p.ikp")).Ok);

  const QString folder = makeDir("work");
  writeFile(at("victim"), "precious");
  // Notes.inx sorts first: it is extracted, then removed again on the refusal.
  ASSERT_EQ(::symlink(fsName(at("victim")).constData(), fsName(folder + "/d_1.bmp").constData()), 0);
  const TArchiveResult r = UnzipToFolder(at("p.ikp"), folder);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Message.contains("d_1.bmp")) << r.Message.toStdString();
  EXPECT_EQ(readFile(at("victim")), QByteArray("precious"));
  // The link is left as it was, and the Notes.inx extracted before the refusal is removed again.
  EXPECT_EQ(entriesOf(folder), QStringList{"d_1.bmp"});  // the link, left as it was
  EXPECT_TRUE(QFileInfo(folder + "/d_1.bmp").isSymLink());
}

TEST_F(Archive, FailedSaveLeavesTheTargetAndNoTemporaryFile) {
  // Why a save fails reads in the user's language: each reason comes from
  // the string table.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  const QString good = makeDir("good");
  writeFile(good + "/Notes.inx", "old\r\n");
  const QString target = makeDir("out") + "/p.ikp";
  ASSERT_TRUE(ZipFolder(good, target).Ok);
  const QByteArray old = readFile(target);

  // On Linux a backslash is allowed in a file name, so "a\\b.png" exists on disk but cannot become
  // a member.
  const QString slash = makeDir("slash");
  writeFile(slash + "/a\\b.png", "x");
  const QString big = makeDir("big");
  writeFile(big + "/Pts.evt", QByteArray(1000, 'p'));
  writeFile(big + "/d_1.bmp", QByteArray(600, 'b'));
  const struct {
    const char* what;
    QString folder, target;
    TUnzipLimits limits;  // an archive opening would refuse is not written
    QStringList says;     // the marks of the entries the reason is made of
  } cases[] = {
      {"missing folder", at("nowhere"), target, {}, {"<181>"}},
      {"name that cannot be a member", slash, target, {}, {"<182>"}},
      {"missing target folder", good, at("missing/p.ikp"), {}, {}},
      {"target is a folder", good, at("out"), {}, {}},
      {"target without a file name", good, at("out") + "/", {}, {"<180>"}},
      {"member too large to open again", big, target, {.MaxMemberBytes = 999}, {"<183>", "<185>"}},
      {"members too large together", big, target, {.MaxTotalBytes = 1599}, {"<183>", "<186>"}},
      {"too many members to open again", big, target, {.MaxMembers = 1}, {"<183>", "<184>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fourth argument is the limits the written archive must satisfy for a later open.
    const TArchiveResult r = ZipFolder(c.folder, c.target, {}, c.limits);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.startsWith("<3>")) << r.Message.toStdString();
    for (const QString& mark : c.says) EXPECT_TRUE(r.Message.contains(mark)) << r.Message.toStdString();
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entriesOf(at("out")), QStringList{"p.ikp"});
  }
  // A file name is shown as it is, even one that looks like a placeholder.
  const QString percent = makeDir("percent");
  writeFile(percent + "/%2.bmp", QByteArray(600, 'b'));
  const TArchiveResult named = ZipFolder(percent, target, {}, {.MaxMemberBytes = 500});
  // The literal name "%2.bmp" must appear in the message, not be taken as a placeholder and
  // replaced.
  EXPECT_TRUE(named.Message.contains("\"%2.bmp\" holds 600 bytes, more than 500")) << named.Message.toStdString();

  // Right at the limits the archive is written, and opens with them.
  const TUnzipLimits exact{.MaxTotalBytes = 1600, .MaxMemberBytes = 1000, .MaxMembers = 2};
  ASSERT_TRUE(ZipFolder(big, at("big.ikp"), {}, exact).Ok);
  EXPECT_TRUE(UnzipToFolder(at("big.ikp"), makeDir("bigout"), exact).Ok);

  // A file swapped for a link while the archive is written is not followed:
  // the save fails and the old archive stays.
  const QString swap = makeDir("swap");
  writeFile(swap + "/a.bmp", binary(1 << 20));
  writeFile(swap + "/z.bmp", "z");
  writeFile(at("secret"), "secret");
  bool swapped = false;
  // The first progress call replaces z.bmp with a link to "secret". The 1 MiB a.bmp sorts first,
  // so this happens before z.bmp is read. The save must then fail, with the old archive untouched
  // and no temporary file left.
  const TArchiveResult r = ZipFolder(swap, target, [&](double) {
    if (swapped) return;
    swapped = true;
    QFile::remove(swap + "/z.bmp");
    // ASSERT here returns only from the callback.
    ASSERT_EQ(::symlink(fsName(at("secret")).constData(), fsName(swap + "/z.bmp").constData()), 0);
  });
  EXPECT_TRUE(swapped);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(readFile(target), old);
  EXPECT_EQ(entriesOf(at("out")), QStringList{"p.ikp"});
}

TEST_F(Archive, KilledSaveLeavesTheOldArchiveReadable) {
  const QString oldSrc = makeDir("old");
  writeFile(oldSrc + "/Notes.inx", "d_old.bmp\r\n");
  writeFile(oldSrc + "/d_old.bmp", compressible(10000));
  const QString outDir = makeDir("out");
  const QString target = outDir + "/lesson.ikp";
  ASSERT_TRUE(ZipFolder(oldSrc, target).Ok);
  const QByteArray old = readFile(target);

  const QString big = makeDir("big");
  // Sixteen incompressible 1 MiB members make the save long enough to be interrupted inside its
  // write.
  for (int i = 0; i < 16; ++i) writeFile(big + QStringLiteral("/d_%1.bmp").arg(i), binary(1 << 20));

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Mid-way through the archive, say so and wait to be killed.
    ::close(ready[0]);
    // At progress 0.3 the child writes 'r' to the pipe and then blocks in pause() until the parent
    // kills it.
    ZipFolder(big, target, [&](double f) {
      if (f < 0.3) return;
      const char c = 'r';
      (void)!::write(ready[1], &c, 1);
      for (;;) ::pause();
    });
    ::_exit(3);  // finished without reaching the middle: the test fails
  }
  ::close(ready[1]);
  pollfd p{ready[0], POLLIN, 0};
  // Waits up to 60 s. If the child finishes without reaching 0.3, it closes its end of the pipe;
  // read then returns 0 and midway stays false.
  const int polled = ::poll(&p, 1, 60000);
  char c = 0;
  // midway requires that exactly one byte was read and that it is 'r'.
  const bool midway = polled == 1 && ::read(ready[0], &c, 1) == 1 && c == 'r';
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(midway) << "the child never reached the middle of the save";
  EXPECT_TRUE(WIFSIGNALED(status));

  // The old archive is whole; what the killed save left is recognisable.
  EXPECT_EQ(readFile(target), old);
  QStringList leftovers = entriesOf(outDir);
  leftovers.removeAll("lesson.ikp");
  // Only names with this target's temporary prefix may remain besides lesson.ikp.
  EXPECT_FALSE(leftovers.isEmpty());  // the child was killed inside its write
  for (const QString& name : leftovers) EXPECT_TRUE(name.startsWith(".lesson.ikp.tmp-")) << name.toStdString();
  const QString read1 = makeDir("read1");
  const TArchiveResult r1 = UnzipToFolder(target, read1);
  ASSERT_TRUE(r1.Ok) << r1.Message.toStdString();
  EXPECT_EQ(r1.Members, (QStringList{"Notes.inx", "d_old.bmp"}));

  // The leftovers disturb neither the next save nor the next read, and the
  // next save of the same target removes them.
  const QString next = makeDir("next");
  writeFile(next + "/Notes.inx", "d_new.bmp\r\n");
  writeFile(next + "/d_new.bmp", "new");
  // The next save of the same target succeeds despite the leftovers and removes them; read2 checks
  // the new content arrived.
  const TArchiveResult w = ZipFolder(next, target);
  ASSERT_TRUE(w.Ok) << w.Message.toStdString();
  const QString read2 = makeDir("read2");
  const TArchiveResult r2 = UnzipToFolder(target, read2);
  ASSERT_TRUE(r2.Ok) << r2.Message.toStdString();
  EXPECT_EQ(r2.Members, (QStringList{"Notes.inx", "d_new.bmp"}));
  EXPECT_EQ(readFile(read2 + "/d_new.bmp"), QByteArray("new"));
  QStringList after = entriesOf(outDir);
  after.removeAll("lesson.ikp");
  EXPECT_TRUE(after.isEmpty()) << after.join(',').toStdString();
}

TEST_F(Archive, SaveKeepsTheModeOfTheFileItReplaces) {
  const QString src = makeDir("src");
  writeFile(src + "/Notes.inx", "x\r\n");
  const QString target = at("p.ikp");
  ASSERT_TRUE(ZipFolder(src, target).Ok);
  // After 0640 is set on the existing archive, the replacement file must carry the same permission
  // bits.
  ASSERT_EQ(::chmod(fsName(target).constData(), 0640), 0);
  ASSERT_TRUE(ZipFolder(src, target).Ok);
  struct stat st {};
  ASSERT_EQ(::stat(fsName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Collects what an archive hands over, and can refuse at a chosen call.
struct TCollector final : IMemberSink {
  QByteArray Bytes;
  uint64_t Claimed = 0;
  int Pieces = 0;
  bool Ended = false;
  int RefuseAtPiece = -1;
  bool Begin(uint64_t size, QString*) override {
    Claimed = size;
    return true;
  }
  bool Take(QByteArray piece, QString* why) override {
    if (Pieces++ == RefuseAtPiece) {
      *why = "the reader refuses";
      return false;
    }
    Bytes += piece;
    return true;
  }
  bool End(QString*) override {
    Ended = true;
    return true;
  }
};

TEST_F(Archive, NamedMembersGoToTheirReadersInsteadOfTheFolder) {
  const QByteArray big = compressible(3 << 20), stored = binary(200000);
  // The 3 MiB compressible a.evt is deflated and b.png is stored, so both the inflating and the
  // stored paths reach a reader.
  ASSERT_TRUE(buildZip(at("in.ikp"), {{"a.evt", big}, {"b.png", stored, ZIP_CM_STORE}, {"c.bmp", "plain"}}));
  const QString folder = makeDir("work");
  TCollector a, b;
  TMemberPipe piped(b);
  // The arguments after the folder are the limits, the progress callback and the readers by member
  // name. Members sent to a reader are still listed in r.Members, but only c.bmp is written to the
  // folder.
  const TArchiveResult r = UnzipToFolder(at("in.ikp"), folder, {}, {}, {{"a.evt", &a}, {"b.png", &piped}});
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_EQ(r.Members, (QStringList{"a.evt", "b.png", "c.bmp"}));
  EXPECT_EQ(entriesOf(folder), QStringList{"c.bmp"});
  EXPECT_EQ(a.Bytes, big);  // inflated in several pieces, in order
  EXPECT_GT(a.Pieces, 1);
  EXPECT_EQ(a.Claimed, uint64_t(big.size()));
  EXPECT_TRUE(a.Ended);
  EXPECT_EQ(b.Bytes, stored);  // through its own thread
  EXPECT_TRUE(b.Ended);

  // A reader that refuses stops the whole archive with its reason; the files
  // made so far are removed, and a piped reader's refusal comes back too.
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "piped" : "direct");
    const QString again = makeDir(pipe ? "refused-piped" : "refused");
    TCollector refusing;
    refusing.RefuseAtPiece = 0;
    TMemberPipe refusingPipe(refusing);
    IMemberSink* sink = pipe ? static_cast<IMemberSink*>(&refusingPipe) : &refusing;
    const TArchiveResult no = UnzipToFolder(at("in.ikp"), again, {}, {}, {{"c.bmp", sink}});
    EXPECT_FALSE(no.Ok);
    EXPECT_TRUE(no.Message.contains("the reader refuses")) << no.Message.toStdString();
    EXPECT_TRUE(entriesOf(again).isEmpty());
    EXPECT_FALSE(refusing.Ended);
  }
}

}  // namespace
}  // namespace inkora
