/*
 * Makes the tool-bar button pictures from a name such as "FREEPEN_OVER": parseName splits it into
 * a lower-case base and a state, and knownBase rejects any name that no drawing rule covers.
 * render draws the state's rounded plate and then the base's face, which is an SVG glyph, a colour
 * swatch, a width line or a zoom label; the arrow bases get a plate and a triangle instead.
 * Results are kept in one process-wide cache keyed by the lower-case name and device-pixel ratio,
 * until ClearButtonPictures empties it. ButtonPictureSize and ButtonPictureBases apply the same
 * size and naming rules without drawing anything.
 */
#include "forms/toolbars/uButtonArt.h"

#include "model/uTypes.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <array>
#include <cstring>
#include <optional>

namespace inkora {

namespace {

// Normal, Up and Disabled share the default plate colours in drawPlate; Disabled differs only in
// how render greys the face.
enum class TState { Normal, Over, Up, Down, Select, Disabled };

struct TName {
  QString Base;  // lower case
  TState State = TState::Normal;
};

// NAME plus one of the state suffixes.
TName parseName(const QString& name) {
  // The name is lowered first, so suffixes and bases match in any case.
  const QString n = name.toLower();
  const std::pair<const char*, TState> suffixes[] = {{"_over", TState::Over},     {"_up", TState::Up},
                                                     {"_down", TState::Down},     {"_select", TState::Select},
                                                     {"_dis", TState::Disabled}};
  // The length check keeps a name that is only a suffix as a Normal base: "_up" stays "_up", while
  // "zoomin_dis" becomes "zoomin" in the Disabled state.
  for (const auto& [suffix, state] : suffixes)
    if (n.endsWith(QLatin1String(suffix)) && n.size() > qsizetype(strlen(suffix)))
      return {n.left(n.size() - qsizetype(strlen(suffix))), state};
  return {n, TState::Normal};
}

// Glyphs drawn as SVG, by base name (some bases share a glyph).
const QHash<QString, QString>& glyphFiles() {
  // Built once, on first use; the keys are base names and the values are SVG file names under
  // :/artwork.
  static const QHash<QString, QString> files = [] {
    QHash<QString, QString> f;
    for (const char* g : {"freepen", "brushpen", "line", "rectangle", "fillrectangle", "ellipse", "fillellipse",
                          "barrow", "earrow", "select", "moveall", "eraserall", "eraserfreesel", "erasersel",
                          "zoomin", "zoomout", "zoomrect", "trans", "winmode", "winmodeinteligent", "addnote",
                          "blackboard", "musicnote", "englishnote", "manuscript", "graphnote", "office", "clipart",
                          "loadimage", "prev", "next", "paperlist", "rec", "stop", "viewvideo"})
      f.insert(QString::fromLatin1(g), QString::fromLatin1(g));
    // Aliases: these bases reuse another base's SVG file.
    f.insert("paper", "addnote");
    f.insert("btnprev", "prev");
    f.insert("btnnext", "next");
    return f;
  }();
  return files;
}

// The palette's pictures by base name, in palette order.
const std::array<const char*, 17> kColorNames = {"black", "maroon", "green", "olive",  "navy",    "purple",
                                                 "teal",  "gray",   "silver", "red",   "lime",    "yellow",
                                                 "blue",  "fuchsia", "aqua",  "white", "autocolor"};

// A linear search; the result is the position in kColorNames, with "autocolor" at 16.
std::optional<int> colorIndex(const QString& base) {
  for (size_t i = 0; i < kColorNames.size(); ++i)
    if (base == QLatin1String(kColorNames[i])) return int(i);
  return std::nullopt;
}

std::optional<int> widthOf(const QString& base) {
  // Accepts only "p" followed by a number from 1 to 10, so "p0", "p11" and a bare "p" all give no
  // width.
  if (base.size() < 2 || base[0] != 'p') return std::nullopt;
  bool ok = false;
  const int w = base.mid(1).toInt(&ok);
  return ok && w >= 1 && w <= 10 ? std::optional<int>(w) : std::nullopt;
}

// Only the four listed steps are known: "zoom100" matches, but "zoom150" does not.
std::optional<int> zoomOf(const QString& base) {
  for (int z : {100, 200, 300, 400})
    if (base == QStringLiteral("zoom%1").arg(z)) return z;
  return std::nullopt;
}

bool isArrow(const QString& base) { return base == "b" || base == "t" || base == "l" || base == "r"; }

// The button plate of a state: a rounded face whose light and border tell
// the state at a glance from the back of the room.
void drawPlate(QPainter& g, QRectF r, TState state) {
  // These defaults cover Normal, Up and Disabled, which fall to the default branch.
  QColor top(0xF7, 0xF9, 0xFB), bottom(0xDD, 0xE3, 0xEA), border(0x8C, 0x98, 0xA6);
  switch (state) {
    case TState::Over: top = QColor(0xFF, 0xFF, 0xFF), bottom = QColor(0xDC, 0xEA, 0xFA), border = QColor(0x3C, 0x7B, 0xD6); break;
    case TState::Down: top = QColor(0xB9, 0xC6, 0xD4), bottom = QColor(0xD6, 0xDE, 0xE7), border = QColor(0x4A, 0x57, 0x66); break;
    case TState::Select: top = QColor(0xFF, 0xE9, 0x9E), bottom = QColor(0xFF, 0xC8, 0x3D), border = QColor(0xB5, 0x74, 0x00); break;
    default: break;
  }
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  // The selected plate has a 2-pixel border, and every other state has a 1-pixel border.
  g.setPen(QPen(border, state == TState::Select ? 2.0 : 1.0));
  g.setBrush(fill);
  // Inset by one pixel so the border stroke stays inside the picture: a 40 x 36 plate is drawn at
  // (1,1), 38 x 34.
  g.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
}

void drawGlyph(QPainter& g, const QString& file, QRectF box) {
  // If the resource is missing or invalid, nothing is drawn and the plate stays blank; the result
  // is still cached.
  QSvgRenderer svg(QStringLiteral(":/artwork/%1.svg").arg(file));
  if (svg.isValid()) svg.render(&g, box);
}

QColor swatchColor(int index) {
  // The automatic index gives an invalid QColor, because that face is drawn as quadrants instead.
  return index == kAutoColorIndex ? QColor() : ToQColor(PaletteColors[size_t(index)]);
}

// The face drawn on the plate: a glyph, a colour, a width or a zoom step.
void drawFace(QPainter& g, const QString& base, QRectF face) {
  // The rules are tried in this order: glyph, colour, width, zoom. A base that matches none of
  // them leaves the face empty.
  if (const auto it = glyphFiles().find(base); it != glyphFiles().end()) return drawGlyph(g, *it, face);
  if (const auto c = colorIndex(base)) {
    const QRectF sw = face.adjusted(2, 2, -2, -2);
    if (*c == kAutoColorIndex) {
      // The automatic colour: the four colours it may choose, around an "A".
      const QColor quads[] = {Qt::black, Qt::white, QColor(0, 0, 255), QColor(255, 255, 255)};
      // A quarter of the swatch; i % 2 picks the column and i / 2 the row, so i = 3 is the
      // bottom-right quarter.
      const QRectF half(sw.topLeft(), sw.size() / 2);
      for (int i = 0; i < 4; ++i)
        g.fillRect(half.translated(i % 2 * half.width(), i / 2 * half.height()), i == 3 ? QColor(0, 160, 0) : quads[i]);
      g.setPen(QPen(QColor(0xD0, 0x20, 0x20), 1));
      QFont font = g.font();
      // The letter is 80% of the swatch height: a 26-pixel face gives a 22-pixel swatch and a
      // 17-pixel font.
      font.setPixelSize(int(sw.height() * 0.8));
      font.setBold(true);
      g.setFont(font);
      g.drawText(sw, Qt::AlignCenter, QStringLiteral("A"));
    } else {
      g.setBrush(swatchColor(*c));
      g.setPen(QPen(QColor(0x30, 0x38, 0x42), 1));
      g.drawRoundedRect(sw, 3, 3);
    }
    return;
  }
  if (const auto w = widthOf(base)) {
    g.setPen(QPen(QColor(0x18, 0x22, 0x2E), *w, Qt::SolidLine, Qt::RoundCap));
    // A horizontal line through the face's centre, 3 pixels in from each side; its pen is as thick
    // as the width number.
    g.drawLine(QPointF(face.left() + 3, face.center().y()), QPointF(face.right() - 3, face.center().y()));
    return;
  }
  if (const auto z = zoomOf(base)) {
    const QString text = QStringLiteral("%1%").arg(*z);
    QFont font = g.font();
    font.setBold(true);
    // As large as fits the face's width.
    int size = std::max(1, int(face.height() * 0.45));
    font.setPixelSize(size);
    while (size > 6 && QFontMetricsF(font).horizontalAdvance(text) > face.width() - 1) font.setPixelSize(--size);
    g.setFont(font);
    g.setPen(QColor(0x18, 0x22, 0x2E));
    g.drawText(face, Qt::AlignCenter, text);
  }
}

// A sub-toolbar arrow pointing towards where its sub-toolbar opens.
void drawArrow(QPainter& g, const QString& base, QRectF r, TState state) {
  // An arrow never shows the selected plate; a Select state draws the normal plate instead.
  drawPlate(g, r, state == TState::Select ? TState::Normal : state);
  const QPointF c = r.center();
  QPolygonF tri;
  if (base == "b") tri << c + QPointF(-3.5, 2.5) << c + QPointF(3.5, 2.5) << c + QPointF(0, -3.5);        // opens above
  else if (base == "t") tri << c + QPointF(-3.5, -2.5) << c + QPointF(3.5, -2.5) << c + QPointF(0, 3.5);  // opens below
  else if (base == "r") tri << c + QPointF(-2.5, -3.5) << c + QPointF(-2.5, 3.5) << c + QPointF(3.5, 0);  // opens right
  else tri << c + QPointF(2.5, -3.5) << c + QPointF(2.5, 3.5) << c + QPointF(-3.5, 0);                      // opens left
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0x18, 0x22, 0x2E));
  g.drawPolygon(tri);
}

