// The board engine: it owns the parts of the running board (the document,
// the tool state, the recording clock, the note canvas, the selection, the
// tools, the notes and the project commands), routes pointer input to the
// current tool, and announces every change of its state with a signal. The
// board form turns Qt events into calls here and shows BackBuffer with the
// overlays; it holds no drawing logic of its own.
#pragma once

#include "engine/editing/uClipboard.h"
#include "engine/editing/uEditContext.h"
#include "engine/ports/uBoardView.h"
#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uNotePrinter.h"
#include "engine/ports/uScreenPixels.h"
#include "engine/ports/uTabletPackets.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/recording/uRecordDevices.h"
#include "engine/uNoteCanvas.h"
#include "engine/uPointerInput.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSelection.h"
#include "model/uSettings.h"
#include "model/uToolState.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPoint>

#include <memory>

namespace inkora {

class ITool;
class TNoteCollection;
class TNotePrinting;
class TProjectCommands;
class TToolChoice;
class TToolRegistry;
class TZoom;
struct TToolContext;

// The outside world as the board reaches it.
struct TBoardPorts {
  IBoardView& View;
  IUserPrompts& Prompts;
  IScreenPixels* Screen = nullptr;   // none: the automatic colour keeps its last value
  ITabletPackets* Tablet = nullptr;  // none: the brush pen follows the mouse rule
  INotePrinter* Printer = nullptr;   // none: no printer is offered
  ICaptureGraph* Capture = nullptr;  // none: no capture devices, nothing can be recorded
};

class TBoard final : public QObject {
  Q_OBJECT

 public:
  TBoard(TSettings& settings, const TBoardPorts& ports, QObject* parent = nullptr);
  ~TBoard() override;

  // ---- the parts ----
  TDocument& Doc() { return FDoc; }
  const TDocument& Doc() const { return FDoc; }
  TToolState& Tools() { return FTools; }
  const TToolState& Tools() const { return FTools; }
  TRecClock& Clock() { return FClock; }
  const TRecClock& Clock() const { return FClock; }
  TSettings& Settings() { return FSettings; }
  const TSettings& Settings() const { return FSettings; }
  TNoteCanvas& Canvas() { return FCanvas; }
  const TNoteCanvas& Canvas() const { return FCanvas; }
  const QImage& BackBuffer() const { return FCanvas.BackBuffer(); }
  TSelection& Selection() { return FSelection; }
  const TSelection& Selection() const { return FSelection; }
  // The board's own clipboard (Cut, Copy, Paste); emptied with the presentation.
  TClipboard& Clipboard() { return FClipboard; }
  const TClipboard& Clipboard() const { return FClipboard; }
  TNoteCollection& Notes() { return *FNotes; }
  const TNoteCollection& Notes() const { return *FNotes; }
  TProjectCommands& Project() { return *FProject; }
  // Printing notes; SetNotePrinter gives it the system's printers.
  TNotePrinting& Printing() { return *FPrinting; }
  void SetNotePrinter(INotePrinter* printer);
  // The capture graph, and the capture devices it listed when the board was
  // first shown (FillRecordDevices, once; empty without a capture graph).
  ICaptureGraph* Capture() const { return FCapture; }
  const TRecordDevices& RecordDevices() const { return FRecordDevices; }
  void FillRecordDevices();
  // Zoom and scrolling of the note.
  TZoom& Zoom() { return *FZoom; }
  const TZoom& Zoom() const { return *FZoom; }
  // Choosing tools, colours, widths and the highlighter.
  TToolChoice& Choice() { return *FChoice; }
  IBoardView& View() { return FView; }
  // What the editing operations (select all, reset, the keys) work on.
  TEditContext EditContext();
  IUserPrompts& Prompts() { return FPrompts; }
  // The tool of a code, and the current one.
  ITool& Tool(uint8_t code) const;
  ITool& CurrentTool() const { return Tool(FTools.CurTool()); }

