/*
 * Draws a table's column titles itself, wrapped, in place of the style's own header painting, and
 * reserves a fixed height for two lines.
 */
#include "shared/widgets/poswrapheaderview.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QFontMetrics>
#include <QPainter>

PosWrapHeaderView::PosWrapHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setFont(PosTextStyles::smallBody(700));
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
}

QSize PosWrapHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Painting insets the text by 4 above and below, so 14 leaves 6 to spare: a font height of 16
    // gives 46, of which 38 hold the two lines' 32.
    size.setHeight(2 * QFontMetrics(font()).height() + 14);
    return size;
}

void PosWrapHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const PosColors &colors = PosTheme::colors();
    painter->save();
    painter->fillRect(rect, colors.card);
    painter->setPen(PosTheme::withOpacity(colors.line, 0.7));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setFont(font());
    painter->setPen(colors.muted);
    const QString title
        = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->drawText(
        rect.adjusted(8, 4, -8, -4), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap, title);
    painter->restore();
}