bool knownBase(const QString& base) {
  return glyphFiles().contains(base) || colorIndex(base) || widthOf(base) || zoomOf(base) || isArrow(base);
}

QPixmap render(const TName& n, qreal dpr) {
  // The same size choice as ButtonPictureSize, so a picture's logical size always matches what
  // that function reports.
  const QSize size = n.Base == "b" || n.Base == "t" ? kArrowSizeH : (n.Base == "l" || n.Base == "r" ? kArrowSizeV : kButtonSize);
  // The pixmap holds size × dpr physical pixels (80 x 72 for a button at dpr 2), while painting
  // uses logical coordinates.
  QPixmap pix(size * dpr);
  pix.setDevicePixelRatio(dpr);
  // The fill is needed because new pixmap contents are undefined, and the plate's rounded corners
  // must stay see-through.
  pix.fill(Qt::transparent);
  QPainter g(&pix);
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  if (isArrow(n.Base)) {
    drawArrow(g, n.Base, r, n.State);
    return pix;
  }
  drawPlate(g, r, n.State);
  // A 26 x 26 face centred on the plate: on 40 x 36 its top-left corner is (7,5).
  QRectF face(r.center() - QPointF(13, 13), QSizeF(26, 26));
  // The face moves one pixel down and right while pressed.
  if (n.State == TState::Down) face.translate(1, 1);
  if (n.State == TState::Disabled) {
    // Greyed: the face drawn faintly in grey.
    QPixmap faceArt(QSize(26, 26) * dpr);
    faceArt.setDevicePixelRatio(dpr);
    faceArt.fill(Qt::transparent);
    {
      QPainter f(&faceArt);
      f.setRenderHint(QPainter::Antialiasing);
      drawFace(f, n.Base, QRectF(0, 0, 26, 26));
    }
    // Converted to non-premultiplied ARGB, so the loop below can set colour and alpha
    // independently.
    QImage grey = faceArt.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
      for (int x = 0; x < grey.width(); ++x) {
        // Grey values fall between 150 and 235, and alpha drops to two-fifths (255 becomes 102),
        // which gives a pale, faint face.
        const int v = 150 + qGray(line[x]) / 3;
        line[x] = qRgba(v, v, v, qAlpha(line[x]) * 2 / 5);
      }
    }
    grey.setDevicePixelRatio(dpr);
    g.drawImage(face, grey);
  } else {
    drawFace(g, n.Base, face);
  }
  return pix;
}

}  // namespace

