/*
 * Implements the engine's recording view on the board form: the camera preview as a separate
 * top-level window owned here, the elapsed-time label, and the launch of the contents player or
 * the desktop's player after a recording. The preview exists from CreatePreview until ClosePreview
 * or destruction, and the other preview calls do nothing without it.
 */
#include "forms/recording/uRecordingWindows.h"

#include "engine/recording/uRecordDevices.h"
#include "engine/recording/uRecordingSession.h"
#include "forms/board/uCanvas.h"
#include "forms/recording/uPreviewWindow.h"
#include "forms/toolbars/uDockedBar.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace inkora {

namespace {

constexpr const char* kPlayerName = "inkora-player";
constexpr int kPlayerStartMs = 10000;

}  // namespace

TRecordingWindows::TRecordingWindows(TfrmCanvas& form) : QObject(&form), FForm(form) {}

TRecordingWindows::~TRecordingWindows() { delete FPreview; }

TBoardFrame TRecordingWindows::Frame() const {
  // Floating docks at the bottom until the round bar exists.
  const int pos = FForm.Board().Settings().ToolbarPos;
  // A toolbar position outside 1..4, such as 0 or 7, is taken as 1.
  return {FForm.size(), kBarHeight, kBarWidth, pos >= 1 && pos <= 4 ? pos : 1};
}

int TRecordingWindows::MonitorCount() const { return int(QGuiApplication::screens().size()); }

// Replaces any earlier preview. Made without a parent, the window is a borderless top-level tool
// window; an empty size gives 320×240.
IPreviewOwner* TRecordingWindows::CreatePreview(QSize clientSize) {
  delete FPreview;
  FPreview = new TPreviewWindow;
  FPreview->resize(clientSize.isEmpty() ? QSize(320, 240) : clientSize);
  return FPreview;
}

void TRecordingWindows::PlacePreview(QPoint at) {
  // at is in form coordinates, but the top-level preview is moved in screen coordinates.
  if (FPreview) FPreview->move(FForm.mapToGlobal(at));
}

void TRecordingWindows::SetPreviewVisible(bool visible) {
  if (!FPreview) return;
  FPreview->setVisible(visible);
  if (visible) FPreview->raise();
}

bool TRecordingWindows::PreviewVisible() const { return FPreview && FPreview->isVisible(); }

void TRecordingWindows::ClosePreview() { delete FPreview; }

void TRecordingWindows::ShowRecTime(const QString& text) {
  QLabel* label = FForm.RecTimeLabel();
  // The label is placed only when it is shown; later calls change the text alone.
  if (label->isHidden()) {
    const TBoardFrame frame = Frame();
    label->move(RecTimePlace(frame.ToolbarPos, FForm.width(), label->width(), frame));
    label->show();
    label->raise();
  }
  label->setText(text);
}

void TRecordingWindows::HideRecTime() { FForm.RecTimeLabel()->hide(); }

QString TRecordingWindows::ContentsPlayer() {
  // The copy beside the program wins over one found in PATH.
  const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(kPlayerName));
  if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
  return QStandardPaths::findExecutable(kPlayerName);
}

bool TRecordingWindows::ContentsPlayerInstalled() const { return HasPlayer(QCoreApplication::applicationDirPath()); }

bool TRecordingWindows::PlayContents(const QString& path) {
  const QString player = ContentsPlayer();
  if (player.isEmpty()) return false;
  auto* process = new QProcess(this);
  process->setProgram(player);
  process->setArguments({path});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  // The board comes back however the player ends.
  connect(process, &QProcess::finished, this, [this, process] {
    FForm.ComeBack();
    process->deleteLater();
  });
  process->start();
  // A child not started within 10 s is deleted along with its connection, so the board is neither
  // parked nor brought back.
  if (!process->waitForStarted(kPlayerStartMs)) {
    delete process;
    return false;
  }
  FForm.Park();
  return true;
}

bool TRecordingWindows::OpenWithDesktop(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace inkora
