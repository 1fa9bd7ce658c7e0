#pragma once

#include "demobench.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posmodaloverlay.h"
#include "shared/widgets/postoast.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWidget>

// The demo bench with an owner of store 12 signed in (the supplier pages' right is
// `receive_purchases`), and what the supplier tests read back.
class SupplierBench : public DemoBench
{
public:
    bool signInOwner(bool administrator = true)
    {
        DemoSignIn who;
        who.permissions = permissions(administrator, {QStringLiteral("receive_purchases")});
        who.role = QStringLiteral("admin");
        who.employeeId = 1;
        return signIn(who);
    }

    static QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

    // Every request to a supplier route, to check what they carry.
    QList<RecordedRequest> supplierRequests() const
    {
        QList<RecordedRequest> found;
        const QList<RecordedRequest> all = server.requests();
        for (const RecordedRequest &request : all) {
            if (request.route.startsWith(QLatin1String("supplier")))
                found.append(request);
        }
        return found;
    }

    static QString toast(QWidget *context)
    {
        const PosToast *current = PosFeedback::currentToast(context);
        return current ? current->message() : QString();
    }

    // The overlays open on `window`, newest last.
    template<typename T = PosModalOverlay>
    static QList<T *> overlays(QWidget *window)
    {
        QList<T *> open;
        const QList<T *> all = window->findChildren<T *>(Qt::FindDirectChildrenOnly);
        for (T *overlay : all) {
            if (overlay->isOpen())
                open.append(overlay);
        }
        return open;
    }
};

// Text with the left-to-right isolates taken out, as a reader sees it.
inline QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}
