/*
 * Lists the branches held by the branch scope and lets an administrator add one or switch one on
 * or off. load() has the scope reload and then shows its items; writes go straight to m_api, and a
 * confirmed one calls load() again, so a card changes only after the server has answered. A failed
 * write shows its error and leaves the list alone. Cards are built by BranchCard through the
 * delegate, whose action signal leads back to toggleActive().
 */
#include "features/branch/brancheshubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/utils/posrow.h"
#include "features/branch/branchcard.h"
#include "features/branch/branchformdialog.h"
#include "features/branch/branchicons.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/poslistpage.h"
#include "shared/widgets/posrowmodel.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QJsonValue>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A write that is not confirmed is told in the server's words, else "فشل".
PosAccept confirmed()
{
    return PosAccept::only(PosAnswer::Data::any, QStringLiteral("فشل"));
}

} // namespace

BranchesHubScreen::BranchesHubScreen(PosPageContext *pageContext, QWidget *parent)
    : QWidget(parent)
    , m_api(pageContext->api())
    , m_auth(pageContext->auth())
    , m_scope(pageContext->branches())
    , m_page(new PosListPage(QStringLiteral("إدارة الفروع"), this))
{
    setObjectName(QStringLiteral("branchesHubScreen"));
    // The page paints the theme's page colour under its header and list, whatever is below.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_page);

    m_page->refreshButton()->setObjectName(QStringLiteral("branchesRefresh"));
    connect(m_page, &PosListPage::refreshRequested, this, &BranchesHubScreen::load);
    m_newBranch
        = new PosFilledButton(QStringLiteral("فرع جديد"), QLatin1String(BranchIcons::add), this);
    m_newBranch->setObjectName(QStringLiteral("branchesNew"));
    connect(m_newBranch, &PosFilledButton::clicked, this, &BranchesHubScreen::create);
    m_page->addAction(m_newBranch);
    m_page->setCaption(QStringLiteral("الفروع المتعددة مفعّلة"))
        ->setObjectName(QStringLiteral("branchesCaption"));

    // Every card has the same height: the view measures one.
    QListView *list = listView();
    list->setObjectName(QStringLiteral("branchesList"));
    list->setUniformItemSizes(true);
    // The right is asked for each time a card is built, not stored, so a change of employee needs
    // only the invalidate() in followRights().
    m_cards = new PosCardDelegate(list, [this](const QJsonObject &record) {
        return BranchCard::card(record, m_auth->isAdmin());
    });
    m_cards->setMargins(QMargins(0, 4, 0, 4));
    list->setItemDelegate(m_cards);
    // The record is read from the model at the moment of the click, so it carries the state the
    // card was showing.
    connect(m_cards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        toggleActive(index.data(PosRowModel::RowRole).toJsonObject());
    });

    // The administrator's buttons follow the signed-in employee.
    connect(m_auth, &AuthProvider::changed, this, &BranchesHubScreen::followRights);
    // Has to come after m_cards is made, because it invalidates the delegate; it also sets the
    // button for the employee already signed in.
    followRights();
    // The first frame shows the spinner; the load starts after it.
    QTimer::singleShot(0, this, &BranchesHubScreen::load);
}

bool BranchesHubScreen::isLoading() const
{
    return m_page->body()->isLoading();
}

QList<QJsonObject> BranchesHubScreen::branches() const
{
    return m_page->body()->model()->rows();
}

QToolButton *BranchesHubScreen::refreshButton() const
{
    return m_page->refreshButton();
}

QListView *BranchesHubScreen::listView() const
{
    return m_page->body()->listView();
}

void BranchesHubScreen::followRights()
{
    m_newBranch->setVisible(m_auth->isAdmin());
    // Cards built for the previous employee may have the action button, or lack it, wrongly for
    // the new one.
    m_cards->invalidate();
}

// The rows are taken from the scope and not from an answer of the page's own, so this list and the
// application's are one.
void BranchesHubScreen::load()
{
    // The scope's load never fails: a refused or failed one leaves its records as they were.
    m_scope->reload(m_page->body()->loadStep(),
                    [this] { m_page->body()->showRows(m_scope->items()); });
}

void BranchesHubScreen::toggleActive(const QJsonObject &record)
{
    // A record whose id cannot be read names no branch to send, so the press does nothing.
    const std::optional<qint64> id = PosRow::id(record.value(QStringLiteral("id")));
    if (!id)
        return;
    // The main branch's card has no action, but this method is public and can be called with any
    // record.
    if (BranchCard::isMain(record)) {
        PosFeedback::show(
            this, QStringLiteral("لا يمكن تعطيل الفرع الرئيسي"), PosToastKind::warning);
        return;
    }
    // No confirmation; a press while the card's request runs is ignored, so one press is one
    // request (two would switch the branch back).
    if (m_pendingIds.contains(*id))
        return;
    // Inserted before the request goes out, and removed by both handlers below; an id left behind
    // would block that branch's action. The set is by id, so other branches can be switched
    // meanwhile.
    m_pendingIds.insert(*id);
    const qint64 branchId = *id;
    // The direction comes from the record passed in: active is deactivated, anything else is
    // activated.
    const auto call
        = BranchCard::isActive(record) ? m_api->deactivateBranch(*id) : m_api->activateBranch(*id);
    call.then(
        this,
        confirmed(),
        [this, branchId](const QJsonObject &) {
            m_pendingIds.remove(branchId);
            // The record is not edited here; the reload brings in the branch's new state.
            load();
        },
        [this, branchId](const PosApiError &error) {
            // The branch can be pressed again after a failure, and its card still shows the old
            // state, so no reload is needed.
            m_pendingIds.remove(branchId);
            PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
        });
}

void BranchesHubScreen::create()
{
    auto *dialog = new BranchFormDialog(window());
    connect(dialog,
            &BranchFormDialog::submitted,
            this,
            [this](const std::optional<PosJsonObject> &body) {
                // An empty value carries no form data, so nothing is sent.
                if (body)
                    submitNewBranch(*body);
            });
    // open() returns at once, so the result can only arrive through the signal connected above.
    dialog->open();
}

void BranchesHubScreen::submitNewBranch(const PosJsonObject &body)
{
    m_api->createBranch(body).then(
        this,
        confirmed(),
        [this](const QJsonObject &) {
            PosFeedback::show(this, QStringLiteral("تم إنشاء الفرع"), PosToastKind::success);
            // The new branch is not appended by hand; it appears with the scope's next list.
            load();
        },
        [this](const PosApiError &error) {
            PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
        });
}
