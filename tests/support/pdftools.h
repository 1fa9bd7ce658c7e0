#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a PDF back with poppler's command-line tools, as a person would check a print.
namespace PdfTools {

// Whether pdftotext, pdfinfo and pdffonts are installed (scripts/setup installs them).
bool available();
// The text of every page as a reader compares it: the writer maps shaped Arabic glyphs to
// their presentation forms, which are folded back to letters (NFKC), and the direction marks
// pdftotext adds are removed.
QString text(const QByteArray &pdf);
// Page count and the size of the first page in points.
int pageCount(const QByteArray &pdf);
std::optional<QSizeF> pageSize(const QByteArray &pdf);
// The base names of the embedded fonts ("NotoNaskhArabic-Bold"), subset prefixes removed.
QStringList fonts(const QByteArray &pdf);
// The title in the document's metadata.
QString title(const QByteArray &pdf);

} // namespace PdfTools
