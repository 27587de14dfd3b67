// Notes printed for real: the board's print command and the system printer
// against a print server of the test's own, whose queue writes the job into
// a file. The pages are read back with pdfinfo and pdftoppm.
#include "engine/exchange/uNotePrinting.h"
#include "engine/notes/uNoteCollection.h"
#include "base/uLang.h"
#include "platform/print/uSystemPrinter.h"
#include "../engine/fakes.h"
#include "../support/privateCupsd.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace inkora {
namespace {

constexpr int kJobTimeoutMs = 60000;

// The colours of the three notes, and the dark bands along their top and
// bottom edges that show whether a note was cut there.
const QRgb kColors[] = {qRgb(220, 0, 0), qRgb(0, 170, 0), qRgb(0, 0, 220)};
constexpr int kBand = 30;

// An A4 printer that takes PDF.
constexpr const char* kPdfPrinterPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESTPDF.PPD"
*Manufacturer: "Test"
*Product: "(Test PDF)"
*ModelName: "Test PDF"
*ShortNickName: "Test PDF"
*NickName: "Test PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

class PrintedNotes : public ::testing::Test {
 protected:
  // The print server's filters run as its unprivileged user: its folder lies
  // in one that user may pass through (the tests' own temporary folder is
  // the owner's alone).
  static void SetUpTestSuite() {
    passable_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/inkora-print-XXXXXX"));
    QFile::setPermissions(passable_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ExeGroup | QFile::ExeOther);
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(passable_->path()));
    cupsd_ = std::make_unique<test::TPrivateCupsd>();
    qputenv("TMPDIR", tmp);
  }
  static void TearDownTestSuite() {
    cupsd_.reset();
    passable_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(cupsd_->error().isEmpty()) << cupsd_->error().toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
    board.SetBoardSize({400, 300});  // 4:3
    Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
    Parts(board).Printing.SetPrinter(&printer);
    notes.StartEmptyPresentation();
    for (int n = 1; n <= 3; ++n) {
      if (n > 1) ASSERT_TRUE(notes.NewNote(pkPlainNote));
      QImage picture(400, 300, QImage::Format_RGB32);
      picture.fill(kColors[n - 1]);
      {
        QImage dark(400, kBand, QImage::Format_RGB32);
        dark.fill(Qt::black);
        QPainter g(&picture);
        g.drawImage(0, 0, dark);
        g.drawImage(0, 300 - kBand, dark);
      }
      const QString file = dir.filePath(QString("bg%1.png").arg(n));
      ASSERT_TRUE(picture.save(file));
      notes.SetNoteBackground(file);
    }
  }

  // A queue that writes each job into file as the PDF an A4 PDF printer
  // receives (the job goes through the print server's own PDF filter).
  void AddFileQueue(const QString& name, const QString& file) {
    const QString ppd = dir.filePath("pdf.ppd");
    QFile f(ppd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kPdfPrinterPpd);
    f.close();
    const test::TRun r = test::run(test::kLpadmin, {"-p", name, "-E", "-v", "file://" + file, "-P", ppd});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  }

  // The number of pages of a complete PDF; 0 while it is not (yet) one.
  static int PdfPages(const QString& file) {
    if (!QFileInfo::exists(file)) return 0;
    const test::TRun r = test::run("pdfinfo", {file});
    const QRegularExpressionMatch m = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(r.output);
    return r.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
  }

  static inline std::unique_ptr<QTemporaryDir> passable_;
  static inline std::unique_ptr<test::TPrivateCupsd> cupsd_;
  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::TRecordingHost& host = rig.host;
  TNoteCollection& notes = Parts(board).Notes;
  TSystemPrinter printer;
};

TEST_F(PrintedNotes, WithoutPrintersTheTeacherIsToldAndNothingIsSent) {
  // Each test has a server of its own, with no queue until the test adds one.
  ASSERT_TRUE(test::run("lpstat", {"-e"}).output.trimmed().isEmpty());
  EXPECT_TRUE(printer.Printers().isEmpty());
  Parts(board).Printing.PrintNotes();
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions.front(), Str(kInkoraNoPrinter));
  EXPECT_TRUE(host.PrintDialogs.empty());
}

