#pragma once

#include "core/services/posprintdocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

// The installed printers, or what kept the printing service from listing them.
struct PosPrinterList
{
    QStringList names; // in the order the system lists them
    std::optional<QString> error;
};

// How the printing service answered one job.
struct PosPrintOutcome
{
    enum class Status { accepted, refused, error };
    Status status = Status::error;
    std::optional<QString> error; // the platform's message, for Status::error

    static PosPrintOutcome accepted() { return {Status::accepted, std::nullopt}; }
    static PosPrintOutcome refused() { return {Status::refused, std::nullopt}; }
    static PosPrintOutcome failed(const std::optional<QString> &message)
    {
        return {Status::error, message};
    }
};

// The operating system's printing service, as the printer service sees it. Answers come
// later on the thread of `context`, and only while it lives; the work may block elsewhere,
// never on the event loop.
class PosPrintBackend
{
public:
    using ListHandler = std::function<void(const PosPrinterList &)>;
    using PrintHandler = std::function<void(const PosPrintOutcome &)>;

    virtual ~PosPrintBackend() = default;

    virtual void listPrinters(QObject *context, ListHandler done) = 0;
    // Sends the finished document to `printer` under `jobName`, without a dialog. The document
    // carries its own page size.
    virtual void print(const PosPrintDocument &document,
                       const QString &printer,
                       const QString &jobName,
                       QObject *context,
                       PrintHandler done)
        = 0;
    // Opens the system print preview of the document over `parent` (not waited for). False
    // when it could not be opened.
    virtual bool preview(const PosPrintDocument &document, QWidget *parent);

    // The backend of this platform: CUPS where there is one, Qt's printer support on Windows.
    static std::unique_ptr<PosPrintBackend> createDefault();
};
