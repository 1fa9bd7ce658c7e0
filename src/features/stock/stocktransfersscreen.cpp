/*
 * Lists the store's stock transfers as cards and sends the requests that create them or move them
 * on. A successful action or creation ends in load(), so the cards show what the server answers
 * and are not patched locally. Creation runs from create() through the dialog to post(), which
 * lets PosResendCheck choose between sending and first reading the list back. send() records what
 * readBack() later compares against, so the two must stay in step. Sign-in and branch changes go
 * through followScope(), which touches the caption, the button and the cards but does not reload.
 */
#include "features/stock/stocktransfersscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/utils/posrow.h"
#include "features/stock/createtransferdialog.h"
#include "features/stock/stockicons.h"
#include "features/stock/transfercarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/poslistpage.h"
#include "shared/widgets/posrowmodel.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

StockTransfersScreen::StockTransfersScreen(PosApi *api,
                                           AuthProvider *auth,
                                           BranchProvider *branches,
                                           QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_auth(auth)
    , m_branches(branches)
    , m_page(new PosListPage(QStringLiteral("تحويل بين الفروع"), this))
    , m_create(
          new PosFilledButton(QStringLiteral("إنشاء تحويل"), QLatin1String(StockIcons::add), this))
{
    setObjectName(QStringLiteral("stockTransfersScreen"));
    m_page->setObjectName(QStringLiteral("transfersListPage"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_page);

    connect(m_page, &PosListPage::refreshRequested, this, &StockTransfersScreen::load);
    m_create->setObjectName(QStringLiteral("transfersCreate"));
    connect(m_create, &PosFilledButton::clicked, this, &StockTransfersScreen::create);
    m_page->addAction(m_create);
    m_page->setCaption(QString())->setObjectName(QStringLiteral("transfersCurrentBranch"));

    PosEmptyState *empty = m_page->body()->emptyState();
    empty->setIconName(QLatin1String(PosIconNames::emptyList));
    empty->setTitle(QStringLiteral("لا توجد تحويلات"));

    QListView *list = listView();
    list->setObjectName(QStringLiteral("transfersList"));
    // The administrator flag is read each time a card is built, not captured once, so a change of
    // rights needs only an invalidate() and no new delegate.
    m_cards = new TransferCardDelegate(
        list, [this](const QJsonObject &row) { return TransferCard::of(row, m_auth->isAdmin()); });
    list->setItemDelegate(m_cards);
    connect(m_cards,
            &TransferCardDelegate::actionClicked,
            this,
            [this](const QModelIndex &index, const QString &action) {
                act(index.data(PosRowModel::RowRole).toJsonObject(), action);
            });

    // The current-branch line and the administrator's buttons follow the signed-in state.
    connect(m_auth, &AuthProvider::changed, this, &StockTransfersScreen::followScope);
    connect(m_branches, &BranchProvider::changed, this, &StockTransfersScreen::followScope);
    // Sets the first caption and button visibility. It uses the page, the button and the delegate,
    // so it cannot move above the creation of m_cards.
    followScope();
    // The first load waits for the event loop, so the constructor returns before any request
    // starts; if the screen is destroyed before that, the timer does not fire.
    QTimer::singleShot(0, this, &StockTransfersScreen::load);
}

bool StockTransfersScreen::isLoading() const
{
    return m_page->body()->isLoading();
}

QList<QJsonObject> StockTransfersScreen::transfers() const
{
    return m_page->body()->model()->rows();
}

QListView *StockTransfersScreen::listView() const
{
    return m_page->body()->listView();
}

// Searches from the top-level window because create() builds the dialog on window(), not on this
// screen; null while there is none.
CreateTransferDialog *StockTransfersScreen::dialog() const
{
    return window()->findChild<CreateTransferDialog *>();
}

void StockTransfersScreen::followScope()
{
    m_page->caption()->setText(QStringLiteral("الفرع الحالي: ") + m_branches->currentBranchName());
    m_create->setVisible(m_auth->isAdmin());
    // The cards carry administrator buttons, so both their content and their height can change
    // with the rights.
    m_cards->invalidate();
}

void StockTransfersScreen::load()
{
    // Not scoped by the current branch: the store's transfers go from one branch to another.
    m_page->body()
        ->load(m_api->stockTransfers())
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                // An answer in which no rows can be found is shown as an empty list, not as an
                // error.
                m_page->body()->showRows(PosAnswer(answer).rows().value_or(QList<QJsonObject>()));
            },
            [this](const PosApiError &error) {
                m_page->body()->showError(BranchProvider::friendlyError(error));
            });
}

