#pragma once

#include <QtPlugin>

class QByteArray;
class QWidget;

// What printing needs of Qt's printer support and QtPdf: the system's print preview. Those
// libraries are large and no frame before the first print needs them, so they live in a module
// of their own that is loaded when a preview is first asked for, not at every start.
class PosPrintSupport
{
public:
    virtual ~PosPrintSupport() = default;

    // Opens the print preview of the PDF bytes over `parent` (not waited for); it deletes
    // itself once closed. False when the document could not be read.
    virtual bool openPreview(const QByteArray &pdf, QWidget *parent) = 0;

    // The module, loaded on the first call and kept; null when it cannot be found or loaded
    // (the reason is logged once).
    static PosPrintSupport *instance();
};

#define PosPrintSupport_iid "app.luneth.pos.PosPrintSupport/1"
Q_DECLARE_INTERFACE(PosPrintSupport, PosPrintSupport_iid)
