#pragma once

#include "core/services/posprintbackend.h"

// Printing through Qt's printer objects and the Windows print spooler, where there is no CUPS:
// the document's blocks are painted on a QPrinter of the named printer, exactly as they are
// written into the PDF. It runs on the event loop, as the platform's printer objects belong to
// the thread that made them. A printer the spooler reports stopped, offline or in error, and a
// job it reports failed, answer "refused", like a CUPS queue that rejects jobs.
class PosQtPrintBackend : public PosPrintBackend
{
public:
    void listPrinters(QObject *context, ListHandler done) override;
    void print(const PosPrintDocument &document,
               const QString &printer,
               const QString &jobName,
               QObject *context,
               PrintHandler done) override;

    // The system print preview of the document over `parent`, painted like the print.
    static bool openPreview(const PosPrintDocument &document, QWidget *parent);

    // The blocking work itself, on the calling thread.
    static PosPrintOutcome
    printNow(const PosPrintDocument &document, const QString &printer, const QString &jobName);
};
