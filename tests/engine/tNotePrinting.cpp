// Printing notes through a recording printer: the dialog's choices, the
// range, one note per page with the whole note on it, and every failure told
// with the job dropped.
#include "engine/exchange/uNotePrinting.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/uBoard.h"
#include "engine/uCommands.h"
#include "base/uLang.h"
#include "base/uWorkFolders.h"
#include "fakes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// A printer that keeps each page's pictures; it can be told to fail.
struct TFakePrinter final : INotePrinter {
  QStringList Names{"Office", "Lab", "Hall"};
  QString Default = "Lab";
  QSize Page{1169, 826};  // A4 landscape, 100 dpi
  bool FailBegin = false;
  int FailNewPageAfter = 0;  // a page number: NewPage fails after it
  bool FailEnd = false;

  struct TDrawn {
    QImage Picture;
    QRect Target;
  };
  std::vector<std::vector<TDrawn>> Pages;  // of the running job
  QString Printer, Title;
  int Begun = 0, Sent = 0, Aborted = 0;
  std::vector<std::vector<TDrawn>> SentPages;

  QStringList Printers() override { return Names; }
  QString DefaultPrinter() override { return Default; }
  bool BeginJob(const QString& printer, const QString& title, QString* error) override {
    ++Begun;
    if (FailBegin) {
      *error = "offline";
      return false;
    }
    Printer = printer;
    Title = title;
    Pages.assign(1, {});
    return true;
  }
  QSize PageSize() const override { return Page; }
  void DrawPicture(const QImage& picture, const QRect& target) override { Pages.back().push_back({picture, target}); }
  bool NewPage(QString* error) override {
    if (FailNewPageAfter && int(Pages.size()) == FailNewPageAfter) {
      *error = "out of paper";
      return false;
    }
    Pages.emplace_back();
    return true;
  }
  bool EndJob(QString* error) override {
    if (FailEnd) {
      *error = "queue stopped";
      return false;
    }
    ++Sent;
    SentPages = Pages;
    return true;
  }
  void AbortJob() override { ++Aborted; }
};

TPrintChoice choose(TPrintRange range, int first = 1, int last = 1, int printer = 0) {
  TPrintChoice c;
  c.Range = range;
  c.First = first;
  c.Last = last;
  c.PrinterIndex = printer;
  return c;
}

const QRgb kColors[] = {qRgb(200, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 200)};

class PrintNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("cache"));
    board.SetBoardSize({400, 300});  // 4:3, as a classroom projector
    Parts(board).Doc.SetFolders(dir.filePath("work") + "/", dir.filePath("cache") + "/");
    Parts(board).Printing.SetPrinter(&printer);
    notes.StartEmptyPresentation();
    // Three notes, each with a background of its own colour; note 3 shown.
    for (int n = 1; n <= 3; ++n) {
      if (n > 1) ASSERT_TRUE(notes.NewNote(pkPlainNote));
      QImage picture(400, 300, QImage::Format_RGB32);
      picture.fill(kColors[n - 1]);
      const QString file = dir.filePath(QString("bg%1.png").arg(n));
      ASSERT_TRUE(picture.save(file));
      notes.SetNoteBackground(file);
    }
    ASSERT_EQ(board.Doc().CurNote(), 3);
  }

  // The colour in the middle of the picture drawn on each page sent.
  std::vector<QRgb> SentColors() const {
    std::vector<QRgb> colors;
    for (const auto& page : printer.SentPages) {
      EXPECT_EQ(page.size(), 1u);
      if (page.empty()) continue;
      const QImage& p = page.front().Picture;
      colors.push_back(p.pixel(p.width() / 2, p.height() / 2) & 0xFFFFFF);
    }
    return colors;
  }
  static QRgb C(int n) { return kColors[n - 1] & 0xFFFFFF; }

  void ExpectToolWindowsBack() const {
    EXPECT_EQ(host.Lowered, 1);
    EXPECT_EQ(host.Raised, 1);
    EXPECT_EQ(host.Waits, host.WaitEnds);
  }

  QTemporaryDir dir;
  test::TBoardRig rig;
  TBoard& board = rig.board;
  test::TRecordingHost& host = rig.host;
  TNoteCollection& notes = Parts(board).Notes;
  TFakePrinter printer;
};

