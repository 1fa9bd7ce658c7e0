#include "features/customers/customerlistlook.h"

#include <QListView>

namespace CustomerListLook {

void apply(QListView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
}

PosCard row(bool clickable)
{
    PosCard card;
    card.border = PosTint();
    card.fill = PosTint(Qt::transparent);
    card.divider = true;
    card.radius = 0;
    card.padding = QMargins(14, 10, 14, 10);
    card.spacing = 12;
    card.clickable = clickable;
    if (clickable) {
        // A veil of the text colour reads in both themes.
        card.hoverFill = PosTint(&PosColors::ink, 0.04);
        card.pressFill = PosTint(&PosColors::ink, 0.08);
    }
    return card;
}

} // namespace CustomerListLook
