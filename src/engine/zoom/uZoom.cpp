/*
 * Runs the zoom commands and scrolling of the current note against the shared edit context's
 * canvas, tools and document. A command usually saves the current tool, switches to a zoom tool
 * code, clears the selection, resizes through ResizeToZoom, appends a zoom event and restores the
 * saved tool; the rectangle zoom instead ends on the free pen. ResizeToZoom clamps the scroll,
 * shows either the kept 100 % picture or a zoomed window, then emits the zoom and scroll signals.
 * While zoomed, document changes are collected in FOnTop, FDirty and FStale, and
 * BringActualUpToDate applies them to the 100 % picture before it is shown again or handed out as
 * the overview.
 */
#include "engine/zoom/uZoom.h"

#include "base/uLang.h"
#include "engine/editing/uSelecting.h"
#include "render/uNoteCompose.h"

#include <algorithm>
#include <cmath>

namespace inkora {

namespace {
// A drawable object's kind: events draw nothing.
bool drawable(const TDrawObj& o) { return o.Kind >= okImage && o.Kind <= okSingleArrow; }
}  // namespace

TZoom::TZoom(const TEditContext& parts, QObject* parent) : QObject(parent), P(parts) {
  // Connected from construction, so that every change made while zoomed is tracked for the 100 %
  // picture.
  connect(&P.Doc, &TDocument::Changed, this, &TZoom::DocumentChanged);
}

// ---- commands ----

void TZoom::ZoomCommand(int k) {
  switch (k) {
    case zsIn: ZoomIn(); break;
    case zsOut: ZoomOut(); break;
    // Only arms the rectangle tool; the zoom itself happens in ZoomRectFinish when the drag ends.
    case zsRect:
      P.Tools.SetGroupTag(tgZoom, zsRect);
      FSavedTool = P.Tools.CurTool();
      P.Tools.SetTool(tcZoomRect);
      break;
    case zs100:
      FSavedTool = P.Tools.CurTool();
      P.Tools.SetTool(tcZoomStep);
      Q_EMIT NavigatorClosed();
      ClearSelection();
      // Scrolling is computed for the base size, so an anchor set by the wheel stays under the
      // pointer at 100 %.
      ResizeToZoom(1.0f, {}, ScrollAfterZoom(Canvas().BaseSize()));
      P.Tools.SetTool(FSavedTool);
      AppendZoomEvent();
      break;
    case zs200: ZoomToFixed(2.0f); break;
    case zs300: ZoomToFixed(3.0f); break;
    case zs400: ZoomToFixed(4.0f); break;
    default: break;
  }
  // Every command drops the anchor, so it applies to a single step only.
  FHasAnchor = false;
}

int TZoom::WheelStep(bool in) const {
  // For example, a factor of 9 steps in to 10.8, which is over the limit, so the wheel does
  // nothing; at 1.2, stepping out gives 0.96, which is below 100 %, so the wheel lands on zs100.
  if (in) return float((long double)Factor() * kZoomInStep) > kMaxZoom ? 0 : zsIn;
  if (!Zoomed()) return 0;
  return float((long double)Factor() * kZoomOutStep) < kMinZoom ? zs100 : zsOut;
}

void TZoom::ZoomTo100() {
  if (Zoomed()) ZoomCommand(zs100);
}

void TZoom::ZoomIn() {
  P.Tools.SetGroupTag(tgZoom, zsIn);
  FSavedTool = P.Tools.CurTool();
  P.Tools.SetTool(tcZoomIn);
  // The step in extended precision, kept as a single.
  const float factor = float((long double)Factor() * kZoomInStep);
  if (factor > kMaxZoom) {
    Refused(kMsgZoomInLimit);
    // The next plain click on the zoom button zooms out.
    P.Tools.SetGroupTag(tgZoom, zsOut);
    P.Tools.SetTool(FSavedTool);
    return;
  }
  ClearSelection();
  ResizeToZoom(factor, {}, ScrollAfterZoom(ZoomedSize(factor)));
  AppendZoomEvent();
  Q_EMIT NavigatorWanted();
  P.Tools.SetTool(FSavedTool);
}

void TZoom::ZoomOut() {
  // At 100 % or below, zooming out does nothing at all.
  if (Factor() <= 1.0f) return;
  const float factor = float((long double)Factor() * kZoomOutStep);
  // From 1.2, a step gives 0.96 and falls through to the branch below; from 1.5, it gives 1.2 and
  // zooms normally.
  if (factor >= kMinZoom) {
    P.Tools.SetGroupTag(tgZoom, zsOut);
    FSavedTool = P.Tools.CurTool();
    P.Tools.SetTool(tcZoomOut);
    ClearSelection();
    ResizeToZoom(factor, {}, ScrollAfterZoom(ZoomedSize(factor)));
    Q_EMIT NavigatorWanted();
    AppendZoomEvent();
    P.Tools.SetTool(FSavedTool);
    return;
  }
  // Below 100 %: the board stays at 100 % and says so.
  FSavedTool = P.Tools.CurTool();
  // The group tag is set to zoom in, so the next plain click on the zoom button zooms in again.
  P.Tools.SetGroupTag(tgZoom, zsIn);
  Q_EMIT NavigatorClosed();
  P.Tools.SetTool(tcZoomIn);
  ClearSelection();
  ResizeToZoom(1.0f, {}, ScrollAfterZoom(Canvas().BaseSize()));
  P.Tools.SetTool(FSavedTool);
  AppendZoomEvent();
  Refused(kMsgZoomOutLimit);
}

void TZoom::ZoomToFixed(float factor) {
  FSavedTool = P.Tools.CurTool();
  P.Tools.SetTool(tcZoomStep);
  ClearSelection();
  ResizeToZoom(factor, {}, ScrollAfterZoom(ZoomedSize(factor)));
  AppendZoomEvent();
  Q_EMIT NavigatorWanted();
  P.Tools.SetTool(FSavedTool);
}

void TZoom::ZoomRectFinish(QPoint p1, QPoint p2) {
  // A click without horizontal extent: nothing, and the tool stays.
  if (p1.x() == p2.x()) return;
  const QPoint topLeft(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()));
  const int x1 = topLeft.x(), x2 = std::max(p1.x(), p2.x());
  const QSize old = Canvas().Size();
  const QSize board = Canvas().FormSize().isValid() ? Canvas().FormSize() : Canvas().BaseSize();
  const QSize base = Canvas().BaseSize();
  // For example, with the note 2000 wide, the board 1000 and a band from x 200 to 600, the new
  // width is 2000 * 1000 / 400 = 5000, a factor of 5 on a base 1000 wide.
  int newW = RoundEven(double(old.width()) * board.width() / (x2 - x1));
  // A band wider than the board (dragged on past the window's edge) would
  // zoom below 100 %: it shows the note at 100 % instead.
  newW = std::max(newW, base.width());
  const int newH = RoundEven(double(newW) * old.height() / old.width());
  // Refused when the factor is already over the limit or the new size would reach ten times the
  // board; the aspect of the note is kept through newH.
  if (Factor() > kMaxZoom || newW >= 10 * board.width() || newH >= 10 * board.height()) {
    Refused(kMsgZoomInLimit);
  } else {
    const float factor = float(double(newW) / base.width());
    ClearSelection();
    // The band's top-left corner becomes the view's.
    const QPoint scroll(RoundEven(double(newW) * x1 / old.width()), RoundEven(double(newH) * topLeft.y() / old.height()));
    ResizeToZoom(factor, QSize(newW, newH), scroll);
    if (factor != 1.0f) Q_EMIT NavigatorWanted();
    else Q_EMIT NavigatorClosed();
    AppendZoomEvent(TChangeCause::ZoomRect);
    // The scroll event follows the zoom event only while a timeline is recorded; the zoom event is
    // marked ZoomRect for it.
    if (P.Clock.RecordingTimeline()) AppendScrollEvent(Canvas().HScroll(), Canvas().VScroll());
  }
  // The tool goes back to the free pen whether the zoom was done or refused.
  P.Tools.SetTool(tcFreePen);
}

