#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QHttpMultiPart;
class QObject;

// A multipart/form-data body: text fields and files, written in the order they were added.
// Files are streamed from disk when the request is sent.
class PosForm
{
public:
    PosForm &addText(const QString &name, const QString &text);
    // A flag field carries "1", and only when it is set.
    PosForm &addFlag(const QString &name, bool set);
    PosForm &addFile(const QString &name, const QString &path);

    bool isEmpty() const { return m_fields.isEmpty(); }

    // The upload name of a local path: what follows the last "/" or "\", so a Windows path
    // gives the bare name on every platform.
    static QString uploadName(const QString &path);
    // The usual content type of a file name's extension, "application/octet-stream" when the
    // extension is not known.
    static QString contentTypeFor(const QString &fileName);

    // Opens every file and builds the body. On failure nothing is built and `error` names the
    // file that could not be read.
    QHttpMultiPart *build(QObject *parent, QString *error) const;

private:
    struct Field
    {
        QString name;
        QString text; // text fields
        QString path; // file fields
        bool isFile = false;
    };
    QList<Field> m_fields;
};
