#pragma once

#include "core/storage/possession.h"
#include "demobench.h"
#include "features/pos/posscreen.h"
#include "features/pos/posscreenstate.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// The demo store signed in as a cashier of store 12, and the checkout page shown in a window
// with a clock the test moves by hand.
class PosTestBench : public DemoBench
{
public:
    static constexpr qint64 storeId = 12;

    explicit PosTestBench(const QJsonObject &pharmacy = defaultPharmacy())
    {
        const QJsonObject employee{
            {QStringLiteral("id"), 7},
            {QStringLiteral("name"), QStringLiteral("سارة")},
            {QStringLiteral("permissions"),
             QJsonObject{{QStringLiteral("is_admin"), false}, {QStringLiteral("pos"), true}}},
            {QStringLiteral("pharmacy"), pharmacy},
        };
        server.enqueue(
            "POST",
            QStringLiteral("auth/login-pin"),
            FakeReply::ok(QJsonObject{
                {QStringLiteral("token"), QStringLiteral("t-7")},
                {QStringLiteral("employee"), employee},
                {QStringLiteral("open_shift"), QJsonValue()},
                {QStringLiteral("pharmacy_bind"),
                 QJsonObject{{QStringLiteral("pharmacy_id"), storeId},
                             {QStringLiteral("pharmacy_name"), QStringLiteral("صيدلية النور")},
                             {QStringLiteral("bind_token"), QStringLiteral("bind-12")}}},
            }));
    }

    static QJsonObject defaultPharmacy()
    {
        return {{QStringLiteral("id"), storeId},
                {QStringLiteral("name"), QStringLiteral("صيدلية النور")}};
    }

    bool signIn()
    {
        if (!QTest::qWaitFor([this] { return auth()->ready(); }, 5000))
            return false;
        auth()->loginWithPinRole(QStringLiteral("1111"), QStringLiteral("cashier"));
        return QTest::qWaitFor([this] { return auth()->isSignedIn(); }, 5000);
    }

    // Signs in, shows the checkout and waits for its quick lists.
    bool open(bool waitForLists = true)
    {
        if (!signIn()) {
            qWarning("sign-in failed");
            return false;
        }
        window = std::make_unique<QWidget>();
        window->setLayoutDirection(Qt::RightToLeft);
        window->resize(1440, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new PosScreen(registry.get(), registry->offlineSync());
        screen->setClockForTesting([this] { return now; });
        layout->addWidget(screen);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get())) {
            qWarning("window not active");
            return false;
        }
        if (waitForLists
            && !QTest::qWaitFor([this] { return !screen->state()->quickProducts().isEmpty(); },
                                5000)) {
            qWarning("quick lists not loaded: %d requests", int(server.requests().size()));
            for (const RecordedRequest &r : server.requests())
                qWarning("%s %s", r.method.constData(), qPrintable(r.route));
            return false;
        }
        // The page makes its parts in passes after its first and then gives the focus.
        return QTest::qWaitFor(
            [this] { return screen->made() && QApplication::focusWidget() != nullptr; }, 2000);
    }

    // Leaves the page and comes back: a new screen in the same window.
    bool reopen()
    {
        delete screen;
        screen = new PosScreen(registry.get(), registry->offlineSync());
        screen->setClockForTesting([this] { return now; });
        window->layout()->addWidget(screen);
        screen->show();
        return QTest::qWaitFor(
            [this] { return screen->made() && !screen->state()->quickProducts().isEmpty(); }, 5000);
    }

    // Keys to the focused widget, as the keyboard sends them; `pressedAt` is the time the
    // window system stamps on them (none: a key made in code).
    void press(int key,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString &text = {},
               bool autoRepeat = false,
               quint64 pressedAt = 0)
    {
        QWidget *target = QApplication::focusWidget();
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text, autoRepeat);
        override.setTimestamp(pressedAt);
        QCoreApplication::sendEvent(target, &override);
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text, autoRepeat);
        down.setTimestamp(pressedAt);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
        up.setTimestamp(pressedAt);
        QCoreApplication::sendEvent(target, &up);
    }

    // Types `text` with `gapMs` between the keys, then Enter.
    void type(const QString &text, qint64 gapMs, bool enter = true)
    {
        for (const QChar c : text) {
            now += gapMs;
            press(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
        }
        if (enter) {
            now += gapMs;
            press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        }
    }

    int searches() const { return server.count("GET", QStringLiteral("inventory/search")); }

    qint64 now = 1'000'000;
    std::unique_ptr<QWidget> window;
    PosScreen *screen = nullptr;
};
