#pragma once

#include "core/services/pospageformat.h"
#include "core/services/pospdfblock.h"

#include <QByteArray>
#include <QString>

// One printed document in both its forms: the PDF bytes that CUPS and the preview take, and the
// blocks they were written from, which Qt's printer objects are painted with where there is no
// PDF reader (Windows).
struct PosPrintDocument
{
    PosPdfBlocks blocks;
    PosPageFormat format;
    QString title;
    QByteArray pdf;

    // The blocks written as a PDF page of `format`.
    static PosPrintDocument
    of(PosPdfBlocks blocks, const PosPageFormat &format, const QString &title);
};
