/*
 * Makes the transparent, frameless list and the small muted text line that cards are built from.
 */
#include "features/addons/whatsappcardlist.h"

#include "core/theme/postheme.h"

#include <QListView>

namespace WhatsAppCardList {

// The list has no parent yet, so the caller has to place it in a layout or give it one.
QListView *create(const QString &objectName)
{
    auto *list = new QListView;
    list->setObjectName(objectName);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("background: transparent;"));
    return list;
}

// The colour names the palette's muted entry instead of holding a fixed colour.
PosCard::Text smallLine(const QString &text)
{
    PosCard::Text line;
    line.text = text;
    line.font = PosTheme::font(12);
    line.color = PosTint(&PosColors::muted);
    return line;
}

} // namespace WhatsAppCardList
