#include "features/branch/brancheshubscreen.h"

#include "app/posregistry.h"
#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchcard.h"
#include "features/branch/branchformdialog.h"
#include "features/branch/branchicons.h"
#include "features/branch/branchprovider.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posspinner.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum BodyPage { spinnerPage = 0, listPage = 1 };

// The server's words for a refusal, else "فشل".
QString refusalText(const PosAnswer &answer)
{
    return PosErrorText::ofRefusal(answer, QStringLiteral("فشل"));
}

} // namespace

BranchesHubScreen::BranchesHubScreen(PosRegistry *registry, QWidget *parent)
    : QWidget(parent)
    , m_api(registry->api())
    , m_auth(registry->auth())
    , m_scope(registry->branches())
{
    setObjectName(QStringLiteral("branchesHubScreen"));
    // The page paints the theme's page colour under its header and list, whatever is below.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    const PosColors &colors = PosTheme::colors();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("إدارة الفروع"), this);
    title->setFont(PosFonts::screenFont(15, QFont::Bold));
    bar->addWidget(title);
    bar->addStretch(1);

    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("branchesRefresh"));
    m_refresh->setIcon(PosIcons::icon(BranchIcons::refresh, colors.ink));
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setAccessibleName(QStringLiteral("تحديث"));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &BranchesHubScreen::load);
    bar->addWidget(m_refresh);

    m_newBranch = new PosFilledButton(QStringLiteral("فرع جديد"), QLatin1String(BranchIcons::add), this);
    m_newBranch->setObjectName(QStringLiteral("branchesNew"));
    connect(m_newBranch, &PosFilledButton::clicked, this, &BranchesHubScreen::create);
    bar->addWidget(m_newBranch);
    column->addLayout(bar);

    auto *caption = new QLabel(QStringLiteral("الفروع المتعددة مفعّلة"), this);
    caption->setObjectName(QStringLiteral("branchesCaption"));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    column->addWidget(caption);

    m_body = new QStackedWidget(this);
    auto *spinnerHost = new QWidget(m_body);
    auto *spinnerLayout = new QVBoxLayout(spinnerHost);
    auto *spinner = new PosSpinner(spinnerHost);
    spinner->setColor(colors.brand);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerHost);

    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_list = new QWidget(scroll);
    m_list->setObjectName(QStringLiteral("branchesList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 8, 0, 8);
    m_listLayout->setSpacing(8);
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    // The administrator's buttons follow the signed-in employee.
    connect(m_auth, &AuthProvider::changed, this, &BranchesHubScreen::render);
    render();
    // The first frame shows the spinner; the load starts after it.
    QTimer::singleShot(0, this, &BranchesHubScreen::load);
}

void BranchesHubScreen::render()
{
    const bool administrator = m_auth->isAdmin();
    m_newBranch->setVisible(administrator);
    m_body->setCurrentIndex(m_loading ? spinnerPage : listPage);

    while (m_listLayout->count() > 1) {
        QLayoutItem *item = m_listLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (const QJsonObject &record : std::as_const(m_branches)) {
        auto *card = new BranchCard(record, administrator, m_list);
        connect(card, &BranchCard::toggleRequested, this, &BranchesHubScreen::toggleActive);
        m_listLayout->insertWidget(m_listLayout->count() - 1, card);
    }
}

void BranchesHubScreen::load()
{
    m_loading = true;
    render();
    // The scope's load never fails: a refused or failed one leaves its records as they were.
    m_scope->reload(this, [this] {
        m_branches = m_scope->items();
        m_loading = false;
        render();
    });
}

void BranchesHubScreen::toggleActive(const QJsonObject &record)
{
    const std::optional<qint64> id = BranchProvider::parseId(record.value(QStringLiteral("id")));
    if (!id)
        return;
    if (BranchCard::isMain(record)) {
        PosFeedback::show(this, QStringLiteral("لا يمكن تعطيل الفرع الرئيسي"), PosToastKind::warning);
        return;
    }
    // No confirmation and no busy state: each press is its own request.
    const auto call = BranchCard::isActive(record) ? m_api->deactivateBranch(*id)
                                                   : m_api->activateBranch(*id);
    call.then(
        this,
        [this](const QJsonObject &answer) {
            const PosAnswer envelope(answer);
            if (envelope.statusOk()) {
                load();
                return;
            }
            PosFeedback::show(this, refusalText(envelope), PosToastKind::error);
        },
        [this](const PosApiError &error) {
            PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
        });
}

void BranchesHubScreen::create()
{
    auto *dialog = new BranchFormDialog(this);
    connect(dialog, &BranchFormDialog::submitted, this, [this](const std::optional<PosJsonObject> &body) {
        if (body)
            submitNewBranch(*body);
    });
    dialog->open();
}

void BranchesHubScreen::submitNewBranch(const PosJsonObject &body)
{
    m_api->createBranch(body).then(
        this,
        [this](const QJsonObject &answer) {
            const PosAnswer envelope(answer);
            if (!envelope.statusOk()) {
                PosFeedback::show(this, refusalText(envelope), PosToastKind::error);
                return;
            }
            PosFeedback::show(this, QStringLiteral("تم إنشاء الفرع"), PosToastKind::success);
            load();
        },
        [this](const PosApiError &error) {
            PosFeedback::show(this, BranchProvider::friendlyError(error), PosToastKind::error);
        });
}
