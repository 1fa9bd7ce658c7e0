/*
 * Drives the smart reports page: header actions, filters and one body per report section, all
 * drawn from the state of the providers. User actions go to a provider, whose changed signal leads
 * back to render(), which updates the header and then picks the body. Section bodies are cached
 * under a key and rebuilt only when that key differs, so render() can run often. The AI card has a
 * key of its own inside the dashboard body. Export writes the received HTML to a temporary file
 * and opens it, while sharing first asks whether the chosen channel is enabled.
 */
#include "features/smart_reports/smartreportshubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/openexternalurl.h"
#include "core/utils/postext.h"
#include "features/smart_reports/smartaicard.h"
#include "features/smart_reports/smartperiodbar.h"
#include "features/smart_reports/smartsectionbodies.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posdaterangedialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/postextstyles.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using Section = SmartReportSection;

// Page numbers of m_root, in the order in which the constructor adds the pages. Changing one order
// without the other would show the wrong page.
enum RootPage { waitingPage, contentPage };

// Makes one of the two export buttons: the wide one has a caption, the narrow one is a 44 px
// square with its caption moved to the tooltip.
PosPrimaryButton *exportControl(bool wide)
{
    auto *button = new PosPrimaryButton(wide ? QStringLiteral("تصدير PDF") : QString(),
                                        QStringLiteral("picture_as_pdf"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setButtonHeight(44);
    const auto paint = [button] {
        const PosColors &colors = PosTheme::colors();
        button->setFillColor(colors.greenTint);
        button->setForegroundColor(colors.brandText);
        button->setDisabledFillColor(PosTheme::withOpacity(colors.greenTint, 0.6));
        button->setSpinnerColor(colors.brandText);
    };
    // The colours are read when paint runs, so it runs once now and is registered to run again
    // when the theme changes.
    paint();
    PosTheme::whenChanged(button, paint);
    button->setLabelFont(PosTextStyles::label(800));
    button->setIconPixelSize(16);
    if (wide) {
        button->setPadding(QMargins(16, 6, 16, 6));
    } else {
        button->setPadding(QMargins(14, 6, 14, 6));
        button->setFixedWidth(44);
        button->setToolTip(QStringLiteral("تصدير PDF"));
    }
    return button;
}

} // namespace

// Members are initialised in the order of their declaration, so m_state has to be declared before
// m_periodBar, whose initialiser reads the period from it.
SmartReportsHubScreen::SmartReportsHubScreen(PosPageContext *pageContext,
                                             SmartReportsProvider *state,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_auth(pageContext->auth())
    , m_branches(pageContext->branches())
    , m_api(pageContext->api())
    , m_root(new QStackedWidget(this))
    , m_title(new QLabel(QStringLiteral("التقارير الذكية")))
    , m_subtitle(new QLabel)
    , m_refresh(new PosIconButton(QStringLiteral("refresh")))
    , m_exportWide(exportControl(true))
    , m_exportNarrow(exportControl(false))
    , m_share(new QToolButton)
    , m_shareMenu(new QMenu(this))
    , m_periodBar(new SmartPeriodBar(m_state->period()))
    , m_branchRow(new QWidget)
    , m_branchFilter(new PosChip(QStringLiteral("الفرع الحالي")))
    , m_sections(new PosChoiceChips(PosChoiceChips::Flow::scroll, 8))
    , m_body(new QStackedWidget)
    , m_loadingPage(new PosSpinnerPage)
    , m_errorPage(new QWidget)
    , m_errorText(new QLabel)
{
    m_shareMenu->setObjectName(QStringLiteral("smartShareMenu"));
    setObjectName(QStringLiteral("smartReportsHubScreen"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_root);
    // This spinner has to be added first, as waitingPage is index 0.
    m_root->addWidget(new PosSpinnerPage);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addLayout(buildHeader());
    buildFilters(column);
    buildErrorPage();
    // These two pages stay in m_body for good; showSection() adds the section bodies beside them
    // and replaces those alone.
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_errorPage);
    column->addWidget(m_body, 1);
    m_root->addWidget(content);

    // The three providers share one slot, as a branch or user change can alter the header, the
    // chips and the body alike.
    connect(m_state, &SmartReportsProvider::changed, this, &SmartReportsHubScreen::render);
    connect(m_auth, &AuthProvider::changed, this, &SmartReportsHubScreen::render);
    connect(m_branches, &BranchProvider::changed, this, &SmartReportsHubScreen::render);
    // Drawn once by hand, because no signal has arrived yet: the page shows the spinner, or the
    // data at once if the state is already active.
    render();

    // After the first frame: start the state, or reload only what the scope asks for.
    QTimer::singleShot(0, this, [this] {
        // With this object as the timer's context, the call is dropped if the screen is destroyed
        // before the timer fires.
        if (!m_state->isActive())
            m_state->activate();
        else
            m_state->refreshAll(false);
    });
}

// The title and subtitle, then refresh, export and share.
QHBoxLayout *SmartReportsHubScreen::buildHeader()
{
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title->setFont(PosTheme::font(PosTheme::TextStyle::headlineSmall, QFont::Black));
    m_title->setMinimumWidth(80);
    m_subtitle->setObjectName(QStringLiteral("smartSubtitle"));
    m_subtitle->setFont(PosTextStyles::body());
    m_subtitle->setProperty("posVariant", QStringLiteral("muted"));
    m_subtitle->setMinimumWidth(80);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_refresh->setObjectName(QStringLiteral("smartRefresh"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setSide(44);
    connect(m_refresh, &PosIconButton::clicked, this, [this] { m_state->refreshAll(true); });
    header->addWidget(m_refresh);
    // Both buttons sit in the layout and share one action; resizeEvent() and renderHeader() keep
    // just one of them visible.
    for (PosPrimaryButton *button : {m_exportWide, m_exportNarrow}) {
        button->setOnPressed(this, [this] { exportPdf(); });
        header->addWidget(button);
    }
    m_exportWide->setObjectName(QStringLiteral("smartExport"));
    m_exportNarrow->setObjectName(QStringLiteral("smartExportIcon"));
    buildShareButton();
    header->addWidget(m_share);
    return header;
}

// The share button and its menu of channels.
void SmartReportsHubScreen::buildShareButton()
{
    m_share->setObjectName(QStringLiteral("smartShare"));
    m_share->setToolTip(QStringLiteral("مشاركة"));
    m_share->setAutoRaise(true);
    m_share->setIconSize(QSize(22, 22));
    m_share->setFixedSize(44, 44);
    // A press opens the menu directly, so the button needs no click handler; the choice arrives
    // through the menu's triggered signal.
    m_share->setPopupMode(QToolButton::InstantPopup);
    m_share->setMenu(m_shareMenu);
    m_share->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    const auto shareIcon = [this] {
        m_share->setIcon(PosIcons::icon(QStringLiteral("share"), PosTheme::colors().ink));
    };
    // The icon is made with the theme's ink colour, so it has to be made again after a theme
    // change.
    shareIcon();
    PosTheme::whenChanged(this, shareIcon);
    // The action's data is what share() compares, so the visible text can be reworded freely but
    // these keys cannot.
    m_shareMenu->addAction(QStringLiteral("إرسال عبر البريد"))->setData(QStringLiteral("email"));
    m_shareMenu->addAction(QStringLiteral("تنبيه واتساب"))->setData(QStringLiteral("whatsapp"));
    connect(m_shareMenu, &QMenu::triggered, this, [this](QAction *action) {
        share(action->data().toString());
    });
}

// The period bar, the all-branches chip and the section chips.
void SmartReportsHubScreen::buildFilters(QVBoxLayout *column)
{
    column->addSpacing(12);
    // Only fixed periods arrive here, which need no dates; the custom one goes through
    // pickCustomPeriod().
    connect(m_periodBar, &SmartPeriodBar::periodChosen, this, [this](const QString &key) {
        m_state->setPeriod(key);
    });
    connect(
        m_periodBar, &SmartPeriodBar::customChosen, this, &SmartReportsHubScreen::pickCustomPeriod);
    column->addWidget(m_periodBar);

    // The 8 px gap above the chip belongs to the row's own layout, so hiding the row removes the
    // gap too.
    auto *branchLine = new QHBoxLayout(m_branchRow);
    branchLine->setContentsMargins(0, 8, 0, 0);
    m_branchFilter->setObjectName(QStringLiteral("smartAllBranches"));
    m_branchFilter->setCheckable(true);
    connect(m_branchFilter, &PosChip::clicked, this, &SmartReportsHubScreen::toggleAllBranches);
    branchLine->addWidget(m_branchFilter);
    branchLine->addStretch(1);
    column->addWidget(m_branchRow);

    column->addSpacing(12);
    m_sections->setObjectName(QStringLiteral("smartSections"));
    connect(m_sections, &PosChoiceChips::chosen, this, [this](const QString &key) {
        // The chips report a text key while the state wants the enum, so the key is looked up
        // through sectionKey() and the mapping lives in one place. A key that matches nothing
        // leaves the section as it is. A new section has to be added here, in sectionKey(), in the
        // choices of renderHeader() and in the switch of renderBody().
        for (Section section : {Section::dashboard,
                                Section::sales,
                                Section::profit,
                                Section::inventory,
                                Section::customers,
                                Section::purchases,
                                Section::branches}) {
            if (sectionKey(section) == key)
                m_state->setSection(section);
        }
    });
    column->addWidget(m_sections);
    column->addSpacing(12);
}

// The overview's failure: its text and a retry button.
void SmartReportsHubScreen::buildErrorPage()
{
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->addStretch(1);
    m_errorText->setObjectName(QStringLiteral("smartOverviewError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setFont(PosTextStyles::body(600));
    errorColumn->addWidget(m_errorText);
    errorColumn->addSpacing(12);
    auto *retry = new PosFilledButton(QStringLiteral("إعادة المحاولة"), QString());
    retry->setObjectName(QStringLiteral("smartRetry"));
    connect(retry, &PosFilledButton::clicked, this, [this] { m_state->refreshAll(true); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
}

SmartReportsHubScreen::~SmartReportsHubScreen() = default;

// The key ties a section to its chip, so each has to be different. The switch has no default,
// which lets a compiler point out a section that was forgotten; the empty text after it serves
// values outside the enum.
QString SmartReportsHubScreen::sectionKey(Section section)
{
    switch (section) {
    case Section::dashboard:
        return QStringLiteral("dashboard");
    case Section::sales:
        return QStringLiteral("sales");
    case Section::profit:
        return QStringLiteral("profit");
    case Section::inventory:
        return QStringLiteral("inventory");
    case Section::customers:
        return QStringLiteral("customers");
    case Section::purchases:
        return QStringLiteral("purchases");
    case Section::branches:
        return QStringLiteral("branches");
    }
    return {};
}

// Chooses the section that explains an alert: stock codes lead to the inventory, a debt code to
// the customers. An unknown or empty code leads to the dashboard.
Section SmartReportsHubScreen::sectionForAlert(const QString &code)
{
    if (code == QLatin1String("low_stock") || code == QLatin1String("out_of_stock")
        || code == QLatin1String("expiring_soon") || code == QLatin1String("slow_moving"))
        return Section::inventory;
    if (code == QLatin1String("high_outstanding_debt"))
        return Section::customers;
    if (code == QLatin1String("profit_margin_drop"))
        return Section::profit;
    if (code == QLatin1String("sales_drop") || code == QLatin1String("sales_increase"))
        return Section::sales;
    return Section::dashboard;
}

// Derives the answer from the pages on show instead of a separate flag, so the two cannot drift
// apart. The waiting page is tested first, because m_body keeps a current page even while m_root
// hides it. A section's own error label counts as a section, since it is shown through
// showSection().
SmartReportsHubScreen::Body SmartReportsHubScreen::body() const
{
    if (m_root->currentIndex() == waitingPage)
        return Body::waiting;
    if (m_body->currentWidget() == m_loadingPage)
        return Body::loading;
    if (m_body->currentWidget() == m_errorPage)
        return Body::error;
    return Body::section;
}

QWidget *SmartReportsHubScreen::currentBody() const
{
    // This can be a page the user does not see, as it ignores whether m_root is still on the
    // waiting page.
    return m_body->currentWidget();
}

QString SmartReportsHubScreen::errorText() const
{
    // The text of the last failure stays after the error is gone, so it means something only
    // together with the current body.
    return m_errorText->text();
}

QString SmartReportsHubScreen::subtitle() const
{
    return m_subtitle->text();
}

// A resize does not run render(), so the choice between the two export buttons is made here as
// well as in renderHeader().
void SmartReportsHubScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= wideFrom;
    m_exportWide->setVisible(wide);
    m_exportNarrow->setVisible(!wide);
}

// Runs on every change of the three providers, so it has to be repeatable: it sets widgets from
// the state and keeps whatever still fits.
void SmartReportsHubScreen::render()
{
    // Before activation only the spinner is shown, and the header and body are left untouched.
    if (!m_state->isActive()) {
        m_root->setCurrentIndex(waitingPage);
        return;
    }
    m_root->setCurrentIndex(contentPage);
    renderHeader();
    renderBody();
}

void SmartReportsHubScreen::renderHeader()
{
    m_subtitle->setText(m_branches->isAllBranchesMode()
                            ? QStringLiteral("كل الفروع المصرح بها")
                            : QStringLiteral("الفرع: ") + m_branches->currentBranchName());
    // Refresh is locked while the overview loads, so taps cannot pile up requests.
    m_refresh->setEnabled(!m_state->loadingOverview());
    for (PosPrimaryButton *button : {m_exportWide, m_exportNarrow})
        button->setLoading(m_state->exporting());
    const bool wide = width() >= wideFrom;
    m_exportWide->setVisible(wide);
    m_exportNarrow->setVisible(!wide);

    m_periodBar->setValue(m_state->period());

    // Users who may not view all branches do not see the chip at all.
    m_branchRow->setVisible(m_branches->canViewAllBranches());
    const bool all = m_branches->isAllBranchesMode();
    m_branchFilter->setChecked(all);
    const QString filterText = all ? QStringLiteral("كل الفروع") : QStringLiteral("الفرع الحالي");
    // The two captions differ in width, so a new one also asks the layout to measure the chip
    // again. An unchanged caption is left alone.
    if (m_branchFilter->text() != filterText) {
        m_branchFilter->setText(filterText);
        m_branchFilter->updateGeometry();
    }

    const bool compare = m_state->canCompareBranches();
    // The chips are made again only when the right to compare branches changes. The test for no
    // keys covers the first run, when m_sectionsWithBranches may already equal the wanted value
    // although nothing has been filled in.
    if (m_sections->keys().isEmpty() || compare != m_sectionsWithBranches) {
        m_sectionsWithBranches = compare;
        QList<PosChoiceChips::Choice> choices{
            {sectionKey(Section::dashboard), QStringLiteral("الملخص")},
            {sectionKey(Section::sales), QStringLiteral("المبيعات")},
            {sectionKey(Section::profit), QStringLiteral("الأرباح")},
            {sectionKey(Section::inventory), QStringLiteral("المخزون")},
            {sectionKey(Section::customers), QStringLiteral("العملاء")},
            {sectionKey(Section::purchases), QStringLiteral("المشتريات")},
        };
        if (compare)
            choices.append({sectionKey(Section::branches), QStringLiteral("مقارنة الفروع")});
        m_sections->setChoices(choices);
    }
    // Selected after the choices, so that the selection also applies to a list that was just
    // replaced.
    m_sections->setCurrent(sectionKey(m_state->section()));
}

// Shows a section's body, building it only when there is none or its key differs. With key "7", a
// second render under "7" reuses the widget along with whatever state it holds; under "8" it is
// replaced. The build function runs before this method returns, if it runs at all.
void SmartReportsHubScreen::showSection(Section section,
                                        const QString &key,
                                        const std::function<QWidget *()> &build)
{
    // Taken by reference, so that the key and widget set below are stored in the cache itself.
    CachedBody &cached = m_bodies[int(section)];
    if (!cached.widget || cached.key != key) {
        if (cached.widget) {
            // The old body leaves the stack at once but is deleted later, because a tap inside it
            // may be what led to this render, and its handler could still be running.
            m_body->removeWidget(cached.widget);
            cached.widget->deleteLater();
        }
        cached.key = key;
        cached.widget = build();
        m_body->addWidget(cached.widget);
    }
    m_body->setCurrentWidget(cached.widget);
}

// Picks what m_body shows. The spinner and the error page appear only while there is no overview,
// so a reload, even a failed one, keeps the earlier data on screen. The overview is settled before
// the section, so without it a loading or failed overview hides the other sections too.
void SmartReportsHubScreen::renderBody()
{
    const std::optional<QJsonObject> overview = m_state->overview();
    if (m_state->loadingOverview() && !overview) {
        m_body->setCurrentWidget(m_loadingPage);
        return;
    }
    if (m_state->overviewError() && !overview) {
        m_errorText->setText(*m_state->overviewError());
        m_body->setCurrentWidget(m_errorPage);
        return;
    }
    const Section section = m_state->section();
    // The serial is the cache key of bodies built from data, so a section is rebuilt the next time
    // it is shown under a different serial.
    const QString serial = QString::number(m_state->dataSerial());
    if (section == Section::dashboard) {
        showSection(section, serial, [this, overview] {
            SmartSectionBodies::Actions actions;
            actions.context = this;
            actions.openSection = [this](Section target) { m_state->setSection(target); };
            actions.openAlert = [this](const QJsonObject &alert) { openAlert(alert); };
            QWidget *slot = nullptr;
            // The body comes back as the result, and the place inside it for the AI card through
            // the last argument.
            QWidget *built = SmartSectionBodies::summary(
                overview.value_or(QJsonObject()), m_state->alerts(), actions, &slot);
            m_aiSlot = slot;
            // A new body has a new slot. With the old key kept, renderAiCard() could find nothing
            // changed and leave that slot without its card. An empty key matches no real one, as
            // those contain separators.
            m_aiKey.clear();
            return built;
        });
        // Called outside the build function, so a change of the AI state replaces the card alone
        // and keeps the rest of the dashboard.
        renderAiCard();
        return;
    }

    // A section has its own data and loading flag beside those of the overview, and again the
    // spinner shows only when there is nothing to draw.
    const std::optional<QJsonObject> data = m_state->sectionData(section);
    if (m_state->loadingSection() && !data) {
        m_body->setCurrentWidget(m_loadingPage);
        return;
    }
    // The sales and branch bodies say why they are empty; the others draw their layout from an
    // empty map.
    const bool showsError = section == Section::sales || section == Section::branches;
    if (showsError && !data && m_state->sectionError()) {
        // The shared error page is not shown here, but its label is filled so that errorText()
        // reports section failures too.
        m_errorText->setText(*m_state->sectionError());
        // The prefix keeps this key apart from a serial, so the label gives way to a real body as
        // soon as data arrives. A different message gives a different key and so a new label.
        showSection(section, QStringLiteral("error:") + *m_state->sectionError(), [this] {
            auto *label = new QLabel(*m_state->sectionError());
            label->setObjectName(QStringLiteral("smartSectionError"));
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            label->setFont(PosTextStyles::body(600));
            return label;
        });
        return;
    }
    const QJsonObject map = data.value_or(QJsonObject());
    showSection(section, serial, [section, map]() -> QWidget * {
        // The dashboard has returned above and is listed only to complete the switch. Branches
        // leave the switch and are built by the last return, which also gives the function a
        // result on every path.
        switch (section) {
        case Section::sales:
            return SmartSectionBodies::sales(map);
        case Section::profit:
            return SmartSectionBodies::profit(map);
        case Section::inventory:
            return SmartSectionBodies::inventory(map);
        case Section::customers:
            return SmartSectionBodies::customers(map);
        case Section::purchases:
            return SmartSectionBodies::purchases(map);
        case Section::branches:
        case Section::dashboard:
            break;
        }
        return SmartSectionBodies::branches(map);
    });
}

// Puts a card for the current AI state into the dashboard's slot, replacing the old one only if
// something it shows has changed.
void SmartReportsHubScreen::renderAiCard()
{
    if (!m_aiSlot)
        return;
    const std::optional<QJsonObject> summary = m_state->aiSummary();
    // The key joins all that the card is built from: loading flag, error and the whole summary as
    // compact JSON. Nothing loaded gives "0|-|none" and a first load "1|-|none", so starting a
    // load swaps the card.
    const QString key
        = QString::number(int(m_state->loadingAi())) + QLatin1Char('|')
          + m_state->aiError().value_or(QStringLiteral("-")) + QLatin1Char('|')
          + (summary ? QString::fromUtf8(QJsonDocument(*summary).toJson(QJsonDocument::Compact))
                     : QStringLiteral("none"));
    if (key == m_aiKey)
        return;
    m_aiKey = key;
    // The layout is used directly, so the slot that the summary body hands out must already have
    // one.
    QLayout *slot = m_aiSlot->layout();
    // takeAt() passes the layout item to the caller, so it is deleted here, but that does not
    // delete its widget. The old card is hidden at once, so it is not seen beside the new one, and
    // deleted later, since its own button may have started this call.
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    auto *card = new SmartAiCard(m_state->loadingAi(), m_state->aiError(), summary);
    // Generating and retrying are the same request; the card just has a separate signal for each.
    connect(card, &SmartAiCard::generateRequested, this, [this] { m_state->loadAiSummary(); });
    connect(card, &SmartAiCard::retryRequested, this, [this] { m_state->loadAiSummary(); });
    slot->addWidget(card);
}

// A checkable chip flips on a click, so it is first set back to the mode in force. It shows the
// new mode only when the branch provider reports it.
void SmartReportsHubScreen::toggleAllBranches()
{
    // The shell builds the page anew when the view changes; the new page reloads by its scope.
    m_branchFilter->setChecked(m_branches->isAllBranchesMode());
    const bool on = !m_branches->isAllBranchesMode();
    // The callback holds the state and not this screen, as the screen may be gone by the time it
    // runs.
    SmartReportsProvider *state = m_state;
    m_branches->setViewAllBranches(on, state, [state] { state->refreshAll(true); });
}

void SmartReportsHubScreen::pickCustomPeriod()
{
    // Dates run from 1 January five years back up to today, and the last seven days plus today are
    // preselected: on 20 May 2024 that is 1 January 2019 as the earliest date and 13 to 20 May as
    // the range.
    const QDate today = QDate::currentDate();
    auto *dialog = new PosDateRangeDialog(
        window(), QDate(today.year() - 5, 1, 1), today, {today.addDays(-7), today});
    connect(dialog,
            &PosDateRangeDialog::picked,
            this,
            [this](const std::optional<PosDateRange> &range) {
                // Without a range the period stays as it was.
                if (!range)
                    return;
                const auto [start, end] = PosDateRangeDialog::serverTexts(*range);
                m_state->setPeriod(SmartReportsProvider::custom, start, end);
            });
    dialog->open();
}

void SmartReportsHubScreen::openAlert(const QJsonObject &alert)
{
    const QJsonValue code = alert.value(QStringLiteral("code"));
    // A code that is missing or not a text becomes an empty one, for which sectionForAlert() gives
    // the dashboard.
    m_state->setSection(sectionForAlert(code.isString() ? code.toString() : QString()));
}

void SmartReportsHubScreen::exportPdf()
{
    // Stops a second export while one is running, whichever of the two buttons asks for it.
    if (m_state->exporting())
        return;
    m_state->exportPdfHtml(this, [this](const SmartExportResult &result) {
        if (!result.ok) {
            PosFeedback::show(this, result.error, PosToastKind::error);
            return;
        }
        writeExport(result.html);
    });
}

void SmartReportsHubScreen::writeExport(const QString &html)
{
    // The name is ours alone (the time in milliseconds); nothing of the answer reaches it.
    const QString path = QDir::tempPath() + QStringLiteral("/miravel-smart-report-")
                         + QString::number(QDateTime::currentMSecsSinceEpoch())
                         + QStringLiteral(".html");
    QFile file(path);
    // Converted before writing, because the check below counts bytes: an Arabic letter is one
    // character in the text but two bytes in UTF-8.
    const QByteArray bytes = html.toUtf8();
    // The tests run in this order and stop at the first failure. The flush belongs to them, as
    // QFile buffers its writes and a full disk may show up only there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        PosFeedback::show(
            this, QStringLiteral("تعذر حفظ التقرير: ") + file.errorString(), PosToastKind::error);
        return;
    }
    // Closed before it is opened elsewhere, so the other program finds a finished file that is no
    // longer held here.
    file.close();
    // The report is on disk by now, so a failure to open it still counts as success and the
    // message gives the path instead. The path is isolated to keep its order inside the Arabic
    // text.
    openExternalUrl(QUrl::fromLocalFile(path).toString(), this, [this, path](bool opened) {
        PosFeedback::show(this,
                          opened ? QStringLiteral("تم فتح تقرير PDF/HTML")
                                 : QStringLiteral("تم حفظ التقرير: ") + posIsolateLtr(path),
                          PosToastKind::success);
    });
}

// Asks whether the chosen channel is enabled, then acts on the answer. WhatsApp ends with a
// message and sends nothing, while email goes on to a second request that schedules the report.
// m_sharing is held from the first request until whichever step turns out to be the last, so every
// way out has to release it.
void SmartReportsHubScreen::share(const QString &choice)
{
    const bool email = choice == QLatin1String("email");
    // One share at a time: a second choice while the first is asked or sent would post the
    // report twice.
    if (m_sharing || (!email && choice != QLatin1String("whatsapp")))
        return;
    setSharing(true);
    // Both requests use this handler, so a failure of either one frees the button before its
    // message is shown.
    const auto failed = [this](const PosApiError &error) {
        setSharing(false);
        PosFeedback::show(this, SmartReportsProvider::friendlyError(error), PosToastKind::error);
    };
    m_api->addonStatus(email ? QStringLiteral("email") : QStringLiteral("whatsapp"))
        .then(
            this,
            PosAccept::asIs(),
            [this, email, failed](const QJsonObject &answer) {
                // An answer without a data object is read as an empty map, and so as a channel
                // that is not enabled.
                const QJsonObject data = PosAnswer(answer).dataObject().value_or(QJsonObject());
                // Only a JSON true counts; a 1 or the text "true" does not.
                const bool enabled = data.value(QStringLiteral("enabled")) == QJsonValue(true);
                // Released here when no second request follows. For an enabled email channel it
                // stays held until the send has succeeded or failed.
                if (!email || !enabled)
                    setSharing(false);
                if (!email) {
                    if (enabled)
                        PosFeedback::show(
                            this,
                            QStringLiteral(
                                "استخدم مركز واتساب لإرسال ملخص مختصر — لا تُرسل بيانات خام."),
                            PosToastKind::info);
                    else
                        PosFeedback::show(
                            this, QStringLiteral("إضافة واتساب غير مفعلة"), PosToastKind::warning);
                    return;
                }
                if (!enabled) {
                    PosFeedback::show(
                        this, QStringLiteral("إضافة البريد غير مفعلة"), PosToastKind::warning);
                    return;
                }
                PosJsonObject body;
                body.insert(QStringLiteral("report_type"), QStringLiteral("profit"));
                body.insert(QStringLiteral("attach_csv"), true);
                m_api->emailSendReport(body).then(
                    this,
                    PosAccept::unlessRefused(),
                    [this](const QJsonObject &) {
                        setSharing(false);
                        PosFeedback::show(this,
                                          QStringLiteral("تم جدولة إرسال التقرير عبر البريد"),
                                          PosToastKind::success);
                    },
                    failed);
            },
            failed);
}

// The flag and the button change together: the flag is what share() tests, the button shows it to
// the user.
void SmartReportsHubScreen::setSharing(bool sharing)
{
    m_sharing = sharing;
    m_share->setEnabled(!sharing);
}
