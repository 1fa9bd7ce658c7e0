#include "core/services/poscupsprintbackend.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrentRun>

#include <cups/cups.h>

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// Errors that mean no answer came from the scheduler, as opposed to a queue saying no.
bool isTransportError(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL
           || status == IPP_STATUS_ERROR_TIMEOUT;
}

// A queue that takes no jobs, or takes them but prints none (stopped), refuses.
bool refusesJobs(const cups_dest_t *dest)
{
    const char *accepting
        = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        return true;
    return state && qstrcmp(state, "5") == 0; // IPP_PSTATE_STOPPED
}

} // namespace

PosCupsPrintBackend::PosCupsPrintBackend()
{
    // Jobs are not serialised, but a handful of threads is plenty for a counter.
    m_pool.setMaxThreadCount(2);
    m_pool.setExpiryTimeout(30000);
}

PosCupsPrintBackend::~PosCupsPrintBackend()
{
    m_pool.waitForDone();
}

PosPrinterList PosCupsPrintBackend::listNow()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    PosPrinterList list;
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
        && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        list.error = lastCupsError();
    }
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance) // an instance is another set of options on the same queue
            list.names.append(QString::fromUtf8(dests[i].name));
    }
    cupsFreeDests(count, dests);
    return list;
}

PosPrintOutcome
PosCupsPrintBackend::printNow(const QByteArray &pdf, const QString &printer, const QString &jobName)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray title = jobName.toUtf8();

    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t *dest = cupsGetDest(name.constData(), nullptr, count, dests);
    const bool known = dest != nullptr;
    const bool refusing = known && refusesJobs(dest);
    cupsFreeDests(count, dests);
    if (!known) {
        if (count == 0 && isTransportError(cupsLastError()))
            return PosPrintOutcome::failed(lastCupsError());
        return PosPrintOutcome::refused();
    }
    if (refusing)
        return PosPrintOutcome::refused();

    const int job
        = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job == 0) {
        if (isTransportError(cupsLastError()))
            return PosPrintOutcome::failed(lastCupsError());
        return PosPrintOutcome::refused();
    }
    if (cupsStartDocument(
            CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return PosPrintOutcome::failed(lastCupsError());
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size()))
        != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return PosPrintOutcome::failed(lastCupsError());
    }
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (isTransportError(finished))
            return PosPrintOutcome::failed(lastCupsError());
        return PosPrintOutcome::refused();
    }
    return PosPrintOutcome::accepted();
}

void PosCupsPrintBackend::listPrinters(QObject *context, ListHandler done)
{
    QtConcurrent::run(&m_pool, &PosCupsPrintBackend::listNow)
        .then(m_answers.get(),
              [context = QPointer<QObject>(context),
               done = std::move(done)](const PosPrinterList &list) {
                  if (context)
                      done(list);
              });
}

void PosCupsPrintBackend::printPdf(const QByteArray &pdf,
                                   const QString &printer,
                                   const QString &jobName,
                                   QObject *context,
                                   PrintHandler done)
{
    QtConcurrent::run(&m_pool, &PosCupsPrintBackend::printNow, pdf, printer, jobName)
        .then(m_answers.get(),
              [context = QPointer<QObject>(context),
               done = std::move(done)](const PosPrintOutcome &outcome) {
                  if (context)
                      done(outcome);
              });
}
