#pragma once

#include <QFile>
#include <QObject>
#include <QString>

class FakeBackOffice;
struct RecordedRequest;

// Writes every request `server` receives to a file as one JSON object a line (method, path,
// route, query as sent, body as text, whether it repeated an idempotency key), flushed per
// request: a program outside the server, such as a test driving the application, reads what
// arrived while the server still runs, and keeps it after the server is stopped. The file is
// appended to, so a server started again on the same file carries the record on.
class RequestLog : public QObject
{
    Q_OBJECT

public:
    RequestLog(FakeBackOffice &server, const QString &path);

    // False (with the reason in error()) when the file cannot be opened for appending.
    bool isOpen() const { return m_file.isOpen(); }
    QString error() const { return m_file.errorString(); }

    // One request as its line, without the line break.
    static QByteArray line(const RecordedRequest &request);

private:
    void write(const RecordedRequest &request);

    QFile m_file;
};
