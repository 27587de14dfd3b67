/*
 * Runs the export as a child process, turns its output into signals, and wraps that in a modal
 * flow of dialogs. TVideoExport starts the child, reads its standard output line by line into
 * Progress, keeps the end of its standard error, and emits Finished when the run ends or fails to
 * start. RunVideoExportDialog asks for the file and the size, links the progress window's Cancel
 * to Cancel, and waits in a local event loop until Finished. It then reports the outcome in a
 * message box.
 */
#include "forms/player/uVideoExport.h"

#include "base/uLang.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>

namespace inkora {

namespace {
// The child's output kept at most (a line per per cent is all it writes).
constexpr qsizetype kMaxOutput = 64 * 1024;
// Waits on the child when the export is destroyed while running.
constexpr int kStopWaitMs = 5000;
}  // namespace

TVideoExport::TVideoExport(QString program, QObject* parent) : QObject(parent), FProgram(std::move(program)) {
  connect(&FProcess, &QProcess::readyReadStandardOutput, this, &TVideoExport::ReadProgress);
  // Only the last 64 KiB of standard error are kept, so ErrorText shows the end of a long log.
  connect(&FProcess, &QProcess::readyReadStandardError, this, [this] {
    FErr += FProcess.readAllStandardError();
    if (FErr.size() > kMaxOutput) FErr = FErr.right(kMaxOutput);
  });
  // Standard output is drained first, so a last "100%" written just before exit still reaches
  // Progress. FCancelled is checked before the exit status, so a cancelled run reports Cancelled
  // whatever code the child ended with.
  connect(&FProcess, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    ReadProgress();
    FErr += FProcess.readAllStandardError();
    if (FCancelled) Q_EMIT Finished(TOutcome::Cancelled, {});
    else if (status == QProcess::NormalExit && code == 0) Q_EMIT Finished(TOutcome::Done, {});
    else Q_EMIT Finished(TOutcome::Failed, ErrorText());
  });
  // Only a failed start ends the run from here; other process errors are left to the finished
  // handler.
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Q_EMIT Finished(TOutcome::Failed, FProcess.errorString());
  });
}

// Ends a running child before FProcess goes away: terminate, then kill if it has not ended within
// 5 s, then wait again. FCancelled is set first, so a Finished emitted during the wait reports
// Cancelled.
TVideoExport::~TVideoExport() {
  if (IsRunning()) {
    FCancelled = true;
    FProcess.terminate();
    if (!FProcess.waitForFinished(kStopWaitMs)) FProcess.kill();
    FProcess.waitForFinished(kStopWaitMs);
  }
}

// Clears the buffers and the cancel flag of a previous run. The start is asynchronous: true only
// means a start was asked for, and a child that fails to start is reported through Finished.
bool TVideoExport::Start(const QString& lecture, const QString& output, QSize size) {
  if (IsRunning()) return false;
  FOut.clear();
  FErr.clear();
  FCancelled = false;
  FProcess.start(FProgram, {"--export-video", lecture, output, "--size",
                            QString("%1x%2").arg(size.width()).arg(size.height())});
  return true;
}

// Only asks the child to end; Finished(Cancelled) follows once it has.
void TVideoExport::Cancel() {
  if (!IsRunning()) return;
  FCancelled = true;
  FProcess.terminate();
}

QString TVideoExport::ErrorText() const { return QString::fromUtf8(FErr).trimmed(); }

// Consumes whole lines only; a line without its newline waits in FOut for the next read. Lines are
// trimmed, so "37%\r" counts: "37%" emits 37, while "150%", "4.5%" or any other text is skipped.
void TVideoExport::ReadProgress() {
  FOut += FProcess.readAllStandardOutput();
  static const QRegularExpression step(QStringLiteral("^([0-9]{1,3})%$"));
  qsizetype end;
  while ((end = FOut.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(FOut.left(end)).trimmed();
    FOut.remove(0, end + 1);
    const QRegularExpressionMatch m = step.match(line);
    if (m.hasMatch() && m.captured(1).toInt() <= 100) Q_EMIT Progress(m.captured(1).toInt());
  }
  // A child that never ends a line is not kept in memory without bound.
  if (FOut.size() > kMaxOutput) FOut.clear();
}

void RunVideoExportDialog(QWidget* parent, const QString& program, const QString& lecture) {
  const QFileInfo in(lecture);
  // The suggestion sits beside the lecture: /data/talk.v2.ink gives /data/talk.v2.webm.
  const QString suggested = in.absolutePath() + '/' + in.completeBaseName() + ".webm";
  QString output = QFileDialog::getSaveFileName(parent, Str(kInkoraPlayerExportTitle), suggested,
                                                Str(kInkoraPlayerWebmFilter));
  if (output.isEmpty()) return;
  // A name typed without a suffix, "clip", becomes "clip.webm"; "clip.mp4" is kept as typed.
  if (QFileInfo(output).suffix().isEmpty()) output += ".webm";

  const QList<QSize> sizes = {{1280, 720}, {1920, 1080}, {854, 480}, {640, 360}};
  QStringList items;
  for (const QSize& s : sizes) items << QString("%1 \u00D7 %2").arg(s.width()).arg(s.height());
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(parent, Str(kInkoraPlayerExportTitle), Str(kInkoraPlayerVideoSize), items, 0, false, &ok);
  if (!ok) return;
  // The list is not editable, so chosen is one of items; the first size is only a fallback.
  const QSize size = sizes.value(int(items.indexOf(chosen)), sizes.first());

  TVideoExport job(program);
  QProgressDialog progress(Str(kInkoraPlayerExporting).arg(QFileInfo(output).fileName()), Str(kCommonCancel), 0, 100,
                           parent);
  progress.setWindowTitle(Str(kInkoraPlayerExportTitle));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  // With neither auto close nor auto reset, the window stays at 100 until the run's end closes it.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setValue(0);
  // The local loop keeps the interface running while this function waits; outcome stays Failed
  // unless Finished sets it.
  QEventLoop loop;
  TVideoExport::TOutcome outcome = TVideoExport::TOutcome::Failed;
  QString reason;
  QObject::connect(&job, &TVideoExport::Progress, &progress, &QProgressDialog::setValue);
  QObject::connect(&progress, &QProgressDialog::canceled, &job, &TVideoExport::Cancel);
  QObject::connect(&job, &TVideoExport::Finished, &loop, [&](TVideoExport::TOutcome o, const QString& text) {
    outcome = o;
    reason = text;
    loop.quit();
  });
  job.Start(lecture, output, size);
  loop.exec();
  progress.close();

  // The parent may be destroyed while the loop ran; the QPointer then gives null and the box opens
  // without a parent.
  const QPointer<QWidget> owner(parent);
  switch (outcome) {
    case TVideoExport::TOutcome::Done:
      QMessageBox::information(owner, Str(kInkoraPlayerExportTitle),
                               Str(kInkoraPlayerExportDone).arg(QDir::toNativeSeparators(output)));
      break;
    case TVideoExport::TOutcome::Cancelled:
      QMessageBox::information(owner, Str(kInkoraPlayerExportTitle), Str(kInkoraPlayerExportCancelled));
      break;
    case TVideoExport::TOutcome::Failed:
      QMessageBox::critical(owner, Str(kInkoraPlayerExportTitle), Str(kInkoraPlayerExportFailed).arg(reason));
      break;
  }
}

}  // namespace inkora
