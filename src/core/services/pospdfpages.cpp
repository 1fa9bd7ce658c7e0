/*
 * Loads a PDF from memory and paints its pages as images. Reading and painting both go through
 * pageCount(), so a document that failed to load counts as having no pages.
 */
#include "core/services/pospdfpages.h"

#include <QBuffer>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>

PosPdfPages::PosPdfPages(const QByteArray &pdf)
    : m_pdf(pdf)
    , m_document(std::make_unique<QPdfDocument>())
{
    // The document owns the buffer it reads from, so both live equally long.
    auto *buffer = new QBuffer(m_document.get());
    buffer->setData(m_pdf);
    buffer->open(QIODevice::ReadOnly);
    m_document->load(buffer);
}

// Defined here because the header only forward-declares QPdfDocument, which unique_ptr must see
// whole to delete.
PosPdfPages::~PosPdfPages() = default;

int PosPdfPages::pageCount() const
{
    return m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

std::optional<QSizeF> PosPdfPages::pageSizePoints(int page) const
{
    if (page < 0 || page >= pageCount())
        return std::nullopt;
    return m_document->pagePointSize(page);
}

bool PosPdfPages::paint(QPagedPaintDevice *device) const
{
    const int count = pageCount();
    if (count == 0)
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !device->newPage())
            return false;
        // A roll page can be very long: rendered at no more than 300 dpi and scaled onto
        // the device, which keeps the image to a few megabytes.
        const QRect target = painter.viewport();
        const qreal dpi = std::min(300, device->logicalDpiX());
        // A page 226 points wide at 300 dpi gives 226 * 300 / 72, about 942 pixels.
        const QSize pixels = (m_document->pagePointSize(page) * dpi / 72.0).toSize();
        const QImage image = m_document->render(page, pixels.boundedTo(target.size()));
        painter.drawImage(target, image);
    }
    return painter.end();
}
