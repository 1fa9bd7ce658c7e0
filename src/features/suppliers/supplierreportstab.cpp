/*
 * Builds one scrolling page of three supplier reports and switches between a spinner, an error
 * line and that page. load() sends the requests through SupplierPageLoad, gathers the answers
 * aside and moves them to the members after the last one. Success and failure both end in
 * finish(), which calls render() and, after refresh(), emits the reload signal. render() fills the
 * widgets from the members, so the constructor builds them all before its first load().
 */
#include "features/suppliers/supplierreportstab.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/suppliers/suppliercards.h"
#include "features/suppliers/supplierfiguretile.h"
#include "features/suppliers/suppliericons.h"
#include "features/suppliers/supplierpageload.h"
#include "features/suppliers/supplierrowlist.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posflowlayout.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posspinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

constexpr int tileWidth = 160;

// A missing key, or a value that is not an object, gives an empty object. Lookups chained on it
// then find nothing and take their own fallback.
QJsonObject objectOf(const QJsonObject &data, const char *key)
{
    return data.value(QLatin1String(key)).toObject();
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(PosTheme::font(16, QFont::ExtraBold));
    return label;
}

// The line wraps because the scroll area around it has no horizontal bar to reach a cut-off end.
QLabel *greyLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("posVariant", QStringLiteral("muted"));
    label->setFont(PosTheme::font(13));
    label->setWordWrap(true);
    return label;
}

} // namespace

