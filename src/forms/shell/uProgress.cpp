/*
 * A modeless fixed-size window with a status label, a bar and a Cancel button hidden at first. The
 * setters run pending events without user input, so the window repaints at once during work done
 * on the interface thread.
 */
#include "forms/shell/uProgress.h"

#include "base/uLang.h"
#include "forms/shell/uLangForms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace inkora {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmProgress");
  setWindowTitle("Progress");
  setFixedSize(428, 94);
  setModal(false);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName("lblStatus");
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setTextVisible(false);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setVisible(false);
  // Cancel both tells the listener and closes the window.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    Q_EMIT CancelRequested();
    close();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblStatus);
  layout->addWidget(ProgressBar);
  layout->addWidget(btnCancel, 0, Qt::AlignRight);
}

void TfrmProgress::showEvent(QShowEvent* event) {
  ApplyFont(this);
  // With Tag 1, each showing replaces the title, status and button text with the update's texts.
  if (Tag == 1) {
    setWindowTitle(Str(kProgressTitle));
    lblStatus->setText(Str(kProgressUpdating));
    btnCancel->setText(Str(kCommonCancel));
  }
  // The window is centred on the primary screen at each showing.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::showEvent(event);
}

void TfrmProgress::SetStatus(const QString& text) {
  lblStatus->setText(text);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmProgress::SetPosition(int position, int maximum) {
  // The range is reset only when the maximum changes.
  if (ProgressBar->maximum() != maximum) ProgressBar->setRange(0, maximum);
  ProgressBar->setValue(position);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace inkora
