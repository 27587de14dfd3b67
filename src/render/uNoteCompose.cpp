#include "render/uNoteCompose.h"

#include "base/uLang.h"

#include "render/uPictureCache.h"
#include "render/uRender.h"
#include "render/uSmoothPen.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace inkora {

namespace {
// Only a bare file name inside the work folder names a note picture.
QString workFile(const QString& folder, const QString& name) {
  if (name.isEmpty() || name.contains('/') || name == "." || name == "..") return {};
  return QDir(folder).filePath(name);
}
}  // namespace

QRect ObjectReach(const TDocument& model, const TDrawObj& obj, QSize target) {
  if (obj.Kind == okNoteBackground) return {};
  double reach = 0;  // beyond the bounds, in target pixels
  const double width = std::abs(obj.Width);
  switch (obj.Kind) {
    case okImage: reach = 2; break;
    case okBrushPen:
      if (obj.Pressure) {
        reach = width * 2.1 + 4;  // dabs hang right and down of their samples
      } else {
        float widest = 0;
        model.ForEachSample(obj.ObjId, [&](const TPoints& p) { widest = std::max(widest, p.BrushWidth); });
        reach = std::max<double>(widest, width) + 4;
      }
      break;
    case okDoubleArrow:
    case okSingleArrow: reach = width + 30; break;  // barbs, even behind a short shaft
    default: reach = width + 4; break;
  }
  const TRectS b = ScaleToBoard(obj.Bounds, obj.BoardWidth, obj.BoardHeight, target);
  const QTransform turn = ObjectTransform(obj, target);
  // A turned stroke: the box of its turned samples, which can be far smaller
  // than its turned bounds (a diagonal line turned by 45 degrees).
  if (obj.Angle != 0 && (obj.Kind == okFreePen || obj.Kind == okBrushPen) && model.SampleCount(obj.ObjId) > 0) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    model.ForEachSample(obj.ObjId, [&](const TPoints& p) {
      const QPointF t = turn.map(QPointF(ScaleToBoard(p.Pt, obj.BoardWidth, obj.BoardHeight, target)));
      x0 = std::min(x0, t.x());
      y0 = std::min(y0, t.y());
      x1 = std::max(x1, t.x());
      y1 = std::max(y1, t.y());
    });
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-reach, -reach, reach, reach).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  const QRectF grown = QRectF(b.X, b.Y, b.Width, b.Height).adjusted(-reach, -reach, reach, reach);
  return turn.mapRect(grown).toAlignedRect().adjusted(-1, -1, 1, 1);
}

