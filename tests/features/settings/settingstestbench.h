#pragma once

#include "demobench.h"
#include "shared/widgets/posmessagebar.h"
#include "state/authprovider.h"

#include <QJsonDocument>
#include <QTest>
#include <QWidget>

#include <memory>

// The settings page's tests: an empty back-office that answers the settings read with what
// the test gives, and an owner or a cashier with the settings right signed in.
class SettingsTestBench : public DemoBench
{
public:
    SettingsTestBench()
        : DemoBench(Data::none)
    {
        server.on("POST", QStringLiteral("print-logs"), FakeReply::ok(QJsonObject()));
        server.on("PUT", QStringLiteral("settings"), FakeReply::ok(QJsonObject()));
    }

    static QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

    void answerSettings(const QJsonObject &data)
    {
        server.on("GET", QStringLiteral("settings"), FakeReply::ok(data));
    }

    bool signIn(bool administrator)
    {
        DemoSignIn who;
        who.permissions = permissions(administrator, {QStringLiteral("settings")});
        if (administrator) {
            who.role = QStringLiteral("admin");
            who.employeeId = 1;
            who.name = QStringLiteral("أحمد");
        }
        return DemoBench::signIn(who) && auth()->isAdmin() == administrator;
    }

    // The text of the message bar over `widget`'s window; empty when none shows.
    static QString messageOver(QWidget *widget)
    {
        const PosMessageBar *bar = PosMessageBar::current(widget);
        if (!bar)
            return {};
        QString text = bar->text();
        text.remove(QChar(0x2066));
        text.remove(QChar(0x2069));
        return text;
    }
};
