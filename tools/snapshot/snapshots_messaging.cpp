/*
 * Registers scenes of the email and WhatsApp hubs, each opened over an empty right-to-left window.
 * hub() turns an opening function and an optional server script into a builder: the script runs at
 * once, while the hub opens from a timer after the builder has returned. Later steps such as
 * scrolling, clicking or linking hang on further timers, so their delays add up and must stay
 * below the settle time given to entry(). whatsapp() builds on hub() and picks a tab, with a
 * linked account as its default script.
 */
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/addons/emailhubscreen.h"
#include "features/addons/whatsapphubscreen.h"
#include "features/addons/whatsapphubstate.h"
#include "posfind.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

#include <functional>

namespace {

constexpr QSize pageSize(1100, 800);

using Build = std::function<QWidget *(SnapshotContext &)>;

// The settle time has to cover the 100 ms before a hub opens plus any timers the scene starts
// after that. The default of 1200 suits scenes with short chains, and longer ones pass their own
// value.
SnapshotEntry entry(const char *name, Build build, int settleMs = 1200)
{
    return SnapshotEntry{QString::fromLatin1(name), pageSize, std::move(build), settleMs};
}

// A plain window with a hub over it, opened once the window is on screen; `script` runs
// first, to put answers of its own before the demo's.
Build hub(std::function<void(QWidget *, PosRegistry *)> open,
          std::function<void(FakeBackOffice *)> script = {})
{
    // Both functions are copied into the builder because it is called after hub() has returned. An
    // empty script tests false and is skipped, leaving the fake server with its usual answers.
    return [open, script](SnapshotContext &context) -> QWidget * {
        if (script)
            script(context.server);
        auto *window = new QWidget;
        window->setLayoutDirection(Qt::RightToLeft);
        // The registry pointer is taken out here because the timer fires after this lambda has
        // ended, when a captured reference to the context might no longer be valid.
        PosRegistry *registry = context.registry;
        QTimer::singleShot(100, window, [window, registry, open] { open(window, registry); });
        return window;
    };
}

// Opens the email hub and, when toSchedules is set, also brings the end of its page into view. The
// setup flag is simply handed to the screen.
void openEmail(QWidget *window, PosRegistry *registry, bool setupMode, bool toSchedules = false)
{
    auto *email = new EmailHubScreen(window, registry->api(), setupMode);
    email->open();
    if (!toSchedules)
        return;
    // The scroll bar's maximum is known only once the content is laid out, so it is read when the
    // timer fires and not when the hub opens. With hub()'s own 100 ms this happens about 800 ms
    // after the build.
    QTimer::singleShot(700, email, [email] {
        if (auto *scroll = email->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
}

// The overview reply of a linked account, with figures that agree: 405 sent and 7 failed make 412
// for the month, and 13 sent and 1 failed make 14 today. Only debt_reminder has a toggle, set to
// off, so the other two events show how the page treats a missing one.
QJsonObject linkedOverview()
{
    QJsonArray events;
    // The codes are plain ASCII and can be read as Latin-1, but the Arabic labels are UTF-8 bytes
    // and would be garbled that way.
    for (const auto &[code, label] : {std::pair{"sale_receipt", "إيصال البيع للزبون"},
                                      std::pair{"debt_reminder", "تذكير بالديون"},
                                      std::pair{"low_stock", "تنبيه نقص المخزون"}})
        events.append(QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                  {QStringLiteral("label"), QString::fromUtf8(label)}});
    return {
        {QStringLiteral("session"),
         QJsonObject{{QStringLiteral("status"), QStringLiteral("connected")},
                     {QStringLiteral("status_label"), QStringLiteral("متصل")},
                     {QStringLiteral("phone_number"), QStringLiteral("+9647701234567")},
                     {QStringLiteral("display_name"), QStringLiteral("صيدلية النور")},
                     {QStringLiteral("last_connected_at"), QStringLiteral("2026-12-16 10:04:51")},
                     {QStringLiteral("last_seen_at"), QStringLiteral("2026-12-16 14:58:12")}}},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("owner_notify_phone"), QStringLiteral("07701234567")},
                     {QStringLiteral("notification_toggles"),
                      QJsonObject{{QStringLiteral("debt_reminder"), false}}}}},
        {QStringLiteral("event_types"), events},
        {QStringLiteral("stats"),
         QJsonObject{{QStringLiteral("connection_status"), QStringLiteral("متصل")},
                     {QStringLiteral("messages_today"), 14},
                     {QStringLiteral("messages_month"), 412},
                     {QStringLiteral("sent_month"), 405},
                     {QStringLiteral("failed_month"), 7},
                     {QStringLiteral("avg_send_seconds"), 1.8},
                     {QStringLiteral("last_message_at"), QStringLiteral("2026-12-16 14:52:03")},
                     {QStringLiteral("sent_today"), 13},
                     {QStringLiteral("failed_today"), 1}}},
    };
}

