/*
 * Shows three totals in a header band above a searchable list of debtors, filled by two requests
 * in sequence: the summary first, then the debtors. load() stores the summary in m_summary just
 * before handing rows to m_body; the stateChanged signal of m_body then runs render(), which
 * copies m_summary into the chips. That order matters, because render() reads whatever m_summary
 * holds at that moment. Refresh, the search button, Enter and the detail dialog's callback all go
 * back through load().
 */
#include "features/customers/receivablesscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "features/customers/customerdetaildialog.h"
#include "features/customers/customerlistlook.h"
#include "features/customers/customerrecord.h"
#include "shared/widgets/posbrandband.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/possumchip.h"
#include "shared/widgets/postextbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

// m_refresh starts without a parent because the band it belongs to is only made in the body.
// m_cards needs the list view of m_body, so m_body must stay declared before it.
ReceivablesScreen::ReceivablesScreen(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_refresh(new PosIconButton(QStringLiteral("refresh")))
    , m_search(new QLineEdit(this))
    , m_searchButton(new PosTextButton(QStringLiteral("بحث"), this))
    , m_body(new PosListBody)
    , m_cards(new PosCardDelegate(m_body->listView(), &ReceivablesScreen::card))
{
    setObjectName(QStringLiteral("receivablesScreen"));
    m_body->setObjectName(QStringLiteral("receivablesListBody"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *band = new PosBrandBand(this);
    auto *bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(18, 14, 18, 16);
    bandColumn->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *wallet = new QLabel(band);
    // The pixmap is rendered once, with the colour and the device pixel ratio in force at
    // construction.
    wallet->setPixmap(PosIcons::pixmap(QStringLiteral("account_balance_wallet"),
                                       PosTheme::colors().onBrand,
                                       26,
                                       devicePixelRatioF()));
    titleRow->addWidget(wallet);
    auto *title = new QLabel(QStringLiteral("الذمم المدينة"), band);
    title->setFont(PosTheme::font(20, QFont::ExtraBold));
    // A copy is changed and set back, so the label keeps its other palette roles.
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, PosTheme::colors().onBrand);
    title->setPalette(white);
    titleRow->addWidget(title, 1);
    m_refresh->setParent(band);
    m_refresh->setObjectName(QStringLiteral("receivablesRefresh"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setIconColor(PosTheme::colors().onBrand);
    m_refresh->setIconPixelSize(22);
    titleRow->addWidget(m_refresh);
    bandColumn->addLayout(titleRow);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(10);
    // The order of these labels must match the values from chipValues(summary), because render()
    // pairs label and value by index alone. Swapping two labels here would put the debtor count
    // under a money title without any error.
    for (const QString &label : {QStringLiteral("إجمالي الذمم"),
                                 QStringLiteral("عدد المدينين"),
                                 QStringLiteral("متأخر")}) {
        auto *chip = new PosSumChip(label, band);
        chips->addWidget(chip, 1);
        m_chipValues.append(chip->value());
    }
    bandColumn->addLayout(chips);
    column->addWidget(band);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    CustomerListLook::setUpSearch(
        m_search, QStringLiteral("receivablesSearch"), QStringLiteral("بحث في المدينين..."));
    searchRow->addWidget(m_search, 1);
    m_searchButton->setObjectName(QStringLiteral("receivablesSearchButton"));
    searchRow->addWidget(m_searchButton);
    column->addLayout(searchRow);

    auto *empty = new QLabel(QStringLiteral("لا ذمم مدينة حالياً"));
    empty->setObjectName(QStringLiteral("receivablesEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setProperty("posVariant", QStringLiteral("muted"));
    empty->setFont(PosTheme::font(14));
    m_body->setEmptyWidget(empty);
    column->addWidget(
        CustomerListLook::listCard(m_body, m_cards, QStringLiteral("debtorsList"), this), 1);

    connect(m_refresh, &QAbstractButton::clicked, this, &ReceivablesScreen::load);
    connect(m_searchButton, &QAbstractButton::clicked, this, &ReceivablesScreen::load);
    connect(m_search, &QLineEdit::returnPressed, this, &ReceivablesScreen::load);
    // Connected before the first load() so that none of its state changes is missed.
    connect(m_body, &PosListBody::stateChanged, this, &ReceivablesScreen::render);
    connect(m_cards, &PosCardDelegate::cardClicked, this, [this](const QModelIndex &index) {
        openDetail(m_body->model()->row(index.row()));
    });
    load();
    // Fills the chips and sets the refresh button at once, without relying on load() to have
    // signalled a change already.
    render();
}

bool ReceivablesScreen::isLoading() const
{
    return m_body->isLoading();
}

// Reads the labels themselves, so it reports what is on screen and not what m_summary would give.
QStringList ReceivablesScreen::chipValues() const
{
    QStringList values;
    for (const QLabel *label : m_chipValues)
        values.append(label->text());
    return values;
}

// The first and third values are money, the middle one a plain count. An empty summary therefore
// gives zeros in all three, which is how a failed load looks.
QStringList ReceivablesScreen::chipValues(const QJsonObject &summary)
{
    return {
        PosMoney::format(posDouble(summary.value(QLatin1String("total_receivables")))),
        QString::number(posInt(summary.value(QLatin1String("debtors_count")))),
        PosMoney::format(posDouble(summary.value(QLatin1String("overdue_amount")))),
    };
}

// Both tints are accent here, where the customers page passes brandText and brand.
PosCard ReceivablesScreen::card(const QJsonObject &row)
{
    return CustomerListLook::personRow(
        row, &PosColors::accent, &PosColors::accent, CustomerRecord::debtorSubtitle(row));
}

void ReceivablesScreen::load()
{
    // An answer without a data object counts as an empty summary and the debtors are still asked
    // for. A failed request stops the chain: no debtors request follows.
    m_body->load(m_api->receivablesSummary())
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                // Kept aside until the debtors have answered too: both show together or not at
                // all.
                const QJsonObject summary = PosAnswer(answer).dataObject().value_or(QJsonObject());
                // The search text is read here, after the summary has arrived, so anything typed
                // in the meantime is included. The search narrows the debtors only; the summary
                // request takes no search text, so the totals do not follow it.
                m_body->loadNext(m_api->receivablesCustomers(m_search->text().trimmed()))
                    .then(
                        PosAccept::asIs(),
                        [this, summary](const QJsonObject &debtors) {
                            // Set before showRows, since the state change that follows makes
                            // render() read it.
                            m_summary = summary;
                            m_body->showRows(
                                PosAnswer(debtors).rows().value_or(QList<QJsonObject>{}));
                        },
                        [this](const PosApiError &) {
                            // The summary that did arrive is dropped as well, so real totals do
                            // not stand above a list that failed.
                            m_summary = {};
                            m_body->showRows({});
                        });
            },
            [this](const PosApiError &) {
                // Clears the totals of an earlier load, which would otherwise stay in the chips.
                m_summary = {};
                m_body->showRows({});
            });
}

void ReceivablesScreen::render()
{
    // m_summary changes only when a load ends, so the chips keep the previous totals while a new
    // one runs. Disabling the button blocks a second click on refresh; Enter and the search button
    // still start a new load.
    const bool loading = m_body->isLoading();
    m_refresh->setEnabled(!loading);
    const QStringList values = chipValues(m_summary);
    // value(i) gives an empty text for an index out of range, so a chip without a matching value
    // would go blank instead of failing.
    for (int i = 0; i < m_chipValues.size(); ++i)
        m_chipValues.at(i)->setText(values.value(i));
}

// The callback runs the whole load(), so a collected payment can show in the totals as well as in
// the debtor's row.
CustomerDetailDialog *ReceivablesScreen::openDetail(const QJsonObject &row)
{
    return CustomerDetailDialog::openFor(
        this, m_api, row, CustomerDetailDialog::Kind::receivable, [this] { load(); });
}