namespace {

// The bits of the target, which every band paints through a QImage of its own.
struct TBandTarget {
  uchar* Bits;
  qsizetype BytesPerLine;
  QImage::Format Format;
  QSize Size;      // of the bits
  QSize NoteSize;  // of the whole note they show part of
  QPoint Origin;   // where in the note they start
};

// The whole note's size and the window the target shows of it, in note pixels.
QSize noteSizeOf(const QImage& target, const TComposeContext& ctx) {
  return ctx.NoteSize.isEmpty() ? target.size() : ctx.NoteSize;
}
QRect windowOf(const QImage& target, const TComposeContext& ctx) {
  return QRect(ctx.NoteSize.isEmpty() ? QPoint() : ctx.Origin, target.size());
}
TBandTarget bandTarget(QImage& target, const TComposeContext& ctx) {
  return {target.bits(), target.bytesPerLine(), target.format(), target.size(), noteSizeOf(target, ctx),
          windowOf(target, ctx).topLeft()};
}

// The pictures every band draws, read once per composite.
struct TNotePictures {
  QImage Background;  // null: a white page
  QImage Logo;        // null: none
};

QImage loadLogo(const TSettings& settings) {
  if (settings.LogoFile.isEmpty() || !QFileInfo(settings.LogoFile).isFile()) return {};
  return CachedPicture(settings.LogoFile);
}

void drawBackground(QPainter& g, QSize target, const QImage& picture, float zoom) {
  g.fillRect(QRect(QPoint(0, 0), target), Qt::white);
  if (!picture.isNull()) g.drawImage(FitNoteBackground(picture.size(), zoom, target), picture);
}

void drawLogo(QPainter& g, QSize target, const QImage& logo, const TSettings& settings) {
  if (logo.isNull()) return;
  g.save();
  g.setOpacity(std::clamp(settings.LogoTrans, 0, 255) / 255.0);
  g.drawImage(LogoPosition(settings.LogoPos, logo.size(), target), logo);
  g.restore();
}

// Composites the part `area` of the target, drawing only the objects that
// reach it. The painter covers the whole target, untranslated, and clips to
// the area: every pixel is worked out exactly as a composite of the whole
// note would, so areas and bands join without a seam. reach holds each
// object's ObjectReach; an empty one is drawn wherever the area is.
void compositeArea(const TBandTarget& target, const QRect& area, const TDocument& model, int note,
                   const TComposeContext& ctx, const std::vector<QRect>& reach, const TNotePictures& pictures) {
  const QSize size = target.NoteSize;
  QImage whole(target.Bits, target.Size.width(), target.Size.height(), target.BytesPerLine, target.Format);
  QPainter g(&whole);
  g.setRenderHint(QPainter::Antialiasing);
  // Note pixels onto the window the bits hold.
  if (!target.Origin.isNull()) g.translate(-target.Origin);
  g.setClipRect(area);
  const auto& objs = model.ObjList();
  drawBackground(g, size, pictures.Background, ctx.ZoomFactor);
  TSmoothPen smoother;
  for (size_t i = 0; i < objs.size(); ++i) {
    const TDrawObj& o = objs[i];
    if (o.Kind == okNoteBackground || o.NoteNo != note || o.Deleted) continue;
    if (!reach[i].isEmpty() && !reach[i].intersects(area)) continue;
    DrawObject(g, model, o, size, ctx.WorkFolder, smoother, ctx.PathCache);
  }
  drawLogo(g, size, pictures.Logo, ctx.Settings);
}

// Where each object of the note can draw in the target.
std::vector<QRect> noteReach(const TDocument& model, int note, QSize target) {
  std::vector<QRect> reach(model.ObjList().size());
  for (size_t i = 0; i < reach.size(); ++i) {
    const TDrawObj& o = model.ObjList()[i];
    if (o.NoteNo == note && !o.Deleted) reach[i] = ObjectReach(model, o, target);
  }
  return reach;
}

// How many bands a composite of rows rows takes: one per core (at most four)
// unless the context says, and none thinner than 64 rows.
int bandCount(const TComposeContext& ctx, int rows) {
  const int bands = ctx.Bands > 0 ? ctx.Bands : std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
  return std::clamp(bands, 1, std::max(1, rows / 64));
}

// Composites area of the target in horizontal bands side by side on their
// own threads. reach may be empty when there is one band: it then draws everything.
void compositeBands(QImage& target, const QRect& area, int bands, const TDocument& model, int note,
                    const TComposeContext& ctx, const std::vector<QRect>& reach, const TNotePictures& pictures) {
  const TBandTarget whole = bandTarget(target, ctx);
  if (ctx.PathCache) ctx.PathCache->Use(model, note, whole.NoteSize);
  const int rows = (area.height() + bands - 1) / bands;
  auto bandRect = [&](int b) {
    const int top = area.top() + b * rows;
    return QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top));
  };
  std::vector<std::thread> workers;
  for (int b = 1; b < bands && bandRect(b).height() > 0; ++b)
    workers.emplace_back([&, b] { compositeArea(whole, bandRect(b), model, note, ctx, reach, pictures); });
  compositeArea(whole, bandRect(0), model, note, ctx, reach, pictures);
  for (auto& w : workers) w.join();
}

// CompositeNote with the note's background picture already read.
void compositeNote(QImage& target, const TDocument& model, int note, const TComposeContext& ctx,
                   const QImage& background) {
  if (target.isNull()) return;
  const TNotePictures pictures{background, loadLogo(ctx.Settings)};
  const int bands = bandCount(ctx, target.height());
  const QRect window = windowOf(target, ctx);
  // Worked out once for all bands; a single band of the whole note draws
  // everything anyway.
  const bool cull = bands > 1 || window.size() != noteSizeOf(target, ctx);
  const std::vector<QRect> reach =
      cull ? noteReach(model, note, noteSizeOf(target, ctx)) : std::vector<QRect>(model.ObjList().size());
  compositeBands(target, window, bands, model, note, ctx, reach, pictures);
}

