// The system's printers for printing notes: Qt's printer list over CUPS, and
// a job drawn into a PDF file that goes to the CUPS queue only when it is
// whole, so a job that fails halfway sends nothing.
#pragma once

#include "engine/ports/uNotePrinter.h"

#include <QTemporaryDir>

#include <memory>

class QPainter;
class QPrinter;

namespace inkora {

class TSystemPrinter final : public INotePrinter {
 public:
  TSystemPrinter();
  ~TSystemPrinter() override;

  QStringList Printers() override;
  QString DefaultPrinter() override;

  bool BeginJob(const QString& printer, const QString& title, QString* error) override;
  QSize PageSize() const override;
  void DrawPicture(const QImage& picture, const QRect& target) override;
  bool NewPage(QString* error) override;
  bool EndJob(QString* error) override;
  void AbortJob() override;

 private:
  void Drop();

  QString FQueue, FTitle, FMedia;
  std::unique_ptr<QTemporaryDir> FSpool;
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<QPainter> FPainter;
};

}  // namespace inkora
