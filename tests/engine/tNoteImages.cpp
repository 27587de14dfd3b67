/*
 * Tests for writing note pictures. They cover the PNG writer's round trip through QImageReader
 * with both deflaters, SaveNoteImage picking the format from the file extension, numbered file
 * names, and refusals worded from the string table. They also check exports of every note with the
 * logo and with a background that cannot be read. Each board test builds a TBoardRig, draws or
 * loads notes, then exports. Some also write a project and read it back projected, so the same
 * export can run from the board and from the file.
 */
#include "base/uLang.h"
#include "engine/editing/uImagePlacing.h"
#include "engine/exchange/uNoteImages.h"
#include "engine/exchange/uNotePdf.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/uBoard.h"
#include "formats/uPngWriter.h"
#include "fakes.h"
#include "strokedNotes.h"
#include "../support/testFiles.h"
#include "../support/markedLanguage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// Every pixel gets an opaque random colour from a generator seeded with seed, so one seed always
// gives the same picture. Alpha is 0xFF, so premultiplying changes no colour. Random pixels
// compress badly, which makes the PNG large.
QImage noise(QSize size, quint32 seed) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  QRandomGenerator rng(seed);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
  return img;
}

// Each picture is written with each deflater and read back by Qt's own PNG reader: three pictures
// times two deflaters make six round trips.
TEST(PngWriter, WritesEveryColourExactly) {
  // A 1x1, a board-like picture and noise that fills several data chunks.
  QImage board(640, 360, QImage::Format_RGB32);
  board.fill(Qt::white);
  // A red line at y = 180 from x = 100 to 499 on white, so most rows repeat and one row differs.
  for (int x = 100; x < 500; ++x) board.setPixel(x, 180, qRgb(200, 10, 30));
  QImage single(1, 1, QImage::Format_RGB32);
  single.fill(qRgb(1, 2, 3));
  for (const QImage& picture : {single, board, noise({1200, 700}, 7)})
  for (const TPngDeflater deflater : {TPngDeflater::Standard, TPngDeflater::Fast}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WritePng(picture, out, nullptr, deflater));
    // The reader reads the bytes just written into out's buffer.
    QBuffer in(&out.buffer());
    QImageReader reader(&in, "png");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    // Both sides are converted to RGB32 so that only the colours are compared, not the format the
    // reader chose.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32))
        << picture.width() << "x" << picture.height();
  }
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QString error;
  // An empty image is refused, and the reason is filled in.
  EXPECT_FALSE(WritePng(QImage(), out, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(NoteImages, FormatFollowsTheExtensionAndNamesAreNumbered) {
  QTemporaryDir dir;
  const QImage note = noise({64, 48}, 3);
  // The extension's case does not matter: "b.JPG" must still come out as a JPEG.
  for (const char* name : {"a.png", "b.JPG", "c.bmp"}) {
    QString error;
    ASSERT_TRUE(SaveNoteImage(note, dir.filePath(name), &error)) << name << error.toStdString();
    QImageReader reader(dir.filePath(name));
    // The format is taken from the bytes, so the check proves what was written, not what the
    // suffix claims.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.size(), QSize(64, 48)) << name;
    // name + 2 skips "a." to leave the extension; "jpg" is compared as Qt's format name "jpeg".
    EXPECT_EQ(reader.format(), QByteArray(name + 2).toLower() == "jpg" ? QByteArray("jpeg") : QByteArray(name + 2).toLower());
  }
  QString error;
  EXPECT_FALSE(SaveNoteImage(note, dir.filePath("d.gif"), &error));
  EXPECT_TRUE(error.contains("BMP, JPG or PNG"));
  // A folder that does not exist is not made, and the save fails with a reason.
  EXPECT_FALSE(SaveNoteImage(note, dir.filePath("missing/e.png"), &error));
  EXPECT_FALSE(error.isEmpty());

  // Numbers are padded to three digits; 1234 is wider and is kept whole.
  EXPECT_EQ(NumberedNoteName("lesson", 2, ".png"), "lesson002.png");
  EXPECT_EQ(NumberedNoteName("x", 1234, ".jpg"), "x1234.jpg");
}

// Why a note picture is not written reads in the user's language.
TEST(NoteImages, RefusalsComeFromTheStringTable) {
  // With the marked language every string carries its table number in angle brackets, so the test
  // can see which entry each part of a message came from.
  test::TMarkedLanguage marked("Inkora");
  ASSERT_TRUE(marked.Ok);
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(SaveNoteImage(noise({8, 8}, 1), dir.filePath("a.gif"), &error));
  // The message starts with one table string and ends with the reason for the format.
  EXPECT_TRUE(error.startsWith("<3>") && error.endsWith("<189>the format must be BMP, JPG or PNG")) << error.toStdString();
  EXPECT_FALSE(SaveNoteImage(QImage(), dir.filePath("b.png"), &error));
  EXPECT_TRUE(error.startsWith("<3>") && error.endsWith("<190>there is no picture")) << error.toStdString();
  // Neither refusal leaves a file behind.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_FALSE(WritePng(QImage(), out, &error));
  // WritePng gives only the reason, without the leading string SaveNoteImage puts before it.
  EXPECT_EQ(error, "<190>there is no picture");
}

TEST(NoteImages, ExportComposesEveryNoteWithItsObjectsAndTheLogo) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
  test::TBoardRig rig;
  TBoard& board = rig.board;
  // A 400x300 board with a horizontal stroke of width 5 from (50,150) to (350,150) on note 1, then
  // a plain note 2.
  board.SetBoardSize({400, 300});
  Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
  Parts(board).Notes.StartEmptyPresentation();
  Parts(board).Tools.SetPenWidth(5);
  board.pbMouseDown(TMouseButton::Left, ssLeft, 50, 150);
  board.pbMouseMove(ssLeft, 200, 150);
  board.pbMouseUp(TMouseButton::Left, 0, 350, 150);
  ASSERT_TRUE(Parts(board).Notes.NewNote(pkPlainNote));
  // Note 2's background cannot be read: it is exported as a white page of
  // the size of the board it was made on (its objects keep their place), not
  // the fallback size.
  ASSERT_TRUE(QFile::remove(board.Doc().WorkFolder() + board.Doc().NoteIndex()[1]));
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
  rig.settings.LogoFile = dir.filePath("logo.png");
  rig.settings.LogoPos = 1;  // top left, 10 pixels in
  // Fully opaque, so the logo's pixels stay exactly red. The 20x10 logo 10 pixels in covers x 10
  // to 29 and y 10 to 19, which holds (15,15).
  rig.settings.LogoTrans = 255;

  const QString out = dir.filePath("out/notes");  // made by the export
  const TNoteExport done =
      ExportNotePictures(board.Doc(), rig.settings, {320, 200}, out, "lesson", ".png");
  ASSERT_TRUE(done.Ok) << done.Message.toStdString();
  EXPECT_EQ(done.Files, (QStringList{out + "/lesson001.png", out + "/lesson002.png"}));
  EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"lesson001.png", "lesson002.png"}));
  const QImage one(out + "/lesson001.png"), two(out + "/lesson002.png");
  ASSERT_EQ(one.size(), QSize(400, 300));
  EXPECT_TRUE(test::IsDark(one.pixel(200, 150)));  // the stroke
  // Below the stroke the page stays white.
  EXPECT_EQ(one.pixel(200, 250), qRgb(255, 255, 255));
  EXPECT_EQ(one.pixel(15, 15), qRgb(255, 0, 0));  // the logo
  ASSERT_EQ(two.size(), QSize(400, 300));
  EXPECT_EQ(two.pixel(200, 150), qRgb(255, 255, 255));  // note 1's stroke is not on it
  EXPECT_EQ(two.pixel(15, 15), qRgb(255, 0, 0));
  // ... and said so, naming the note and its picture.
  ASSERT_EQ(done.Warnings.size(), 1);
  EXPECT_TRUE(done.Warnings[0].contains(board.Doc().NoteIndex()[1])) << done.Warnings[0].toStdString();
  // Only the first four characters are compared: the reason text for note 2 is not fixed, so the
  // start of the formatted string is enough.
  EXPECT_TRUE(done.Warnings[0].startsWith(Str(kInkoraNoteReason).arg(2).arg(QString()).left(4)));

  // A format no writer takes: the export fails and names the note.
  const TNoteExport refused =
      ExportNotePictures(board.Doc(), rig.settings, {320, 200}, dir.filePath("gif"), "x", ".gif");
  EXPECT_FALSE(refused.Ok);
  EXPECT_TRUE(refused.Message.startsWith("Note ")) << refused.Message.toStdString();
  EXPECT_TRUE(refused.Message.contains("BMP, JPG or PNG")) << refused.Message.toStdString();
  EXPECT_TRUE(refused.Files.isEmpty());
}

