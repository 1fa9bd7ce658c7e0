/*
 * Runs a page that fetches one report on request and draws the answer as a period line, a strip of
 * figure cards and a list of rows. Three fields drive it: `m_type`, `m_loading` and `m_data`. Each
 * action changes those fields first and then calls `render()`, which sets the widgets from them. A
 * request goes from `load()` through the branch provider to the API and ends in `showAnswer()` or
 * `fail()`, the two places that clear `m_loading`. The branch pill stands apart and follows the
 * provider's signal.
 */
#include "features/reports/reportsscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/reports/reportmodel.h"
#include "features/reports/reportrowdelegate.h"
#include "features/reports/reportrows.h"
#include "shared/widgets/metriccard.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"
#include "state/branchprovider.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The scroll area is made 14 px taller than the cards (132 against 118), which leaves height for a
// horizontal scroll bar when the cards are wider than the page.
constexpr int summaryHeight = 118;
constexpr int summaryCardWidth = 220;

// These values are indexes into `m_result`, so their order must match the order of the
// `m_result->addWidget()` calls in the constructor.
enum Page { spinnerPage, promptPage, noRowsPage, rowsPage };

// The branch the report is for: a pill with the storefront icon, for display only.
class ScopePill : public QWidget
{
public:
    // The layout makes the given label a child of the pill, which then owns it. The caller keeps
    // its pointer only to change the text.
    explicit ScopePill(QLabel *text)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(6);
        m_icon = new QLabel;
        m_icon->setFixedSize(18, 18);
        row->addWidget(m_icon);
        text->setFont(PosTextStyles::label(700));
        row->addWidget(text);
        setFixedHeight(PosChip::minimumHeight);
        refresh();
        PosTheme::whenChanged(this, [this] { refresh(); });
    }

protected:
    // The colours are read at each paint, so the fill and border need nothing stored when the
    // theme changes.
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PosTheme::withOpacity(colors.brand, 0.35), 1));
        painter.setBrush(PosTheme::withOpacity(colors.brand, 0.08));
        // A 1 px pen is centred on its path, so the box is inset by half a pixel to keep the whole
        // border inside the widget. Half the box height as radius gives round ends: a box 35 high
        // gets a radius of 17.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    // A pixmap has its colour and scale fixed when it is made, so the icon must be fetched again
    // on a theme change, unlike the painted background.
    void refresh()
    {
        m_icon->setPixmap(PosIcons::pixmap(
            QStringLiteral("storefront"), PosTheme::colors().brandText, 18, devicePixelRatioF()));
    }

    QLabel *m_icon;
};

// The label is returned without a parent; the layout or stack it is added to takes ownership.
QLabel *centredText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(PosTextStyles::body());
    label->setProperty("posVariant", QStringLiteral("muted"));
    return label;
}

} // namespace

