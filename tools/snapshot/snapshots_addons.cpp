/*
 * Registers the pictures of the add-ons store, the backup hub and the AI hub. Start-up only stores
 * the builders; the tool runs one when it captures its entry, in each theme and on a fresh
 * registry. A builder returns its window at once and leaves later steps to single-shot timers,
 * which fire while the tool runs the event loop. No entry here sets a check, so those steps have
 * to be over before settleMs has passed.
 */
#include "posfind.h"
#include "snapshotcatalog.h"

#include "app/posregistry.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/addons/addonsscreen.h"
#include "features/addons/aihubscreen.h"
#include "features/addons/backuphubscreen.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfiledialog.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

#include <functional>

namespace {

constexpr QSize pageSize(1100, 760);

using Build = std::function<QWidget *(SnapshotContext &)>;

// Gives an entry the common page size and no check. The default 900 ms has to cover every timer
// the builder starts, added up when one starts another.
SnapshotEntry entry(const char *name, Build build, int settleMs = 900)
{
    return SnapshotEntry{QString::fromLatin1(name), pageSize, std::move(build), settleMs};
}

// The page has no parent and the context's owner stays unset, so the tool deletes it, before the
// registry whose objects it uses.
AddonsScreen *store(SnapshotContext &context)
{
    PosRegistry *registry = context.registry;
    auto *page = new AddonsScreen(registry->api(), registry->auth(), registry->branches());
    page->setLayoutDirection(Qt::RightToLeft);
    return page;
}

// A plain window with a hub over it, opened once the window is on screen.
Build hub(std::function<void(QWidget *, PosRegistry *)> open)
{
    return [open](SnapshotContext &context) -> QWidget * {
        auto *window = new QWidget;
        window->setLayoutDirection(Qt::RightToLeft);
        PosRegistry *registry = context.registry;
        // The window is the timer's context object, so deleting it cancels the call. `open` is
        // captured by value because the timer fires after the builder has returned. Delays started
        // inside `open` count from this 100 ms mark.
        QTimer::singleShot(100, window, [window, registry, open] { open(window, registry); });
        return window;
    };
}

// Keeps the bare pointer until the entry is captured, so `filter` must be a string literal or live
// as long as the program.
Build storeFiltered(const char *filter)
{
    return [filter](SnapshotContext &context) -> QWidget * {
        AddonsScreen *page = store(context);
        page->setFilter(QString::fromLatin1(filter));
        return page;
    };
}

const SnapshotRegistration all{entry("addons-store", storeFiltered("all"))};
const SnapshotRegistration active{entry("addons-store-active", storeFiltered("active"))};
const SnapshotRegistration stopped{entry("addons-store-disabled", storeFiltered("disabled"))};

const SnapshotRegistration details{
    entry("addons-details", [](SnapshotContext &context) -> QWidget * {
        AddonsScreen *page = store(context);
        QTimer::singleShot(400, page, [page] {
            if (!page->items().isEmpty())
                page->openDetails(page->items().at(1));
        });
        return page;
    })};

const SnapshotRegistration stop{
    entry("addons-stop-confirmation", [](SnapshotContext &context) -> QWidget * {
        AddonsScreen *page = store(context);
        // Asked 400 ms in, so that the list has time to load behind the dialog. The answer is
        // ignored, since the picture only needs the question on screen.
        QTimer::singleShot(400, page, [page] {
            PosConfirmDialog::ask(page,
                                  QStringLiteral("تأكيد الإيقاف"),
                                  QStringLiteral("سيتم إيقاف «النسخ الاحتياطي» لهذا المتجر دون حذف "
                                                 "بياناته. هل تريد المتابعة؟"),
                                  QStringLiteral("إيقاف"),
                                  page,
                                  [](bool) {});
        });
        return page;
    })};

const SnapshotRegistration backupEmpty{
    entry("addons-backup-empty", [](SnapshotContext &context) -> QWidget * {
        // Both replies are scripted before the window is even built, so they are in place when the
        // hub screen is made 100 ms later.
        context.server->enqueue(
            "GET",
            QStringLiteral("backup"),
            FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
        context.server->enqueue(
            "GET",
            QStringLiteral("backup/overview"),
            FakeReply::ok(QJsonObject{
                {QStringLiteral("stats"), QJsonObject{{QStringLiteral("completed_backups"), 0}}}}));
        // hub() only returns a builder; the trailing call runs it with this entry's context.
        return hub([](QWidget *window, PosRegistry *registry) {
            (new BackupHubScreen(window, registry->api()))->open();
        })(context);
    })};

const SnapshotRegistration backupList{
    entry("addons-backup-list", hub([](QWidget *window, PosRegistry *registry) {
              auto *backups = new BackupHubScreen(window, registry->api());
              backups->open();
              PosFind::child<QLineEdit>(backups, "backupCreatePassphrase")
                  ->setText(QStringLiteral("secret-passphrase"));
          }))};

const SnapshotRegistration backupRestore{
    entry("addons-backup-restore", hub([](QWidget *window, PosRegistry *registry) {
              auto *backups = new BackupHubScreen(window, registry->api());
              backups->open();
              // The steps add up to 100 + 400 + 100 = 600 ms, which leaves 300 ms of the default
              // 900 for the scrolled page to be painted.
              QTimer::singleShot(400, backups, [backups] {
                  backups->select(3);
                  PosFind::child<QLineEdit>(backups, "backupRestorePassphrase")
                      ->setText(QStringLiteral("sanad-2026"));
                  PosFind::child<QCheckBox>(backups, "backupConfirmRestore")->setChecked(true);
                  // Down to the restore section, with the chosen backup above it.
                  QTimer::singleShot(100, backups, [backups] {
                      // Runs in a later timer so that the layout can take in the selection before
                      // the button's position is used. The margins are 0 px across and 16 px down.
                      if (auto *scroll = backups->findChild<QScrollArea *>())
                          scroll->ensureWidgetVisible(
                              PosFind::child<PosOutlinedButton>(backups, "backupRestore"), 0, 16);
                  });
              });
          }))};

const SnapshotRegistration aiChat{
    entry("addons-ai-chat", hub([](QWidget *window, PosRegistry *registry) {
              auto *ai = new AiHubScreen(window, registry->api(), registry->branches(), false);
              ai->open();
              // The question goes out about 400 ms after the build, counting the hub's own 100 ms,
              // so about 500 ms remain for the answer to appear.
              QTimer::singleShot(300, ai, [ai] {
                  PosFind::child<QLineEdit>(ai, "aiQuestion")
                      ->setText(QStringLiteral("شكد عندي باراسيتامول؟"));
                  ai->send();
              });
          }))};

const SnapshotRegistration aiAttachment{entry(
    "addons-ai-attachment",
    hub([](QWidget *window, PosRegistry *registry) {
        auto *ai = new AiHubScreen(window, registry->api(), registry->branches(), false);
        ai->open();
        // The photo is written before either timer can attach it. Its path is fixed, so each
        // capture overwrites the last one's file, and its colour follows the theme that the tool
        // applied before building.
        const QString path = QDir::temp().filePath(QStringLiteral("luneth-snapshot-box.png"));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(PosTheme::colors().secondary);
        image.save(path);
        // A question sent with its photo, and a second photo waiting for the next one.
        QTimer::singleShot(300, ai, [ai, path] { ai->attachFile(path); });
        // The order matters: the first photo has to be attached before send() and the second after
        // it. This runs about 700 ms after the build, hence the longer 1500 ms for the entry.
        QTimer::singleShot(600, ai, [ai, path] {
            PosFind::child<QLineEdit>(ai, "aiQuestion")->setText(QStringLiteral("هل هذا متوفر؟"));
            ai->send();
            ai->attachFile(path);
        });
    }),
    1500)};

// Written out in full instead of through entry(), because the dialog is the window itself and has
// a size of its own.
const SnapshotRegistration aiFileDialog{SnapshotEntry{
    QStringLiteral("addons-ai-file-dialog"),
    QSize(760, 520),
    [](SnapshotContext &) -> QWidget * {
        QFileDialog *dialog
            = PosFileDialog::openFile(nullptr, AiHubScreen::imageDialogOptions(), qApp, {});
        // The tool deletes the widget it was given, so closing the dialog must not delete it
        // first.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        return dialog;
    },
    600}};

// Differs from the chat entry in the last constructor argument, and needs no timer of its own
// after the hub opens.
const SnapshotRegistration aiSettings{
    entry("addons-ai-settings", hub([](QWidget *window, PosRegistry *registry) {
              (new AiHubScreen(window, registry->api(), registry->branches(), true))->open();
          }))};

} // namespace
