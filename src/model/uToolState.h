// The tool state: which tool the pointer works with, its colour, width and
// transparency. Every change is announced, so tool bars and menus follow it.
#pragma once

#include "model/uTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace inkora {

// The tool bar's groups. A group button's Tag is the group's current item.
enum TToolGroup : uint8_t { tgNotes = 1, tgColors, tgFigures, tgErasers, tgZoom, tgSelect, tgWindow };
inline constexpr int kToolGroupCount = 7;

class TToolState final : public QObject {
  Q_OBJECT
 public:
  explicit TToolState(QObject* parent = nullptr) : QObject(parent) {}

  uint8_t CurTool() const { return FCurTool; }
  int32_t ColorIndex() const { return FColorIndex; }
  TColor CurColor() const { return FCurColor; }
  // The colour the next object gets: the automatic colour last sampled when
  // the automatic entry is chosen, else the palette colour.
  TColor ResolveColor() const { return FColorIndex == kAutoColorIndex ? FLastAutoColor : FCurColor; }
  TColor LastAutoColor() const { return FLastAutoColor; }
  int32_t PenWidth() const { return FPenWidth; }
  uint8_t TransMode() const { return FTransMode; }
  // The Tag of a group's button on the horizontal (bottom, top) or the
  // vertical (left, right) bar. Both start with each group's first item, so
  // every group button runs from the start what its picture and hint show:
  // a new note, the pen, erase all, zoom in, select.
  int32_t GroupTag(TToolGroup group, bool vertical) const { return FTags[vertical ? 1 : 0][group]; }
  // Choosing an item of a group sets the Tag of both twins.
  void SetGroupTag(TToolGroup group, int32_t item);
  // The transparent-pen button is offered (not with the brush pen).
  bool TransEnabled() const { return FTransEnabled; }
  void SetTransEnabled(bool enabled);
  // The picture the image tool places at its next press (full path).
  const QString& PendingImage() const { return FPendingImage; }
  void SetPendingImage(const QString& path) { FPendingImage = path; }

  // The one path of every tool change; it also offers or takes away the
  // highlighter (not with the brush pen, which turns it off).
  void SetTool(uint8_t tool);
  // Palette choice; an index outside the palette chooses entry 0.
  void SetColorIndex(int32_t index);
  void SetLastAutoColor(TColor color) { FLastAutoColor = color; }
  // A width below 1 is 1.
  void SetPenWidth(int32_t width);
  void SetTransMode(uint8_t mode);

 Q_SIGNALS:
  void ToolChanged(int tool);
  void ColorChanged(int colorIndex);
  void PenWidthChanged(int width);
  void TransModeChanged(int mode);
  void GroupTagChanged(int group);
  void TransEnabledChanged(bool enabled);

 private:
  uint8_t FCurTool = tcFreePen;
  int32_t FColorIndex = 0;
  TColor FCurColor = PaletteColors[0];
  TColor FLastAutoColor = 0x000000;
  int32_t FPenWidth = 1;
  uint8_t FTransMode = 0;
  QString FPendingImage;
  bool FTransEnabled = true;
  int32_t FTags[2][kToolGroupCount + 1] = {{0, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1}};
};

}  // namespace inkora
