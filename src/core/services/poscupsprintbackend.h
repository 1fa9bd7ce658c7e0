#pragma once

#include "core/services/posprintbackend.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

// Printing through CUPS with libcups. Every call to the scheduler may block (a busy or far
// queue), so listing and sending run on worker threads and answer on the caller's thread.
// Unlike QPrinter, a queue that rejects jobs or is stopped answers "refused".
class PosCupsPrintBackend : public PosPrintBackend
{
public:
    PosCupsPrintBackend();
    ~PosCupsPrintBackend() override;

    void listPrinters(QObject *context, ListHandler done) override;
    void print(const PosPrintDocument &document,
               const QString &printer,
               const QString &jobName,
               QObject *context,
               PrintHandler done) override;

    // The blocking calls themselves, on the calling thread.
    static PosPrinterList listNow();
    static PosPrintOutcome
    printNow(const QByteArray &pdf, const QString &printer, const QString &jobName);

private:
    QThreadPool m_pool;
    // Where answers come back to, on the thread that made the backend: a caller's context may
    // be gone by the time the scheduler answers, and a future's continuation must not be
    // bound to an object that can die first.
    std::unique_ptr<QObject> m_answers = std::make_unique<QObject>();
};
