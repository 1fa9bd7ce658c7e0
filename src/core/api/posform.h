#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A multipart/form-data body: text fields and files, written in the order they were added.
// The body is read whole before the request is sent, so it can go out at most once like
// every other write (a streamed body would be sent again when a connection breaks).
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

    struct Encoded
    {
        QByteArray contentType; // "multipart/form-data; boundary=..."
        QByteArray body;
    };
    // Reads every file and writes the body. On failure nothing is written and `error` names
    // the file that could not be read.
    std::optional<Encoded> encode(QString *error) const;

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