// The note's background picture: its own key in the note index. Page
// objects (kind 0) only record when a page was made and are not drawn.
QImage noteBackground(const TDocument& model, int note, const QString& workFolder, QString* why = nullptr) {
  if (note < 1 || note > model.NoteCount()) return {};
  const QString path = workFile(workFolder, model.NoteIndex()[note - 1]);
  return path.isEmpty() ? QImage() : CachedPicture(path, why);
}

}  // namespace

void CompositeNote(QImage& target, const TDocument& model, int note, const TComposeContext& ctx) {
  compositeNote(target, model, note, ctx, noteBackground(model, note, ctx.WorkFolder));
}

void CompositeNoteArea(QImage& target, const TDocument& model, int note, const TComposeContext& ctx,
                       const QRect& area) {
  const QRect clipped = area.intersected(windowOf(target, ctx));
  if (clipped.isEmpty()) return;
  const TNotePictures pictures{noteBackground(model, note, ctx.WorkFolder), loadLogo(ctx.Settings)};
  compositeBands(target, clipped, bandCount(ctx, clipped.height()), model, note, ctx,
                 noteReach(model, note, noteSizeOf(target, ctx)), pictures);
}

QRect CompositeObjectsOnTop(QImage& target, const TDocument& model, int note, const TComposeContext& ctx,
                            std::span<const int32_t> ids) {
  // The objects to draw with where each reaches, worked out once for all bands.
  const QSize noteSize = noteSizeOf(target, ctx);
  const QRect window = windowOf(target, ctx);
  QRect area;
  std::vector<std::pair<const TDrawObj*, QRect>> drawn;
  for (int32_t id : ids) {
    const TDrawObj* o = model.Obj(id);
    if (!o || o->NoteNo != note || o->Deleted || o->Kind == okNoteBackground) continue;
    const QRect reach = ObjectReach(model, *o, noteSize);
    area |= reach.isEmpty() ? window : reach;
    drawn.emplace_back(o, reach);
  }
  area &= window;
  if (drawn.empty() || area.isEmpty()) return {};
  const QImage logo = loadLogo(ctx.Settings);
  const QRect logoArea =
      logo.isNull() ? QRect() : QRect(LogoPosition(ctx.Settings.LogoPos, logo.size(), noteSize), logo.size());
  // Where the logo lies under them it is composited afresh with them;
  // elsewhere they are drawn over what the target shows, in bands.
  const QRect underLogo = logoArea & area;
  const int bands = bandCount(ctx, area.height());
  const TBandTarget whole = bandTarget(target, ctx);
  if (ctx.PathCache) ctx.PathCache->Use(model, note, noteSize);
  const int rows = (area.height() + bands - 1) / bands;
  auto drawBand = [&](int b) {
    const QRect band(area.left(), area.top() + b * rows, area.width(), std::min(rows, area.bottom() + 1 - (area.top() + b * rows)));
    if (band.height() <= 0) return;
    QImage img(whole.Bits, whole.Size.width(), whole.Size.height(), whole.BytesPerLine, whole.Format);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    if (!whole.Origin.isNull()) g.translate(-whole.Origin);
    g.setClipRect(band);
    TSmoothPen smoother;
    for (const auto& [o, reach] : drawn)
      if (reach.isEmpty() || reach.intersects(band))
        DrawObject(g, model, *o, noteSize, ctx.WorkFolder, smoother, ctx.PathCache);
  };
  std::vector<std::thread> workers;
  for (int b = 1; b < bands; ++b) workers.emplace_back(drawBand, b);
  drawBand(0);
  for (auto& w : workers) w.join();
  if (!underLogo.isEmpty()) CompositeNoteArea(target, model, note, ctx, underLogo);
  return area;
}

QImage NoteBackgroundPicture(const TDocument& doc, int n, QString* why) {
  return noteBackground(doc, n, doc.WorkFolder(), why);
}

void PaintNote(QPainter& g, const TDocument& doc, int n, const TSettings& settings, QSize noteSize,
               const QImage& background) {
  if (n < 1 || n > doc.NoteCount() || noteSize.isEmpty()) return;
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  g.setClipRect(QRect(QPoint(0, 0), noteSize), Qt::IntersectClip);
  drawBackground(g, noteSize, background, 1.0f);
  TSmoothPen smoother;
  for (const TDrawObj& o : doc.ObjList())
    if (o.Kind != okNoteBackground && o.NoteNo == n && !o.Deleted)
      DrawObject(g, doc, o, noteSize, doc.WorkFolder(), smoother);
  drawLogo(g, noteSize, loadLogo(settings), settings);
  g.restore();
}

