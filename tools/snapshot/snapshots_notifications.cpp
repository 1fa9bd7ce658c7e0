#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"

#include "core/theme/postheme.h"
#include "features/notifications/notificationcenter.h"
#include "features/notifications/notificationfeed.h"
#include "features/notifications/notificationpanel.h"

#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window-sized page for the center to lie over, so the barrier has something to dim.
QWidget *host()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("posWindow"));
    window->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(32, 32, 32, 32);
    auto *title = new QLabel(QStringLiteral("نقطة البيع"), window);
    title->setFont(PosTheme::font(24, QFont::ExtraBold));
    column->addWidget(title);
    column->addStretch(1);
    return window;
}

// The dashboard figures the home screen would hand over: every derived alert present.
QJsonObject dashboardSnapshot()
{
    return QJsonObject{
        {QStringLiteral("pending_receiving"), 2},
        {QStringLiteral("low_stock_list"), QJsonArray{QJsonObject(), QJsonObject(), QJsonObject()}},
        {QStringLiteral("expired_products"), QStringLiteral("4")},
        {QStringLiteral("near_expiry_list"), QJsonArray{QJsonObject()}},
    };
}

SnapshotEntry panelEntry(const QString &filter, bool withSnapshot)
{
    return SnapshotEntry{
        QStringLiteral("notifications-panel-") + filter
            + (withSnapshot ? QStringLiteral("-dashboard") : QString()),
        QSize(1280, 800),
        [filter, withSnapshot](SnapshotContext &context) -> QWidget * {
            QWidget *window = host();
            std::optional<QJsonObject> snapshot;
            if (withSnapshot)
                snapshot = dashboardSnapshot();
            // Opened on the window once it is on screen, as the top bar's button does.
            PosRegistry *registry = context.registry;
            QTimer::singleShot(300, window, [window, registry, snapshot, filter] {
                NotificationCenter *center
                    = showNotificationCenter(window, registry->api(), snapshot);
                PosFind::child<NotificationPanel>(center, "notificationPanel")->setFilter(filter);
            });
            return window;
        },
        1000,
    };
}

const SnapshotRegistration all{panelEntry(QStringLiteral("all"), true)};
const SnapshotRegistration receiving{panelEntry(QStringLiteral("receiving"), true)};
const SnapshotRegistration lowStock{panelEntry(QStringLiteral("low_stock"), true)};
const SnapshotRegistration nearExpiry{panelEntry(QStringLiteral("near_expiry"), true)};
const SnapshotRegistration system{panelEntry(QStringLiteral("system"), true)};
const SnapshotRegistration sync{panelEntry(QStringLiteral("sync"), true)};
// As the top bar opens it: the server's rows alone.
const SnapshotRegistration topBar{panelEntry(QStringLiteral("all"), false)};
// A filter with nothing under it.
const SnapshotRegistration empty{panelEntry(QStringLiteral("low_stock"), false)};

} // namespace