// Widgets created here without a parent get one when they are added to a layout, scroll area or
// stack. The two render calls stay at the end because they use the pill, the summary strip and all
// four result pages, which must exist by then.
ReportsScreen::ReportsScreen(PosApi *api, BranchProvider *branches, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_branches(branches)
    , m_period(new QLabel)
    , m_chips(new PosChoiceChips(PosChoiceChips::Flow::wrap, 8))
    , m_show(new PosPrimaryButton(QStringLiteral("عرض التقرير"), QStringLiteral("play_arrow")))
    , m_branchText(new QLabel)
    , m_summary(new QScrollArea)
    , m_summaryStrip(new QWidget)
    , m_result(new QStackedWidget)
    , m_spinner(new PosSpinner)
    , m_list(new QListView)
    , m_model(new ReportModel(this))
    , m_delegate(new ReportRowDelegate(this))
{
    m_chips->setObjectName(QStringLiteral("reportsTypes"));
    setObjectName(QStringLiteral("reportsScreen"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("التقارير"));
    title->setFont(PosTextStyles::largeTitle(900));
    header->addWidget(title);
    header->addStretch(1);
    m_period->setObjectName(QStringLiteral("reportsPeriod"));
    m_period->setFont(PosTextStyles::body());
    m_period->setProperty("posVariant", QStringLiteral("muted"));
    header->addWidget(m_period);
    column->addLayout(header);

    // The key is what `chooseType()` stores, what `layoutOf()` looks up and what the API is asked
    // for; the label is only for display.
    QList<PosChoiceChips::Choice> choices;
    for (const ReportRows::Type &type : ReportRows::types())
        choices.append({type.key, type.label});
    m_chips->setChoices(choices);
    m_chips->setCurrent(m_type);
    connect(m_chips, &PosChoiceChips::chosen, this, &ReportsScreen::chooseType);
    m_show->setObjectName(QStringLiteral("reportsShow"));
    m_show->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_show->setButtonHeight(PosChip::minimumHeight);
    m_show->setLabelFont(PosTextStyles::label(800));
    m_show->setIconPixelSize(18);
    m_show->setPadding(QMargins(16, 6, 16, 6));
    m_show->setOnPressed(this, [this] { load(); });
    // The button and the branch pill go into the same wrapping flow as the chips, so they move to
    // a new line together with them on a narrow page.
    m_chips->addWidget(m_show);
    m_branchChip = new ScopePill(m_branchText);
    m_branchChip->setObjectName(QStringLiteral("reportsBranchChip"));
    m_chips->addWidget(m_branchChip);
    column->addWidget(m_chips);

    m_summary->setObjectName(QStringLiteral("reportsSummary"));
    m_summary->setFrameShape(QFrame::NoFrame);
    m_summary->setFixedHeight(summaryHeight + 14);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip fills the viewport while the cards fit and keeps its minimum width when they
    // don't, which is what makes it scroll sideways.
    m_summary->setWidgetResizable(true);
    m_summary->viewport()->setAutoFillBackground(false);
    m_summary->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_summary->setWidget(m_summaryStrip);
    m_summaryStrip->setAutoFillBackground(false);
    auto *strip = new QHBoxLayout(m_summaryStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(10);
    column->addWidget(m_summary);

    // First of the four pages, added in the order of `Page`: spinner, prompt, no rows, rows.
    m_result->addWidget(new PosSpinnerPage(m_spinner));

    auto *prompt = new QWidget;
    auto *promptColumn = new QVBoxLayout(prompt);
    promptColumn->addStretch(1);
    auto *promptIcon = new PosIconLabel(QStringLiteral("analytics"), &PosColors::faintIcon, 48);
    promptIcon->setAlignment(Qt::AlignCenter);
    promptColumn->addWidget(promptIcon);
    auto *promptLabel = centredText(promptText);
    promptLabel->setObjectName(QStringLiteral("reportsPrompt"));
    promptColumn->addWidget(promptLabel);
    promptColumn->addStretch(1);
    m_result->addWidget(prompt);

    auto *noRows = centredText(noRowsText);
    noRows->setObjectName(QStringLiteral("reportsNoRows"));
    m_result->addWidget(noRows);

    m_list->setObjectName(QStringLiteral("reportsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // With uniform sizes the view takes one row's size for all of them, so the delegate must give
    // every row of a layout the same height.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_result->addWidget(m_list);
    column->addWidget(new PosSurface(m_result, QMargins(0, 6, 0, 6)), 1);

    // A change of branch redraws only the pill here; the report on show is neither cleared nor
    // fetched again by this connection.
    connect(m_branches, &BranchProvider::changed, this, &ReportsScreen::renderBranchChip);
    renderBranchChip();
    render();
}

// Answers from the page the stack shows rather than from the flags, so it reflects the result of
// the last `render()`. The prompt page falls under the default.
ReportsScreen::Body ReportsScreen::body() const
{
    switch (m_result->currentIndex()) {
    case spinnerPage:
        return Body::loading;
    case noRowsPage:
        return Body::noRows;
    case rowsPage:
        return Body::rows;
    default:
        return Body::prompt;
    }
}

QString ReportsScreen::periodText() const
{
    // `isVisible()` is false while the window itself isn't shown, whereas `isHidden()` tells only
    // whether the label was hidden explicitly. The text is therefore available before the screen
    // appears, and empty when `render()` has hidden the line.
    return m_period->isVisible() || !m_period->isHidden() ? m_period->text() : QString();
}

QStringList ReportsScreen::summaryTitles() const
{
    QStringList titles;
    // Reads the cards themselves, which are added to the strip in the order of `figureOrder()`.
    for (const MetricCard *card : m_summaryStrip->findChildren<MetricCard *>())
        titles.append(card->title());
    return titles;
}

QStringList ReportsScreen::summaryValues() const
{
    QStringList values;
    for (const MetricCard *card : m_summaryStrip->findChildren<MetricCard *>())
        values.append(card->value());
    return values;
}

void ReportsScreen::chooseType(const QString &type)
{
    // The type must not change during a request: the answer doesn't pass its type to
    // `showAnswer()`, and `render()` picks the row layout from `m_type`.
    if (m_loading)
        return;
    // Another type clears what was shown; nothing is asked until the button is pressed.
    m_type = type;
    // This happens even when the given type is already the current one, so choosing it again also
    // returns to the prompt.
    m_data.reset();
    render();
}

// The busy flag is set before the branches are loaded, so the spinner covers both waits and a
// second press during either of them does nothing.
void ReportsScreen::load()
{
    if (m_loading)
        return;
    m_loading = true;
    render();
    // The scope is read inside the callback because the provider may not know its branches before
    // then.
    m_branches->ensureLoaded(this, [this] {
        const QJsonObject params = m_branches->readQueryParams();
        PosBranchScope scope;
        scope.branchId = PosRow::id(params.value(QStringLiteral("pos_pharmacy_branch_id")));
        // Only the JSON number 1 turns this on. `toInt()` gives 0 for a missing value, a boolean
        // or a string, so "1" in quotes leaves it off.
        scope.allBranches = params.value(QStringLiteral("all_branches")).toInt() == 1;
        m_api->report(m_type, scope)
            .then(
                this,
                PosAccept::asIs(),
                [this](const QJsonObject &answer) { showAnswer(answer); },
                [this](const PosApiError &error) { fail(error); });
    });
}

void ReportsScreen::showAnswer(const QJsonObject &answer)
{
    // Neither `status` nor `message` is read: the server's `data` is the report.
    const QJsonValue data = PosAnswer(answer).data();
    // A missing or null `data` counts as an empty report: `toObject()` gives an empty object,
    // `m_data` is set, and the page says there are no rows instead of going back to the prompt.
    // Any other non-object, such as a list, is a failure.
    if (!data.isUndefined() && !data.isNull() && !data.isObject()) {
        fail(PosApiError::typeError(200, QStringLiteral("تعذر قراءة رد الخادم.")));
        return;
    }
    m_data = data.toObject();
    m_loading = false;
    render();
}

// Drops the earlier report as well, so the page returns to the prompt. The chosen type stays, and
// the button can be pressed again at once because the busy flag is cleared before the redraw.
void ReportsScreen::fail(const PosApiError &error)
{
    m_data.reset();
    m_loading = false;
    render();
    PosMessageBar::show(this, BranchProvider::friendlyError(error));
}

// Can be called at any time and gives the same page for the same fields, so callers must set all
// the fields they change before calling it.
void ReportsScreen::render()
{
    m_chips->setCurrent(m_type);
    for (const QString &key : m_chips->keys())
        m_chips->chip(key)->setEnabled(!m_loading);
    m_show->setLoading(m_loading);
    m_show->setText(m_loading ? QStringLiteral("جاري التحميل...") : QStringLiteral("عرض التقرير"));

    // While a request runs, the previous report's period and figures stay in sight.
    const QJsonObject data = m_data.value_or(QJsonObject());
    // Both keys must be present; a report with only `from` shows no period line.
    const bool period
        = data.contains(QStringLiteral("from")) && data.contains(QStringLiteral("to"));
    m_period->setText(
        period
            ? QStringLiteral("من ")
                  + posIsolateLtr(posText(data.value(QStringLiteral("from"))).value_or(QString()))
                  + QStringLiteral(" إلى ")
                  + posIsolateLtr(posText(data.value(QStringLiteral("to"))).value_or(QString()))
            : QString());
    m_period->setVisible(period);
    renderSummary();

    QList<QJsonObject> rows;
    // `toArray()` gives an empty array when `rows` is missing or isn't a list, and entries that
    // aren't objects are dropped.
    for (const QJsonValue &row : data.value(QStringLiteral("rows")).toArray()) {
        if (row.isObject())
            rows.append(row.toObject());
    }
    // During a request the model keeps its old rows behind the spinner. Otherwise the layout is
    // set before the rows, so the view never lays out new rows in the previous type's form.
    if (!m_loading) {
        m_delegate->setLayout(ReportRows::layoutOf(m_type));
        m_model->setRows(rows);
    }
    // Loading comes first because `m_data` may still hold the previous report. After that, no data
    // means the prompt, while data such as {"rows": []} means a report without rows.
    if (m_loading)
        m_result->setCurrentIndex(spinnerPage);
    else if (!m_data)
        m_result->setCurrentIndex(promptPage);
    else
        m_result->setCurrentIndex(rows.isEmpty() ? noRowsPage : rowsPage);
}

// Rebuilds the cards on each call. The cast relies on the constructor having given the strip a
// `QHBoxLayout`.
void ReportsScreen::renderSummary()
{
    auto *strip = static_cast<QHBoxLayout *>(m_summaryStrip->layout());
    PosDispose::layoutItems(strip);
    const QJsonValue summary = m_data ? m_data->value(QStringLiteral("summary")) : QJsonValue();
    const QJsonObject figures = summary.toObject();
    m_summary->setVisible(summary.isObject() && !figures.isEmpty());
    // `isVisibleTo(this)` asks whether the area would show once the screen does. Plain
    // `isVisible()` would be false before the window opens, and the cards would then be left out.
    if (!m_summary->isVisibleTo(this))
        return;
    int index = 0;
    for (const QString &key : ReportRows::figureOrder(figures)) {
        const ReportRows::Figure figure = ReportRows::figure(key, figures.value(key));
        auto *card = new MetricCard(figure.title, figure.value, figure.icon, figure.color, index++);
        // 220 wide, or as wide as a year's takings need: an amount is never cut.
        card->setFixedWidth(std::max(summaryCardWidth, MetricCard::widthFor(figure.value)));
        card->setFixedHeight(summaryHeight);
        strip->addWidget(card);
    }
    // The stretch takes the spare width, so a few fixed-width cards stay together at the start of
    // the strip.
    strip->addStretch(1);
}

// The text is set even while the pill is hidden, so it is already right when the pill appears.
void ReportsScreen::renderBranchChip()
{
    m_branchChip->setVisible(m_branches->multiBranchEnabled());
    m_branchText->setText(m_branches->isAllBranchesMode()
                              ? QStringLiteral("كل الفروع")
                              : QStringLiteral("الفرع الحالي: ") + m_branches->currentBranchName());
}
