// The selection's frame and handles drawn over the note.
#pragma once

#include "model/uSelection.h"

#include <QPainter>
#include <QSize>

namespace inkora {

// Draws the frame and handles of the selection (updating the stored handle
// areas first). The painter's transform maps BackBuffer pixels to its device.
void DrawSelectionOverlay(QPainter& g, TSelection& sel, const TDocument& model,
                          QSize boardSize);

}  // namespace inkora
