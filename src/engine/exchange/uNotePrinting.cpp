/*
 * Turns the print dialog's answers into a print job through the printer port: PrintNotes settles
 * the printer and the range, then PrintRange draws each note's picture on its own page, placed by
 * FitNoteOnPage. The tool windows step aside while the command runs and the hourglass shows during
 * the job; small guard structs end both on every return.
 */
#include "engine/exchange/uNotePrinting.h"

#include "base/uLang.h"
#include "engine/notes/uNoteCollection.h"

#include <algorithm>
#include <cmath>

namespace inkora {

QRect FitNoteOnPage(QSize picture, QSize page) {
  if (picture.isEmpty() || page.isEmpty()) return {};
  const double w = picture.width(), h = picture.height();
  const double pw = page.width(), ph = page.height();
  int width, height;
  // A note relatively taller than the page fills its height, a wider one its
  // width: either way the whole note is on the page.
  if (w * ph <= h * pw) {
    height = page.height();
    // min keeps a rounded-up size from passing the page edge.
    width = std::min(page.width(), int(std::nearbyint(w * ph / h)));
  } else {
    width = page.width();
    height = std::min(page.height(), int(std::nearbyint(h * pw / w)));
  }
  return QRect((page.width() - width) / 2, (page.height() - height) / 2, width, height);
}

namespace {

// The tool windows come back however the command ends.
struct TRaiseAtEnd {
  IUserPrompts& Prompts;
  ~TRaiseAtEnd() { Prompts.RaiseToolWindows(); }
};

}  // namespace

void TNotePrinting::PrintNotes() {
  const int cur = P.Doc.CurNote();
  // The current note is stored first so the picture printed for it holds its latest drawing.
  Notes.StoreNoteCache(cur);
  P.Prompts.LowerToolWindows();
  const TRaiseAtEnd raise{P.Prompts};

  const QStringList printers = FPrinter ? FPrinter->Printers() : QStringList();
  if (printers.isEmpty()) {
    P.Prompts.BoardMessageDlg(Str(kInkoraNoPrinter), TMsgDlgType::Information, mbOK);
    return;
  }
  const int count = Notes.Count();
  TPrintDialogRequest request;
  request.Printers = printers;
  request.NoteCount = count;
  // Offered printer: the one used last, else the port's default, else the first in the list.
  qsizetype selected = printers.indexOf(FLastPrinter);
  if (selected < 0) selected = printers.indexOf(FPrinter->DefaultPrinter());
  request.PrinterIndex = int(std::max<qsizetype>(selected, 0));

  TPrintChoice choice;
  choice.PrinterIndex = request.PrinterIndex;
  choice.First = 1;
  choice.Last = count;
  if (!P.Prompts.PrintDialog(request, choice)) return;

  const QString printer = printers.value(std::clamp(choice.PrinterIndex, 0, int(printers.size()) - 1));
  // A range other than All or Selected prints the current note alone.
  int first = cur, last = cur;
  if (choice.Range == TPrintRange::All) {
    first = 1;
    last = count;
  } else if (choice.Range == TPrintRange::Selected) {
    first = std::clamp(choice.First, 1, count);
    last = std::clamp(choice.Last, 1, count);
  }
  // A range that holds no note would send an empty job.
  if (first > last || first < 1) {
    P.Prompts.BoardMessageDlg(Str(kInkoraPrintRangeReversed).arg(first).arg(last), TMsgDlgType::Information, mbOK);
    return;
  }
  // Kept before printing, so a job that fails still remembers the printer.
  FLastPrinter = printer;
  const QString error = PrintRange(printer, first, last);
  if (!error.isEmpty()) P.Prompts.BoardMessageDlg(error, TMsgDlgType::Error, mbOK);
}

QString TNotePrinting::PrintRange(const QString& printer, int first, int last) {
  if (!FPrinter) return Str(kInkoraNoPrinter);
  P.Prompts.BeginWait();
  struct TEndWait {
    IUserPrompts& Prompts;
    ~TEndWait() { Prompts.EndWait(); }
  } endWait{P.Prompts};

  const auto failed = [&](const QString& why) { return Str(kInkoraCannotPrint).arg(printer, why); };
  QString why;
  if (!FPrinter->BeginJob(printer, Str(kPrintTitle), &why)) return failed(why);
  const QSize page = FPrinter->PageSize();
  for (int n = first; n <= last; ++n) {
    const QImage picture = Notes.NotePicture(n);
    if (picture.isNull()) {
      FPrinter->AbortJob();
      return failed(Str(kInkoraNotePictureMissing).arg(n));
    }
    FPrinter->DrawPicture(picture, FitNoteOnPage(picture.size(), page));
    // NewPage only between notes; a failure there or a missing picture aborts the job instead of
    // ending it.
    if (n < last && !FPrinter->NewPage(&why)) {
      FPrinter->AbortJob();
      return failed(why);
    }
  }
  if (!FPrinter->EndJob(&why)) return failed(why);
  return {};
}

}  // namespace inkora
