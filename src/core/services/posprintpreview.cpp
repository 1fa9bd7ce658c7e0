/*
 * Shows finished PDF bytes in the system preview dialog. The document is opened and its first page
 * measured before a dialog exists, so unreadable bytes return null with nothing to clean up.
 */
#include "core/services/posprintpreview.h"

#include "core/services/pospdfpages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace PosPrintPreview {

QPrintPreviewDialog *open(const QByteArray &pdf, QWidget *parent)
{
    auto pages = std::make_shared<PosPdfPages>(pdf);
    const std::optional<QSizeF> size = pages->pageSizePoints(0);
    if (!size)
        return nullptr;
    auto *dialog = new QPrintPreviewDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The paper takes the first page's size with zero margins, so a roll page is not placed on a
    // standard sheet.
    dialog->printer()->setPageLayout(
        QPageLayout(QPageSize(*size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    dialog->printer()->setFullPage(true);
    // The dialog can ask for painting repeatedly, so the connection shares ownership of the pages.
    QObject::connect(dialog,
                     &QPrintPreviewDialog::paintRequested,
                     dialog,
                     [pages](QPrinter *printer) { pages->paint(printer); });
    dialog->open();
    return dialog;
}

} // namespace PosPrintPreview
