// The parts of a board, for tests and benchmarks that arrange a board's
// state and look into it. The board hands its parts to nobody else.
#pragma once

#include "engine/editing/uClipboard.h"
#include "engine/exchange/uNotePrinting.h"
#include "engine/notes/uNoteCollection.h"
#include "engine/notes/uNoteList.h"
#include "engine/notes/uProjectCommands.h"
#include "engine/recording/uRecordingSession.h"
#include "engine/recording/uTimelineRecorder.h"
#include "engine/tools/uToolChoice.h"
#include "engine/uBoard.h"
#include "engine/zoom/uZoom.h"

namespace inkora {

struct TBoardProbe {
  explicit TBoardProbe(TBoard& b)
      : Doc(b.FDoc),
        Tools(b.FTools),
        Clock(b.FClock),
        Settings(b.FSettings),
        Canvas(b.FCanvas),
        Selection(b.FSelection),
        Clipboard(b.FClipboard),
        Notes(*b.FNotes),
        Project(*b.FProject),
        Recorder(*b.FRecorder),
        Printing(*b.FPrinting),
        Zoom(*b.FZoom),
        Choice(*b.FChoice),
        View(b.FView),
        Prompts(b.FPrompts),
        Edit(b.EditParts()),
        NoteList(b.FCommandParts->NoteList),
        SaveNotes(b.FCommandParts->SaveNotes),
        Recording(*b.FRecording) {}

  TDocument& Doc;
  TToolState& Tools;
  TRecClock& Clock;
  TSettings& Settings;
  TNoteCanvas& Canvas;
  TSelection& Selection;
  TClipboard& Clipboard;
  TNoteCollection& Notes;
  TProjectCommands& Project;
  TTimelineRecorder& Recorder;
  TNotePrinting& Printing;
  TZoom& Zoom;
  TToolChoice& Choice;
  IBoardView& View;
  IUserPrompts& Prompts;
  // What the editing operations, the note list and Save note work on.
  TEditContext Edit;
  TNoteListContext NoteList;
  TSaveNotesContext SaveNotes;
  TRecordingSession& Recording;
};

// The parts of board.
inline TBoardProbe Parts(TBoard& board) { return TBoardProbe(board); }

}  // namespace inkora
