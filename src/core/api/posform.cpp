#include "core/api/posform.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Quoted header parameter values cannot hold '"' or line breaks; browsers encode them the
// same way, so a hostile file name cannot add header lines of its own.
QByteArray quotedParameter(const QString &value)
{
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return '"' + out + '"';
}

QByteArray disposition(const QString &name)
{
    return "form-data; name=" + quotedParameter(name);
}

} // namespace

PosForm &PosForm::addText(const QString &name, const QString &text)
{
    m_fields.append(Field{name, text, QString(), false});
    return *this;
}

PosForm &PosForm::addFlag(const QString &name, bool set)
{
    if (set)
        addText(name, QStringLiteral("1"));
    return *this;
}

PosForm &PosForm::addFile(const QString &name, const QString &path)
{
    m_fields.append(Field{name, QString(), path, true});
    return *this;
}

QString PosForm::uploadName(const QString &path)
{
    const qsizetype cut
        = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString PosForm::contentTypeFor(const QString &fileName)
{
    // Only the extension counts: the database would also match whole names like "README".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return QStringLiteral("application/octet-stream");
    static const QMimeDatabase database;
    const QList<QMimeType> types
        = database.mimeTypesForFileName(QLatin1String("upload") + fileName.mid(dot));
    return types.isEmpty() ? QStringLiteral("application/octet-stream") : types.first().name();
}

std::optional<PosForm::Encoded> PosForm::encode(QString *error) const
{
    // Read every file first: a missing one must stop the request before anything is sent.
    QList<QByteArray> contents;
    for (const Field &field : m_fields) {
        if (!field.isFile)
            continue;
        QFile file(field.path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = field.path;
            return std::nullopt;
        }
        QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = field.path;
            return std::nullopt;
        }
        contents.append(std::move(content));
    }

    // A boundary found in a file would cut it short; a fresh random one is drawn then.
    QByteArray boundary;
    do {
        QByteArray random(24, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()),
                                              random.size() / sizeof(quint32));
        boundary = "boundary_.oOo._" + random.toBase64(QByteArray::Base64UrlEncoding);
    } while (std::any_of(contents.cbegin(), contents.cend(), [&boundary](const QByteArray &c) {
        return c.contains(boundary);
    }));

    Encoded encoded;
    // Unquoted: some server parsers take the quotes for part of the boundary. Its characters
    // are all token characters, which is what lets it go without them.
    encoded.contentType = "multipart/form-data; boundary=" + boundary;
    qsizetype nextFile = 0;
    for (const Field &field : m_fields) {
        encoded.body += "--" + boundary + "\r\n";
        if (field.isFile) {
            const QString fileName = uploadName(field.path);
            encoded.body += "Content-Disposition: " + disposition(field.name)
                            + "; filename=" + quotedParameter(fileName) + "\r\n";
            encoded.body += "Content-Type: " + contentTypeFor(fileName).toLatin1() + "\r\n\r\n";
            encoded.body += contents.at(nextFile++);
        } else {
            encoded.body += "Content-Disposition: " + disposition(field.name) + "\r\n\r\n";
            encoded.body += field.text.toUtf8();
        }
        encoded.body += "\r\n";
    }
    encoded.body += "--" + boundary + "--\r\n";
    return encoded;
}
