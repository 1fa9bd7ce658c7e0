#pragma once

#include <QByteArray>
#include <QSizeF>

#include <memory>
#include <optional>

class QPdfDocument;
class QPagedPaintDevice;

// A finished PDF document read back with QtPdf, to paint its pages onto a printer or a
// preview: each page rendered at the device's resolution and drawn across its full page.
class PosPdfPages
{
public:
    explicit PosPdfPages(const QByteArray &pdf);
    ~PosPdfPages();

    int pageCount() const;
    std::optional<QSizeF> pageSizePoints(int page) const;
    // Paints every page, starting a new device page between them. False when the document
    // could not be read or the device refused a page.
    bool paint(QPagedPaintDevice *device) const;

private:
    QByteArray m_pdf;
    std::unique_ptr<QPdfDocument> m_document;
};
