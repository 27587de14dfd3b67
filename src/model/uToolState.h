// The tool state: which tool the pointer works with, its colour, width and
// transparency. Every change is announced, so tool bars and menus follow it.
#pragma once

#include "model/uTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace inkora {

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
  // The picture the image tool places at its next press (full path).
  const QString& PendingImage() const { return FPendingImage; }
  void SetPendingImage(const QString& path) { FPendingImage = path; }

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

 private:
  uint8_t FCurTool = tcFreePen;
  int32_t FColorIndex = 0;
  TColor FCurColor = PaletteColors[0];
  TColor FLastAutoColor = 0x000000;
  int32_t FPenWidth = 1;
  uint8_t FTransMode = 0;
  QString FPendingImage;
};

}  // namespace inkora
