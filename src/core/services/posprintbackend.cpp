/*
 * Chooses the platform's way to print and to preview at compile time. Windows previews from the
 * whole document, other systems from its PDF bytes.
 */
#include "core/services/posprintbackend.h"

#if defined(Q_OS_WIN)
#include "core/services/posqtprintbackend.h"
#else
#include "core/services/poscupsprintbackend.h"
#include "core/services/posprintsupport.h"
#endif

bool PosPrintBackend::preview(const PosPrintDocument &document, QWidget *parent)
{
#if defined(Q_OS_WIN)
    return PosQtPrintBackend::openPreview(document, parent);
#else
    // Without a support instance the preview counts as not opened.
    PosPrintSupport *support = PosPrintSupport::instance();
    return support && support->openPreview(document.pdf, parent);
#endif
}

std::unique_ptr<PosPrintBackend> PosPrintBackend::createDefault()
{
#if defined(Q_OS_WIN)
    return std::make_unique<PosQtPrintBackend>();
#else
    return std::make_unique<PosCupsPrintBackend>();
#endif
}