// ---- the view ----

QSize TZoom::ZoomedSize(float factor) const {
  const QSize base = Canvas().BaseSize();
  // For example, a base of 1000 x 700 at 1.2 gives 1200 x 840.
  return {RoundEven(base.width() * double(factor)), RoundEven(base.height() * double(factor))};
}

QPoint TZoom::ScrollAfterZoom(QSize noteSize) const {
  const QPoint scroll(Canvas().HScroll(), Canvas().VScroll());
  if (!FHasAnchor) return scroll;
  // The anchor's note point stays at its place in the view.
  const QSize old = Canvas().Size();
  // For example, an anchor at (500, 300) with scroll (100, 0) sits at (400, 300) in the view;
  // going from 1000 to 1200 wide moves it to (600, 360), so the new scroll is (200, 60).
  const QPoint inView = FAnchor - scroll;
  const QPoint moved(RoundEven(double(FAnchor.x()) * noteSize.width() / old.width()),
                     RoundEven(double(FAnchor.y()) * noteSize.height() / old.height()));
  return moved - inView;
}

void TZoom::ResizeToZoom(float factor, QSize noteSize, QPoint scroll) {
  // While this flag is set, SetScroll ignores the positions the scroll bars report as they follow
  // the new size.
  FResizing = true;
  if (factor == 1.0f) {
    // The kept picture must be brought up to date before ShowActual displays it; the size is then
    // the canvas's own size at 100 %.
    BringActualUpToDate();
    Canvas().ShowActual();
  }
  const QSize size = factor == 1.0f ? Canvas().Size() : noteSize.isEmpty() ? ZoomedSize(factor) : noteSize;
  const QSize view = ViewportSize();
  // For example, a note 1200 wide in a view 800 wide scrolls within 0..400; a note narrower than
  // the view is pinned to 0.
  const QPoint at(std::clamp(scroll.x(), 0, std::max(0, size.width() - view.width())),
                  std::clamp(scroll.y(), 0, std::max(0, size.height() - view.height())));
  Canvas().SetScroll(at.x(), at.y());
  if (factor != 1.0f) {
    Canvas().ShowZoomed(factor, size, Canvas().FormSize(), at);
    // When zoomed, only the canvas's window is composited, not the whole zoomed note.
    CompositeWindow(Canvas().Window());
  }
  FResizing = false;
  Q_EMIT ZoomChanged(factor);
  Q_EMIT ScrollChanged(at.x(), at.y());
  P.View.ShowRect(Canvas().Window());
}