TEST(NoteFit, TheWholeNoteFitsThePageCentredWithItsShape) {
  const struct {
    QSize Note, Page;
    QRect Expected;
  } rows[] = {
      // A 4:3 note on a landscape A4 page fills its height: nothing is cut.
      {{1024, 768}, {3508, 2480}, {100, 0, 3307, 2480}},
      // A wide note fills the width, centred from top to bottom.
      {{1920, 1080}, {3508, 2480}, {0, 253, 3508, 1973}},
      // A tall note and a square one fill the height.
      {{768, 1024}, {3508, 2480}, {824, 0, 1860, 2480}},
      {{500, 500}, {3508, 2480}, {514, 0, 2480, 2480}},
      // The page's own shape fills it exactly; a tiny note grows to it.
      {{3508, 2480}, {3508, 2480}, {0, 0, 3508, 2480}},
      {{4, 3}, {1169, 826}, {34, 0, 1101, 826}},
      // Nothing to fit.
      {{0, 300}, {1169, 826}, {}},
      {{400, 300}, {0, 0}, {}},
  };
  for (const auto& r : rows) {
    const QRect fit = FitNoteOnPage(r.Note, r.Page);
    EXPECT_EQ(fit, r.Expected) << r.Note.width() << "x" << r.Note.height();
    if (fit.isEmpty()) continue;
    EXPECT_TRUE(QRect(QPoint(0, 0), r.Page).contains(fit));
    EXPECT_NEAR(double(fit.width()) / fit.height(), double(r.Note.width()) / r.Note.height(), 0.01);
  }
}

TEST_F(PrintNotes, AllNotesGoOnePerPageInOrderOnTheChosenPrinter) {
  host.PrintChoices.push_back(choose(TPrintRange::All, 1, 3, 2));
  Parts(board).Printing.PrintNotes();

  ASSERT_EQ(host.PrintDialogs.size(), 1u);
  const TPrintDialogRequest& request = host.PrintDialogs.front();
  EXPECT_EQ(request.Printers, printer.Names);
  EXPECT_EQ(request.PrinterIndex, 1);  // the default printer
  EXPECT_EQ(request.NoteCount, 3);
  EXPECT_TRUE(host.Questions.empty());

  EXPECT_EQ(printer.Printer, "Hall");
  EXPECT_EQ(printer.Title, Str(kPrintTitle));
  EXPECT_EQ(printer.Sent, 1);
  EXPECT_EQ(SentColors(), (std::vector<QRgb>{C(1), C(2), C(3)}));
  for (const auto& page : printer.SentPages)
    EXPECT_EQ(page.front().Target, QRect(34, 0, 1101, 826));  // the whole 4:3 note
  ExpectToolWindowsBack();
  EXPECT_EQ(host.Waits, 1);

  // The next print offers the printer used last.
  host.PrintChoices.push_back(std::nullopt);
  Parts(board).Printing.PrintNotes();
  EXPECT_EQ(host.PrintDialogs.back().PrinterIndex, 2);
  EXPECT_EQ(printer.Begun, 1);
}

TEST_F(PrintNotes, TheCurrentNotePrintsAsDrawnAndNotesWithoutCachePicturesAreComposed) {
  // Drawing on the shown note that is not stored yet: what is printed is
  // what the board shows.
  Parts(board).Canvas.EndPainting();
  Parts(board).Canvas.BackBuffer().fill(qRgb(250, 200, 0));
  // Notes not shown since the presentation was opened have no cache picture.
  for (const QString& name : board.Doc().CacheIndex()) QFile::remove(board.Doc().CacheFolder() + name);

  host.PrintChoices.push_back(choose(TPrintRange::Current));
  Parts(board).Printing.PrintNotes();
  EXPECT_EQ(SentColors(), (std::vector<QRgb>{qRgb(250, 200, 0) & 0xFFFFFF}));

  host.PrintChoices.push_back(choose(TPrintRange::Selected, 1, 2));
  Parts(board).Printing.PrintNotes();
  EXPECT_EQ(SentColors(), (std::vector<QRgb>{C(1), C(2)}));
  EXPECT_TRUE(host.Errors.empty());
  EXPECT_TRUE(host.Questions.empty());
}

