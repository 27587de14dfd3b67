// Zoom and scrolling of the current note: the seven zoom commands, the end
// of a zoom-rectangle drag, the scroll positions, and the zoom and scroll
// event objects that let a recording replay them. The navigator and the
// scroll bars follow the signals; the note canvas holds the pixels.
//
// A zoomed note is rendered only where the board shows it (the canvas's
// window), from the objects at the zoomed scale. The note at 100 % is kept
// aside while zoomed and brought up to date with what was drawn meanwhile,
// so returning to 100 % and the navigator's overview cost no full composite.
#pragma once

#include "base/uTextKeys.h"
#include "engine/editing/uEditContext.h"
#include "model/uDocument.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace inkora {

struct TDocChange;

// The zoom commands' numbers (ZoomCommand k).
enum TZoomStep : int {
  zsIn = 1,
  zsOut = 2,
  zsRect = 3,
  zs100 = 4,
  zs200 = 5,
  zs300 = 6,
  zs400 = 7,
};

// The zoom factor's limits and steps.
inline constexpr float kMaxZoom = 10.0f;
inline constexpr float kMinZoom = 1.0f;
inline constexpr long double kZoomInStep = 1.2L;
inline constexpr long double kZoomOutStep = 0.8L;

class TZoom final : public QObject {
  Q_OBJECT
 public:
  explicit TZoom(const TEditContext& parts, QObject* parent = nullptr);

  float Factor() const { return P.Canvas.ZoomFactor(); }
  bool Zoomed() const { return Factor() != 1.0f; }
  // The tool code saved while a zoom command runs.
  uint8_t SavedTool() const { return FSavedTool; }

  // Zoom command k (TZoomStep): in, out, rectangle tool, 100 %, 200 %, 300 %, 400 %.
  void ZoomCommand(int k);
  // Back to 100 % as the 100 % command does, when the note is zoomed (before
  // a note change, a save, a new presentation).
  void ZoomTo100();
  // The zoom-rectangle drag ended: from (x1, y1) to (x2, y2) in note pixels.
  void ZoomRectFinish(QPoint p1, QPoint p2);
  // The zoom command a notch of the wheel runs (in or out), 0 for none: the
  // wheel stops at the limits without the buttons' messages, and a step out
  // that would go below 100 % lands on 100 %.
  int WheelStep(bool in) const;
  // The next zoom step keeps this note point (note pixels) where it is on
  // the screen; the step clears it.
  void SetAnchor(QPoint notePos) { FAnchor = notePos; FHasAnchor = true; }
  void ClearAnchor() { FHasAnchor = false; }

  // The part of the board the note shows through (device pixels): the
  // scroll positions reach the note's far edges with it.
  void SetViewportSize(QSize size);
  QSize ViewportSize() const;
  // The view shows the note from (h, v), note pixels, kept within the
  // note; the canvas's window follows, composited where it is new.
  void SetScroll(int32_t h, int32_t v);
  // The largest scroll positions at the current size.
  QPoint MaxScroll() const;
  // The user scrolled (a scroll bar, the wheel) to (h, v): while a
  // recording with timeline runs this is logged as a scroll event.
  void ScrollMessage(int32_t h, int32_t v);
  // The navigator scrolls the board to (h, v), logged while recording.
  void NavigatorScroll(int32_t h, int32_t v);

  // The whole note at 100 % as it is now (the navigator's overview).
  const QImage& Overview();

 Q_SIGNALS:
  // The factor changed (the scroll bars follow it).
  void ZoomChanged(float factor);
  // Place and show the navigator over the whole note (PlaceNavigator).
  void NavigatorWanted();
  // Close and free the navigator: back at 100 %.
  void NavigatorClosed();
  // The view shows the note from these scroll positions.
  void ScrollChanged(int h, int v);

 private:
  void ZoomIn();
  void ZoomOut();
  void ZoomToFixed(float factor);
  TNoteCanvas& Canvas() const { return P.Canvas; }
  // The note's size at factor: its size at 100 % times factor.
  QSize ZoomedSize(float factor) const;
  // Shows the note at factor (noteSize when given, else base size x factor)
  // with the view at the wanted scroll positions, composited in the window.
  void ResizeToZoom(float factor, QSize noteSize, QPoint scroll);
  // The scroll positions a zoom from the current size to noteSize keeps:
  // the anchor's note point under the pointer, else the same positions.
  QPoint ScrollAfterZoom(QSize noteSize) const;
  // cause: ZoomRect for the zoom of a zoom rectangle, whose scroll event
  // stands for it in a recording.
  void AppendZoomEvent(TChangeCause cause = TChangeCause::None);
  void AppendScrollEvent(int32_t h, int32_t v);
  void ClearSelection();
  void Refused(TTextKey message);
  // Composites the window's pixels in area (note pixels) of the current note.
  void CompositeWindow(const QRect& area);
  // Keeps track of what changed on the current note while zoomed.
  void DocumentChanged(const TDocChange& change);
  // Redraws the kept 100 % picture where the note changed while zoomed.
  void BringActualUpToDate();

  TEditContext P;
  uint8_t FSavedTool = 0;
  QPoint FAnchor;
  bool FHasAnchor = false;
  bool FResizing = false;  // a zoom step is showing the note at a new size
  QSize FViewport;
  // Changes made to the current note while zoomed, not yet in the kept
  // 100 % picture: objects drawn on top, areas to redraw, or all of it.
  std::vector<int32_t> FOnTop;
  std::vector<QRect> FDirty;
  bool FStale = false;
};

}  // namespace inkora