void TZoom::SetViewportSize(QSize size) { FViewport = size; }

QSize TZoom::ViewportSize() const {
  // Falls back to the canvas's form size until a non-empty viewport has been set.
  return FViewport.isValid() && !FViewport.isEmpty() ? FViewport : Canvas().FormSize();
}

QPoint TZoom::MaxScroll() const {
  const QSize note = Canvas().Size(), view = ViewportSize();
  return {std::max(0, note.width() - view.width()), std::max(0, note.height() - view.height())};
}

void TZoom::SetScroll(int32_t h, int32_t v) {
  // The scroll bars follow a new size on their own; the zoom sets the positions after.
  if (FResizing) return;
  const QPoint max = MaxScroll();
  h = std::clamp(h, 0, max.x());
  v = std::clamp(v, 0, max.y());
  // Positions that are unchanged after clamping emit nothing.
  if (h == Canvas().HScroll() && v == Canvas().VScroll()) return;
  Canvas().SetScroll(h, v);
  // The strips are composited only while zoomed.
  if (Zoomed()) {
    // Only the strips that came into view are drawn and shown again.
    for (const QRect& r : Canvas().MoveWindow(QPoint(h, v))) {
      CompositeWindow(r);
      P.View.ShowRect(r);
    }
  }
  Q_EMIT ScrollChanged(h, v);
}

void TZoom::ScrollMessage(int32_t h, int32_t v) {
  // Only logs the scroll event; the scroll itself is set through SetScroll.
  if (P.Clock.RecordingTimeline()) AppendScrollEvent(h, v);
}

void TZoom::NavigatorScroll(int32_t h, int32_t v) {
  SetScroll(h, v);
  // Logs the clamped positions that were actually reached, not the ones asked for.
  if (P.Clock.RecordingTimeline()) AppendScrollEvent(Canvas().HScroll(), Canvas().VScroll());
}

const QImage& TZoom::Overview() {
  // At 100 % nothing has been collected, so the picture is returned as it is.
  if (Zoomed()) BringActualUpToDate();
  return Canvas().Actual();
}

void TZoom::CompositeWindow(const QRect& area) {
  CompositeNoteArea(Canvas().BackBuffer(), P.Doc, P.Doc.CurNote(), Canvas().Context(P.Settings, P.Doc.WorkFolder()),
                    area);
}

