/*
 * An event filter on the application object sees each widget's Polish event and hands the widget
 * to follow(), then lets the event go on to its receiver.
 */
#include "shared/widgets/posplainlabels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

void PosPlainLabels::install(QApplication &app)
{
    // The application owns the filter; the QPointer turns null when the filter is destroyed, so a
    // later install() can create a new one.
    static QPointer<PosPlainLabels> installed;
    if (installed)
        return;
    installed = new PosPlainLabels(&app);
    app.installEventFilter(installed);
}

void PosPlainLabels::follow(QWidget *widget)
{
    auto *label = qobject_cast<QLabel *>(widget);
    if (label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
}

bool PosPlainLabels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish && watched->isWidgetType())
        follow(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