  // ---- input ----
  // A stroke or drag is in progress.
  bool Drawing() const { return FDrawing; }
  // The last pointer position of the drag, in BackBuffer pixels.
  QPoint CurPt() const { return FCurPt; }
  void pbMouseDown(TMouseButton button, TShiftState shift, int X, int Y);
  void pbMouseMove(TShiftState shift, int X, int Y);
  void pbMouseUp(TMouseButton button, TShiftState shift, int X, int Y);
  // Ends a drag in progress at its last position, as a release there would.
  void FinishDrag();
  // The popup menu opens while a press is open: the drag ends, finished at
  // its last position or, for a band that acts at its release, dropped.
  void EndPressForMenu();

  // ---- the note bitmap ----
  // Creates BackBuffer at this size (device pixels) in the plain-note colour;
  // any stroke in progress is ended first. The first size is the form's.
  void SetBoardSize(QSize size);
  // Shows this picture as the note bitmap (it takes the picture's size); any
  // stroke in progress is ended first.
  void ReplaceBackBuffer(const QImage& picture);
  // Composites the current note into BackBuffer when recomposite is set, then
  // shows the whole of it; updateNow paints at once.
  void Redraw(bool recomposite, bool updateNow);
  // Paints, over BackBuffer, the current tool's overlay and the selection
  // frame within area (BackBuffer pixels; the painter maps them).
  void PaintOverlays(QPainter& g, const QRect& area);
  // Whoever changes the selection calls this so the old frame goes and the
  // new one shows.
  void ShowSelectionChanged();

  // The automatic colour is offered where the screen's pixels can be read.
  bool AutoColorOffered() const { return FScreen != nullptr; }
  // Samples the screen for the automatic colour and returns it.
  TColor AutoPenColor();

  // The close command: whoever runs the session decides (CloseRequested).
  void RequestClose() { Q_EMIT CloseRequested(); }

  // Docks the tool bar at pos (1 bottom, 2 top, 3 left, 4 right, 5 floating):
  // the settings keep it, the bars follow ToolbarPosChanged, then the figure
  // button's pen or figure becomes current and the note is shown afresh.
  // False when pos is out of range or already in use: nothing changes.
  bool SetToolbarPos(int pos);

 Q_SIGNALS:
  void ToolChanged(int tool);
  void ColorChanged(int colorIndex);
  void PenWidthChanged(int width);
  void CurrentNoteChanged(int note);
  void ModifiedChanged(bool modified);
  void SaveItemsChanged();
  void RecStateChanged(int state);
  void CloseRequested();
  void ToolbarPosChanged(int pos);
  // BackBuffer was replaced by one of this size (device pixels).
  void BackBufferReplaced(QSize size);

 private:
  // Ends whatever the tools have in progress without finishing it.
  void CancelTools(bool documentReplaced);
  void ObjectsTransformed(const TDocChange& change);
  void ObjectsDeleted(const TDocChange& change);
  // Recomposites area of the current note (all of it when empty) and shows it at once.
  void RecompositeNow(const QRect& area);

  TSettings& FSettings;
  IBoardView& FView;
  IUserPrompts& FPrompts;
  IScreenPixels* FScreen;
  ITabletPackets* FTablet;
  ICaptureGraph* FCapture;
  TRecordDevices FRecordDevices;

  TDocument FDoc;
  TToolState FTools;
  TRecClock FClock;
  TSelection FSelection;
  TClipboard FClipboard;
  TNoteCanvas FCanvas;
  std::unique_ptr<TToolContext> FToolContext;
  std::unique_ptr<TToolRegistry> FRegistry;
  std::unique_ptr<TZoom> FZoom;
  std::unique_ptr<TNoteCollection> FNotes;
  std::unique_ptr<TProjectCommands> FProject;
  std::unique_ptr<TNotePrinting> FPrinting;
  std::unique_ptr<TToolChoice> FChoice;

  bool FDrawing = false;
  QPoint FCurPt;
};

}  // namespace inkora
