// The pictures of the tool bars, by name: every tool's glyph is drawn once
// as SVG (resources/artwork) and each state of its button is made from it
// here: the plate (NAME), pointer over (_OVER), released (_UP), pressed
// (_DOWN), current tool (_SELECT) and unavailable (_DIS). Colour buttons
// show their colour, width buttons (p1..p10) their width, the sub-toolbar
// arrows (b, t, l, r) their direction. Names are case-insensitive; pictures
// are rendered once per name and device-pixel ratio and kept.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace inkora {

// Docked buttons are this size; the arrows beside them 11 x 36 (bottom, top)
// or 40 x 11 (left, right).
inline constexpr QSize kButtonSize(40, 36);
inline constexpr QSize kArrowSizeH(11, 36);
inline constexpr QSize kArrowSizeV(40, 11);

// The picture of name at this device-pixel ratio; null for a name it does not know.
QPixmap ButtonPicture(const QString& name, qreal devicePixelRatio = 1.0);
// Its size in device-independent pixels; invalid for an unknown name.
QSize ButtonPictureSize(const QString& name);
// Forgets every picture rendered so far (they are made again when asked).
void ClearButtonPictures();
// Every base name it draws (states are made by adding a suffix).
QStringList ButtonPictureBases();

}  // namespace inkora
