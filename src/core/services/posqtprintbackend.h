#pragma once

#include "core/services/posprintbackend.h"

// Printing through Qt's printer support, for systems without CUPS (Windows): the PDF pages
// are rendered with QtPdf onto a QPrinter of the named printer. It runs on the event loop,
// as the platform's printer objects belong to the thread that made them.
class PosQtPrintBackend : public PosPrintBackend
{
public:
    void listPrinters(QObject *context, ListHandler done) override;
    void printPdf(const QByteArray &pdf,
                  const QString &printer,
                  const QString &jobName,
                  QObject *context,
                  PrintHandler done) override;
};
