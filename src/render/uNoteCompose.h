// Compositing a note: its background, its objects in list order, and the
// logo; plus the note counter's place on the paint box.
#pragma once

#include "model/uDocument.h"
#include "model/uNoteFrame.h"
#include "model/uSettings.h"
#include "render/uStrokePathCache.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <span>

namespace inkora {

struct TComposeContext {
  const TSettings& Settings;
  QString WorkFolder;
  float ZoomFactor = 1.0f;
  // Horizontal bands composited side by side on their own threads; 0 picks
  // one per core (at most four), 1 composites on the calling thread.
  int Bands = 0;
  // The target holds the part of a note NoteSize big whose top-left is
  // Origin (the visible window of a zoomed note); areas are in the note's
  // pixels. An empty NoteSize: the target is the whole note.
  QSize NoteSize{};
  QPoint Origin{};
  // Where free-pen strokes' smoothed paths are kept between composites;
  // null: every stroke is replayed through the smoother.
  TStrokePathCache* PathCache = nullptr;
};

// The area an object can touch in a target of this size: its scaled, rotated
// bounds grown by what its pen, dots, dabs or arrow heads add. An empty
// rectangle means the whole target (note backgrounds).
QRect ObjectReach(const TDocument& model, const TDrawObj& obj, QSize target);

// Composites note `note` of the model into target: the note's background
// picture (its key in the note index), then every object of the note in
// list order but the page objects (kind 0), then the logo. Deleted objects
// and those of other notes are skipped. target is not cleared: the
// background covers it.
void CompositeNote(QImage& target, const TDocument& model, int note, const TComposeContext& ctx);
// Draws the objects ids (the last of the note's list, topmost) over a
// target that shows the note composited as it was before they came, and
// the logo again where they meet it: the result is exactly a composite of
// the whole note. Returns the area they changed.
QRect CompositeObjectsOnTop(QImage& target, const TDocument& model, int note, const TComposeContext& ctx,
                            std::span<const int32_t> ids);
// Composites only the part area of target, drawing only the objects whose
// reach meets it; the pixels there come out exactly as CompositeNote gives
// them. An edit redraws the union of where its objects were and are.
void CompositeNoteArea(QImage& target, const TDocument& model, int note, const TComposeContext& ctx,
                       const QRect& area);

// Note n (1-based) as its cache picture shows it, at the size NoteFrame
// gives (fallbackSize for a note with neither a page object nor a readable
// picture): white, its background picture from the work folder fitted in,
// every object and the logo. Reads nothing but the document
// and the work folder, so notes may be composed on several threads at once.
// A background that cannot be decoded still gives the white page, and error
// (when given) says which picture and why, for whoever can tell the user;
// so it does for every image object whose picture cannot be drawn.
QImage ComposeNotePicture(const TDocument& doc, int n, const TSettings& settings, QSize fallbackSize,
                          int bands = 0, QString* error = nullptr);

// The image objects of note n whose pictures cannot be drawn into a note of
// noteSize, one line pair each (which picture, why); empty when all can.
QString UnreadableImages(const TDocument& doc, int n, QSize noteSize);

// The background picture of note n (1-based) from the work folder, null
// when it cannot be read (why, when given, says so).
QImage NoteBackgroundPicture(const TDocument& doc, int n, QString* why = nullptr);
// Note n drawn by the painter into the rectangle (0, 0, noteSize) of its
// current transform (noteSize: NoteFrame's), on any device (a PDF page, a printer): white, the
// background picture fitted as a picture, every object from its geometry
// (strokes and figures stay paths) and the logo, clipped to the note.
void PaintNote(QPainter& g, const TDocument& doc, int n, const TSettings& settings, QSize noteSize,
               const QImage& background);

// A note background: white, then the picture named key in the work folder
// at its size times the zoom, fitted into the target and centred.
void DrawNoteBackground(QPainter& g, QSize target, const QString& key, const TComposeContext& ctx);

// BGFile stretched over the whole target at BGTrans / 255 opacity.
void DrawBackgroundPicture(QPainter& g, QSize target, const TSettings& settings);
// LogoFile at its own size at LogoTrans / 255 opacity, placed by LogoPos.
void DrawLogo(QPainter& g, QSize target, const TSettings& settings);
QPoint LogoPosition(int logoPos, QSize logo, QSize target);

// The note counter "%d/%d": the right end of its text and its top, on the paint box.
struct TCounterLayout {
  QSize FormSize;
  int TopPanelHeight = 0;
  int RightPanelWidth = 0;
  int ToolbarPos = 1;
  float ZoomFactor = 1.0f;
  int BufferHeight = 0;
};
QPoint NoteCounterAnchor(const TCounterLayout& layout);
QString NoteCounterText(int curNote, int noteCount);

}  // namespace inkora