TEST_F(PrintedNotes, ThreeNotesGiveThreeLandscapePagesInOrderEachNoteWhole) {
  const QString out = dir.filePath("out.pdf");
  AddFileQueue("Classroom", out);
  AddFileQueue("Staffroom", "/dev/null");
  ASSERT_EQ(test::run(test::kLpadmin, {"-d", "Staffroom"}).exitCode, 0);

  // The dialog offers the printers in the server's order, the default selected.
  TPrintChoice all;
  all.Range = TPrintRange::All;
  all.PrinterIndex = 0;
  host.PrintChoices.push_back(all);
  Parts(board).Printing.PrintNotes();
  ASSERT_EQ(host.PrintDialogs.size(), 1u);
  EXPECT_EQ(host.PrintDialogs.front().Printers, QStringList({"Classroom", "Staffroom"}));
  EXPECT_EQ(host.PrintDialogs.front().PrinterIndex, 1);
  ASSERT_TRUE(host.Questions.empty()) << host.Questions.front().toStdString();

  ASSERT_TRUE(QTest::qWaitFor([&] { return PdfPages(out) == 3; }, kJobTimeoutMs)) << cupsd_->log().toStdString();
  // Three landscape pages. The queue's paper is portrait A4, so the print
  // server lays each page across the sheet, as a printer does.
  const QString info = test::run("pdfinfo", {"-f", "1", "-l", "3", out}).output;
  const QRegularExpression sizeLine("Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+) pts");
  const QRegularExpression rotLine("Page\\s+(\\d+) rot:\\s+(\\d+)");
  std::vector<bool> acrossSheet;
  for (auto it = sizeLine.globalMatch(info); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    acrossSheet.push_back(m.captured(2).toDouble() < m.captured(3).toDouble());
  }
  for (auto it = rotLine.globalMatch(info); it.hasNext();) {
    const int rot = it.next().captured(2).toInt();
    if (rot % 180 != 0) acrossSheet.back() = !acrossSheet.back();
  }
  ASSERT_EQ(acrossSheet.size(), 3u) << info.toStdString();

  // Each page shows its note whole (4:3 with both dark edges), centred, in order.
  ASSERT_EQ(test::run("pdftoppm", {"-r", "40", "-png", out, dir.filePath("page")}).exitCode, 0);
  for (int n = 1; n <= 3; ++n) {
    QImage page(dir.filePath(QString("page-%1.png").arg(n)));
    ASSERT_FALSE(page.isNull()) << n;
    // Seen as the teacher holds the sheet: the note's top up.
    if (acrossSheet[size_t(n - 1)]) page = page.transformed(QTransform().rotate(-90));
    EXPECT_GT(page.width(), page.height()) << "page " << n << " is not landscape";
    const QRect note = test::InkBox(page);
    ASSERT_FALSE(note.isEmpty()) << n;
    EXPECT_NEAR(double(note.width()) / note.height(), 4.0 / 3.0, 0.03) << n;
    EXPECT_LT(note.height(), page.height()) << n;
    EXPECT_NEAR(note.center().x(), page.width() / 2.0, 8) << n;
    EXPECT_NEAR(note.center().y(), page.height() / 2.0, 8) << n;
    const int x = note.center().x();
    EXPECT_TRUE(test::IsDark(page.pixel(x, note.top() + 2))) << n;
    EXPECT_TRUE(test::IsDark(page.pixel(x, note.bottom() - 2))) << n;
    const QColor middle = page.pixelColor(note.center());
    const QColor want(kColors[n - 1]);
    EXPECT_NEAR(middle.red(), want.red(), 40) << n;
    EXPECT_NEAR(middle.green(), want.green(), 40) << n;
    EXPECT_NEAR(middle.blue(), want.blue(), 40) << n;
  }
}

TEST_F(PrintedNotes, ARefusedRangeSendsNoJob) {
  const QString out = dir.filePath("refused.pdf");
  AddFileQueue("Refused", out);
  const int before = test::run("lpstat", {"-W", "all", "-o"}).output.count('\n');
  TPrintChoice range;
  range.Range = TPrintRange::Selected;
  range.First = 3;
  range.Last = 1;
  range.PrinterIndex = int(printer.Printers().indexOf("Refused"));
  host.PrintChoices.push_back(range);
  Parts(board).Printing.PrintNotes();
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions.front(), Str(kInkoraPrintRangeReversed).arg(3).arg(1));
  EXPECT_EQ(test::run("lpstat", {"-W", "all", "-o"}).output.count('\n'), before);
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(PrintedNotes, AQueueThatRefusesJobsOrIsGoneIsToldAndNothingIsPrinted) {
  const QString out = dir.filePath("closed.pdf");
  AddFileQueue("Closed", out);
  ASSERT_EQ(test::run("/usr/sbin/cupsreject", {"Closed"}).exitCode, 0);
  TPrintChoice all;
  all.Range = TPrintRange::All;
  all.PrinterIndex = int(printer.Printers().indexOf("Closed"));
  host.PrintChoices.push_back(all);
  Parts(board).Printing.PrintNotes();
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_TRUE(host.Questions.front().startsWith(Str(kInkoraCannotPrint).arg("Closed", Str(kInkoraPrintJobNotSent))))
      << host.Questions.front().toStdString();
  EXPECT_EQ(host.Waits, host.WaitEnds);
  EXPECT_EQ(host.Lowered, host.Raised);
  EXPECT_FALSE(QFileInfo::exists(out));

  // A printer that went away after the dialog listed it.
  QString why;
  EXPECT_FALSE(printer.BeginJob("Gone", "Print note", &why));
  EXPECT_EQ(why, Str(kInkoraPrinterUnusable));
}

}  // namespace
}  // namespace inkora
