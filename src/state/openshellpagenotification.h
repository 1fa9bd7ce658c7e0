#pragma once

#include <QEvent>
#include <QString>

class QWidget;

// A screen's request that the workspace shell open the page with a given label. It travels
// up the widget tree from the sender until a receiver accepts it; the shell accepts it when
// the signed-in employee has that page and ignores it otherwise.
class OpenShellPageNotification : public QEvent
{
public:
    explicit OpenShellPageNotification(QString label);

    static QEvent::Type eventType();

    QString label() const { return m_label; }

    // Sends the notification from `sender` up through its ancestors; returns whether one of
    // them handled it.
    static bool dispatch(QWidget *sender, const QString &label);

private:
    QString m_label;
};