void DrawNoteBackground(QPainter& g, QSize target, const QString& key, const TComposeContext& ctx) {
  const QString path = workFile(ctx.WorkFolder, key);
  drawBackground(g, target, path.isEmpty() ? QImage() : CachedPicture(path), ctx.ZoomFactor);
}

QImage ComposeNotePicture(const TDocument& doc, int n, const TSettings& settings, QSize fallbackSize, int bands,
                          QString* error) {
  if (n < 1 || n > doc.NoteCount()) return {};
  const QString key = doc.NoteIndex()[n - 1];
  QString why;
  const QImage background = noteBackground(doc, n, doc.WorkFolder(), &why);
  if (background.isNull() && error)
    *error = Str(kInkoraCannotReadPicture).arg(key) + (why.isEmpty() ? QString() : "\n" + why);
  // The note at the size the rule gives, its picture fitted in; objects
  // scale to it. Compositing paints every pixel (white, then the picture).
  const QSize size = NoteFrame(doc, n, background.size(), fallbackSize).Size;
  if (size.isEmpty()) return {};
  QImage note(size, QImage::Format_ARGB32_Premultiplied);
  TComposeContext ctx{settings, doc.WorkFolder(), 1.0f};
  ctx.Bands = bands;
  compositeNote(note, doc, n, ctx, background);
  if (error) {
    const QString images = UnreadableImages(doc, n, note.size());
    if (!images.isEmpty()) *error += (error->isEmpty() ? QString() : "\n") + images;
  }
  return note;
}

QString UnreadableImages(const TDocument& doc, int n, QSize noteSize) {
  QStringList problems;
  for (const TDrawObj& o : doc.ObjList()) {
    if (o.Kind != okImage || o.NoteNo != n || o.Deleted) continue;
    const QString problem = ImageObjectProblem(o, noteSize, doc.WorkFolder());
    if (!problem.isEmpty() && !problems.contains(problem)) problems << problem;
  }
  return problems.join('\n');
}

void DrawBackgroundPicture(QPainter& g, QSize target, const TSettings& settings) {
  if (settings.BGFile.isEmpty() || !QFileInfo(settings.BGFile).isFile()) return;
  const QImage picture = CachedPicture(settings.BGFile);
  if (picture.isNull()) return;
  g.save();
  g.setOpacity(std::clamp(settings.BGTrans, 0, 255) / 255.0);
  g.drawImage(QRect(QPoint(0, 0), target), picture);
  g.restore();
}

QPoint LogoPosition(int logoPos, QSize logo, QSize target) {
  const int W = target.width(), H = target.height(), iw = logo.width(), ih = logo.height();
  const int left = 10, centreX = (W - iw) / 2, right = W - iw - 10;
  const int top = 10, centreY = (H - ih) / 2, bottom = H - ih - 10;
  switch (logoPos) {
    case 1: return {left, top};
    case 2: return {centreX, top};
    case 3: return {right, top};
    case 4: return {left, centreY};
    case 5: return {centreX, centreY};
    case 6: return {right, centreY};
    case 7: return {left, bottom};
    case 8: return {centreX, bottom};
    case 9: return {right, bottom};
    default: return {0, 0};
  }
}

void DrawLogo(QPainter& g, QSize target, const TSettings& settings) {
  drawLogo(g, target, loadLogo(settings), settings);
}

QPoint NoteCounterAnchor(const TCounterLayout& l) {
  const bool scrolled = l.ZoomFactor != 1.0f || l.BufferHeight > l.FormSize.height();
  const int m = scrolled ? 30 : 10;
  switch (l.ToolbarPos) {
    case 2: return {l.FormSize.width() - m, l.TopPanelHeight + 10};
    case 4: return {l.FormSize.width() - l.RightPanelWidth - m, 10};
    default: return {l.FormSize.width() - m, 10};
  }
}

QString NoteCounterText(int curNote, int noteCount) {
  return QStringLiteral("%1/%2").arg(curNote).arg(noteCount);
}

}  // namespace inkora
