/*
 * Prints documents through Qt on Windows and asks the spooler about what Qt does not report. A
 * print passes through fixed steps: find the printer, open its spooler handle, check its status,
 * paint the blocks, then look for a failed job. The work runs on the calling thread and only the
 * answer is queued to the context. The preview paints the same blocks with the same renderer,
 * without the spooler checks.
 */
#include "core/services/posqtprintbackend.h"

#include "core/services/pospdfrenderer.h"

#include <QMetaObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace {

// What the spooler says keeps a printer from printing.
constexpr DWORD stoppedPrinter = PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR
                                 | PRINTER_STATUS_OFFLINE | PRINTER_STATUS_NOT_AVAILABLE
                                 | PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_JAM
                                 | PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_USER_INTERVENTION
                                 | PRINTER_STATUS_PENDING_DELETION;
// Tested as a mask, so one of these bits is enough: a job both printing and offline has failed, a
// job only printing has not.
constexpr DWORD failedJob = JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT
                            | JOB_STATUS_BLOCKED_DEVQ | JOB_STATUS_USER_INTERVENTION
                            | JOB_STATUS_DELETING | JOB_STATUS_DELETED;

// An open handle of a printer, closed with it.
class PrinterHandle
{
public:
    explicit PrinterHandle(const QString &name)
    {
        // OpenPrinterW takes a writable string, hence the local copy.
        std::wstring wide = name.toStdWString();
        if (!OpenPrinterW(wide.data(), &m_handle, nullptr))
            m_handle = nullptr;
    }
    ~PrinterHandle()
    {
        if (m_handle)
            ClosePrinter(m_handle);
    }
    // A copy would close the same handle twice.
    PrinterHandle(const PrinterHandle &) = delete;
    PrinterHandle &operator=(const PrinterHandle &) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

// The printer's status bits; none when the spooler does not answer.
std::optional<DWORD> printerStatus(HANDLE printer)
{
    // The first call passes no buffer and only learns the size in bytes, which includes the
    // strings stored behind the structure. The second call fills the buffer.
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0)
        return std::nullopt;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed))
        return std::nullopt;
    // Status is a plain number, so it outlives the buffer that the structure's pointers refer to.
    return reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data())->Status;
}

// Whether the spooler holds a job of ours, named `document`, that has failed. A job already
// handed on to the printer is no longer listed, and counts as delivered.
bool jobFailed(HANDLE printer, const QString &document)
{
    DWORD needed = 0;
    DWORD count = 0;
    // Sizes the buffer for up to 65535 jobs from the head of the queue. An empty queue needs no
    // bytes and so holds no failed job.
    EnumJobsW(printer, 0, 0xFFFF, 1, nullptr, 0, &needed, &count);
    if (needed == 0)
        return false;
    std::vector<BYTE> buffer(needed);
    // A queue that cannot be read counts as no failure, so the print is then reported as accepted.
    if (!EnumJobsW(printer, 0, 0xFFFF, 1, buffer.data(), needed, &needed, &count))
        return false;
    const auto *jobs = reinterpret_cast<const JOB_INFO_1W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        // The document name may be null and is checked before it is converted.
        if (jobs[i].pDocument && QString::fromWCharArray(jobs[i].pDocument) == document
            && (jobs[i].Status & failedJob))
            return true;
    }
    return false;
}

} // namespace

void PosQtPrintBackend::listPrinters(QObject *context, ListHandler done)
{
    PosPrinterList list{QPrinterInfo::availablePrinterNames(), std::nullopt};
    // Answers after the frame, like every other backend.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), list] { done(list); }, Qt::QueuedConnection);
}

void PosQtPrintBackend::print(const PosPrintDocument &document,
                              const QString &printer,
                              const QString &jobName,
                              QObject *context,
                              PrintHandler done)
{
    // Printing is finished before the answer is queued, so the handler does not run inside this
    // call. Qt drops the queued answer when the context is destroyed first.
    const PosPrintOutcome outcome = printNow(document, printer, jobName);
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
}

PosPrintOutcome PosQtPrintBackend::printNow(const PosPrintDocument &document,
                                            const QString &printer,
                                            const QString &jobName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return PosPrintOutcome::refused();
    // Stays open until the function returns, as the status check and the job check both use it.
    const PrinterHandle spooler(printer);
    if (!spooler.get())
        return PosPrintOutcome::failed(
            QStringLiteral("the print spooler cannot open %1").arg(printer));
    // An unknown status does not stop the print; only a reported stopping bit does. This comes
    // before the QPrinter is set up, so a paused printer gets no job.
    if (const std::optional<DWORD> status = printerStatus(spooler.get());
        status && (*status & stoppedPrinter))
        return PosPrintOutcome::refused();

    QPrinter device(info, QPrinter::HighResolution);
    device.setDocName(jobName);
    // Puts the origin at the printable area instead of the paper's edge.
    device.setFullPage(false);
    if (!PosPdfRenderer::paint(document.blocks, document.format, &device))
        return PosPrintOutcome::failed(QStringLiteral("the printer took no page"));
    if (device.printerState() == QPrinter::Error || device.printerState() == QPrinter::Aborted)
        return PosPrintOutcome::refused();
    // Asked after painting, once the job has gone to the spooler; it is found by the name given to
    // setDocName.
    if (jobFailed(spooler.get(), jobName))
        return PosPrintOutcome::refused();
    return PosPrintOutcome::accepted();
}

bool PosQtPrintBackend::openPreview(const PosPrintDocument &document, QWidget *parent)
{
    auto *dialog = new QPrintPreviewDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(document.title);
    // The document is captured by value, because open() returns at once and painting is requested
    // later, possibly more than once.
    QObject::connect(
        dialog, &QPrintPreviewDialog::paintRequested, dialog, [document](QPrinter *printer) {
            PosPdfRenderer::paint(document.blocks, document.format, printer);
        });
    dialog->open();
    return true;
}
