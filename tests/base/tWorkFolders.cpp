/*
 * Tests for the work-folder helpers: the per-user temp base, `EnsurePrivateFolder`,
 * `PrepareWorkFolders`, `PrepareCacheFolder`, `DeleteFilesIn` and `DeleteTree`. Each test builds
 * entries inside a fresh `QTemporaryDir` held by the `WorkFolders` fixture. POSIX helpers make
 * files, folders with exact modes, and symbolic links, and results are read back with `lstat`, so
 * a link is judged as itself and not as its target. Table-driven tests loop under `SCOPED_TRACE`,
 * giving each case its own subfolder so leftovers from one case cannot affect the next. Several
 * tests also keep an `outside` folder and check afterwards that nothing reached through a link was
 * touched.
 */
#include "base/uWorkFolders.h"
#include "../support/markedLanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace inkora {
namespace {

// A uid other than ours, handed to `lchown` by `giveToNobody`; the change succeeds only with
// enough privilege, otherwise the cases that need it are skipped.
constexpr uid_t kNobody = 65534;

// Converts to the local 8-bit file-name encoding that the raw POSIX calls below expect.
QByteArray fsName(const QString& path) { return QFile::encodeName(path); }

void writeFile(const QString& path, const QByteArray& data = "x") {
  QFile f(path);
  // An `ASSERT` in a void helper returns only from the helper, not the test; the failure is still
  // recorded, and the path is printed with it.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(data);
}

void makeDir(const QString& path, mode_t mode = 0700) {
  ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
  // `mkpath` also returns true for an existing folder and its mode depends on the umask, so the
  // explicit `chmod` sets the exact mode either way.
  ASSERT_EQ(::chmod(fsName(path).constData(), mode), 0);
}

void makeLink(const QString& target, const QString& link) {
  // `symlink` does not check the target, which is how the dangling links below are made.
  ASSERT_EQ(::symlink(fsName(target).constData(), fsName(link).constData()), 0)
      << link.toStdString();
}

// lstat of a path: the entry itself, never what a link points to.
struct stat entryOf(const QString& path) {
  struct stat st {};
  // A failed `lstat` zeroes the mode, so `exists()` reads false for a missing path while a
  // dangling link still counts as present.
  if (::lstat(fsName(path).constData(), &st) != 0) st.st_mode = 0;
  return st;
}

bool exists(const QString& path) { return entryOf(path).st_mode != 0; }
bool isRealDir(const QString& path) { return S_ISDIR(entryOf(path).st_mode); }
// Masking with 07777 drops the file-type bits, so a real folder made with 0700 compares equal to
// `0700u`.
mode_t modeOf(const QString& path) { return entryOf(path).st_mode & 07777; }

QStringList entriesOf(const QString& dir) {
  // Hidden entries are listed too, and the result is sorted by name so it can be compared whole
  // against a `QStringList`.
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

// Gives `path` to the user "nobody"; false when this process may not (not root).
bool giveToNobody(const QString& path) {
  // `lchown` changes the link itself when `path` is a link, never its target.
  return ::lchown(fsName(path).constData(), kNobody, kNobody) == 0;
}

class WorkFolders : public ::testing::Test {
 protected:
  // If the temporary folder could not be made, every test stops here before touching any path.
  void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
  QString at(const QString& name) const { return tmp_.path() + QLatin1Char('/') + name; }
  QTemporaryDir tmp_;
};

TEST_F(WorkFolders, DefaultBaseIsPerUserUnderTheSystemTempFolder) {
  const TWorkFolders f;
  EXPECT_EQ(f.TempFolder, QDir::tempPath() + QStringLiteral("/inkora-%1/").arg(::geteuid()));
  EXPECT_EQ(f.WorkFolder, f.TempFolder + QStringLiteral("$tmp_Inkora4/"));
  EXPECT_EQ(f.CacheFolder, f.TempFolder + QStringLiteral("$tmp_CacheNote/"));
}

TEST_F(WorkFolders, PrivateBaseIsCreatedOrNarrowedToOwnerOnly) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> setup;
  };
  const Case cases[] = {
      {"missing", [](const QString&) {}},
      {"ours, readable by all", [](const QString& p) { makeDir(p, 0755); }},
      {"ours, writable by all", [](const QString& p) { makeDir(p, 0777); }},
      {"ours, without our own write right", [](const QString& p) { makeDir(p, 0500); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Spaces become underscores so each case gets its own folder name under the temp dir.
    const QString base = at(QString::fromLatin1(c.name).replace(' ', '_'));
    c.setup(base);
    // Each setup must converge on a real 0700 folder owned by us; in the 0500 case the call has to
    // widen our own rights, which the owner may always do.
    const TFolderCheck r = EnsurePrivateFolder(base);
    EXPECT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_TRUE(isRealDir(base));
    EXPECT_EQ(modeOf(base), 0700u);
    EXPECT_EQ(entryOf(base).st_uid, ::geteuid());
  }
}

TEST_F(WorkFolders, PrivateBaseRefusesWhatIsNotOursAndPrepareRaisesWorkAreaError) {
  // The reasons read in the user's language: each comes from the string table.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  // Whatever stands at the base's place is left exactly as it was.
  const QString victim = at("victim");
  makeDir(victim, 0755);

  struct Case {
    const char* name;
    std::function<bool(const QString&)> plant;  // false: cannot be set up here
    const char* reason;                         // the mark of the entry it is made of
  };
  const Case cases[] = {
      {"symbolic link to a folder",
       [&](const QString& p) {
         makeLink(victim, p);
         return true;
       },
       "<200>"},
      {"dangling symbolic link",
       [&](const QString& p) {
         makeLink(at("nowhere"), p);
         return true;
       },
       "<200>"},
      {"plain file",
       [](const QString& p) {
         writeFile(p);
         return true;
       },
       "<201>"},
      {"folder of another user",
       [](const QString& p) {
         makeDir(p, 0700);
         // Returns false when this process may not change the owner, and the loop then skips the
         // case.
         return giveToNobody(p);
       },
       "<202>"},
      {"folder of another user, open to all",
       [](const QString& p) {
         makeDir(p, 0777);
         return giveToNobody(p);
       },
       "<202>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Commas are replaced as well, because two case names differ only after a comma.
    const QString base = at(QString::fromLatin1(c.name).replace(' ', '_').replace(',', '_'));
    if (!c.plant(base)) {
      std::cerr << "skipped \"" << c.name << "\": only root can give a folder to uid " << kNobody
                << "\n";
      continue;
    }
    // The snapshot taken before the call: equal mode, owner and inode afterwards show the entry
    // was neither changed nor replaced.
    const struct stat before = entryOf(base);

    const TFolderCheck r = EnsurePrivateFolder(base);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.Error.contains(QLatin1String(c.reason))) << r.Error.toStdString();
    EXPECT_TRUE(r.Error.contains(base)) << r.Error.toStdString();

    // `PrepareWorkFolders` must refuse the same base and carry the exact reason
    // `EnsurePrivateFolder` gave as its `Detail`.
    try {
      PrepareWorkFolders(TWorkFolders(base));
      ADD_FAILURE() << "no error raised";
    } catch (const EWorkAreaError& e) {
      EXPECT_STREQ(e.what(), "Cannot Create Work Area!");
      EXPECT_EQ(e.Detail(), r.Error);
    }

    const struct stat after = entryOf(base);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // For a link case `QDir` looks into the target, so an empty list there also means nothing was
    // created through the link.
    EXPECT_TRUE(entriesOf(base).isEmpty());
  }
  EXPECT_EQ(modeOf(victim), 0755u);
  EXPECT_TRUE(entriesOf(victim).isEmpty()) << entriesOf(victim).join(' ').toStdString();
}

TEST_F(WorkFolders, ABaseThatCannotBeMadeSaysWhy) {
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  // The root path gives no folder name to make private, and the call answers with the string-table
  // entry <195>.
  EXPECT_EQ(EnsurePrivateFolder("/").Error, "<195>No private folder was named.");
  // The parent `missing` does not exist; the expected failure shows the base is not made by
  // creating its parents first.
  const QString orphan = at("missing/base");
  const TFolderCheck r = EnsurePrivateFolder(orphan);
  EXPECT_TRUE(r.Error.startsWith("<196>The folder " + orphan + " could not be created: ")) << r.Error.toStdString();
  EXPECT_FALSE(exists(orphan));
}

TEST_F(WorkFolders, PrepareLeavesBothFoldersEmptyAndNeverFollowsLinksOut) {
  const QString outside = at("outside");
  makeDir(outside);
  writeFile(outside + "/keep.txt");

  const TWorkFolders f(at("base"));
  // The first call creates both folders inside a base that does not exist yet.
  PrepareWorkFolders(f);  // first start: nothing there yet
  for (const QString& dir : {f.WorkFolder, f.CacheFolder}) {
    EXPECT_TRUE(isRealDir(dir)) << dir.toStdString();
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_TRUE(entriesOf(dir).isEmpty());
  }

  // What a presentation leaves behind: files, a subfolder, links out.
  writeFile(f.WorkFolder + "MainEvt.evt");
  writeFile(f.WorkFolder + ".hidden");
  makeDir(f.WorkFolder + "sub/deeper");
  writeFile(f.WorkFolder + "sub/deeper/picture.bmp");
  // Links out of the work folder, at the top and inside a subfolder; afterwards `outside` must
  // still hold `keep.txt`, so the links were removed and never followed.
  makeLink(outside, f.WorkFolder + "linkToFolder");
  makeLink(outside, f.WorkFolder + "sub/linkToFolder");
  makeLink(outside + "/keep.txt", f.WorkFolder + "linkToFile");
  writeFile(f.CacheFolder + "Note1.bmp");

  PrepareWorkFolders(f);
  EXPECT_TRUE(entriesOf(f.WorkFolder).isEmpty()) << entriesOf(f.WorkFolder).join(' ').toStdString();
  EXPECT_TRUE(entriesOf(f.CacheFolder).isEmpty());
  EXPECT_EQ(entriesOf(outside), QStringList{"keep.txt"});

  // The note cache rebuild empties only the cache folder.
  writeFile(f.WorkFolder + "IKP.dat");
  writeFile(f.CacheFolder + "Note2.bmp");
  // Only the cache folder is emptied: `IKP.dat` in the work folder survives.
  PrepareCacheFolder(f);
  EXPECT_EQ(entriesOf(f.WorkFolder), QStringList{"IKP.dat"});
  EXPECT_TRUE(entriesOf(f.CacheFolder).isEmpty());
}

TEST_F(WorkFolders, PrepareRaisesTheErrorOfTheFolderThatCannotBeMade) {
  const QString outside = at("outside");
  makeDir(outside);
  writeFile(outside + "/keep.txt");

  struct Case {
    const char* name;
    const char* blocked;  // folder name where something else stands
    bool asLink;          // a link to `outside` instead of a file
    const char* error;
  };
  const Case cases[] = {
      {"file where the work folder must be", "$tmp_Inkora4", false, "Cannot Create Work Area!"},
      {"link where the work folder must be", "$tmp_Inkora4", true, "Cannot Create Work Area!"},
      {"file where the cache folder must be", "$tmp_CacheNote", false, "Cannot Create Cache Area!"},
      {"link where the cache folder must be", "$tmp_CacheNote", true, "Cannot Create Cache Area!"},
  };
  // A fresh `base0` … `base3` for each case, so a blocker left by one case cannot meet the next.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWorkFolders f(at(QStringLiteral("base%1").arg(n++)));
    // The private base exists first so that the blocker stands exactly where the subfolder must
    // go.
    ASSERT_TRUE(EnsurePrivateFolder(f.TempFolder).Ok());
    const QString blocker = f.TempFolder + QLatin1String(c.blocked);
    if (c.asLink)
      makeLink(outside, blocker);
    else
      writeFile(blocker);

    try {
      PrepareWorkFolders(f);
      ADD_FAILURE() << "no error raised";
    } catch (const EWorkAreaError& e) {
      EXPECT_STREQ(e.what(), c.error);
      // The detail names the blocked folder, so the two error texts can be told apart.
      EXPECT_TRUE(e.Detail().contains(QLatin1String(c.blocked))) << e.Detail().toStdString();
    }
    // The blocker was not replaced by a real folder, and the link case did not write into
    // `outside`.
    EXPECT_FALSE(isRealDir(blocker));
    EXPECT_EQ(entriesOf(outside), QStringList{"keep.txt"});
  }
}

TEST_F(WorkFolders, DeleteFilesInKeepsSubfoldersAndDeletesLinksNotTheirTargets) {
  const QString outside = at("outside");
  makeDir(outside);
  writeFile(outside + "/keep.txt");
  const QString dir = at("imported");
  makeDir(dir);
  writeFile(dir + "/Page0.bmp");
  writeFile(dir + "/.hidden");
  makeDir(dir + "/sub");
  writeFile(dir + "/sub/inner.txt");
  makeLink(outside, dir + "/linkToFolder");
  makeLink(outside + "/keep.txt", dir + "/linkToFile");
  makeLink(at("nowhere"), dir + "/dangling");

  // After this call only `sub` remains: plain and hidden files and all three links, the dangling
  // one included, are removed, while the subfolder and its content stay.
  DeleteFilesIn(dir + "/");
  EXPECT_EQ(entriesOf(dir), QStringList{"sub"});
  EXPECT_EQ(entriesOf(dir + "/sub"), QStringList{"inner.txt"});
  EXPECT_EQ(entriesOf(outside), QStringList{"keep.txt"});

  // A folder reached through a link is not emptied.
  const QString viaLink = at("viaLink");
  makeLink(outside, viaLink);
  // Tried with and without a trailing slash: in neither form is the folder behind the link
  // emptied.
  DeleteFilesIn(viaLink);
  DeleteFilesIn(viaLink + "/");
  EXPECT_EQ(entriesOf(outside), QStringList{"keep.txt"});
}

TEST_F(WorkFolders, DeleteTreeRemovesEntriesWithoutFollowingLinks) {
  const QString outside = at("outside");
  makeDir(outside + "/inner");
  writeFile(outside + "/inner/keep.txt");

  const QString tree = at("tree");
  makeDir(tree + "/a/b");
  writeFile(tree + "/a/b/file");
  makeLink(outside, tree + "/a/linkToFolder");
  makeLink(outside + "/inner/keep.txt", tree + "/linkToFile");
  const QString file = at("file");
  writeFile(file);
  const QString link = at("link");
  makeLink(outside, link);

  struct Case {
    const char* name;
    QString path;
    bool result;
    QString gone;  // the entry that must be gone afterwards
  };
  // Missing and empty paths return false; the empty case has no entry to check afterwards, so its
  // `gone` is left empty.
  const Case cases[] = {
      {"folder with links inside, trailing slash", tree + "/", true, tree},
      {"file", file, true, file},
      {"link to a folder", link, true, link},
      {"missing", at("missing"), false, at("missing")},
      {"empty path", QString(), false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeleteTree(c.path), c.result);
    if (!c.gone.isEmpty()) {
      EXPECT_FALSE(exists(c.gone));
    }
  }
  // The link into `outside` was removed with the tree, but the folder it pointed to still holds
  // its file.
  EXPECT_EQ(entriesOf(outside + "/inner"), QStringList{"keep.txt"});
}

}  // namespace
}  // namespace inkora
