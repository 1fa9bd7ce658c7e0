#include "app/shell/posshell.h"

#include "app/posregistry.h"
#include "app/shell/pharmacyavatar.h"
#include "app/shell/shellpages.h"
#include "app/shell/sidebar.h"
#include "app/shell/statusbanner.h"
#include "app/shell/systemstatusbar.h"
#include "app/shell/topbar.h"
#include "core/services/offlinesyncservice.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/posoneline.h"
#include "core/utils/posrow.h"
#include "features/branch/branchactivebanner.h"
#include "features/support/supportchatoverlay.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/poskeyhold.h"
#include "shared/widgets/pospagetransition.h"
#include "shared/widgets/pospulse.h"
#include "shared/widgets/possteps.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/openshellpagenotification.h"
#include "state/smartreportsprovider.h"
#include "state/systemstatusprovider.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>

PosShell::PosShell(PosRegistry *registry, QWidget *parent)
    : PosShell(registry, PosShellOptions(), parent)
{}

PosShell::PosShell(PosRegistry *registry, const PosShellOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_auth(registry->auth())
    , m_branches(registry->branches())
    , m_banner(new StatusBanner)
    , m_bannerPulse(new PosPulse(m_banner, false, this))
    , m_sidebar(new Sidebar(options.sidebarAnimationMs, this))
    , m_topBar(new TopBar(registry, this))
    , m_pages(new PosPageTransition(this))
    , m_statusBar(new SystemStatusBar(registry, this))
    , m_keyHold(new PosKeyHold(this))
{
    m_bannerPulse->setObjectName(QStringLiteral("statusBannerPulse"));
    setObjectName(QStringLiteral("posShell"));
    // The first shell creates the smart-report state and the status poll with it.
    SmartReportsProvider *smartReports = registry->smartReports();
    SystemStatusProvider *status = registry->systemStatus();

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(new BranchActiveBanner(registry->branches(), this));
    column->addWidget(m_pages, 1);
    column->addWidget(m_statusBar);

    // First in the row, so the side bar stands at the start side: on the right in Arabic.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addLayout(column, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bannerPulse);
    layout->addLayout(row, 1);
    new SupportChatOverlay(registry->api(), this); // the top layer, over every page

    m_sidebar->avatar()->setImageLoader(registry->images());
    connect(m_sidebar, &Sidebar::toggleRequested, this, &PosShell::toggleSidebar);
    connect(m_sidebar, &Sidebar::positionSelected, this, &PosShell::selectPosition);
    connect(m_sidebar, &Sidebar::signOutRequested, this, &PosShell::signOut);
    connect(m_banner, &StatusBanner::closeRequested, status, &SystemStatusProvider::clearBanner);
    connect(m_banner, &StatusBanner::actionRequested, this, &PosShell::resendRefusedSales);

    connect(m_auth, &AuthProvider::changed, this, &PosShell::render);
    connect(m_branches, &BranchProvider::changed, this, &PosShell::render);
    connect(smartReports, &SmartReportsProvider::changed, this, &PosShell::render);
    connect(status, &SystemStatusProvider::changed, this, &PosShell::render);
    connect(m_registry->offlineSync(), &OfflineSyncService::changed, this, &PosShell::renderBanner);
    m_keyHold->hold();
    render();
}

PosShell::~PosShell() = default;

QList<NavItem> PosShell::items() const
{
    return ShellPages::permitted(m_auth, m_branches);
}

int PosShell::resolveIndex(const QList<NavItem> &items) const
{
    if (items.isEmpty())
        return 0;
    if (!m_label)
        return m_index >= 0 && m_index < items.size() ? m_index : 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).label == *m_label)
            return i;
    }
    return 0;
}

QWidget *PosShell::currentPage() const
{
    return m_pages->currentPage();
}

