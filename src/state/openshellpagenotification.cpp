/*
 * Offers a labelled event to the sender and then to each parent widget in turn, until one accepts
 * it.
 */
#include "state/openshellpagenotification.h"

#include <QCoreApplication>
#include <QWidget>

OpenShellPageNotification::OpenShellPageNotification(QString label)
    : QEvent(eventType())
    , m_label(std::move(label))
{}

QEvent::Type OpenShellPageNotification::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool OpenShellPageNotification::dispatch(QWidget *sender, const QString &label)
{
    OpenShellPageNotification notification(label);
    for (QWidget *widget = sender; widget; widget = widget->parentWidget()) {
        // Qt events start out accepted, so a widget that leaves the event untouched would
        // otherwise count as its handler.
        notification.ignore();
        QCoreApplication::sendEvent(widget, &notification);
        if (notification.isAccepted())
            return true;
    }
    return false;
}
