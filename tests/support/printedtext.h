#pragma once

#include <QByteArray>
#include <QString>

// The text of a printed document as the printer got it: a PDF (CUPS printing) read with
// poppler, PostScript (a Windows spooler's driver) read with Ghostscript. Both are folded
// alike (NFKC, no direction marks). Ghostscript gives Arabic words in the order their glyphs
// stand on the line, right to left: compare numbers and Latin words, not Arabic phrases.
namespace PrintedText {

bool isPostScript(const QByteArray &document);
// Empty when the document cannot be read (or its reader is not installed).
QString read(const QByteArray &document);

} // namespace PrintedText
