/*
 * Tests that a presentation written to a project archive and read back keeps its objects, samples,
 * note index, note size and state, and that saving an opened project again reproduces every member
 * except the save time. The ProjectTest fixture gives each test a 400 by 300 board whose work and
 * cache folders live in a temporary directory, and starts an empty presentation. Stroke draws with
 * the free pen through the board's mouse handlers, and Peek unpacks a written archive into one
 * reused folder. The failure tests cover unwritable members, stored names too long for the record,
 * and archives damaged one way at a time. Both the normal reader and the projected reader must
 * refuse these and leave the open presentation as it was.
 */
#include "engine/exchange/uNoteImages.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/uBoard.h"
#include "formats/uArchive.h"
#include "formats/uDrawStorage.h"
#include "formats/uProject.h"
#include "formats/uPtsStorage.h"
#include "model/uProjectInfo.h"
#include "fakes.h"
#include "../support/markedLanguage.h"
#include "../support/testFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// Rewrites the object stream in folder with its last object changed.
void EditLastObject(const QString& folder, const std::function<void(TDrawObj&)>& edit) {
  // The stream is read whole, only its last object is edited, and every object is written back in
  // the same order, so the result differs from the good project in that one object. A failed
  // ASSERT here ends only this helper; the calling test goes on and reports the failure.
  TDrawStorage in;
  ASSERT_TRUE(in.LoadFromFile(folder + "MainEvt.evt"));
  std::vector<TDrawObj> objs = in.Objects();
  edit(objs.back());
  TDrawStorage out;
  for (const TDrawObj& o : objs) out.Add(o);
  ASSERT_TRUE(out.SaveToFile(folder + "MainEvt.evt"));
}

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the work and cache folders, an output folder for archives and the peek folder; mkpath
    // also creates the parents under the temporary directory.
    for (const char* sub : {"base/$tmp_Inkora4", "base/$tmp_CacheNote", "out", "peek"})
      ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
    board.SetBoardSize({400, 300});
    // Both folders end in a slash because the tests join member names onto WorkFolder() by plain
    // string concatenation.
    Parts(board).Doc.SetFolders(dir.filePath("base/$tmp_Inkora4") + "/",
                           dir.filePath("base/$tmp_CacheNote") + "/");
    Parts(board).Notes.StartEmptyPresentation();
  }

  // Free pen of width 5: down at from, one move at the midpoint, up at to. For example, {40,40} to
  // {160,120} passes through (100,80), which the round-trip test later expects to be dark.
  void Stroke(QPoint from, QPoint to) {
    Parts(board).Tools.SetTool(tcFreePen);
    Parts(board).Tools.SetPenWidth(5);
    board.pbMouseDown(TMouseButton::Left, ssLeft, from.x(), from.y());
    board.pbMouseMove(ssLeft, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    board.pbMouseUp(TMouseButton::Left, 0, to.x(), to.y());
  }

  // The members of an archive, unpacked for a look.
  QString Peek(const QString& archive) {
    // Emptying the folder first keeps members of an earlier archive from showing up in this look.
    // EXPECT rather than ASSERT lets the path still be returned, so a failed unzip shows up as
    // failing size checks.
    QDir(dir.filePath("peek")).removeRecursively();
    QDir().mkpath(dir.filePath("peek"));
    EXPECT_TRUE(UnzipToFolder(archive, dir.filePath("peek")).Ok);
    return dir.filePath("peek") + "/";
  }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  TSettings& settings = rig.settings;
};

