// Notes written into one PDF file: a landscape page per note, each note
// drawn from its objects so that strokes and figures stay sharp paths.
#pragma once

#include "engine/exchange/uNoteImages.h"
#include "model/uDocument.h"
#include "model/uSettings.h"

#include <QSize>
#include <QString>

namespace inkora {

// Notes first..last (1-based) of the presentation into the PDF file at path,
// one A4 landscape page each: the note fitted whole and centred inside 10 mm
// margins, its background picture drawn as a picture, every object from its
// geometry and then the logo. A note whose background cannot be read is a
// white page of its size (NoteFrame; fallbackSize without a page object),
// named in Warnings, as is every image object whose picture cannot be drawn.
// The file is replaced only
// when it was written whole; Files holds it on success.
TNoteExport WriteNotesPdf(const TDocument& doc, const TSettings& settings, QSize fallbackSize, const QString& path,
                          int first, int last);

}  // namespace inkora