// ---- events and messages ----

void TZoom::AppendZoomEvent(TChangeCause cause) {
  TDrawObj obj = NoteEvent(P.Doc, okZoom, P.Clock.RecClock());
  // Read after ResizeToZoom, so the event holds the factor that was reached.
  obj.Zoom = Factor();
  P.Doc.AppendObject(obj, {}, TLiveDraw::None, cause);
}

void TZoom::AppendScrollEvent(int32_t h, int32_t v) {
  TDrawObj obj = NoteEvent(P.Doc, okScroll, P.Clock.RecClock());
  obj.HScroll = h;
  obj.VScroll = v;
  P.Doc.AppendObject(obj);
}

void TZoom::ClearSelection() {
  TEditContext e = P;
  inkora::ClearSelection(e);
}

void TZoom::Refused(TTextKey message) {
  P.Prompts.BoardMessageDlg(Str(message), TMsgDlgType::Information, mbOK);
}

// ---- the note at 100 % while zoomed ----

void TZoom::DocumentChanged(const TDocChange& change) {
  // Changes are collected only while zoomed.
  if (!Zoomed()) return;
  const int note = P.Doc.CurNote();
  // An area of the zoomed note, in the note's pixels at 100 %.
  auto toBase = [this](const QRect& r) {
    const QSize now = Canvas().Size(), base = Canvas().BaseSize();
    // For example, x 600 on a note 2000 wide whose base is 1000 maps to 300; the rectangle is then
    // widened by 2 pixels on each side.
    return QRectF(r.x() * double(base.width()) / now.width(), r.y() * double(base.height()) / now.height(),
                  r.width() * double(base.width()) / now.width(), r.height() * double(base.height()) / now.height())
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
  };
  switch (change.Kind) {
    case TChangeKind::ObjectAdded:
      for (int32_t id : change.Ids)
        if (const TDrawObj* o = P.Doc.Obj(id); o && o->NoteNo == note && drawable(*o)) FOnTop.push_back(id);
      break;
    case TChangeKind::SampleAdded:
      // Samples of an object drawn meanwhile come with it; any other stroke is redrawn whole.
      for (int32_t id : change.Ids)
        if (std::find(FOnTop.begin(), FOnTop.end(), id) == FOnTop.end()) FStale = true;
      break;
    case TChangeKind::ObjectsDeleted:
      for (int32_t id : change.Ids) {
        const TDrawObj* o = P.Doc.Obj(id);
        if (!o || o->NoteNo != note) continue;
        const QRect reach = ObjectReach(P.Doc, *o, Canvas().BaseSize());
        // An object without a known reach forces a full recomposite.
        if (reach.isEmpty()) FStale = true;
        else FDirty.push_back(reach);
      }
      break;
    case TChangeKind::ObjectsTransformed:
    case TChangeKind::ObjectReplaced:
    case TChangeKind::SamplesMoved:
      // Note 0 counts as the current note.
      if (change.Note != 0 && change.Note != note) break;
      if (change.Rect.isEmpty()) FStale = true;
      else FDirty.push_back(toBase(change.Rect));
      break;
    // Any other kind of change, such as a note or background change or a load, recomposites the
    // whole picture.
    default: FStale = true; break;
  }
}

void TZoom::BringActualUpToDate() {
  QImage& actual = Canvas().Actual();
  const TComposeContext ctx{P.Settings, P.Doc.WorkFolder(), 1.0f};
  if (FStale) {
    // A stale picture is composited whole, and the collected lists are then not needed.
    CompositeNote(actual, P.Doc, P.Doc.CurNote(), ctx);
  } else {
    // What was drawn meanwhile lies on top of the picture as it was; the
    // areas where objects went or changed are then composited afresh.
    if (!FOnTop.empty()) CompositeObjectsOnTop(actual, P.Doc, P.Doc.CurNote(), ctx, FOnTop);
    for (const QRect& r : FDirty) CompositeNoteArea(actual, P.Doc, P.Doc.CurNote(), ctx, r);
  }
  // Cleared in both cases, so the next zoomed session starts from an up-to-date picture.
  FOnTop.clear();
  FDirty.clear();
  FStale = false;
}

}  // namespace inkora
