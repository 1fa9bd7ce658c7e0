#include "core/services/posprintbackend.h"

#include "core/services/posprintsupport.h"

#if defined(Q_OS_WIN)
#include "core/services/posqtprintbackend.h"
#else
#include "core/services/poscupsprintbackend.h"
#endif

bool PosPrintBackend::preview(const QByteArray &pdf, QWidget *parent)
{
    PosPrintSupport *support = PosPrintSupport::instance();
    return support && support->openPreview(pdf, parent);
}

std::unique_ptr<PosPrintBackend> PosPrintBackend::createDefault()
{
#if defined(Q_OS_WIN)
    return std::make_unique<PosQtPrintBackend>();
#else
    return std::make_unique<PosCupsPrintBackend>();
#endif
}
