#pragma once

#include <QByteArray>

class QPrintPreviewDialog;
class QWidget;

// The system print and preview dialog over PDF bytes: its pages are the document's pages
// rendered by QtPdf at the printer's resolution. Opened with open(); it deletes itself once
// closed. Null, and nothing opened, when the bytes are not a readable PDF.
namespace PosPrintPreview {

QPrintPreviewDialog *open(const QByteArray &pdf, QWidget *parent);

} // namespace PosPrintPreview
