// Pictures placed on a note as image objects: fitted into the board,
// copied into the work folder, drawn at once and recorded.
#pragma once

#include "engine/editing/uEditContext.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace inkora {

// The size a picture of size picture takes on a board form of size form:
// its own when it fits, else shrunk keeping its proportions until it does.
QSize FitImage(QSize picture, QSize form);

// The name under which path's picture is kept in workFolder: its own file
// name (shortened to fit the project record), shared by every placement of
// the same picture; a different picture of the same name gets a name of
// its own. Copies it there when needed; empty when it cannot be copied.
QString CopyIntoWorkFolder(const QString& workFolder, const QString& path);

// The image-placing position that asks for the picture centred on the screen.
inline constexpr QPoint kCentred(-1, -1);

// Places the picture at path with its top-left corner at at (or centred),
// draws it and records it; returns its ObjId, -1 when it could not be read
// or copied (the user is told why).
int32_t PlaceImage(TEditContext& e, QPoint at, const QString& path);

}  // namespace inkora
