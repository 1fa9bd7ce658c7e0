/*
 * Inspects PDF bytes by writing them to a temporary file, running a command-line tool on it and
 * picking values out of the printed text. Failures surface as empty results: an empty string or
 * list, a page count of 0, or no size.
 */
#include "pdftools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// The file name goes last, after the given options. The temporary file is deleted on return, so
// the tool has to finish within this call.
QString runTool(const QString &program, QStringList arguments, const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size())
        return {};
    // The tool is another process and sees only what has left this one's write buffer.
    file.flush();
    arguments.append(file.fileName());
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString info(const QByteArray &pdf)
{
    return runTool(QStringLiteral("pdfinfo"), {}, pdf);
}

} // namespace

namespace PdfTools {

bool available()
{
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    }
    return true;
}

QString text(const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size())
        return {};
    file.flush();
    QProcess process;
    process.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file.fileName(), QStringLiteral("-")});
    if (!process.waitForFinished(10000))
        return {};
    // NFKC also folds other compatibility forms, such as the ligature "ﬁ" to "fi", so expected
    // strings must be in folded form.
    QString text = QString::fromUtf8(process.readAllStandardOutput())
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return text;
}

int pageCount(const QByteArray &pdf)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info(pdf));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

std::optional<QSizeF> pageSize(const QByteArray &pdf)
{
    // "Page size: 226.8 x 600 pts" gives 226.8 by 600; a unit name after "pts" is ignored.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
              .match(info(pdf));
    if (!match.hasMatch())
        return std::nullopt;
    return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

QStringList fonts(const QByteArray &pdf)
{
    // name  type  encoding  emb sub uni  object ID; the first two lines are the header.
    QStringList names;
    const QStringList lines
        = runTool(QStringLiteral("pdffonts"), {}, pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines.at(i).section(QLatin1Char(' '), 0, 0);
        // "ABCDEF+NotoNaskhArabic-Bold" becomes "NotoNaskhArabic-Bold", so two subsets of one font
        // are listed once.
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString title(const QByteArray &pdf)
{
    // Only blanks and tabs are skipped: \s would cross the line end and take the next field for an
    // empty title.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Title:[ \\t]*([^\\n]*)")).match(info(pdf));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace PdfTools
