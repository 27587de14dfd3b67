/*
 * Resolves a new object's colour, resampling the screen first for the automatic entry.
 */
#include "engine/tools/uTool.h"

#include "engine/tools/uAutoColor.h"

namespace inkora {

TColor TToolContext::TakeColor() {
  if (Tools.ColorIndex() == kAutoColorIndex && Screen) Tools.SetLastAutoColor(AutoPenColor(*Screen));
  return Tools.ResolveColor();
}

}  // namespace inkora