void StockTransfersScreen::act(const QJsonObject &row, const QString &action)
{
    const std::optional<qint64> id = PosRow::id(row.value(QStringLiteral("id")));
    // One press, one request: a second "complete" would move the goods twice.
    if (!id || m_pendingIds.contains(*id))
        return;
    // Marked before the request leaves and released in both the success and the failure handler. A
    // path that skipped the release would leave this transfer's buttons dead for as long as the
    // screen lives.
    m_pendingIds.insert(*id);
    const qint64 transferId = *id;
    // Whatever is neither "approve" nor "complete" is sent as a cancellation, so a new action key
    // needs its own branch here before a card offers it.
    const auto call = action == QLatin1String("approve")    ? m_api->approveStockTransfer(*id)
                      : action == QLatin1String("complete") ? m_api->completeStockTransfer(*id)
                                                            : m_api->cancelStockTransfer(*id);
    call.then(
        this,
        PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر التنفيذ")),
        [this, transferId](const PosAnswer &envelope) {
            m_pendingIds.remove(transferId);
            PosFeedback::show(
                this, envelope.message().value_or(QStringLiteral("تم")), PosToastKind::success);
            load();
        },
        [this, transferId](const PosApiError &error) {
            m_pendingIds.remove(transferId);
            PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
        });
}

void StockTransfersScreen::create()
{
    // The dialog needs the branch list, so the check and the opening wait in the callback.
    m_branches->ensureLoaded(this, [this] {
        const QList<QJsonObject> branches = m_branches->items();
        if (branches.size() < 2) {
            PosFeedback::show(
                this, QStringLiteral("يلزم فرعان على الأقل لإنشاء تحويل"), PosToastKind::warning);
            return;
        }
        // The source starts as the current branch, or as the first one listed when no branch is
        // current. It can still be none if that first branch has no readable id.
        std::optional<qint64> from = m_branches->currentBranchId();
        if (!from)
            from = PosRow::id(branches.first().value(QStringLiteral("id")));
        auto *dialog = new CreateTransferDialog(window(), m_api, branches, from);
        connect(dialog,
                &CreateTransferDialog::submitted,
                this,
                [this](const std::optional<TransferDraft> &draft) {
                    // The dialog can also submit no draft, in which case nothing is sent.
                    if (draft)
                        post(*draft);
                });
        dialog->open();
    });
}

// Hands PosResendCheck the ways to go on: look the transfer up, send it, or treat it as created.
// The last repeats the message and reload of a normal success, so the user sees the same result
// whether the transfer was confirmed by an answer or found by reading back.
void StockTransfersScreen::post(const TransferDraft &draft)
{
    const auto created = [this] {
        PosFeedback::show(this, QStringLiteral("تم إنشاء مسودة التحويل"), PosToastKind::success);
        load();
    };
    PosResendCheck::beforeSend(
        this,
        &m_createIntent,
        [this](const PosResendCheck::Found &found) { readBack(found); },
        [this, draft] { send(draft); },
        created);
}

void StockTransfersScreen::send(const TransferDraft &draft)
{
    // Taken before the request goes out, from the rows now on the page. A snapshot taken
    // afterwards could already hold the new transfer, and readBack() would then skip it as known.
    m_knownBeforeAttempt.clear();
    for (const QJsonObject &row : transfers()) {
        if (const std::optional<qint64> id = PosRow::id(row.value(QLatin1String("id"))))
            m_knownBeforeAttempt.insert(*id);
    }
    m_attemptBranches = {draft.fromBranchId, draft.toBranchId};
    // The intent's key travels with the body, and both handlers report the outcome to the intent
    // before anything else, so it is up to date when the user tries again.
    m_api->createStockTransfer(draft.body(), m_createIntent.key())
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any, QStringLiteral("فشل الإنشاء")),
            [this](const QJsonObject &) {
                m_createIntent.answered();
                PosFeedback::show(
                    this, QStringLiteral("تم إنشاء مسودة التحويل"), PosToastKind::success);
                load();
            },
            [this](const PosApiError &error) {
                m_createIntent.failed(error);
                PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
            });
}

// Gives one of three results: true when a matching transfer is found, false when the list was read
// and has none, and none when the list could not be read. Merging the last two would make an
// unreadable list look like proof that nothing was created.
void StockTransfersScreen::readBack(const PosResendCheck::Found &found)
{
    m_api->stockTransfers().then(
        this,
        PosAccept::only(PosAnswer::Data::any),
        [this, found](const PosAnswer &answer) {
            const std::optional<QList<QJsonObject>> rows = answer.rows();
            if (!rows) {
                found(std::nullopt);
                return;
            }
            // A transfer between the same two branches that was not there before the attempt.
            for (const QJsonObject &row : *rows) {
                const std::optional<qint64> id = PosRow::id(row.value(QLatin1String("id")));
                // With 7 and 8 known and an attempt from branch 1 to 2, a row 9 from 1 to 2
                // matches; row 8 does not, even between the same branches, nor does a row 9 from 2
                // to 1. A missing branch id is an empty optional, which never equals a number.
                if (id && !m_knownBeforeAttempt.contains(*id)
                    && PosRow::id(row.value(QLatin1String("from_branch_id")))
                           == m_attemptBranches.first
                    && PosRow::id(row.value(QLatin1String("to_branch_id")))
                           == m_attemptBranches.second) {
                    found(true);
                    return;
                }
            }
            found(false);
        },
        [found](const PosApiError &) { found(std::nullopt); });
}