// A stroke of kind on note `note` through points, its samples as a pen
// leaves them (widths growing along it).
void AddStroke(TDocument& doc, int note, uint8_t kind, std::vector<QPoint> points, bool pressure = false,
               bool transparent = false, float angle = 0, int width = 5, TColor color = 0x2040C0) {
  // The board size is recorded as 320x240 to match the exports below.
  TDrawObj o;
  o.Kind = kind;
  o.DrawClass = dcStroke;
  o.NoteNo = note;
  o.BoardWidth = 320;
  o.BoardHeight = 240;
  o.Width = width;
  o.Color = color;
  o.Pressure = pressure;
  o.Transparent = transparent;
  o.Angle = angle;
  QRect box;
  // The bounds are the union of 1x1 boxes around the points: {30,30} to {120,80} gives x 30, y 30,
  // width 91, height 51.
  for (QPoint p : points) box |= QRect(p, QSize(1, 1));
  o.Bounds = {float(box.x()), float(box.y()), float(box.width()), float(box.height())};
  const int32_t id = doc.AppendObject(o);
  for (size_t i = 0; i < points.size(); ++i) {
    TPoints p;
    // The first sample is pkFirst, the last pkLast, and all between are pkMiddle; two points give
    // just first and last.
    p.PtKind = i == 0 ? pkFirst : i + 1 == points.size() ? pkLast : pkMiddle;
    p.Pt = p.OrgPt = p.SparePt = points[i];
    // Widths grow along the stroke: PressWidth runs 2.0, 3.5, 5.0 and BrushWidth runs 1, 2, 3.
    p.PressWidth = 2.0 + double(i) * 1.5;
    p.BrushWidth = 1.0f + float(i);
    doc.AppendSample(id, p);
  }
}

