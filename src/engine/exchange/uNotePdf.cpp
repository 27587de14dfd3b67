/*
 * Draws a range of notes into one PDF through a QPainter on a QPdfWriter that writes into a
 * QSaveFile, so an older file is replaced only by a whole new one. Each note gets a page; its
 * background is read once and handed to PaintNote, and warnings for unreadable backgrounds and
 * images collect in note order.
 */
#include "engine/exchange/uNotePdf.h"

#include "base/uLang.h"
#include "render/uNoteCompose.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace inkora {

TNoteExport WriteNotesPdf(const TDocument& doc, const TSettings& settings, QSize fallbackSize, const QString& path,
                          int first, int last) {
  TNoteExport result;
  first = std::max(first, 1);
  last = std::min(last, doc.NoteCount());
  const QString shown = QDir::toNativeSeparators(path);
  // First 5 with 3 notes gives 5 > 3, and 0 notes gives 1 > 0: nothing to draw, so no file is
  // opened.
  if (first > last) {
    result.Message = Str(kInkoraCannotSave).arg(shown, Str(kInkoraNotePictureMissing).arg(first));
    return result;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    result.Message = Str(kInkoraCannotSave).arg(shown, file.errorString());
    return result;
  }
  {
    // The writer and painter end inside this scope, so the PDF is complete before the commit
    // below.
    QPdfWriter pdf(&file);
    pdf.setCreator(QStringLiteral("Inkora 4"));
    pdf.setTitle(QFileInfo(path).completeBaseName());
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    QPainter g;
    if (!g.begin(&pdf)) {
      file.cancelWriting();
      result.Message = Str(kInkoraCannotSave).arg(shown, file.errorString());
      return result;
    }
    for (int n = first; n <= last; ++n) {
      // A new page only between notes, so no blank page follows the last one.
      if (n > first) pdf.newPage();
      QString why;
      const QImage background = NoteBackgroundPicture(doc, n, &why);
      const QSize size = NoteFrame(doc, n, background.size(), fallbackSize).Size;
      if (background.isNull())
        result.Warnings << Str(kInkoraNoteReason).arg(n).arg(Str(kInkoraCannotReadPicture).arg(doc.NoteIndex()[n - 1]) +
                                                        (why.isEmpty() ? QString() : "\n" + why));
      // An empty size leaves the page blank, after any warning for its background.
      if (size.isEmpty()) continue;
      // The page's printable part in device units; the note fitted whole into it and centred.
      const QSizeF page(pdf.width(), pdf.height());
      // A 1600 x 900 note on a 1000 x 700 page scales by min(0.625, 0.78) = 0.625, giving 1000 x
      // 562.5 centred vertically.
      const qreal scale = std::min(page.width() / size.width(), page.height() / size.height());
      g.save();
      g.translate(page.width() / 2, page.height() / 2);
      g.scale(scale, scale);
      g.translate(-size.width() / 2.0, -size.height() / 2.0);
      PaintNote(g, doc, n, settings, size, background);
      g.restore();
      if (const QString images = UnreadableImages(doc, n, size); !images.isEmpty())
        result.Warnings << Str(kInkoraNoteReason).arg(n).arg(images);
    }
    g.end();
  }
  if (!file.commit()) {
    result.Message = Str(kInkoraCannotSave).arg(shown, file.errorString());
    return result;
  }
  result.Ok = true;
  result.Files << path;
  return result;
}

}  // namespace inkora