void linked(FakeBackOffice *server)
{
    server->on("GET", QStringLiteral("whatsapp/overview"), FakeReply::ok(linkedOverview()));
}

// The tab is chosen right after open(), by index: 0 is the connection page, 1 the templates, 2 the
// log and 3 the statistics, as the registrations below use them. Leaving out the script gives a
// linked account, while passing {} replaces that default with no script at all.
Build whatsapp(int tab, std::function<void(FakeBackOffice *)> script = linked)
{
    return hub(
        [tab](QWidget *window, PosRegistry *registry) {
            auto *hubScreen = new WhatsAppHubScreen(window, registry->api());
            hubScreen->open();
            PosFind::child<QTabBar>(hubScreen, "whatsappTabs")->setCurrentIndex(tab);
        },
        std::move(script));
}

const SnapshotRegistration emailSetup{entry(
    "messaging-email-setup",
    hub([](QWidget *window, PosRegistry *registry) { openEmail(window, registry, true); },
        [](FakeBackOffice *server) {
            // Empty settings together with the needs_setup status match the setup mode the hub is
            // opened in, so the page and its data tell the same story.
            server->enqueue("GET",
                            QStringLiteral("email/overview"),
                            FakeReply::ok(QJsonObject{{QStringLiteral("settings"), QJsonObject()},
                                                      {QStringLiteral("connection_status"),
                                                       QStringLiteral("needs_setup")}}));
        }))};

const SnapshotRegistration emailConfigured{
    entry("messaging-email-configured",
          hub([](QWidget *window, PosRegistry *registry) { openEmail(window, registry, false); }))};

// The scroll happens at about 800 ms, and the longer settle time of 1600 leaves as much again for
// the page to repaint.
const SnapshotRegistration emailSchedules{entry(
    "messaging-email-schedules",
    hub([](QWidget *window, PosRegistry *registry) { openEmail(window, registry, false, true); }),
    1600)};

// The log dialog over the hub, once its answer is in: its rows, not the hub behind it.
const SnapshotRegistration emailLog{entry(
    "messaging-email-log",
    hub([](QWidget *window, PosRegistry *registry) {
        openEmail(window, registry, false);
        // The button is pressed 700 ms after the hub opens, about 800 ms in all, which leaves
        // roughly 1000 of the 1800 ms for the log's own request and rows.
        QTimer::singleShot(700, window, [window] {
            if (auto *logs = window->findChild<QAbstractButton *>(QStringLiteral("emailLogs")))
                logs->click();
        });
    }),
    1800)};

const SnapshotRegistration emailFailed{
    entry("messaging-email-failed",
          hub([](QWidget *window, PosRegistry *registry) { openEmail(window, registry, false); },
              [](FakeBackOffice *server) {
                  // Fails the overview request itself with status 422 and a message, so the hub
                  // has no settings to draw.
                  server->enqueue(
                      "GET",
                      QStringLiteral("email/overview"),
                      FakeReply::error(422, QStringLiteral("خدمة البريد غير مفعّلة لهذا المتجر")));
              }))};

const SnapshotRegistration whatsappNotLinked{
    entry("messaging-whatsapp-not-linked", whatsapp(0, {}))};

const SnapshotRegistration whatsappWaiting{entry(
    "messaging-whatsapp-waiting", hub([](QWidget *window, PosRegistry *registry) {
        auto *hubScreen = new WhatsAppHubScreen(window, registry->api());
        hubScreen->open();
        // Linking starts 500 ms after the hub opens, so that its first load can finish beforehand.
        // This scene calls hub() directly because the delayed step needs the screen pointer, which
        // whatsapp() keeps to itself.
        QTimer::singleShot(500, hubScreen, [hubScreen] { hubScreen->state()->connectLink(false); });
    }))};

// These four share the linked account's reply and differ only in the tab, so a change to
// linkedOverview() can alter all of them.
const SnapshotRegistration whatsappConnected{entry("messaging-whatsapp-connected", whatsapp(0))};
const SnapshotRegistration whatsappTemplates{entry("messaging-whatsapp-templates", whatsapp(1))};
const SnapshotRegistration whatsappLog{entry("messaging-whatsapp-log", whatsapp(2))};
const SnapshotRegistration whatsappStats{entry("messaging-whatsapp-stats", whatsapp(3))};

} // namespace