namespace {
// A function-local static, so the cache lives until the program ends and is shared by every
// caller.
QHash<QString, QPixmap>& pictureCache() {
  static QHash<QString, QPixmap> cache;
  return cache;
}
}  // namespace

void ClearButtonPictures() { pictureCache().clear(); }

QPixmap ButtonPicture(const QString& name, qreal dpr) {
  QHash<QString, QPixmap>& cache = pictureCache();
  const TName n = parseName(name);
  // An unknown name returns a null pixmap and is not cached.
  if (!knownBase(n.Base)) return {};
  // Lower-casing makes "FREEPEN_OVER" and "freepen_over" share the entry "freepen_over@1"; a ratio
  // of 1.5 adds "@1.5".
  const QString key = name.toLower() + QLatin1Char('@') + QString::number(dpr);
  if (const auto it = cache.find(key); it != cache.end()) return *it;
  // The first request for each key renders the picture and stores it, and later requests return
  // the stored picture.
  const QPixmap pix = render(n, dpr);
  cache.insert(key, pix);
  return pix;
}

QSize ButtonPictureSize(const QString& name) {
  const TName n = parseName(name);
  if (!knownBase(n.Base)) return {};
  if (n.Base == "b" || n.Base == "t") return kArrowSizeH;
  if (n.Base == "l" || n.Base == "r") return kArrowSizeV;
  return kButtonSize;
}

QStringList ButtonPictureBases() {
  // The hash keys include the alias bases; the final sort gives a stable order, because hash order
  // is not defined.
  QStringList bases = glyphFiles().keys();
  for (const char* c : kColorNames) bases << QString::fromLatin1(c);
  for (int w = 1; w <= 10; ++w) bases << QStringLiteral("p%1").arg(w);
  for (int z : {100, 200, 300, 400}) bases << QStringLiteral("zoom%1").arg(z);
  bases << "b" << "t" << "l" << "r";
  bases.sort();
  return bases;
}

}  // namespace inkora
