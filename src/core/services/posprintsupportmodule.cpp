/*
 * Reduces the preview's dialog pointer to success or failure; the dialog is not kept here.
 */
#include "core/services/posprintsupportmodule.h"

#include "core/services/posprintpreview.h"

bool PosPrintSupportModule::openPreview(const QByteArray &pdf, QWidget *parent)
{
    return PosPrintPreview::open(pdf, parent) != nullptr;
}
