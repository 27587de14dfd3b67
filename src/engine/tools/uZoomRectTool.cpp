/*
 * Zooms the band spanned from press to release; without a zoom, nothing.
 */
#include "engine/tools/uZoomRectTool.h"

#include "engine/zoom/uZoom.h"

namespace inkora {

void TZoomRectTool::Finished(QPoint down, QPoint, QPoint released) {
  if (C.Zoom) C.Zoom->ZoomRectFinish(down, released);
}

}  // namespace inkora
