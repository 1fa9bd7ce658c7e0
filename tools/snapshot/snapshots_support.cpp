/*
 * Registers pictures of the support chat, run against the fake back office. An entry's builder
 * first scripts server replies if it was given any, then makes a plain page with a chat overlay on
 * it, and timers drive the overlay's state afterwards. The steps are chained by delay: the panel
 * is toggled 50 ms after the build, and a ticket is opened or started 250 ms after that, so the
 * last step begins about 300 ms in.
 */
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/support/supportchatoverlay.h"
#include "features/support/supportchatstate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QSize workspace(1100, 720);

// A stand-in page under the chat; `then` runs on the state once the window is up.
QWidget *overlayOver(SnapshotContext &context, std::function<void(SupportChatState *)> then = {})
{
    auto *page = new QWidget;
    page->setProperty("posVariant", QStringLiteral("page"));
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(QStringLiteral("صفحة العمل"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto *overlay = new SupportChatOverlay(context.registry->api(), page);
    if (then) {
        // The state is the timer's context object, so if it is destroyed within the 50 ms the call
        // is dropped and never touches a dead pointer.
        SupportChatState *state = overlay->state();
        QTimer::singleShot(50, state, [state, then] { then(state); });
    }
    return page;
}

// Opens the panel and, once the list is in, runs `next`.
void openThen(SupportChatState *state, std::function<void(SupportChatState *)> next = {})
{
    state->toggle();
    if (!next)
        return;
    QTimer::singleShot(250, state, [state, next] { next(state); });
}

void entry(const char *name,
           std::function<void(SupportChatState *)> then,
           int settle = 900,
           std::function<void(FakeBackOffice *)> script = {})
{
    SnapshotCatalog::entries().append(SnapshotEntry{QLatin1String(name),
                                                    workspace,
                                                    [then, script](SnapshotContext &context) {
                                                        // The script must run before the overlay is built,
                                                        // so that its replies are in place ahead of any
                                                        // request the chat sends.
                                                        if (script)
                                                            script(context.server);
                                                        return overlayOver(context, then);
                                                    },
                                                    settle});
}

// The bool exists only to make the lambda run once during static initialisation. No widget is made
// at that point; the builders are just stored for later.
const bool registered = [] {
    entry("support-closed", {}, 300);
    entry("support-list", [](SupportChatState *state) { openThen(state); });
    entry(
        "support-list-empty",
        [](SupportChatState *state) { openThen(state); },
        900,
        [](FakeBackOffice *server) {
            server->on("GET",
                       QStringLiteral("support/tickets"),
                       FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
        });
    entry(
        "support-list-error",
        [](SupportChatState *state) { openThen(state); },
        900,
        [](FakeBackOffice *server) {
            // The failure is put on the context request and the ticket list is left unscripted,
            // whereas the empty case above answers the list itself with zero items.
            server->on("GET", QStringLiteral("support/context"), FakeReply::error(500, QString()));
        });
    entry("support-compose", [](SupportChatState *state) {
        openThen(state, [](SupportChatState *s) {
            s->newTicket();
            s->composeDocument()->setPlainText(
                QStringLiteral("لا تظهر أسعار العروض في شاشة البيع بعد التحديث."));
        });
    });
    entry("support-chat-open", [](SupportChatState *state) {
        openThen(state, [](SupportChatState *s) { s->openTicket(3012); });
    });
    entry("support-chat-closed", [](SupportChatState *state) {
        openThen(state, [](SupportChatState *s) { s->openTicket(2987); });
    });
    return true;
}();

} // namespace