// A fresh presentation with one empty note, marked modified, is saved. The save clears Modified
// and writes members of fixed sizes, with the empty streams at zero bytes.
TEST_F(ProjectTest, OneEmptyPlainNoteWritesTheFixedMembers) {
  const QString file = dir.filePath("out/empty.ikp");
  Parts(board).Doc.SetModified(true);
  ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
  EXPECT_FALSE(board.Doc().ProjectState().Modified);
  const QString m = Peek(file);
  EXPECT_EQ(QFileInfo(m + "MainEvt.evt").size(), 1446);
  EXPECT_EQ(QFileInfo(m + "Pts.evt").size(), 0);
  EXPECT_EQ(QFileInfo(m + "IKP.dat").size(), 1360);
  for (const char* name : {"RecPts.evt", "RecDetail.evt", "RecHeader.evt"}) EXPECT_EQ(QFileInfo(m + name).size(), 0);
  const QByteArray index = test::ReadAll(m + "Notes.inx");
  // The index must hold exactly one line: d_, 17 digits, .bmp and CRLF. That member must exist in
  // the archive.
  EXPECT_TRUE(QRegularExpression("^d_\\d{17}\\.bmp\\r\\n$").match(QString::fromLatin1(index)).hasMatch()) << index.toStdString();
  EXPECT_TRUE(QFileInfo(m + board.Doc().NoteIndex()[0]).isFile());
  EXPECT_EQ(board.Doc().ProjectInfo().NoteCount(), 1);
}

// A save or an export that cannot write says so in the user's language.
TEST_F(ProjectTest, WriteFailuresComeFromTheStringTable) {
  // Under the marked language, each text taken from the string table starts with its entry number
  // in angle brackets. The prefix therefore shows which entry a message came from.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  // A folder under a member's name in the work folder makes that member unwritable, and the
  // message must name it.
  ASSERT_TRUE(QDir().mkpath(board.Doc().WorkFolder() + "RecPts.evt"));  // a folder where a member goes
  const TArchiveResult saved = Parts(board).Project.WriteProject(dir.filePath("out/blocked.ikp"));
  EXPECT_FALSE(saved.Ok);
  EXPECT_TRUE(saved.Message.startsWith("<103>Cannot write ")) << saved.Message.toStdString();
  EXPECT_TRUE(saved.Message.contains("RecPts.evt")) << saved.Message.toStdString();

  // A plain file at out/file makes the export's target folder out/file/pictures impossible to
  // create.
  ASSERT_TRUE(test::WriteAll(dir.filePath("out/file"), "x"));
  const TNoteExport exported =
      ExportNotePictures(board.Doc(), settings, {400, 300}, dir.filePath("out/file/pictures"), "x", ".png");
  EXPECT_FALSE(exported.Ok);
  EXPECT_TRUE(exported.Message.startsWith("<104>Cannot create the folder ")) << exported.Message.toStdString();
}

TEST_F(ProjectTest, APresentationRoundTripsThroughItsFile) {
  Stroke({40, 40}, {160, 120});
  // The object count taken before the second stroke is the index that stroke gets. Obj(deleted) is
  // therefore the stroke from (200,200) to (300,250), which is marked deleted with a target id
  // that must survive the file.
  const int deleted = board.Doc().ObjCount();
  Stroke({200, 200}, {300, 250});
  TDrawObj gone = *board.Doc().Obj(deleted);
  gone.Deleted = 1;
  gone.TargetId = 77;
  Parts(board).Doc.ReplaceObject(deleted, gone);
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  Stroke({50, 250}, {350, 260});
  const std::vector<TDrawObj> before = board.Doc().ObjList();
  const QStringList keys = board.Doc().NoteIndex();
  const size_t samples = board.Doc().PtList().size();
  const QString file = dir.filePath("out/lesson.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);

  // Starting another presentation before reading shows that the read replaces what is open rather
  // than leaning on what is still in memory.
  Parts(board).Notes.StartEmptyPresentation();  // a different presentation is open
  const TArchiveResult read = Parts(board).Project.ReadProject(file);
  ASSERT_TRUE(read.Ok) << read.Message.toStdString();
  EXPECT_EQ(board.Doc().NoteIndex(), keys);
  ASSERT_EQ(board.Doc().ObjList().size(), before.size());
  EXPECT_EQ(board.Doc().PtList().size(), samples);
  for (size_t i = 0; i < before.size(); ++i) {
    const TDrawObj& a = before[i];
    const TDrawObj& b = board.Doc().ObjList()[i];
    EXPECT_EQ(b.Kind, a.Kind);
    EXPECT_EQ(b.NoteNo, a.NoteNo);
    EXPECT_EQ(b.P1, a.P1);
    EXPECT_EQ(b.Bounds, a.Bounds);
    EXPECT_EQ(b.NoteKey, a.NoteKey);
    EXPECT_EQ(b.Deleted, a.Deleted);
    EXPECT_EQ(b.TargetId, a.TargetId);
    // Whatever the objects held, each one read back has PlainNote 0.
    EXPECT_EQ(b.PlainNote, 0);
  }
  EXPECT_EQ(board.Doc().CurNote(), 1);
  EXPECT_TRUE(board.Doc().ProjectState().HasFile);
  EXPECT_EQ(board.Doc().ProjectState().ProjectPath, file);
  EXPECT_FALSE(board.Doc().ProjectState().Modified);
  // Note 1 shows its live stroke, not the deleted one.
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(100, 80)));
  // (250,225) is the midpoint of the deleted stroke, so white there means deleted objects are not
  // drawn. (200,255) lies on note 2's stroke from (50,250) to (350,260), since at x 200 that line
  // is at y 255.
  EXPECT_EQ(board.BackBuffer().pixel(250, 225), qRgb(255, 255, 255));
  Parts(board).Notes.NextNote();
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(200, 255)));
}