// An image object whose picture cannot be read (a project brought with a
// damaged or hostile picture) is left out and said: on the board when its
// note is shown, and among the warnings of every export.
TEST(NoteImages, AnImageObjectThatCannotBeReadIsSaidOnTheBoardAndInEveryExport) {
  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::MakeStrokedNotes(board, dir.filePath("board"), 2);
  const QString clip = dir.filePath("clip.png");
  ASSERT_TRUE(test::WriteAll(clip, test::EncodedPicture(Qt::green, {40, 20}, "PNG")));
  TEditContext e = Parts(board).Edit;
  ASSERT_GE(PlaceImage(e, {10, 10}, clip), 0);
  // The copy in the work folder is overwritten with text. The project then carries an unreadable
  // picture, while the original clip stays readable.
  ASSERT_TRUE(test::WriteAll(board.Doc().WorkFolder() + "clip.png", "not a picture"));
  const QString project = dir.filePath("lesson.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);

  // Earlier errors are cleared so that only those raised by reading and showing the project are
  // counted.
  rig.host.Errors.clear();
  ASSERT_TRUE(Parts(board).Project.ReadProject(project).Ok);
  EXPECT_EQ(board.Doc().CurNote(), 1);
  Parts(board).Notes.NextNote();  // the picture is on note 2
  ASSERT_EQ(rig.host.Errors.size(), 1u);
  EXPECT_TRUE(rig.host.Errors[0].contains(Str(kInkoraCannotReadPicture).arg("clip.png"))) << rig.host.Errors[0].toStdString();
  Parts(board).Notes.PrevNote();
  // Leaving note 2 and coming back raises no second error.
  Parts(board).Notes.NextNote();
  EXPECT_EQ(rig.host.Errors.size(), 1u);  // said once

  // Each export must still succeed and carry exactly one warning. The warning must start with the
  // note reason for note 2 wrapped around the cannot-read message.
  const auto saysIt = [](const TNoteExport& done) {
    ASSERT_TRUE(done.Ok) << done.Message.toStdString();
    ASSERT_EQ(done.Warnings.size(), 1);
    EXPECT_TRUE(
        done.Warnings[0].startsWith(Str(kInkoraNoteReason).arg(2).arg(Str(kInkoraCannotReadPicture).arg("clip.png"))))
        << done.Warnings[0].toStdString();
  };
  // The board export, the PDF of notes 1 to 2, and the export from the projected project file must
  // all say the same.
  saysIt(ExportNotePictures(board.Doc(), rig.settings, {320, 240}, dir.filePath("a"), "n", ".png"));
  saysIt(WriteNotesPdf(board.Doc(), rig.settings, {320, 240}, dir.filePath("n.pdf"), 1, 2));
  const QString work = dir.filePath("projected/work/");
  ASSERT_TRUE(QDir().mkpath(work));
  TProjectedPresentation projected;
  ASSERT_TRUE(ReadProjectProjected(project, work, projected).Ok);
  saysIt(ExportNotePictures(projected, work, rig.settings, {320, 240}, dir.filePath("b"), "n", ".png"));
}

TEST(NoteImages, ExportFromAProjectFileDrawsWhatTheBoardDraws) {
  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::MakeStrokedNotes(board, dir.filePath("board"), 3);
  TDocument& doc = Parts(board).Doc;
  // Every kind of stroke, a turned one, one deleted, and objects of note 1
  // written after those of note 3 (the samples of the notes interleave).
  AddStroke(doc, 2, okBrushPen, {{30, 30}, {60, 50}, {90, 40}, {120, 80}}, true);
  AddStroke(doc, 2, okBrushPen, {{30, 150}, {80, 160}, {140, 200}});
  AddStroke(doc, 3, okFreePen, {{200, 30}, {240, 60}, {260, 140}}, false, true, 0, 14);
  AddStroke(doc, 3, okFreePen, {{40, 190}, {120, 200}, {200, 170}}, false, false, 35);
  AddStroke(doc, 1, okFreePen, {{100, 100}, {101, 100}}, false, false, 0, 9, 0xFF0000);
  AddStroke(doc, 1, okFreePen, {{10, 10}, {300, 230}}, false, false, 0, 20, 0x00FF00);
  // The last object, the green 20-wide line across note 1, is deleted.
  doc.MarkDeleted(std::vector<int32_t>{doc.ObjCount() - 1});
  const QString project = dir.filePath("lesson.ikp");
  ASSERT_TRUE(Parts(board).Project.WriteProject(project).Ok);

  // Both exports use the same size, so their pictures can be compared pixel for pixel.
  const TNoteExport fromBoard = ExportNotePictures(doc, rig.settings, {320, 240}, dir.filePath("a"), "n", ".png");
  ASSERT_TRUE(fromBoard.Ok) << fromBoard.Message.toStdString();
  const QString work = dir.filePath("projected/work/");
  ASSERT_TRUE(QDir().mkpath(work));
  TProjectedPresentation projected;
  const TArchiveResult read = ReadProjectProjected(project, work, projected);
  ASSERT_TRUE(read.Ok) << read.Message.toStdString();
  const TNoteExport fromFile =
      ExportNotePictures(projected, work, rig.settings, {320, 240}, dir.filePath("b"), "n", ".png");
  ASSERT_TRUE(fromFile.Ok) << fromFile.Message.toStdString();
  ASSERT_EQ(fromFile.Files.size(), 3);
  for (int n = 0; n < 3; ++n) {
    const QImage a(fromBoard.Files[n]), b(fromFile.Files[n]);
    ASSERT_FALSE(a.isNull());
    // Equal images show that the projected read draws strokes, turned and transparent ones, and
    // interleaved samples just as the board does.
    EXPECT_TRUE(a == b) << "note " << n + 1;
  }
  // (100,100) is covered by the red two-point dot of width 9.
  EXPECT_NE(QImage(fromFile.Files[0]).pixel(100, 100), qRgb(255, 255, 255));  // the dot
  // The deleted line runs from (10,10) to (300,230) and passes y = 120 at x = 155, so (155,117)
  // would lie inside its width of 20.
  EXPECT_EQ(QImage(fromFile.Files[0]).pixel(155, 117), qRgb(255, 255, 255));  // the deleted line

  // A picture that cannot be written stops the export, naming its note.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("c/n002.png")));  // a folder in the way
  const TNoteExport blocked =
      ExportNotePictures(projected, work, rig.settings, {320, 240}, dir.filePath("c"), "n", ".png");
  EXPECT_FALSE(blocked.Ok);
  // Seven characters of the note reason formatted for note 2 must start the message.
  EXPECT_TRUE(blocked.Message.startsWith(Str(kInkoraNoteReason).arg(2).arg(QString()).left(7)))
      << blocked.Message.toStdString();
}

}  // namespace
}  // namespace inkora