TEST_F(PrintNotes, ARangeEndingBeforeItStartsIsRefusedAndNothingIsSent) {
  host.PrintChoices.push_back(choose(TPrintRange::Selected, 3, 2));
  Parts(board).Printing.PrintNotes();
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions.front(), Str(kInkoraPrintRangeReversed).arg(3).arg(2));
  EXPECT_EQ(printer.Begun, 0);
  ExpectToolWindowsBack();

  // A single note is a range too.
  host.PrintChoices.push_back(choose(TPrintRange::Selected, 2, 2));
  Parts(board).Printing.PrintNotes();
  EXPECT_EQ(SentColors(), (std::vector<QRgb>{C(2)}));
}

TEST_F(PrintNotes, WithoutPrintersTheUserIsToldAndNoDialogOpens) {
  for (bool withPort : {true, false}) {
    printer.Names.clear();
    Parts(board).Printing.SetPrinter(withPort ? &printer : nullptr);
    host.Questions.clear();
    host.PrintChoices.push_back(choose(TPrintRange::All, 1, 3));
    Parts(board).Printing.PrintNotes();
    ASSERT_EQ(host.Questions.size(), 1u) << withPort;
    EXPECT_EQ(host.Questions.front(), Str(kInkoraNoPrinter));
    EXPECT_TRUE(host.PrintDialogs.empty());
    EXPECT_EQ(printer.Begun, 0);
    EXPECT_EQ(host.Lowered, host.Raised);
  }
}

TEST_F(PrintNotes, AFailingJobIsDroppedAndTold) {
  const struct {
    const char* Name;
    bool FailBegin;
    int FailNewPageAfter;
    bool FailEnd;
    const char* Why;
  } rows[] = {
      {"begin", true, 0, false, "offline"},
      {"second page", false, 2, false, "out of paper"},
      {"send", false, 0, true, "queue stopped"},
  };
  for (const auto& r : rows) {
    printer.FailBegin = r.FailBegin;
    printer.FailNewPageAfter = r.FailNewPageAfter;
    printer.FailEnd = r.FailEnd;
    printer.Aborted = 0;
    host.Questions.clear();
    host.PrintChoices.push_back(choose(TPrintRange::All, 1, 3));
    Parts(board).Printing.PrintNotes();
    EXPECT_EQ(printer.Sent, 0) << r.Name;
    EXPECT_EQ(printer.Aborted, r.FailNewPageAfter ? 1 : 0) << r.Name;
    ASSERT_EQ(host.Questions.size(), 1u) << r.Name;
    EXPECT_EQ(host.Questions.front(), Str(kInkoraCannotPrint).arg("Office", r.Why)) << r.Name;
    EXPECT_EQ(host.Waits, host.WaitEnds) << r.Name;
    EXPECT_EQ(host.Lowered, host.Raised) << r.Name;
  }
}

TEST_F(PrintNotes, TheCommandWaitsWhileARecordingWithTimelineRuns) {
  Parts(board).Clock.SetRecState(rsRecording);
  EXPECT_FALSE(RunCommand(board, TCommandId::PrintNote));
  EXPECT_TRUE(host.PrintDialogs.empty());
  Parts(board).Clock.SetRecState(rsStopped);
  host.PrintChoices.push_back(std::nullopt);
  EXPECT_TRUE(RunCommand(board, TCommandId::PrintNote));
  EXPECT_EQ(host.PrintDialogs.size(), 1u);
  EXPECT_EQ(printer.Begun, 0);  // cancelled
  ExpectToolWindowsBack();
}

}  // namespace
}  // namespace inkora
