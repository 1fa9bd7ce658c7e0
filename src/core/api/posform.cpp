#include "core/api/posform.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QMimeDatabase>
#include <QMimeType>

#include <memory>
#include <vector>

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

QHttpMultiPart *PosForm::build(QObject *parent, QString *error) const
{
    // Open every file first: a missing one must stop the request before anything is sent.
    std::vector<std::unique_ptr<QFile>> files;
    for (const Field &field : m_fields) {
        if (!field.isFile)
            continue;
        auto file = std::make_unique<QFile>(field.path);
        if (!file->open(QIODevice::ReadOnly)) {
            if (error)
                *error = field.path;
            return nullptr;
        }
        files.push_back(std::move(file));
    }

    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    std::size_t nextFile = 0;
    for (const Field &field : m_fields) {
        QHttpPart part;
        if (field.isFile) {
            const QString fileName = uploadName(field.path);
            part.setRawHeader("Content-Disposition",
                              disposition(field.name) + "; filename=" + quotedParameter(fileName));
            part.setRawHeader("Content-Type", contentTypeFor(fileName).toLatin1());
            QFile *file = files.at(nextFile++).release();
            file->setParent(multiPart);
            part.setBodyDevice(file);
        } else {
            part.setRawHeader("Content-Disposition", disposition(field.name));
            part.setBody(field.text.toUtf8());
        }
        multiPart->append(part);
    }
    return multiPart;
}
