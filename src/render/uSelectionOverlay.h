// The selection's frame and handles drawn over the note, and the area they
// cover.
#pragma once

#include "model/uSelection.h"

#include <QPainter>
#include <QRect>
#include <QSize>

namespace inkora {

// Draws the frame and handles of the selection. The painter's transform
// maps BackBuffer pixels to its device.
void DrawSelectionOverlay(QPainter& g, const TSelection& sel, const TDocument& model, QSize boardSize);

// The area (BackBuffer pixels) the frame and handles cover as drawn now,
// their lines included; empty without a selection.
QRect SelectionOverlayArea(const TSelection& sel, const TDocument& model, QSize boardSize);

}  // namespace inkora
