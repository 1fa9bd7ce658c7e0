/*
 * Tells the document type by its first bytes, then gets the text through PdfTools or by running
 * Ghostscript on a temporary copy, which goes when read() returns.
 */
#include "printedtext.h"

#include "pdftools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace PrintedText {

bool isPostScript(const QByteArray &document)
{
    return document.startsWith("%!");
}

QString read(const QByteArray &document)
{
    if (!isPostScript(document))
        return PdfTools::text(document);
    QTemporaryFile file;
    if (!file.open() || file.write(document) != document.size())
        return {};
    // Ghostscript opens the file by name, so the buffered bytes must reach it first.
    file.flush();
    QProcess process;
    process.start(QStringLiteral("gs"),
                  {QStringLiteral("-q"),
                   QStringLiteral("-dNOPAUSE"),
                   QStringLiteral("-dBATCH"),
                   QStringLiteral("-dSAFER"),
                   QStringLiteral("-sDEVICE=txtwrite"),
                   QStringLiteral("-sOutputFile=-"),
                   file.fileName()});
    // False as well when gs cannot be started, so both cases end in an empty text.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    QString text = QString::fromUtf8(process.readAllStandardOutput())
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return text;
}

} // namespace PrintedText
