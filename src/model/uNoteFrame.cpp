/*
 * Works out each note's size and where its background picture sits in it, and moves objects drawn
 * on a board matching the picture alone onto that place in the note. NoteFrame takes the size from
 * the note's first undeleted page object, shrunk to at most kMaxNoteSide a side, else from the
 * picture, else from the fallback, and FitNoteBackground centres the picture within it.
 * ReframePictureNotes asks pictureSize only for notes holding objects whose board is no zoom of
 * the page. ReframeOntoPicture then maps their samples and geometry with TOntoPicture and gives
 * them the note's board.
 */
#include "model/uNoteFrame.h"

#include <algorithm>
#include <cstdlib>

namespace inkora {

// A picture that fits is centred at its own scaled size; otherwise it shrinks to the limiting
// side, keeping its aspect. Example: 800 x 600 into 400 x 400 gives (0, 50, 400, 300); 400 x 800
// into 1000 x 500 gives (375, 0, 250, 500).
QRect FitNoteBackground(QSize picture, float zoom, QSize target) {
  const int iw = RoundEven(picture.width() * double(zoom));
  const int ih = RoundEven(picture.height() * double(zoom));
  const int W = target.width(), H = target.height();
  // An empty picture, or a zoom that rounds it away, gives a null rect.
  if (iw <= 0 || ih <= 0) return {};
  if (iw <= W && ih <= H) return QRect((W - iw) / 2, (H - ih) / 2, iw, ih);
  if (iw <= W) {
    const int w = RoundEven(double(iw) * H / ih);
    return QRect((W - w) / 2, 0, w, H);
  }
  if (ih <= H) {
    const int h = RoundEven(double(ih) * W / iw);
    return QRect(0, (H - h) / 2, W, h);
  }
  int h = RoundEven(double(ih) * W / iw), w = W;
  if (h > H) {
    h = H;
    w = RoundEven(double(iw) * H / ih);
  }
  return QRect((W - w) / 2, (H - h) / 2, w, h);
}

namespace {

bool isPageObject(const TDrawObj& o) { return o.Kind == okNoteBackground && !o.Deleted; }

// The board a page object records, shrunk to kMaxNoteSide a side.
QSize pageSizeOf(const TDrawObj& page) {
  if (page.BoardWidth <= 0 || page.BoardHeight <= 0) return {};
  const double w = page.BoardWidth, h = page.BoardHeight;
  // The scale never exceeds 1, so a board within kMaxNoteSide keeps its exact size and a larger
  // one shrinks in proportion.
  const double scale = std::min({1.0, kMaxNoteSide / w, kMaxNoteSide / h});
  if (scale == 1.0) return {page.BoardWidth, page.BoardHeight};
  return {std::clamp(RoundEven(w * scale), 1, kMaxNoteSide), std::clamp(RoundEven(h * scale), 1, kMaxNoteSide)};
}

}  // namespace

QSize NotePageSize(std::span<const TDrawObj> objects, int n) {
  // The first undeleted page object of note n in list order decides; without one the size is
  // empty.
  for (const TDrawObj& o : objects)
    if (isPageObject(o) && o.NoteNo == n) return pageSizeOf(o);
  return {};
}

TNoteFrame NoteFrame(std::span<const TDrawObj> objects, int n, QSize picture, QSize fallback) {
  TNoteFrame frame;
  frame.Size = NotePageSize(objects, n);
  // Without a page object the picture's size becomes the note's, and the fallback is used only
  // when the picture is empty too.
  if (frame.Size.isEmpty()) frame.Size = picture.isEmpty() ? fallback : picture;
  if (!picture.isEmpty() && !frame.Size.isEmpty()) frame.Picture = FitNoteBackground(picture, 1.0f, frame.Size);
  return frame;
}

TNoteFrame NoteFrame(const TDocument& doc, int n, QSize picture, QSize fallback) {
  return NoteFrame(std::span<const TDrawObj>(doc.ObjList()), n, picture, fallback);
}

namespace {

// board is size times one zoom of at least 1 (each side rounded).
bool zoomOf(QSize board, QSize size) {
  if (board.isEmpty() || size.isEmpty() || board.width() < size.width() || board.height() < size.height())
    return false;
  const qint64 cross = qint64(board.width()) * size.height() - qint64(board.height()) * size.width();
  return std::llabs(cross) <= (qint64(size.width()) + size.height()) / 2 + 1;
}

// Maps a position on a board of size from (the picture filling it) into
// the picture's place in the note.
struct TOntoPicture {
  double Sx, Sy, Dx, Dy;
  // Example: from 1600 x 1200 into the picture (100, 50, 800, 600) the scale is 0.5, so (400, 300)
  // lands at (300, 200).
  TOntoPicture(QSize from, const QRect& picture)
      : Sx(double(picture.width()) / from.width()), Sy(double(picture.height()) / from.height()),
        Dx(picture.x()), Dy(picture.y()) {}
  QPoint operator()(QPoint p) const { return {RoundEven(Dx + p.x() * Sx), RoundEven(Dy + p.y() * Sy)}; }
  TPointS operator()(TPointS p) const { return {float(Dx + p.X * Sx), float(Dy + p.Y * Sy)}; }
  TRectS operator()(const TRectS& r) const {
    return {float(Dx + r.X * Sx), float(Dy + r.Y * Sy), float(r.Width * Sx), float(r.Height * Sy)};
  }
};

}  // namespace

bool DrawnOnPictureAlone(const TDrawObj& obj, QSize picture, QSize note) {
  if (obj.Kind < okImage || obj.Kind > okSingleArrow || picture.isEmpty() || note.isEmpty()) return false;
  // A picture that fills the whole note needs no reframing, since its place and the note coincide.
  if (FitNoteBackground(picture, 1.0f, note) == QRect(QPoint(0, 0), note)) return false;
  const QSize board(obj.BoardWidth, obj.BoardHeight);
  return zoomOf(board, picture) && !zoomOf(board, note);
}

int ReframeOntoPicture(std::vector<TDrawObj>& objects, std::vector<TPoints>& samples, int n, QSize picture) {
  const QSize note = NoteFrame(std::span<const TDrawObj>(objects), n, picture).Size;
  const QRect place = FitNoteBackground(picture, 1.0f, note);
  std::vector<char> moved(objects.size(), 0);
  int count = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    const TDrawObj& o = objects[i];
    // Only objects whose ObjId matches their index are moved, so the samples' ObjId lookups below
    // reach the same object.
    if (o.NoteNo == n && o.ObjId == int32_t(i) && DrawnOnPictureAlone(o, picture, note)) {
      moved[i] = 1;
      ++count;
    }
  }
  if (count == 0) return 0;
  // The samples first: they are mapped from their object's board as stored.
  for (TPoints& p : samples) {
    if (p.ObjId < 0 || size_t(p.ObjId) >= objects.size() || !moved[size_t(p.ObjId)]) continue;
    const TDrawObj& o = objects[size_t(p.ObjId)];
    const TOntoPicture map(QSize(o.BoardWidth, o.BoardHeight), place);
    p.OrgPt = map(p.OrgPt);
    p.Pt = map(p.Pt);
    p.SparePt = map(p.SparePt);
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!moved[i]) continue;
    TDrawObj& o = objects[i];
    const TOntoPicture map(QSize(o.BoardWidth, o.BoardHeight), place);
    o.OrgP1 = map(o.OrgP1);
    o.OrgP2 = map(o.OrgP2);
    o.P1 = map(o.P1);
    o.P2 = map(o.P2);
    o.LineP1 = map(o.LineP1);
    o.LineP2 = map(o.LineP2);
    o.OrgBounds = map(o.OrgBounds);
    o.Bounds = map(o.Bounds);
    for (TPointS& c : o.OrgCorners) c = map(c);
    for (TPointS& c : o.Corners) c = map(c);
    // With the note's own board the object no longer passes DrawnOnPictureAlone, so a second run
    // leaves it where it is.
    o.BoardWidth = note.width();
    o.BoardHeight = note.height();
  }
  return count;
}

