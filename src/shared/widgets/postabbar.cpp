/*
 * Replaces the look of QTabBar while the base class keeps selection, input and tab placement. The
 * size hints tell the base how wide each tab wants to be and how far it may shrink; paintEvent
 * then reads the resulting rectangles through tabRect and draws labels and indicator itself.
 */
#include "shared/widgets/postabbar.h"

#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int indicatorHeight = 3;
constexpr int sidePadding = 16;

QFont labelFont(bool selected)
{
    return PosTheme::font(14, selected ? QFont::ExtraBold : QFont::DemiBold);
}

} // namespace

PosTabBar::PosTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setExpanding(true);
    setDrawBase(false);
    setDocumentMode(true);
    // With no scroll buttons, tabs short of room shrink towards minimumTabSizeHint and their
    // labels are cut.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize PosTabBar::tabSizeHint(int index) const
{
    // Measured in the heavier font of the selected tab, so choosing another tab does not change
    // the widths.
    const int width = QFontMetrics(labelFont(true)).horizontalAdvance(tabText(index));
    return QSize(width + 2 * sidePadding, barHeight);
}

QSize PosTabBar::minimumTabSizeHint(int index) const
{
    // A label of 100 wants 132 and may shrink to 72; one of 30 wants 62 and keeps it.
    return QSize(std::min(tabSizeHint(index).width(), 72), barHeight);
}

void PosTabBar::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn first, so the indicator of the selected tab covers it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), PosTheme::withOpacity(colors.line, 0.6));
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const bool selected = i == currentIndex();
        const QFont font = labelFont(selected);
        painter.setFont(font);
        painter.setPen(selected ? colors.brandText : colors.muted);
        // Keeps 8 free at each side, half of what the hint reserves, so a squeezed label uses up
        // padding before it is cut.
        const QRect label = tab.adjusted(sidePadding / 2, 0, -sidePadding / 2, -indicatorHeight);
        const QString text
            = QFontMetrics(font).elidedText(tabText(i), Qt::ElideRight, label.width());
        painter.drawText(label, Qt::AlignCenter, text);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.brand);
            // bottom() is the last row inside the tab, hence the + 1: in a tab of 46 from 0 the
            // bar covers 43 to 46.
            const QRectF bar(tab.left() + 12,
                             tab.bottom() + 1 - indicatorHeight,
                             tab.width() - 24,
                             indicatorHeight);
            painter.drawRoundedRect(bar, 1.5, 1.5);
        }
    }
}
