// Printing notes: the print dialog's choices turned into a job of one note
// per landscape page, each note's picture as large as the page holds it
// whole, centred. The printers are reached through the printer port, the
// dialog through the user prompts.
#pragma once

#include "engine/ports/uNotePrinter.h"
#include "engine/ports/uUserPrompts.h"
#include "model/uDocument.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace inkora {

class TNoteCollection;

// Where a picture of this size lands on a page: scaled, keeping its aspect,
// to the largest size that fits the page whole, and centred (halves
// truncated). Empty when either size is empty.
QRect FitNoteOnPage(QSize picture, QSize page);

// What printing works on: the presentation whose notes it prints and the
// prompts that ask and report.
struct TPrintContext {
  const TDocument& Doc;
  IUserPrompts& Prompts;
};

class TNotePrinting {
 public:
  TNotePrinting(const TPrintContext& parts, TNoteCollection& notes) : P(parts), Notes(notes) {}

  // None: no printer is ever offered.
  void SetPrinter(INotePrinter* printer) { FPrinter = printer; }

  // The "Print note" command: the current note's cache picture is brought up
  // to date, the dialog chooses the printer and the notes, and those notes
  // are printed. No printers, an empty range or a failing job is told in a
  // message; the tool windows step aside meanwhile and come back after.
  void PrintNotes();

  // Prints notes first..last (1-based, first <= last, all existing) on
  // printer with the hourglass shown. Empty on success, else what went wrong
  // (the job is dropped).
  QString PrintRange(const QString& printer, int first, int last);

  // The printer chosen last in this run; the dialog offers it again.
  const QString& LastPrinter() const { return FLastPrinter; }

 private:
  TPrintContext P;
  TNoteCollection& Notes;
  INotePrinter* FPrinter = nullptr;
  QString FLastPrinter;
};

}  // namespace inkora
