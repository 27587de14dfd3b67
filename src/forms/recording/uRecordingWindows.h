// What a recording shows around the board form: the camera preview window,
// the elapsed-time label lblRecTime on the board, and what follows a finished
// recording. A contents file opens in the contents player
// ("inkora-player" beside the program or in PATH) while the board steps
// aside, parked off screen, until the player asks for it over the
// single-instance socket or ends; a screen video opens in the desktop's
// player.
#pragma once

#include "engine/ports/uRecordingView.h"
#include "forms/recording/uPreviewWindow.h"

#include <QObject>
#include <QPointer>

namespace inkora {

class TfrmCanvas;


class TRecordingWindows final : public QObject, public IRecordingView {
  Q_OBJECT
 public:
  explicit TRecordingWindows(TfrmCanvas& form);
  ~TRecordingWindows() override;

  TBoardFrame Frame() const override;
  int MonitorCount() const override;
  IPreviewOwner* CreatePreview(QSize clientSize) override;
  void PlacePreview(QPoint at) override;
  void SetPreviewVisible(bool visible) override;
  bool PreviewVisible() const override;
  void ClosePreview() override;
  void ShowRecTime(const QString& text) override;
  void HideRecTime() override;
  bool ContentsPlayerInstalled() const override;
  bool PlayContents(const QString& path) override;
  bool OpenWithDesktop(const QString& path) override;

  // The camera preview while a video recording runs; null otherwise.
  TPreviewWindow* Preview() const { return FPreview; }
  // The contents player's program; empty when none is installed.
  static QString ContentsPlayer();

 private:
  TfrmCanvas& FForm;
  QPointer<TPreviewWindow> FPreview;
};

}  // namespace inkora
