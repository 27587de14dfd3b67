// The zoom-rectangle tool: drags a rubber band over the note; at the
// release the band is zoomed to fill the board.
#pragma once

#include "engine/tools/uRectBandTool.h"

namespace inkora {

class TZoomRectTool final : public TRectBandTool {
 public:
  using TRectBandTool::TRectBandTool;

 protected:
  void Finished(QPoint down, QPoint shown, QPoint released) override;
};

}  // namespace inkora