SupplierReportsTab::SupplierReportsTab(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_states(new QStackedWidget(this))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
{
    setObjectName(QStringLiteral("supplierReportsTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_states);

    // The order in which pages enter the stack is fixed: render() picks them by index, 0 for the
    // spinner, 1 for the error line and 2 for the reports.
    m_states->addWidget(SupplierPageLoad::spinnerPage(m_spinner));
    SupplierPageLoad::setUpErrorLabel(m_errorLabel, QStringLiteral("reportsError"));
    m_errorLabel->setProperty("posVariant", QStringLiteral("danger")); // red, not orange
    m_states->addWidget(m_errorLabel);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which lets the tiles flow and the grey lines
    // wrap as the window changes.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    // The desktop's pull to refresh: a button beside the first heading.
    auto *top = new QHBoxLayout;
    top->addWidget(heading(QStringLiteral("أرصدة الموردين"), content));
    top->addStretch(1);
    m_refresh = new PosIconButton(QString::fromLatin1(SupplierIcons::refresh), content);
    m_refresh->setObjectName(QStringLiteral("reportsRefresh"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    top->addWidget(m_refresh);
    column->addLayout(top);

    auto *tiles = new QWidget(content);
    auto *flow = new PosFlowLayout(tiles, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &label :
         {QStringLiteral("الديون"), QStringLiteral("المشتريات"), QStringLiteral("المدفوع")}) {
        auto *tile = new SupplierFigureTile(label, 12, 16, 0.6, tiles);
        tile->setFixedWidth(tileWidth);
        flow->addWidget(tile);
        m_tileValues.append(tile->value());
    }
    column->addWidget(tiles);

    m_balanceList = new SupplierRowList(SupplierCards::balanceCard, content);
    m_balanceList->setObjectName(QStringLiteral("reportBalances"));
    m_balanceList->cards()->setMargins(QMargins(0, 0, 0, 6));
    m_balanceList->setEmpty(QString::fromLatin1(SupplierIcons::wallet),
                            QStringLiteral("لا أرصدة"),
                            QStringLiteral("ستظهر بعد فواتير الموردين."),
                            true);
    // The list takes the height of its rows and gives up its own scroll bar, so the outer scroll
    // area moves all three reports as one page.
    m_balanceList->setFitToRows(true);
    column->addWidget(m_balanceList);

    column->addSpacing(6);
    column->addWidget(heading(QStringLiteral("تقرير الدعم"), content));
    m_supportLine = greyLine(content);
    m_supportLine->setObjectName(QStringLiteral("reportSupportLine"));
    column->addWidget(m_supportLine);
    m_typeList = new SupplierRowList(SupplierCards::supportTypeCard, content);
    m_typeList->setObjectName(QStringLiteral("reportSupportTypes"));
    m_typeList->setFitToRows(true);
    column->addWidget(m_typeList);

    column->addSpacing(6);
    column->addWidget(heading(QStringLiteral("تكلفة المنتج الفعلية"), content));
    m_costLine = greyLine(content);
    m_costLine->setObjectName(QStringLiteral("reportCostLine"));
    column->addWidget(m_costLine);
    m_costList = new SupplierRowList(SupplierCards::reportCostCard, content);
    m_costList->setObjectName(QStringLiteral("reportCosts"));
    m_costList->cards()->setMargins(QMargins(0, 0, 0, 6));
    m_costList->setEmpty(QString::fromLatin1(SupplierIcons::chart),
                         QStringLiteral("لا بيانات تكلفة"),
                         QStringLiteral("بعد تسجيل الدعم تظهر التكلفة الفعلية هنا."),
                         true);
    m_costList->setFitToRows(true);
    column->addWidget(m_costList);
    // Takes up the spare height, so short reports stay together at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    m_states->addWidget(scroll);

    // These widgets are given their colours by hand, so they need them once now and again after
    // each theme change. It reaches into both lists and the button, and so has to run after they
    // are made.
    const auto paint = [this] {
        const QColor green = PosTheme::colors().brand;
        m_spinner->setColor(green);
        m_balanceList->emptyState()->setColor(green);
        m_costList->emptyState()->setColor(green);
        m_refresh->setIconColor(PosTheme::colors().brandText);
    };
    paint();
    PosTheme::whenChanged(this, paint);

    connect(m_refresh, &QAbstractButton::clicked, this, &SupplierReportsTab::refresh);
    load();
}

void SupplierReportsTab::load()
{
    // Raising the flag and dropping the last error before render() brings up the spinner page. The
    // reports of the previous load stay in their members meanwhile.
    m_loading = true;
    m_error.reset();
    render();
    // One after the other; the answers are kept only once all three have come.
    auto answers = std::make_shared<std::array<QJsonObject, 3>>();
    // Makes the handler that stores answer i. The handlers and the final step share the array, so
    // it outlives this function until the last of them is gone. An answer without a `data` object
    // is kept as an empty object: the load goes on, and that report simply has no rows.
    const auto keep = [answers](std::size_t i) {
        return [answers, i](const QJsonObject &answer) {
            (*answers)[i] = PosAnswer(answer).dataObject().value_or(QJsonObject());
        };
    };
    // Each step pairs a request with the slot for its answer. The slot numbers must agree with
    // those read in the final step: 0 balances, 1 supports, 2 costs.
    SupplierPageLoad::run(
        m_load,
        {
            {[this] { return m_api->supplierBalances(); }, keep(0)},
            {[this] { return m_api->supplierSupportReport(); }, keep(1)},
            {[this] { return m_api->supplierCostReport(); }, keep(2)},
        },
        [this, answers] {
            // The three members change together, so the balances of one load never stand beside
            // the costs of another.
            m_balances = (*answers)[0];
            m_supportReport = (*answers)[1];
            m_costReport = (*answers)[2];
            finish();
        },
        [this](const QString &text) { fail(text); });
}

void SupplierReportsTab::refresh()
{
    // Set before load(), because finish() reads it when the load ends. A plain load() does not set
    // it, so the first load does not ask the page to reload.
    m_reloadPageAfter = true;
    load();
}

void SupplierReportsTab::fail(const QString &text)
{
    // The reports held stay as they were; the line replaces them until the tab is made anew.
    m_error = text;
    finish();
}

// The common end of a load, good or failed. A failed refresh therefore asks for the page reload as
// well.
void SupplierReportsTab::finish()
{
    m_loading = false;
    render();
    if (m_reloadPageAfter) {
        // The flag is lowered before the signal, and no member is touched after it, since the page
        // answers by making the tab anew.
        m_reloadPageAfter = false;
        emit pageReloadRequested();
    }
}

// Loading is tested first and the error second; the reports are filled only when neither holds. A
// call in the first two cases leaves the report widgets as they were.
void SupplierReportsTab::render()
{
    if (m_loading) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_states->setCurrentIndex(1);
        return;
    }
    using SupplierCards::number;
    const QJsonObject balanceSummary = objectOf(m_balances, "summary");
    // One key for each tile, in the order the constructor made them: the first tile shows
    // total_balance. The loop runs over the tiles, so a tile added there needs its key here, or
    // the index passes the end of this array.
    const char *totals[] = {"total_balance", "total_purchases", "total_paid"};
    for (int i = 0; i < m_tileValues.size(); ++i)
        m_tileValues.at(i)->setText(
            SupplierCards::money(balanceSummary.value(QLatin1String(totals[i]))));
    // mid() copes with a shorter list: 7 rows give all 7, and 45 give the first 20. The tiles
    // above are not summed from these rows but come from the server's summary.
    m_balanceList->setRows(
        PosRow::objects(m_balances.value(QLatin1String("items"))).mid(0, shownBalances));

    const QJsonObject supportSummary = objectOf(m_supportReport, "summary");
    // A count that yields no text is shown as 0. The numbers in this line are isolated left to
    // right to keep their order within the Arabic text.
    const QString count = posText(supportSummary.value(QLatin1String("supports_count")))
                              .value_or(QStringLiteral("0"));
    m_supportLine->setText(
        QStringLiteral("عدد السجلات: ") + posIsolateLtr(count) + QStringLiteral(" · إجمالي ")
        + posIsolateLtr(number(supportSummary.value(QLatin1String("monetary_total"))))
        + QStringLiteral(" د.ع"));
    // Unlike the balances and the costs, the support types are not cut to a number of rows.
    m_typeList->setRows(PosRow::objects(supportSummary.value(QLatin1String("by_type"))));

    const QJsonObject costSummary = objectOf(m_costReport, "summary");
    m_costLine->setText(
        QStringLiteral("فعلي ")
        + posIsolateLtr(number(costSummary.value(QLatin1String("total_actual_cost"))))
        + QStringLiteral(" · دعم ")
        + posIsolateLtr(number(costSummary.value(QLatin1String("total_support")))));
    m_costList->setRows(
        PosRow::objects(m_costReport.value(QLatin1String("items"))).mid(0, shownCosts));
    m_states->setCurrentIndex(2);
}
