// PDF files read back with poppler's tools (scripts/deps installs them): the
// page count and size from pdfinfo, a page as a picture from pdftoppm and as
// SVG from pdftocairo. A missing tool fails the test that needs it.
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkora::test {

// The tool's standard output; empty (and a test failure) when it is missing or fails.
inline QByteArray RunPdfTool(const QString& tool, const QStringList& args) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) {
    ADD_FAILURE() << tool.toStdString() << " is not installed (package poppler-utils, scripts/deps)";
    return {};
  }
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput();
}

struct TPdfInfo {
  int Pages = 0;
  QSizeF PageSize;  // points, of the first page
};

inline TPdfInfo PdfInfo(const QString& path) {
  const QString out = QString::fromUtf8(RunPdfTool("pdfinfo", {path}));
  TPdfInfo info;
  const auto pages = QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption).match(out);
  if (pages.hasMatch()) info.Pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)", QRegularExpression::MultilineOption).match(out);
  if (size.hasMatch()) info.PageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  return info;
}

// Page `page` (1-based) rendered at dpi.
inline QImage PdfPage(const QString& path, int page, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  RunPdfTool("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                          QString::number(page), "-singlefile", path, prefix});
  return QImage(prefix + ".png");
}

// Page `page` (1-based) as SVG: strokes come out as stroked paths, pictures as images.
inline QString PdfPageSvg(const QString& path, int page) {
  QTemporaryDir dir;
  const QString svg = dir.filePath("page.svg");
  RunPdfTool("pdftocairo", {"-svg", "-f", QString::number(page), "-l", QString::number(page), path, svg});
  QFile file(svg);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace inkora::test
