// The board engine: it owns the parts of the running board (the document,
// the tool state, the recording clock, the note canvas, the selection, the
// tools, the notes and the project commands), routes pointer input to the
// current tool, and announces every change of its state with a signal. It
// hands its parts out only to be read: what a form or the session changes
// goes through a named verb here, what a command changes through the command
// table, and each part below the board gets the narrow context of its role.
// The board form turns Qt events into calls here and shows BackBuffer with
// the overlays; it holds no drawing logic of its own.
#pragma once

#include "base/uLang.h"
#include "base/uWorkFolders.h"
#include "formats/uArchive.h"
#include "engine/editing/uClipboard.h"
#include "engine/editing/uEditContext.h"
#include "engine/exchange/uSaveNotes.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uNoteList.h"
#include "engine/ports/uBoardView.h"
#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uNotePrinter.h"
#include "engine/ports/uRecordingView.h"
#include "engine/ports/uScreenPixels.h"
#include "engine/ports/uScreenRecorder.h"
#include "engine/ports/uUserPrompts.h"
#include "engine/recording/uRecordDevices.h"
#include "engine/uNoteCanvas.h"
#include "engine/uPointerInput.h"
#include "engine/uRedrawPolicy.h"
#include "model/uDocument.h"
#include "model/uRecClock.h"
#include "model/uSelection.h"
#include "model/uSettings.h"
#include "model/uTimeline.h"
#include "model/uToolState.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

namespace inkora {

class ITool;
class TNotePrinting;
class TProjectCommands;
class TRecordingSession;
class TTimelineRecorder;
class TToolChoice;
class TToolRegistry;
class TZoom;
struct TToolContext;

// The outside world as the board reaches it.
struct TBoardPorts {
  IBoardView& View;
  IUserPrompts& Prompts;
  IScreenPixels* Screen = nullptr;   // none: the automatic colour keeps its last value
  INotePrinter* Printer = nullptr;   // none: no printer is offered
  ICaptureGraph* Capture = nullptr;  // none: no capture devices, nothing can be recorded
  IScreenRecorder* ScreenRecorder = nullptr;  // none: no note recording
};

// What is fixed when the board starts.
struct TBoardSetup {
  QString PaperFolder = {};  // the six paper pictures
  TLangId LangId = 1033;     // the language in force: it chooses the manuscript paper
  std::optional<TWorkFolders> Folders = {};  // none: those under the system's temporary folder
  QString ProfileFolder = {};  // holds "Audio Profiles" and "Video Profiles"
};

// The parts the commands of the command table act on. The board builds it
// and only the command table reaches it.
struct TCommandParts {
  TEditContext Edit;
  TClipboard& Clipboard;
  TNoteCollection& Notes;
  TProjectCommands& Project;
  TNotePrinting& Printing;
  TZoom& Zoom;
  TToolChoice& Choice;
  TNoteListContext NoteList;
  TSaveNotesContext SaveNotes;
  TRecordingSession& Recording;
};

class TBoard final : public QObject {
  Q_OBJECT

 public:
  TBoard(TSettings& settings, const TBoardPorts& ports, const TBoardSetup& setup = {}, QObject* parent = nullptr);
  ~TBoard() override;

  // ---- the parts, to show their state ----
  const TDocument& Doc() const { return FDoc; }
  const TToolState& Tools() const { return FTools; }
  const TRecClock& Clock() const { return FClock; }
  const TSettings& Settings() const { return FSettings; }
  const TNoteCanvas& Canvas() const { return FCanvas; }
  const QImage& BackBuffer() const { return FCanvas.BackBuffer(); }
  const TSelection& Selection() const { return FSelection; }
  // The board's own clipboard (Cut, Copy, Paste); emptied with the presentation.
  const TClipboard& Clipboard() const { return FClipboard; }
  const TNoteCollection& Notes() const { return *FNotes; }
  // Zoom and scrolling of the note; its signals tell the form what to follow.
  const TZoom& Zoom() const { return *FZoom; }
  // The project commands, to show their state (the Save items).
  const TProjectCommands& Project() const { return *FProject; }
  // The capture graph, and the capture devices it listed when the board was
  // first shown (FillRecordDevices, once; empty without a capture graph).
  ICaptureGraph* Capture() const { return FCapture; }
  const TRecordDevices& RecordDevices() const { return FRecordDevices; }
  void FillRecordDevices();
  // The screen recorder; none when the board was given none.
  IScreenRecorder* ScreenRecorder() const { return FScreenRecorder; }
  // The timeline of the last recording with timeline (empty before one).
  const TTimeline& Timeline() const { return FTimeline; }
  // The recording session: its path, clock and preview, to show them.
  const TRecordingSession& Recording() const { return *FRecording; }
  // The windows a recording shows (preview, elapsed time, players); none
  // until the board form gives them.
  void SetRecordingView(IRecordingView* view);
  // Before the board closes: a recording with timeline is finished and kept.
  void AbortMediaRecording();
  // The tool of a code, and the current one.
  const ITool& Tool(uint8_t code) const;
  const ITool& CurrentTool() const { return Tool(FTools.CurTool()); }

