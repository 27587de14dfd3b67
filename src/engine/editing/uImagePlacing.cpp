/*
 * Turns a picture file into an image object on the current note. The picture is read through the
 * picture cache and fitted to the note's form; on a zoomed note its size is rescaled to the board,
 * and for kCentred a top-left point is worked out. Only then is the file copied into the project's
 * work folder, so an unreadable picture never leaves a copy behind. The object built last gets the
 * final size, position, stored name and the current note, clock and scroll.
 */
#include "engine/editing/uImagePlacing.h"

#include "base/uLang.h"
#include "engine/editing/uSelecting.h"
#include "formats/uProject.h"
#include "render/uPictureCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace inkora {

namespace {

// SHA-256 of the whole file, read straight from the device; nullopt when the file cannot be opened
// or read.
std::optional<QByteArray> digestOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return std::nullopt;
  return hash.result();
}

// Equal canonical paths settle it without reading; differing sizes rule a match out before any
// hashing. If either file cannot be hashed, the two count as different.
bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.canonicalFilePath() == fb.canonicalFilePath()) return true;
  if (fa.size() != fb.size()) return false;
  const auto da = digestOf(a), db = digestOf(b);
  return da && db && *da == *db;
}

}  // namespace

// Shrinks along the axis that overflows. Example: an 800x600 picture on a 400x400 form gets w 400
// and h RoundEven(600*400/800) = 300, which fits, so 400x300. For 300x900 on 400x600 only the
// height overflows: RoundEven(300*600/900) = 200, giving 200x600.
QSize FitImage(QSize picture, QSize form) {
  const int w0 = picture.width(), h0 = picture.height(), W = form.width(), H = form.height();
  if (w0 <= W && h0 <= H) return picture;
  if (w0 <= W) return {RoundEven(double(w0) * H / h0), H};
  if (h0 <= H) return {W, RoundEven(double(h0) * W / w0)};
  int w = W, h = RoundEven(double(h0) * W / w0);
  if (h > H) {
    h = H;
    w = RoundEven(double(w0) * H / h0);
  }
  return {w, h};
}

QString CopyIntoWorkFolder(const QString& workFolder, const QString& path) {
  const QFileInfo source(path);
  const QString name = FittingFileName(source.fileName());
  const QDir folder(workFolder);
  // The same picture placed again shares its copy; another picture of the
  // same name must not replace the copy earlier objects show.
  const QFileInfo suffix(name);
  // completeBaseName keeps all but the last suffix, so "a.b.png" gives stem "a.b". The dot is
  // added only when there is a suffix, so a suffix-less name gets no trailing dot.
  const QString stem = suffix.completeBaseName(), ext = suffix.suffix().isEmpty() ? QString() : "." + suffix.suffix();
  // Tries "map.png", then "map (2).png", "map (3).png" and so on. A taken name holding the same
  // picture is reused, and a taken name holding another picture is skipped. The first free name
  // receives the copy. The result is empty if that copy fails or all 9999 names are taken.
  for (int n = 1; n < 10000; ++n) {
    const QString candidate = n == 1 ? name : FittingFileName(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext));
    const QString target = folder.filePath(candidate);
    if (QFileInfo::exists(target)) {
      if (sameFile(path, target)) return candidate;
      continue;
    }
    return QFile::copy(path, target) ? candidate : QString();
  }
  return {};
}

int32_t PlaceImage(TEditContext& e, QPoint at, const QString& path) {
  QString why;
  const QImage picture = CachedPicture(path, &why);
  if (picture.isNull()) {
    e.Prompts.ShowError(Str(kInkoraCannotReadPicture).arg(path) + (why.isEmpty() ? QString() : "\n" + why));
    return -1;
  }
  // Without a valid form size the board itself serves as the form.
  const QSize form = e.Canvas.FormSize().isValid() ? e.Canvas.FormSize() : e.Board();
  QSize size = FitImage(picture.size(), form);
  // On a zoomed note the picture keeps its size on the screen.
  if (e.Canvas.ZoomFactor() != 1.0f && form.width() > 0 && form.height() > 0)
    size = {RoundEven(double(size.width()) * e.Board().width() / form.width()),
            RoundEven(double(size.height()) * e.Board().height() / form.height())};
  // Centred in the part of the note the board shows (at 100 % the whole
  // note, the screen the board covers; zoomed, the window scrolled to), and
  // never starting outside the note.
  if (at == kCentred) {
    // Example at 100 %: a 400x300 picture on a 1000x800 form gets at = (300, 250). When zoomed,
    // the clamp keeps the top-left on the board, and std::max(0, …) keeps the clamp range valid
    // when the picture is wider or taller than the board.
    const bool zoomed = e.Canvas.ZoomFactor() != 1.0f;
    const QRect shown = zoomed ? e.Canvas.Window() & QRect(QPoint(), e.Board()) : QRect(QPoint(), form);
    at = shown.topLeft() + QPoint((shown.width() - size.width()) / 2, (shown.height() - size.height()) / 2);
    if (zoomed)
      at = {std::clamp(at.x(), 0, std::max(0, e.Board().width() - size.width())),
            std::clamp(at.y(), 0, std::max(0, e.Board().height() - size.height()))};
  }

  const QString name = CopyIntoWorkFolder(e.Doc.WorkFolder(), path);
  if (name.isEmpty()) {
    e.Prompts.ShowError(Str(kInkoraCannotCopyPicture).arg(path));
    return -1;
  }
  TDrawObj obj;
  InitDrawObj(obj);
  obj.Kind = okImage;
  obj.DrawClass = dcImageOrEvent;
  obj.NoteNo = e.Doc.CurNote();
  // The board size is kept with the object so its stored units can be scaled to whatever board
  // later shows it.
  obj.BoardWidth = e.Board().width();
  obj.BoardHeight = e.Board().height();
  obj.Time = e.Clock.RecClock();
  // OrgBounds and OrgCorners start equal to the placed geometry; ResetShape restores them.
  obj.Bounds = obj.OrgBounds = {float(at.x()), float(at.y()), float(size.width()), float(size.height())};
  obj.Corners = obj.OrgCorners = RectCorners(obj.Bounds);
  obj.Angle = 0;
  obj.HScroll = e.Canvas.HScroll();
  obj.VScroll = e.Canvas.VScroll();
  obj.FileName = name;
  obj.NoteKey = e.Doc.CurNoteKey();
  // Drawn over the note by the redraw policy.
  return e.Doc.AppendObject(obj);
}

}  // namespace inkora
