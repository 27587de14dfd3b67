#include "model/uToolState.h"

#include <algorithm>

namespace inkora {

void TToolState::SetTool(uint8_t tool) {
  if (FCurTool != tool) {
    FCurTool = tool;
    Q_EMIT ToolChanged(tool);
  }
  // The highlighter follows every tool change, whatever its route (a bar, a
  // key, a note turned, a zoom finished, a paste): the brush pen turns it
  // off and takes its button away, every other tool offers it again.
  if (tool == tcBrushPen) SetTransMode(0);
  SetTransEnabled(tool != tcBrushPen);
}

void TToolState::SetColorIndex(int32_t index) {
  if (index < 0 || index >= int32_t(PaletteColors.size())) index = 0;
  const bool changed = FColorIndex != index;
  FColorIndex = index;
  FCurColor = PaletteColors[size_t(index)];
  if (changed) Q_EMIT ColorChanged(index);
}

void TToolState::SetPenWidth(int32_t width) {
  width = std::max(width, 1);
  if (FPenWidth == width) return;
  FPenWidth = width;
  Q_EMIT PenWidthChanged(width);
}

void TToolState::SetGroupTag(TToolGroup group, int32_t item) {
  if (group < tgNotes || group > tgWindow) return;
  if (FTags[0][group] == item && FTags[1][group] == item) return;
  FTags[0][group] = FTags[1][group] = item;
  Q_EMIT GroupTagChanged(group);
}

void TToolState::SetTransEnabled(bool enabled) {
  if (FTransEnabled == enabled) return;
  FTransEnabled = enabled;
  Q_EMIT TransEnabledChanged(enabled);
}

void TToolState::SetTransMode(uint8_t mode) {
  if (FTransMode == mode) return;
  FTransMode = mode;
  Q_EMIT TransModeChanged(mode);
}

}  // namespace inkora