  // ---- what the forms change ----
  // The width slider: a width 1..10 (clamped), then back to the pen or figure.
  void SetPenWidth(int32_t width);
  // The board form has this size (device pixels): notes are made at it, and
  // BackBuffer is created at it in the plain-note colour.
  void SetFormSize(QSize size);
  // The part of the board the note shows through (device pixels).
  void SetViewportSize(QSize size);
  // The view shows the note from (h, v), note pixels (a scroll bar moved).
  void ScrollTo(int32_t h, int32_t v);
  // The user scrolled (a scroll bar's step, the wheel) to (h, v): logged
  // while a recording with timeline runs.
  void UserScroll(int32_t h, int32_t v);
  // The navigator scrolls the board to (h, v), logged while recording.
  void NavigatorScroll(int32_t h, int32_t v);
  // The whole note at 100 % as it is now (the navigator's overview).
  const QImage& NoteOverview();
  // The next zoom step keeps this note point where it is on the screen (the
  // wheel's pointer); ClearZoomAnchor when no step follows.
  void SetZoomAnchor(QPoint notePos);
  void ClearZoomAnchor();
  // A project handed over by a second start waits for a dialog to close;
  // RunWaitingHandOver opens it.
  bool HandOverWaiting() const;
  void RunWaitingHandOver();

  // ---- the session ----
  // The pen colour and width and the plain note's colour are taken from the
  // settings (after they were read).
  void ApplySettings();
  // Empties the presentation and makes one plain note in fresh work folders;
  // false when they could not be prepared (the user was told).
  bool ResetProject();
  // Asks whether to save the presentation. True: go on; false: the user
  // cancelled or the save did not happen.
  bool AskSaveChanges(bool force);
  // The project named on the command line, opened once the board is shown.
  void OpenStartupFile(const QStringList& arguments);
  // A second start of the program handed over a message (TSecondStartCode).
  void OnFileFromSecondStart(int code, const QString& path);
  // Reads a project (showNote: its first note is shown).
  TArchiveResult ReadProject(const QString& path, bool showNote = true);

  // ---- input ----
  // A stroke or drag is in progress.
  bool Drawing() const { return FDrawing; }
  // The last pointer position of the drag, in BackBuffer pixels.
  QPoint CurPt() const { return FCurPt; }
  // pressure: a stylus's, 0..kMaxPenPressure; kNoPressure from a mouse.
  void pbMouseDown(TMouseButton button, TShiftState shift, int X, int Y, int pressure = kNoPressure);
  void pbMouseMove(TShiftState shift, int X, int Y, int pressure = kNoPressure);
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
  // The camera preview of a video recording came or went.
  void RecordingPreviewChanged();
  void CloseRequested();
  void ToolbarPosChanged(int pos);
  // BackBuffer was replaced by one of this size (device pixels).
  void BackBufferReplaced(QSize size);
  // The current note's content changed as the board shows it (the redraw
  // policy's NoteChanged).
  void ShownNoteChanged();

 private:
  friend struct TCommandAccess;  // the command table, in uCommands.cpp
  friend struct TBoardProbe;     // tests arrange and inspect a board through it

  // Ends whatever the tools have in progress without finishing it.
  void CancelTools(bool documentReplaced);
  ITool& ToolAt(uint8_t code) const;
  ITool& Current() const { return ToolAt(FTools.CurTool()); }
  TEditContext EditParts();

  TSettings& FSettings;
  IBoardView& FView;
  IUserPrompts& FPrompts;
  IScreenPixels* FScreen;
  ICaptureGraph* FCapture;
  IScreenRecorder* FScreenRecorder;
  TRecordDevices FRecordDevices;

  TDocument FDoc;
  TToolState FTools;
  TRecClock FClock;
  TSelection FSelection;
  TClipboard FClipboard;
  TTimeline FTimeline;
  TNoteCanvas FCanvas;
  std::unique_ptr<TRedrawPolicy> FRedraw;
  std::unique_ptr<TToolContext> FToolContext;
  std::unique_ptr<TToolRegistry> FRegistry;
  std::unique_ptr<TZoom> FZoom;
  std::unique_ptr<TNoteCollection> FNotes;
  std::unique_ptr<TProjectCommands> FProject;
  std::unique_ptr<TTimelineRecorder> FRecorder;
  std::unique_ptr<TRecordingSession> FRecording;
  std::unique_ptr<TNotePrinting> FPrinting;
  std::unique_ptr<TToolChoice> FChoice;
  std::unique_ptr<TCommandParts> FCommandParts;

  bool FDrawing = false;
  QPoint FCurPt;
};

}  // namespace inkora
