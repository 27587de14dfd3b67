// The printers of the system as the engine reaches them: which are
// installed, which one is the default, and a job of pictures, one per page,
// in landscape. The platform layer implements it with the system's print
// service; tests with a recording fake.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace inkora {

class INotePrinter {
 public:
  virtual ~INotePrinter() = default;
  // The installed printers in the print system's order; none when there is
  // no printer or no print service answers.
  virtual QStringList Printers() = 0;
  // The system's default printer; empty when there is none.
  virtual QString DefaultPrinter() = 0;

  // Starts a landscape job called title on printer. False (and why in
  // error) when the job cannot start; nothing is sent then.
  virtual bool BeginJob(const QString& printer, const QString& title, QString* error) = 0;
  // The printable area of a page in the job's device pixels; (0, 0) is its
  // top left corner.
  virtual QSize PageSize() const = 0;
  // Draws picture scaled into target on the current page.
  virtual void DrawPicture(const QImage& picture, const QRect& target) = 0;
  // Goes on to a fresh page. False (and why) when the printer refused it.
  virtual bool NewPage(QString* error) = 0;
  // Sends the job. False (and why) when it could not be sent.
  virtual bool EndJob(QString* error) = 0;
  // Drops the job started: nothing is sent.
  virtual void AbortJob() = 0;
};

}  // namespace inkora
