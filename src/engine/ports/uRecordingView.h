// What a recording shows besides the board: the camera preview window, the
// elapsed-time label, and what follows a finished recording (the contents
// player, the desktop's own player for a screen video). The board form
// implements it; tests record the calls.
#pragma once

#include "engine/ports/uCaptureGraph.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace inkora {

// The board form as the preview is placed on it: its size, the thickness
// of the docked bar's panels (T: top/bottom panel height, L: left/right
// panel width), all in the form's pixels, and where the bar is shown
// (1 bottom, 2 top, 3 left, 4 right, 5 floating).
struct TBoardFrame {
  QSize Board;
  int T = 0;
  int L = 0;
  int ToolbarPos = 1;
};

class IRecordingView {
 public:
  virtual ~IRecordingView() = default;

  virtual TBoardFrame Frame() const = 0;
  // The number of monitors of the desktop.
  virtual int MonitorCount() const = 0;

  // ---- the camera preview ----
  // Creates the preview window, hidden, with this client size; the capture
  // graph draws into the owner returned (it lives until ClosePreview).
  virtual IPreviewOwner* CreatePreview(QSize clientSize) = 0;
  // Moves it to this point of the board form and shows or hides it.
  virtual void PlacePreview(QPoint at) = 0;
  virtual void SetPreviewVisible(bool visible) = 0;
  virtual bool PreviewVisible() const = 0;
  virtual void ClosePreview() = 0;

  // ---- the elapsed time ----
  // Shows text in the elapsed-time label, placing the label first when it
  // is hidden; HideRecTime hides it.
  virtual void ShowRecTime(const QString& text) = 0;
  virtual void HideRecTime() = 0;

  // ---- after a recording ----
  // A player of contents files is installed.
  virtual bool ContentsPlayerInstalled() const = 0;
  // The board steps aside (parked off screen) and the contents player opens
  // path; the board comes back when the player asks for it or ends. False
  // when the player could not be started (the board stays).
  virtual bool PlayContents(const QString& path) = 0;
  // Opens path with the desktop's default program for its type.
  virtual bool OpenWithDesktop(const QString& path) = 0;
};

}  // namespace inkora
