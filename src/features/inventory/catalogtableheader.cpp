#include "features/inventory/catalogtableheader.h"

#include "core/theme/postheme.h"
#include "features/inventory/catalogcolumns.h"
#include "shared/widgets/postextstyles.h"

#include <QPainter>
#include <QStyle>

CatalogTableHeader::CatalogTableHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("catalogTableHeader"));
    setFixedHeight(rowHeight);
}

QStringList CatalogTableHeader::captions()
{
    return {QStringLiteral("تفعيل"),
            QString(),
            QStringLiteral("المادة"),
            QStringLiteral("الكمية"),
            QStringLiteral("الانتهاء"),
            QStringLiteral("الحالة"),
            QStringLiteral("سعر البيع"),
            QStringLiteral("إجراءات")};
}

void CatalogTableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const PosColors &colors = PosTheme::colors();
    painter.fillRect(rect(), colors.surfaceContainerLow);
    painter.fillRect(QRect(0, height() - 1, width(), 1),
                     PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.6));

    painter.setFont(PosTextStyles::smallBody(800));
    painter.setPen(colors.muted);
    const QList<QRect> cells = CatalogColumns::layout(rect(), true);
    const QStringList texts = captions();
    for (int column = 0; column < CatalogColumns::count; ++column) {
        if (texts.at(column).isEmpty())
            continue;
        const QRect cell = QStyle::visualRect(layoutDirection(), rect(), cells.at(column));
        // The toggle's caption is centred over its box, the actions' at the end edge.
        Qt::Alignment align = Qt::AlignLeading;
        if (column == CatalogColumns::toggle)
            align = Qt::AlignHCenter;
        else if (column == CatalogColumns::actions)
            align = Qt::AlignTrailing;
        painter.drawText(cell.adjusted(4, 0, -4, 0),
                         int(QStyle::visualAlignment(layoutDirection(), align | Qt::AlignVCenter)),
                         texts.at(column));
    }
}
