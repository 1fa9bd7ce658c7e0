/*
 * Lists printers and sends PDF jobs through libcups, found at run time rather than linked. The
 * asynchronous calls run the blocking ones on a small thread pool and bring the result back to the
 * thread of m_answers, where the handler runs if its context still lives. The blocking calls first
 * check that the library loaded, since the function pointers may be null otherwise. A job then
 * goes through a fixed order: look up the queue, create the job, start the document, write the
 * bytes, finish.
 */
#include "core/services/poscupsprintbackend.h"

#include <QFuture>
#include <QLibrary>
#include <QPointer>
#include <QtConcurrentRun>

#include <cups/cups.h>

namespace {

// libcups, with the TLS, Kerberos and discovery libraries it brings, is loaded the first time
// a printer is listed or a job is sent: linked, it would be loaded and bound before the first
// frame of every start, printing or not.
struct Cups
{
    // True only when every pointer below was resolved; after a partial failure some of them are
    // still null.
    bool loaded = false;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsGetDests2) getDests2 = nullptr;
    decltype(&cupsGetDest) getDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob2 = nullptr;
};

template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// Loaded once, by whichever worker thread asks first; kept until the process ends.
const Cups &cups()
{
    // A static local is initialised once even when several threads arrive together. A failed load
    // is kept as well, so it is not tried again in this process.
    static const Cups api = [] {
        Cups found;
        // Major version 2 asks for libcups.so.2. The QLibrary going out of scope does not unload
        // it, so the resolved pointers stay valid.
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load())
            return found;
        found.loaded = resolve(library, "cupsLastErrorString", found.lastErrorString)
                       && resolve(library, "cupsLastError", found.lastError)
                       && resolve(library, "cupsGetOption", found.getOption)
                       && resolve(library, "cupsGetDests2", found.getDests2)
                       && resolve(library, "cupsGetDest", found.getDest)
                       && resolve(library, "cupsFreeDests", found.freeDests)
                       && resolve(library, "cupsCreateJob", found.createJob)
                       && resolve(library, "cupsStartDocument", found.startDocument)
                       && resolve(library, "cupsWriteRequestData", found.writeRequestData)
                       && resolve(library, "cupsFinishDocument", found.finishDocument)
                       && resolve(library, "cupsCancelJob2", found.cancelJob2);
        return found;
    }();
    return api;
}

QString missingCupsText()
{
    return QStringLiteral("CUPS library (libcups.so.2) is not available");
}

// Call it on the thread that made the failing call, because libcups keeps its last error per
// thread.
QString lastCupsError()
{
    return QString::fromUtf8(cups().lastErrorString());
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
    // An absent option gives null and counts as no objection: accepting "true" with state "3"
    // passes, while accepting "true" with state "5" refuses.
    const char *accepting
        = cups().getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char *state = cups().getOption("printer-state", dest->num_options, dest->options);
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

// Waits for the jobs in the pool while m_answers still exists, since their continuations are bound
// to it. Answers not yet delivered by then are dropped with it.
PosCupsPrintBackend::~PosCupsPrintBackend()
{
    m_pool.waitForDone();
}

PosPrinterList PosCupsPrintBackend::listNow()
{
    if (!cups().loaded) {
        PosPrinterList missing;
        missing.error = missingCupsText();
        return missing;
    }
    cups_dest_t *dests = nullptr;
    const int count = cups().getDests2(CUPS_HTTP_DEFAULT, &dests);
    PosPrinterList list;
    // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE are errors. "Not found" only means that no
    // printer is set up, so it gives an empty list without an error.
    if (count == 0 && cups().lastError() > IPP_STATUS_OK_EVENTS_COMPLETE
        && cups().lastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        list.error = lastCupsError();
    }
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance) // an instance is another set of options on the same queue
            list.names.append(QString::fromUtf8(dests[i].name));
    }
    cups().freeDests(count, dests);
    return list;
}

PosPrintOutcome
PosCupsPrintBackend::printNow(const QByteArray &pdf, const QString &printer, const QString &jobName)
{
    if (!cups().loaded)
        return PosPrintOutcome::failed(missingCupsText());
    const QByteArray name = printer.toUtf8();
    const QByteArray title = jobName.toUtf8();

    cups_dest_t *dests = nullptr;
    const int count = cups().getDests2(CUPS_HTTP_DEFAULT, &dests);
    // The result points into dests, so both answers must be worked out before the list is freed.
    cups_dest_t *dest = cups().getDest(name.constData(), nullptr, count, dests);
    const bool known = dest != nullptr;
    const bool refusing = known && refusesJobs(dest);
    cups().freeDests(count, dests);
    if (!known) {
        // An empty list may mean the scheduler was never reached, which is a failure. If it did
        // answer, the name is simply unknown and the job is refused.
        if (count == 0 && isTransportError(cups().lastError()))
            return PosPrintOutcome::failed(lastCupsError());
        return PosPrintOutcome::refused();
    }
    if (refusing)
        return PosPrintOutcome::refused();

    const int job
        = cups().createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job == 0) {
        if (isTransportError(cups().lastError()))
            return PosPrintOutcome::failed(lastCupsError());
        return PosPrintOutcome::refused();
    }
    if (cups().startDocument(
            CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        // The job already exists by now; without the cancel it would stay in the queue with no
        // document.
        cups().cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return PosPrintOutcome::failed(lastCupsError());
    }
    if (cups().writeRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size()))
        != HTTP_STATUS_CONTINUE) {
        // The document request is still open on this connection and has to be ended before the
        // cancel can be sent over it.
        cups().finishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cups().cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return PosPrintOutcome::failed(lastCupsError());
    }
    // The queue's verdict on the document comes only here, so written bytes alone do not mean
    // acceptance. Accepted means the scheduler took the job, not that paper came out.
    const ipp_status_t finished = cups().finishDocument(CUPS_HTTP_DEFAULT, name.constData());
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

void PosCupsPrintBackend::print(const PosPrintDocument &document,
                                const QString &printer,
                                const QString &jobName,
                                QObject *context,
                                PrintHandler done)
{
    // The task holds its own copies of the bytes and names, so the caller's document may go away
    // before the job runs.
    QtConcurrent::run(&m_pool, &PosCupsPrintBackend::printNow, document.pdf, printer, jobName)
        .then(m_answers.get(),
              [context = QPointer<QObject>(context),
               done = std::move(done)](const PosPrintOutcome &outcome) {
                  if (context)
                      done(outcome);
              });
}
