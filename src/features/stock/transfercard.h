#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What one stock transfer's card shows: its title and status chip, the lines under them and,
// for administrators, the actions its status allows.
struct TransferCard
{
    enum class ActionKind { outlined, text };
    struct Action
    {
        QString key; // "approve", "complete" or "cancel"
        QString label;
        ActionKind kind;
    };

    static TransferCard of(const QJsonObject &row, bool administrator);
    static QString labelOf(const QJsonValue &status);
    static QColor colorOf(const QJsonValue &status);

    QString title;
    QString status;
    QColor statusColor;
    QStringList lines;
    QList<Action> actions;
};
