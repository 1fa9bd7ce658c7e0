#include "core/services/posqtprintbackend.h"

#include "core/services/pospdfpages.h"

#include <QMetaObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

void PosQtPrintBackend::listPrinters(QObject *context, ListHandler done)
{
    PosPrinterList list{QPrinterInfo::availablePrinterNames(), std::nullopt};
    // Answers after the frame, like every other backend.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), list] { done(list); }, Qt::QueuedConnection);
}

void PosQtPrintBackend::printPdf(const QByteArray &pdf,
                                 const QString &printer,
                                 const QString &jobName,
                                 QObject *context,
                                 PrintHandler done)
{
    PosPrintOutcome outcome = PosPrintOutcome::refused();
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    const PosPdfPages pages(pdf);
    if (info.isNull()) {
        outcome = PosPrintOutcome::refused();
    } else if (pages.pageCount() == 0) {
        outcome = PosPrintOutcome::failed(QStringLiteral("PDF document could not be read"));
    } else {
        QPrinter device(info, QPrinter::HighResolution);
        device.setDocName(jobName);
        device.setFullPage(true);
        if (const std::optional<QSizeF> size = pages.pageSizePoints(0))
            device.setPageLayout(QPageLayout(
                QPageSize(*size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        const bool painted = pages.paint(&device);
        if (painted && device.printerState() != QPrinter::Error
            && device.printerState() != QPrinter::Aborted)
            outcome = PosPrintOutcome::accepted();
    }
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
}
