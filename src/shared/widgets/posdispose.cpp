/*
 * Takes widgets off the screen now and leaves their destruction to the event loop.
 */
#include "shared/widgets/posdispose.h"

#include <QLayout>
#include <QWidget>

namespace PosDispose {

void widget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

void layoutItems(QLayout *layout, int from)
{
    while (layout->count() > from) {
        // Later items shift down after each take, so the index stays at `from`.
        QLayoutItem *item = layout->takeAt(from);
        widget(item->widget());
        delete item;
    }
}

} // namespace PosDispose
