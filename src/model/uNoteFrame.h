// A note's size and where its background picture and its objects lie in it:
// the one rule that the board, opening a project, the note list, saved
// pictures, the PDF, printing and the command-line export all follow, so an
// annotation stays on the same point of its note's picture everywhere.
#pragma once

#include "model/uDocument.h"
#include "model/uTypes.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <span>
#include <vector>

namespace inkora {

// The longest side a note may have: a page object's recorded size is shrunk
// to it, keeping its proportions (a hostile file cannot ask for more).
inline constexpr int kMaxNoteSide = 8192;

// Where a background picture of this size lands in a W x H target at zoom:
// at its own size times the zoom, centred, when that fits; otherwise shrunk
// to the target's width or height, keeping its proportions, and centred.
QRect FitNoteBackground(QSize picture, float zoom, QSize target);

// The size of the board note n (1-based) was made on, as its page object
// (its first kind-0 object that is not deleted) records it, shrunk to
// kMaxNoteSide a side; empty when the note has no page object with a
// positive size.
QSize NotePageSize(std::span<const TDrawObj> objects, int n);

struct TNoteFrame {
  QSize Size;     // the note at 100 %
  QRect Picture;  // where its background picture lies; empty without one
};

// The rule. A note has the size of the board it was made on (NotePageSize),
// and its background picture is fitted into it (FitNoteBackground at 100 %):
// a picture chosen as a note's background is shown, stored, reopened,
// printed and exported as the board showed it when it was chosen, however
// large the picture and whatever its proportions. A paper or document page
// was made at the page's size, so there the two agree. Objects scale from
// their own board size to the note's (ScaleToBoard). A note without a page
// object takes its picture's own size, and fallback when it has no picture.
TNoteFrame NoteFrame(std::span<const TDrawObj> objects, int n, QSize picture, QSize fallback = {});
TNoteFrame NoteFrame(const TDocument& doc, int n, QSize picture, QSize fallback = {});

// Earlier versions showed a reopened picture note at the picture's own size,
// so what was drawn on it then has the picture's size (times the zoom of the
// moment) as its board, and lies on the picture as if the picture filled
// the note. True for such an object of a note of size note whose background
// picture has size picture: its board is the picture's size times a zoom of
// at least 1 and not the note's, and the picture does not fill the note.
bool DrawnOnPictureAlone(const TDrawObj& obj, QSize picture, QSize note);

// Moves the objects of note n that were drawn on its picture alone (above)
// and their samples onto the picture as the note now shows it: their
// geometry is mapped into the picture's place in the note and their board
// becomes the note's size. Objects are indexed by ObjId (objects[i].ObjId
// == i); samples name their object by ObjId. Returns how many moved.
int ReframeOntoPicture(std::vector<TDrawObj>& objects, std::vector<TPoints>& samples, int n, QSize picture);

// ReframeOntoPicture for every note that holds an object whose board is not
// the note's size at some zoom (only those need their picture's size, which
// pictureSize(n) gives; an empty size leaves the note as it is).
int ReframePictureNotes(std::vector<TDrawObj>& objects, std::vector<TPoints>& samples, int noteCount,
                        const std::function<QSize(int)>& pictureSize);

}  // namespace inkora