int ReframePictureNotes(std::vector<TDrawObj>& objects, std::vector<TPoints>& samples, int noteCount,
                        const std::function<QSize(int)>& pictureSize) {
  // Notes whose drawable objects all have the note's own board (at some
  // zoom) need nothing: their pictures are not read.
  const size_t notes = size_t(std::max(noteCount, 0)) + 1;
  std::vector<QSize> pages(notes);
  std::vector<char> seen(notes, 0), asks(notes, 0);
  for (const TDrawObj& o : objects)
    if (isPageObject(o) && o.NoteNo >= 1 && o.NoteNo <= noteCount && !seen[size_t(o.NoteNo)]) {
      seen[size_t(o.NoteNo)] = 1;
      pages[size_t(o.NoteNo)] = pageSizeOf(o);
    }
  for (const TDrawObj& o : objects) {
    if (o.Kind < okImage || o.Kind > okSingleArrow || o.NoteNo < 1 || o.NoteNo > noteCount) continue;
    const QSize page = pages[size_t(o.NoteNo)];
    if (!page.isEmpty() && !zoomOf(QSize(o.BoardWidth, o.BoardHeight), page)) asks[size_t(o.NoteNo)] = 1;
  }
  int count = 0;
  for (int n = 1; n <= noteCount; ++n) {
    // A missing pictureSize, or an empty picture for a note, leaves that note's objects as they
    // are.
    if (!asks[size_t(n)] || !pictureSize) continue;
    const QSize picture = pictureSize(n);
    if (!picture.isEmpty()) count += ReframeOntoPicture(objects, samples, n, picture);
  }
  return count;
}

}  // namespace inkora
