// "Export as video" of the player: the lecture handed to the player program
// itself as a child process (inkora-player --export-video IN OUT --size WxH),
// its progress read from the child's standard output, one "N%" line per
// step, its errors from its standard error. Cancelling ends the child with
// SIGTERM; the child then removes its partial output.
#pragma once

#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>

class QWidget;

namespace inkora {

class TVideoExport final : public QObject {
  Q_OBJECT
 public:
  enum class TOutcome { Done, Failed, Cancelled };

  // program: the player program (the running one in the window).
  explicit TVideoExport(QString program, QObject* parent = nullptr);
  ~TVideoExport() override;

  // Starts the child; false when it is running already.
  bool Start(const QString& lecture, const QString& output, QSize size);
  void Cancel();
  bool IsRunning() const { return FProcess.state() != QProcess::NotRunning; }
  // The child's standard error so far (its reason when it failed).
  QString ErrorText() const;

 Q_SIGNALS:
  void Progress(int percent);
  // The child ended: Done with exit code 0, Cancelled after Cancel, else
  // Failed with the reason in ErrorText() (or text when it did not start).
  void Finished(inkora::TVideoExport::TOutcome outcome, const QString& text);

 private:
  void ReadProgress();

  QString FProgram;
  QProcess FProcess;
  QByteArray FOut, FErr;
  bool FCancelled = false;
};

// Asks for the output file and the size, then runs the export with a
// progress window over parent; tells the outcome in a message box.
void RunVideoExportDialog(QWidget* parent, const QString& program, const QString& lecture);

}  // namespace inkora
