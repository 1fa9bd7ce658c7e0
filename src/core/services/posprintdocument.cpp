/*
 * Renders the PDF from the blocks first, then moves those same blocks into the document.
 */
#include "core/services/posprintdocument.h"

#include "core/services/pospdfrenderer.h"

PosPrintDocument
PosPrintDocument::of(PosPdfBlocks blocks, const PosPageFormat &format, const QString &title)
{
    QByteArray pdf = PosPdfRenderer::render(blocks, format, title);
    return {std::move(blocks), format, title, std::move(pdf)};
}