TEST_F(ProjectTest, AnOpenedProjectSavesAgainByteForByte) {
  Stroke({40, 40}, {160, 120});
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  Stroke({50, 250}, {350, 260});
  const QString first = dir.filePath("out/first.ikp"), second = dir.filePath("out/second.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(first).Ok);
  ASSERT_TRUE(Parts(board).Project.ReadProject(first).Ok);
  ASSERT_TRUE(Parts(board).Project.WriteProject(second).Ok);

  QTemporaryDir a, b;
  ASSERT_TRUE(UnzipToFolder(first, a.path()).Ok);
  ASSERT_TRUE(UnzipToFolder(second, b.path()).Ok);
  const QStringList members = QDir(a.path()).entryList(QDir::Files);
  EXPECT_EQ(QDir(b.path()).entryList(QDir::Files), members);
  for (const QString& m : members) {
    QByteArray x = test::ReadAll(a.filePath(m)), y = test::ReadAll(b.filePath(m));
    // The member lists must match by name, and then each member byte for byte.
    if (m == "IKP.dat") {  // only the time of the last save differs
      // The eight bytes at the record's LastSaveTime offset are zeroed in both copies, so every
      // other byte of the record is still compared.
      x.replace(ProjectInfoRecord::LastSaveTime, 8, QByteArray(8, '\0'));
      y.replace(ProjectInfoRecord::LastSaveTime, 8, QByteArray(8, '\0'));
    }
    EXPECT_TRUE(x == y) << m.toStdString();
  }
}

// A stroke from (600,450) to (700,450) on an 800 by 600 board. Opened on the 400 by 300 board, the
// back buffer must take the file's size. (325,225) is where the stroke's midpoint (650,450) would
// land if the note were halved, so it must stay light.
TEST_F(ProjectTest, AProjectFromALargerScreenKeepsItsNoteSize) {
  test::TBoardRig bigRig;
  TBoard& big = bigRig.board;
  big.SetBoardSize({800, 600});
  Parts(big).Canvas.SetFormSize({800, 600});
  ASSERT_TRUE(QDir(dir.path()).mkpath("big/$tmp_Inkora4"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("big/$tmp_CacheNote"));
  Parts(big).Doc.SetFolders(dir.filePath("big/$tmp_Inkora4") + "/",
                       dir.filePath("big/$tmp_CacheNote") + "/");
  Parts(big).Notes.StartEmptyPresentation();
  Parts(big).Tools.SetPenWidth(6);
  big.pbMouseDown(TMouseButton::Left, ssLeft, 600, 450);
  big.pbMouseMove(ssLeft, 650, 450);
  big.pbMouseUp(TMouseButton::Left, 0, 700, 450);
  const QString file = dir.filePath("out/big.ikp");
  ASSERT_TRUE(Parts(big).Project.WriteProject(file).Ok);

  ASSERT_TRUE(Parts(board).Project.ReadProject(file).Ok);  // this board is 400 x 300
  EXPECT_EQ(board.BackBuffer().size(), QSize(800, 600));
  EXPECT_TRUE(test::IsDark(board.BackBuffer().pixel(650, 450)));
  EXPECT_FALSE(test::IsDark(board.BackBuffer().pixel(325, 225)));  // not shrunk to this board
}

// A logo named in the settings but absent on disk does not stop the save. No logo member is
// written, and the record keeps only the file name.
TEST_F(ProjectTest, AConfiguredLogoThatIsMissingKeepsItsNameOnly) {
  settings.LogoFile = dir.filePath("gone/logo.png");
  const QString file = dir.filePath("out/logo.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
  const QString m = Peek(file);
  EXPECT_FALSE(QFileInfo::exists(m + "logo.png"));
  EXPECT_EQ(board.Doc().ProjectInfo().LogoFile(), "logo.png");
}

// Each row must come back at most 255 bytes of UTF-8, ending in its suffix and starting like the
// original. Rows that already fit come back unchanged, and cut rows keep more than 250 bytes.
TEST(ShortNames, APictureCopyGetsANameThatFitsTheRecord) {
  const QString cjk = QString(100, QChar(0x6587));  // 300 bytes of UTF-8
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70);  // surrogate pairs, 280 bytes
  const struct {
    QString Name;
    QString Suffix;
  } rows[] = {{"logo.png", ".png"}, {cjk + ".png", ".png"}, {emoji + ".emf", ".emf"}, {cjk, ""}};
  for (const auto& r : rows) {
    const QString fit = FittingFileName(r.Name);
    EXPECT_LE(fit.toUtf8().size(), 255) << r.Name.size();
    if (r.Name.toUtf8().size() > 255) {
      EXPECT_GT(fit.toUtf8().size(), 250) << "cut no more than needed";
    }
    EXPECT_TRUE(fit.endsWith(r.Suffix));
    // The stem of the result, with the suffix removed, must begin the original name, so any cut
    // comes off the stem's end. For the row with no suffix, this is the whole result.
    EXPECT_TRUE(r.Name.startsWith(fit.left(fit.size() - r.Suffix.size())));
    // Cutting between the two halves of a surrogate pair leaves a lone half, which does not
    // convert to UTF-8 and back as the same string.
    EXPECT_TRUE(QString::fromUtf8(fit.toUtf8()) == fit) << "cut inside a character";
    if (r.Name.toUtf8().size() <= 255) {
      EXPECT_EQ(fit, r.Name);
    }
  }
}

// The first save succeeds so that a last save exists. Then an image object with a 304-byte stored
// name is added, and the second save must fail, name that file, create no archive and leave the
// work folder's stream from the last save.
TEST_F(ProjectTest, NamesTooLongForTheRecordAreNeverCutSilently) {
  const QString longName = QString(100, QChar(0x6587)) + ".png";
  const QString file = dir.filePath("out/logo.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(file).Ok);
  // A stored name the program did not choose cannot be made to fit: the
  // save is refused before anything is written.
  TDrawObj image;
  image.Kind = okImage;
  image.NoteNo = 1;
  image.BoardWidth = 400;
  image.BoardHeight = 300;
  image.FileName = longName;
  Parts(board).Doc.AppendObject(image);
  const QString refused = dir.filePath("out/refused.ikp");
  const TArchiveResult r = Parts(board).Project.WriteProject(refused);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Message.contains(longName)) << r.Message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(refused));
  // The members of the last save are as they were.
  EXPECT_EQ(QFileInfo(board.Doc().WorkFolder() + "MainEvt.evt").size(), 723 * 2);
}

// Each case copies the good project's members into its own folder, breaks one thing and zips the
// folder again. Cases without says have the empty string, which every message contains, so they
// only require a non-empty message.
TEST_F(ProjectTest, DamagedProjectsAreRefusedAndThePresentationStays) {
  Stroke({40, 40}, {160, 120});
  const QString good = dir.filePath("out/good.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(good).Ok);
  const QString m = Peek(good);

  // Variants of the good project, each broken one way.
  struct Case {
    const char* name;
    std::function<void(const QString& folder)> breakIt;
    const char* says = "";  // part of the message
  };
  const Case cases[] = {
      {"no note index", [](const QString& f) { QFile::remove(f + "Notes.inx"); }},
      {"no object stream", [](const QString& f) { QFile::remove(f + "MainEvt.evt"); }, "MainEvt.evt"},
      {"no point stream", [](const QString& f) { QFile::remove(f + "Pts.evt"); }, "Pts.evt"},
      {"a sample of no object",
       [](const QString& f) {
         QByteArray pts = test::ReadAll(f + "Pts.evt");
         // The last sample record is decoded, pointed at object 999, which no object has, and
         // encoded back in place at the same offset.
         TPoints p = DecodePointRecord(QByteArrayView(pts).last(kPointRecordSize));
         p.ObjId = 999;
         pts.replace(pts.size() - kPointRecordSize, kPointRecordSize, EncodePointRecord(p));
         test::WriteAll(f + "Pts.evt", pts);
       },
       "names object 999"},
      {"no information record", [](const QString& f) { QFile::remove(f + "IKP.dat"); }},
      {"note number 999", [](const QString& f) { EditLastObject(f, [](TDrawObj& o) { o.NoteNo = 999; }); }},
      {"board width 0", [](const QString& f) { EditLastObject(f, [](TDrawObj& o) { o.BoardWidth = 0; }); }},
      {"note picture missing",
       [](const QString& f) {
         for (const QString& name : QDir(f).entryList({"d_*.bmp"}, QDir::Files)) QFile::remove(f + name);
       }},
  };

  // A second note is added after the good save, so the board differs from the file. The object
  // count, the index and note 2's work file are what each refused read must leave untouched.
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  const int objects = board.Doc().ObjCount();
  const QStringList keys = board.Doc().NoteIndex();
  const QString workFile = board.Doc().WorkFolder() + keys[1];
  for (const Case& c : cases) {
    const QString folder = dir.filePath(QString("case_") + c.name) + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : QDir(m).entryList(QDir::Files)) QFile::copy(m + name, folder + name);
    c.breakIt(folder);
    const QString broken = dir.filePath(QString("out/") + c.name + ".ikp");
    ASSERT_TRUE(ZipFolder(folder, broken).Ok);

    const TArchiveResult read = Parts(board).Project.ReadProject(broken);
    EXPECT_FALSE(read.Ok) << c.name;
    EXPECT_FALSE(read.Message.isEmpty()) << c.name;
    EXPECT_TRUE(read.Message.contains(c.says)) << c.name << ": " << read.Message.toStdString();
    // Read only to be drawn (the command line's export), it is refused alike.
    const QString work = dir.filePath(QString("projected_") + c.name) + "/work/";
    ASSERT_TRUE(QDir().mkpath(work));
    TProjectedPresentation projected;
    const TArchiveResult drawn = ReadProjectProjected(broken, work, projected);
    EXPECT_FALSE(drawn.Ok) << c.name;
    EXPECT_TRUE(drawn.Message.contains(c.says)) << c.name << ": " << drawn.Message.toStdString();
    EXPECT_EQ(board.Doc().ObjCount(), objects) << c.name;
    EXPECT_EQ(board.Doc().NoteIndex(), keys) << c.name;
    EXPECT_TRUE(QFileInfo(workFile).isFile()) << c.name;
    // A refused read must not leave a folder named $tmp_Opening next to the work folders.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("base/$tmp_Opening"))) << c.name;
  }
  // A file that is no archive at all.
  ASSERT_TRUE(test::WriteAll(dir.filePath("out/text.ikp"), "not a zip"));
  // Bytes that are no archive at all are also refused, and the objects stay.
  EXPECT_FALSE(Parts(board).Project.ReadProject(dir.filePath("out/text.ikp")).Ok);
  EXPECT_EQ(board.Doc().ObjCount(), objects);
}

}  // namespace
}  // namespace inkora
