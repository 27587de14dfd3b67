/*
 * Prints pages by drawing them with QPainter into a PDF in a temporary spool folder, then sending
 * that file to a CUPS queue. BeginJob sets up the folder, printer and painter with the queue's
 * default paper in landscape; DrawPicture and NewPage fill the pages; EndJob ends the PDF and
 * submits it with the paper as the "media" option. AbortJob and every failure discard the job
 * through Drop, and BeginJob drops any job still open.
 */
#include "platform/print/uSystemPrinter.h"

#include "base/uLang.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace inkora {

TSystemPrinter::TSystemPrinter() = default;
TSystemPrinter::~TSystemPrinter() { Drop(); }

QStringList TSystemPrinter::Printers() { return QPrinterInfo::availablePrinterNames(); }

QString TSystemPrinter::DefaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

bool TSystemPrinter::BeginJob(const QString& printer, const QString& title, QString* error) {
  Drop();
  // Every setup failure drops what was made so far and reports one text.
  const auto fail = [&](TTextKey key) {
    Drop();
    if (error) *error = Str(key);
    return false;
  };
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
  if (info.isNull()) return fail(kInkoraPrinterUnusable);

  // The page of the queue's default paper with the margins it cannot print on.
  QPageLayout layout;
  {
    QPrinter device(info, QPrinter::HighResolution);
    layout = device.pageLayout();
    // Takes the queue's default paper with the smallest margins it allows; without a valid default
    // the device's own layout stays.
    if (info.defaultPageSize().isValid()) layout.setPageSize(info.defaultPageSize(), layout.minimumMargins());
  }
  // Pages are always landscape, whatever the queue's default.
  layout.setOrientation(QPageLayout::Landscape);

  FSpool = std::make_unique<QTemporaryDir>();
  if (!FSpool->isValid()) return fail(kInkoraPrinterUnusable);
  // Writes to the PDF file only; the queue is used when EndJob submits it.
  FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  FPrinter->setOutputFormat(QPrinter::PdfFormat);
  FPrinter->setOutputFileName(FSpool->filePath("job.pdf"));
  FPrinter->setDocName(title);
  // Drawing coordinates start inside the margins, not at the paper's edge.
  FPrinter->setFullPage(false);
  FPrinter->setPageLayout(layout);
  FPainter = std::make_unique<QPainter>();
  if (!FPainter->begin(FPrinter.get())) return fail(kInkoraPrinterUnusable);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform);
  FQueue = printer;
  FTitle = title;
  // The paper's key is sent as the media option with the file.
  FMedia = layout.pageSize().key();
  return true;
}

// The printable area in high-resolution device pixels; empty with no job.
QSize TSystemPrinter::PageSize() const { return FPrinter ? QSize(FPrinter->width(), FPrinter->height()) : QSize(); }

void TSystemPrinter::DrawPicture(const QImage& picture, const QRect& target) {
  // Calls with no open job or an empty target are ignored.
  if (FPainter && FPainter->isActive() && !target.isEmpty()) FPainter->drawImage(target, picture);
}

bool TSystemPrinter::NewPage(QString* error) {
  if (FPrinter && FPainter && FPainter->isActive() && FPrinter->newPage()) return true;
  if (error) *error = Str(kInkoraPrintJobNotSent);
  return false;
}

bool TSystemPrinter::EndJob(QString* error) {
  const auto fail = [&](const QString& why) {
    Drop();
    if (error) *error = why;
    return false;
  };
  // Ending the painter writes out the PDF; if that fails nothing is sent.
  if (!FPainter || !FPainter->isActive() || !FPainter->end()) return fail(Str(kInkoraPrintJobNotSent));
  const QString file = FPrinter->outputFileName();
  FPainter.reset();
  FPrinter.reset();

  const QByteArray queue = FQueue.toUtf8(), media = FMedia.toUtf8();
  cups_option_t* options = nullptr;
  int count = 0;
  // Without a paper key no media option is sent.
  if (!media.isEmpty()) count = cupsAddOption("media", media.constData(), count, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(file).constData(),
                                 FTitle.toUtf8().constData(), count, options);
  cupsFreeOptions(count, options);
  // A job id of 0 or less is a failure; the CUPS error text is appended in brackets.
  if (job <= 0)
    return fail(Str(kInkoraPrintJobNotSent) + QStringLiteral(" (%1)").arg(QString::fromUtf8(cupsLastErrorString())));
  // After submission the spool folder and its PDF are removed too.
  Drop();
  return true;
}

void TSystemPrinter::AbortJob() { Drop(); }

// Whatever was drawn stays in the spool folder, which goes with it.
void TSystemPrinter::Drop() {
  // A painter still active is ended first so the PDF is closed before its folder is deleted.
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
  FPrinter.reset();
  FSpool.reset();
  FQueue.clear();
}

}  // namespace inkora