void PosShell::render()
{
    // Signed out, the start gate is about to remove the shell: nothing more is built for it.
    if (!m_auth->isSignedIn())
        return;

    const QList<NavItem> entries = items();
    const int position = resolveIndex(entries);
    const NavItem &entry = entries.at(position);

    // The remembered page has left the list (the multi-branch setting went off, say): this
    // render shows the first entry, and once its page has come it becomes the remembered one.
    if (m_label && *m_label != entry.label && !m_resetPending) {
        m_resetPending = true;
        QTimer::singleShot(0, this, &PosShell::rememberFirstEntry);
    }

    m_position = position;
    m_currentLabel = entry.label;
    const std::optional<qint64> branchId = m_branches->currentBranchId();
    const QString key = QStringLiteral("page-%1-%2-b%3-%4-%5")
                            .arg(QString::number(position),
                                 entry.label,
                                 QString::number(m_branches->revision()),
                                 branchId ? QString::number(*branchId) : QStringLiteral("null"),
                                 m_branches->isAllBranchesMode() ? QStringLiteral("true")
                                                                 : QStringLiteral("false"));
    // A page is first made once the branch scope has loaded: one made before would be made
    // afresh when the scope's answer comes, and what was begun in it (a scan, a resumed
    // invoice) would go with it.
    if (key != m_pageKey && m_branches->loaded()) {
        m_pageKey = key;
        openPageOf(entry, key);
    }

    renderSidebar(entries);
    renderTopBar();
    renderBanner();
}

void PosShell::rememberFirstEntry()
{
    // Asked again when the page being made has come.
    if (!m_resetPending || m_pageComing)
        return;
    m_resetPending = false;
    const QList<NavItem> now = items();
    m_index = 0;
    m_label = now.first().label;
    render();
}

void PosShell::openPageOf(const NavItem &entry, const QString &key)
{
    // The change starts at once on an empty page, and the page is made after its first frame:
    // a click answers within a frame however long the page takes to make, and after the
    // sign-in the workspace's first frame does not wait for its first page. Keys typed
    // meanwhile wait for the page.
    m_pages->setPage(nullptr, key);
    // Keys typed from now on are for the page asked for (a scan right after the tap): the
    // leaving page, or a side-bar control that holds the focus (its toggle, an entry reached
    // by Tab), gives it up, so they reach the window and are held there for the new page.
    if (QWidget *focus = window()->focusWidget();
        focus && (m_pages->isAncestorOf(focus) || m_sidebar->isAncestorOf(focus)))
        focus->clearFocus();
    m_keyHold->hold();
    m_pageComing = true;
    // Another page asked for before this one is made is made instead.
    m_pages->afterNextFrame(
        m_pageStep.startStep(), [this, factory = entry.page, label = entry.label, key] {
            m_pageComing = false;
            QWidget *page = factory(m_registry, label);
            m_pages->setPage(page, key);
            // After the page's own first steps, which give the focus (the checkout's search field),
            // and those it makes itself in (PosSteps).
            PosSteps::afterSteps(page, m_keyHold, [hold = m_keyHold] { hold->release(); });
            emit pageCreated(page, label);
            if (m_resetPending)
                QTimer::singleShot(0, this, &PosShell::rememberFirstEntry);
        });
}

void PosShell::renderSidebar(const QList<NavItem> &entries)
{
    const QJsonObject employee = m_auth->employee();
    const QJsonObject pharmacy = employee.value(QStringLiteral("pharmacy")).toObject();

    SidebarState state;
    state.expanded = m_sidebarExpanded.value_or(window()->width() >= expandSidebarFrom);
    state.items = entries;
    state.current = m_position;
    state.storeName = posOneLine(PosRow::filled(pharmacy.value(QStringLiteral("name")))
                                     .value_or(m_auth->pharmacyName().isEmpty()
                                                   ? QStringLiteral("لونيث للكاشير")
                                                   : m_auth->pharmacyName()));
    state.logoUrl
        = PosRow::filled(pharmacy.value(QStringLiteral("logo"))).value_or(m_auth->pharmacyLogo());
    state.employeeName = posOneLine(PosRow::string(employee.value(QStringLiteral("name"))));
    state.shiftOpen = m_auth->hasOpenShift();
    if (state.shiftOpen) {
        const QJsonObject shift = m_auth->openShift();
        state.openingBalance
            = PosMoney::formatNumber(posDouble(shift.value(QStringLiteral("opening_balance"))));
        state.totalSales
            = PosMoney::formatNumber(posDouble(shift.value(QStringLiteral("total_sales"))));
    }
    m_sidebar->setState(state);
}

