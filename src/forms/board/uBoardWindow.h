// The board window as the program puts it together: the prompts and the
// paint box (the engine's ports toward the person and the screen), the board
// engine on them with the outside services, and the board form around the
// paint box. The program and the tests build the board window here, so both
// run the same wiring. The process language is chosen before.
#pragma once

#include "engine/ports/uCaptureGraph.h"
#include "engine/ports/uNotePrinter.h"
#include "engine/ports/uScreenPixels.h"
#include "engine/ports/uScreenRecorder.h"
#include "engine/uBoard.h"
#include "forms/board/uCanvas.h"
#include "forms/board/uPaintBox.h"
#include "forms/shell/uBoardPrompts.h"
#include "model/uSettings.h"

namespace inkora {

// The outside services the board reaches; each may be missing.
struct TBoardServices {
  IScreenPixels* Screen = nullptr;   // none: the automatic colour keeps its last value
  INotePrinter* Printer = nullptr;   // none: no printer is offered
  ICaptureGraph* Capture = nullptr;  // none: no capture devices, nothing can be recorded
  IScreenRecorder* ScreenRecorder = nullptr;  // none: no note recording
};

class TBoardWindow final {
 public:
  explicit TBoardWindow(TSettings& settings, const TBoardServices& services = {});
  TBoardWindow(const TBoardWindow&) = delete;
  TBoardWindow& operator=(const TBoardWindow&) = delete;

  TfrmCanvas& Form() { return FForm; }
  TBoard& Board() { return FBoard; }
  TPaintBox& PaintBox() { return FPaintBox; }
  TBoardPrompts& Prompts() { return FPrompts; }

 private:
  // In this order: the board holds its ports, and the paint box (made before
  // the board it shows, which it only reaches once events come) outlives the
  // form that lends it a place, so whatever the board shows on its way out
  // still has a view.
  TBoardPrompts FPrompts;
  TPaintBox FPaintBox;
  TBoard FBoard;
  TfrmCanvas FForm;
};

}  // namespace inkora