void PosShell::renderTopBar()
{
    m_topBar->setTitle(m_currentLabel);
    const auto opener = [this](const QString &label) {
        return PosAction(this, [this, label] { openPage(label); });
    };
    const auto openerIf = [this, &opener](const char *key, const QString &label) {
        return ShellPages::allowed(m_auth, QLatin1String(key)) ? opener(label) : PosAction();
    };
    TopBarActions actions;
    actions.checkout = opener(ShellPages::checkout());
    actions.receiving = opener(ShellPages::receiving());
    actions.inventory = opener(ShellPages::inventory());
    actions.customers = opener(ShellPages::customers());
    actions.employees = openerIf("employees", ShellPages::employees());
    actions.reports = openerIf("view_reports", ShellPages::reports());
    actions.settings = openerIf("settings", ShellPages::settings());
    m_topBar->setActions(actions);
}

void PosShell::renderBanner()
{
    const SystemStatusProvider *status = m_registry->systemStatus();
    const QString banner = status->banner();
    // A problem with the stored sales stays in sight until its cause is gone, and is said
    // first: a banner that opens on "synced" reads as all is well.
    const QString notice = status->storageNotice();
    const QString text = banner.isEmpty() || notice.isEmpty()
                             ? QString(notice + banner)
                             : QString(notice + QStringLiteral(" • ") + banner);
    const bool warning = StatusBanner::isOfflineText(banner) || !notice.isEmpty();
    if (!text.isEmpty())
        m_banner->setText(text, warning);
    m_banner->setAction(canResendRefused() ? resendRefusedLabel() : QString());
    m_bannerPulse->setActive(!text.isEmpty() && warning);
    m_bannerPulse->setVisible(!text.isEmpty());
}

QString PosShell::resendRefusedLabel()
{
    return QStringLiteral("إعادة إرسال المرفوضة");
}

bool PosShell::canResendRefused() const
{
    // Someone who may sell may send the sales again, once the cause is mended.
    return m_registry->offlineSync()->refusedCount() > 0
           && (m_auth->isAdmin() || m_auth->permission(QStringLiteral("pos")));
}

void PosShell::resendRefusedSales()
{
    if (!canResendRefused())
        return;
    if (!m_registry->offlineSync()->resendRefused()) {
        PosFeedback::show(
            this, QStringLiteral("تعذر حفظ المبيعات المؤجلة على القرص"), PosToastKind::error);
        return;
    }
    PosFeedback::show(
        this, QStringLiteral("أُعيدت المبيعات المرفوضة إلى قائمة الإرسال"), PosToastKind::info);
    // Sent at once when the server answers, not at the next tick.
    m_registry->systemStatus()->refresh();
}

void PosShell::selectPosition(int position)
{
    const QList<NavItem> entries = items();
    if (position == m_position || position < 0 || position >= entries.size())
        return;
    m_index = position;
    m_label = entries.at(position).label;
    render();
}

bool PosShell::openPage(const QString &label)
{
    const QList<NavItem> entries = items();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).label == label) {
            m_index = i;
            m_label = label;
            render();
            return true;
        }
    }
    return false;
}

void PosShell::toggleSidebar()
{
    m_sidebarExpanded = !m_sidebar->isExpanded();
    render();
}

void PosShell::signOut()
{
    PosFeedback::show(this, QStringLiteral("جاري تسجيل الخروج..."), PosToastKind::warning);
    m_auth->logout(this);
}

bool PosShell::event(QEvent *event)
{
    if (event->type() == OpenShellPageNotification::eventType()) {
        auto *notification = static_cast<OpenShellPageNotification *>(event);
        // Handled only when the page exists for this employee; otherwise it goes on up.
        notification->setAccepted(openPage(notification->label()));
        return true;
    }
    return QWidget::event(event);
}

void PosShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The side bar follows the window width until the user chooses.
    if (!m_sidebarExpanded && m_auth->isSignedIn())
        renderSidebar(items());
}
