/*
 * Builds the widget tree of one report section from the JSON map it is given. A section body
 * starts from page(), which hands back a scroll area and its column, then adds metric tiles,
 * charts and tables from top to bottom. Missing or mistyped data is not an error: the lookups give
 * empty objects, lists or undefined values, and the label helpers and tables receive those. Taps
 * and alerts leave summary() through the callbacks in Actions. The branch comparison sets up its
 * own model and view instead of using the shared product table.
 */
#include "features/smart_reports/smartsectionbodies.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/smart_reports/smartalertslist.h"
#include "features/smart_reports/smartcomparemetric.h"
#include "features/smart_reports/smartlabels.h"
#include "features/smart_reports/smartlinechart.h"
#include "features/smart_reports/smartproducttable.h"
#include "shared/widgets/metriccard.h"
#include "shared/widgets/poscelldelegate.h"
#include "shared/widgets/posflowlayout.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedsheet.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The tiles' hues; the tiles and charts shade them to read on the card of the mode.
QColor green()
{
    // The palette is read at each call and the colour is handed on by value, so a body built after
    // a switch of mode starts from the new palette.
    return PosTheme::colors().brand;
}

QColor orange()
{
    return PosTheme::colors().accent;
}

QColor blue()
{
    return PosTheme::colors().secondary;
}

QColor redAccent()
{
    return PosTheme::colors().redAccent;
}

// A scrolling page with one column; the column is returned through `column`.
QScrollArea *page(QVBoxLayout **column)
{
    // Created without a parent: the section functions return it as the body, and whoever receives
    // it has to place or delete it. All that is added below belongs to it through the content
    // widget.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the tile flows wrap and the tables
    // stretch. As the horizontal bar is off, content wider than the page could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 4, 16);
    layout->setSpacing(12);
    // The layout has to be on the content before this call: a layout added to it afterwards would
    // leave the content invisible. The scroll area also takes ownership of the content here.
    scroll->setWidget(content);
    *column = layout;
    return scroll;
}

// A missing key and a value that is not an object both give an empty object, so lookups can be
// chained without checks: objectAt(data, "series") on an empty map still answers value("daily")
// with undefined.
QJsonObject objectAt(const QJsonObject &map, const char *key)
{
    return map.value(QLatin1String(key)).toObject();
}

// `key` → `current`: none when either is missing.
QJsonValue currentOf(const QJsonObject &summary, const char *key)
{
    // The value is undefined, not null, when it is missing, and goes to the label helpers in that
    // form.
    return objectAt(summary, key).value(QStringLiteral("current"));
}

// One tile's content with its figures already formatted as text. The subtitle has a default, so a
// list entry with only four values gets a tile with an empty subtitle.
struct Tile
{
    QString title;
    QString value;
    QString icon;
    QColor color;
    QString subtitle = {};
};

// Adds one wrapping group of tiles to the column, in list order. The width is a minimum shared by
// the group, not a fixed size: with 240, a card whose value needs 300 becomes 300 wide and its
// neighbours stay at 240.
PosFlowLayout *tiles(QVBoxLayout *column, const QList<Tile> &list, int width)
{
    auto *host = new QWidget;
    auto *flow = new PosFlowLayout(host, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const Tile &tile : list) {
        // The running index gives the cards 0, 1, 2 and so on within their own group; it starts
        // again at 0 for the next group.
        auto *card = new MetricCard(tile.title, tile.value, tile.icon, tile.color, index++);
        card->setSubtitle(tile.subtitle);
        // The tiles' width, or what a large amount needs: a figure is never cut.
        card->setFixedWidth(std::max(width, MetricCard::widthFor(tile.value)));
        flow->addWidget(card);
    }
    column->addWidget(host);
    return flow;
}

QLabel *heading(const QString &text, int size = 15)
{
    auto *label = new QLabel(text);
    label->setFont(PosTextStyles::cairo(size, 800));
    return label;
}

// Adds a titled product table. It is added even when the value is missing or holds no objects, in
// which case the table gets an empty list, so the order of tables on a page does not depend on the
// data.
void table(QVBoxLayout *column, const QString &title, const QJsonValue &rows)
{
    column->addWidget(new SmartProductTable(title, SmartSectionBodies::objects(rows)));
}

// Adds a line chart on a card. The key names the field of each point that the chart is to plot, so
// it has to match the spelling in the section's data.
void chart(QVBoxLayout *column, const QJsonValue &points, const char *key, const QColor &color)
{
    auto *chartWidget
        = new SmartLineChart(SmartSectionBodies::objects(points), QLatin1String(key), color);
    column->addWidget(new PosSurface(chartWidget, QMargins(12, 16, 16, 12)));
}

} // namespace

namespace SmartSectionBodies {

// Anything but an array reads as an empty list, and entries that are not objects are dropped while
// the rest keep their order: [{a}, 3, null, {b}] gives the two objects a and b.
QList<QJsonObject> objects(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject())
            out.append(entry.toObject());
    }
    return out;
}

// The presence of the array decides, not its length: an answer with an empty "alerts" array gives
// no alerts even when the preview has some. An answer without that array falls back to the
// preview.
QList<QJsonObject> alertList(const QJsonObject &overview, const std::optional<QJsonObject> &alerts)
{
    if (alerts && alerts->value(QStringLiteral("alerts")).isArray())
        return objects(alerts->value(QStringLiteral("alerts")));
    return objects(overview.value(QStringLiteral("alerts_preview")));
}

// Writes to aiSlot unconditionally, so the caller must pass a valid pointer. The slot is a child
// of the returned body and dies with it; a pointer kept after the body is deleted would dangle.
QWidget *summary(const QJsonObject &overview,
                 const std::optional<QJsonObject> &alerts,
                 const Actions &actions,
                 QWidget **aiSlot)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-dashboard"));
    const QJsonObject metrics = objectAt(overview, "metrics");
    const QList<QJsonObject> alertRows = alertList(overview, alerts);

    // One row of the tile table below. Title and unit are read as UTF-8 because they hold Arabic
    // text, while key and icon are read as Latin-1 and must stay plain ASCII names. An empty
    // "opens" means the tile leads nowhere.
    struct Compare
    {
        const char *title;
        const char *key;
        SmartMetricValueKind kind;
        const char *unit;
        const char *icon;
        QColor color;
        std::optional<SmartReportSection> opens;
    };
    using Section = SmartReportSection;
    const Compare compares[] = {
        {"المبيعات",
         "total_sales",
         SmartMetricValueKind::money,
         "",
         "payments",
         green(),
         Section::sales},
        {"الأرباح",
         "profit",
         SmartMetricValueKind::money,
         "",
         "trending_up",
         orange(),
         Section::profit},
        {"عدد الفواتير",
         "invoices",
         SmartMetricValueKind::count,
         "فاتورة",
         "receipt_long",
         blue(),
         {}},
        {"متوسط الفاتورة",
         "average_invoice",
         SmartMetricValueKind::money,
         "",
         "calculate",
         blue(),
         {}},
        {"المشتريات",
         "purchases",
         SmartMetricValueKind::money,
         "",
         "local_shipping",
         green(),
         Section::purchases},
        {"ذمم العملاء",
         "customer_debt",
         SmartMetricValueKind::money,
         "",
         "account_balance_wallet",
         orange(),
         Section::customers},
    };
    auto *host = new QWidget;
    auto *flow = new PosFlowLayout(host, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const Compare &entry : compares) {
        // The tile gets the metric's whole object, not just its current value as the tiles of the
        // other sections do. A metric missing from the map arrives as an empty object.
        auto *tile = new SmartCompareMetric(QString::fromUtf8(entry.title),
                                            objectAt(metrics, entry.key),
                                            QLatin1String(entry.icon),
                                            entry.color,
                                            index++,
                                            entry.kind,
                                            QString::fromUtf8(entry.unit));
        // The object name is built from the metric's key, for example smartTile-total_sales, so
        // renaming a key renames the widget for anything that finds it by name.
        tile->setObjectName(QStringLiteral("smartTile-") + QLatin1String(entry.key));
        // The width depends on the text the tile has made of its value, so it can only be set once
        // the tile exists.
        tile->setFixedWidth(std::max(260, MetricCard::widthFor(tile->value())));
        // A tap needs both a target section and a callback. The invoice count and the average
        // invoice have no target, so they never get one.
        if (entry.opens && actions.openSection) {
            const Section target = *entry.opens;
            // The callback is copied into the closure because actions is only a reference to the
            // caller's object, which may be gone by the time the tile is tapped.
            const auto open = actions.openSection;
            tile->setOnTap(actions.context, [open, target] { open(target); });
        }
        flow->addWidget(tile);
    }
    // The count from the overview wins, a 0 included. Only when it is undefined or null is the
    // number of listed alerts shown: with no count and three alerts the tile says 3.
    const QJsonValue count = overview.value(QStringLiteral("alerts_count"));
    // The index 6 continues the compare tiles' 0 to 5 in the same flow. Adding or removing a
    // compare tile means changing this number as well.
    auto *stock = new MetricCard(QStringLiteral("تنبيهات المخزون"),
                                 smartCountLabel(count.isUndefined() || count.isNull()
                                                     ? QJsonValue(qint64(alertRows.size()))
                                                     : count),
                                 QStringLiteral("warning_amber"),
                                 orange(),
                                 6);
    stock->setObjectName(QStringLiteral("smartTile-alerts"));
    stock->setSubtitle(QStringLiteral("اضغط لعرض المخزون"));
    stock->setFixedWidth(std::max(260, MetricCard::widthFor(stock->value())));
    if (actions.openSection) {
        const auto open = actions.openSection;
        stock->setOnTap(actions.context, [open] { open(Section::inventory); });
    }
    flow->addWidget(stock);
    column->addWidget(host);

    column->addSpacing(4);
    auto *slot = new QWidget;
    slot->setObjectName(QStringLiteral("smartAiSlot"));
    // The layout is there from the start, so a widget the page adds to it is placed at once.
    // Without margins the slot adds no space of its own around that widget.
    auto *slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot);
    *aiSlot = slot;

    column->addSpacing(4);
    column->addWidget(heading(QStringLiteral("التنبيهات"), 16));
    auto *list = new SmartAlertsList(alertRows);
    if (actions.openAlert) {
        const auto open = actions.openAlert;
        // The context object is the receiver, so the connection ends when it is destroyed. Setting
        // openAlert therefore also requires a context that is not null.
        QObject::connect(list, &SmartAlertsList::alertTapped, actions.context, open);
    }
    column->addWidget(list);
    // Takes up the spare height, so a short page keeps its content together at the top instead of
    // spreading it over the viewport.
    column->addStretch(1);
    return scroll;
}

// Each figure of this summary is an object with its value under "current". For sales_total the
// "change_percentage" beside it becomes the tile's subtitle; the other two tiles have none.
QWidget *sales(const QJsonObject &data)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-sales"));
    const QJsonObject summary = objectAt(data, "summary");
    tiles(column,
          {{QStringLiteral("إجمالي المبيعات"),
            smartMoneyLabel(currentOf(summary, "sales_total")),
            QStringLiteral("payments"),
            green(),
            posIsolateLtr(smartPctLabel(
                objectAt(summary, "sales_total").value(QStringLiteral("change_percentage"))))},
           {QStringLiteral("عدد الفواتير"),
            smartCountLabel(currentOf(summary, "invoice_count"), QStringLiteral("فاتورة")),
            QStringLiteral("receipt_long"),
            blue()},
           {QStringLiteral("متوسط الفاتورة"),
            smartMoneyLabel(currentOf(summary, "average_invoice")),
            QStringLiteral("calculate"),
            orange()}},
          260);
    column->addSpacing(4);
    column->addWidget(heading(QStringLiteral("اتجاه المبيعات")));
    // The points sit one level down, under series and then daily, and each is plotted by its own
    // sales_total, a different field from the summary entry of that name.
    chart(column, objectAt(data, "series").value(QStringLiteral("daily")), "sales_total", green());
    // Three rankings from one object, each with its own table. A ranking that is missing leaves
    // its table empty and does not affect the other two.
    const QJsonObject top = objectAt(data, "top_products");
    table(column, QStringLiteral("الأكثر مبيعاً (كمية)"), top.value(QStringLiteral("by_quantity")));
    table(column, QStringLiteral("الأعلى إيراداً"), top.value(QStringLiteral("by_revenue")));
    table(column, QStringLiteral("الأعلى ربحاً"), top.value(QStringLiteral("by_profit")));
    column->addStretch(1);
    return scroll;
}

QWidget *profit(const QJsonObject &data)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-profit"));
    const QJsonObject summary = objectAt(data, "summary");
    // Kept as a raw value because the margin is not money or a count: its text gets a percent sign
    // below. A text of 12.5 reads 12.5%, and a missing margin reads 0%.
    const QJsonValue margin = currentOf(summary, "profit_margin");
    tiles(column,
          {{QStringLiteral("الإيراد"),
            smartMoneyLabel(currentOf(summary, "revenue")),
            QStringLiteral("attach_money"),
            green()},
           {QStringLiteral("التكلفة"),
            smartMoneyLabel(currentOf(summary, "cost")),
            QStringLiteral("money_off"),
            orange()},
           {QStringLiteral("الربح"),
            smartMoneyLabel(currentOf(summary, "profit")),
            QStringLiteral("trending_up"),
            blue()},
           {QStringLiteral("هامش الربح"),
            posIsolateLtr(posText(margin).value_or(QStringLiteral("0")) + QLatin1Char('%')),
            QStringLiteral("percent"),
            green()}},
          240);
    table(column,
          QStringLiteral("الأعلى ربحاً"),
          data.value(QStringLiteral("top_profitable_products")));
    table(column,
          QStringLiteral("مبيعات عالية / ربح منخفض"),
          data.value(QStringLiteral("high_revenue_low_profit")));
    column->addStretch(1);
    return scroll;
}

// The figures of this summary are plain values, not objects with a "current" entry as in sales and
// profit, so they are read directly. Using currentOf() here would find nothing.
QWidget *inventory(const QJsonObject &data)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-inventory"));
    const QJsonObject summary = objectAt(data, "summary");
    // Captures the summary by reference, which holds because the closure is only called while this
    // function runs.
    const auto count = [&](const char *key) {
        return smartCountLabel(summary.value(QLatin1String(key)), QStringLiteral("منتج"));
    };
    tiles(column,
          {{QStringLiteral("قيمة المخزون"),
            smartMoneyLabel(summary.value(QStringLiteral("inventory_value"))),
            QStringLiteral("inventory_2"),
            green()},
           {QStringLiteral("منخفض"),
            count("low_stock_count"),
            QStringLiteral("warning_amber"),
            orange()},
           {QStringLiteral("نفد"),
            count("out_of_stock_count"),
            QStringLiteral("remove_shopping_cart"),
            redAccent()},
           {QStringLiteral("قرب انتهاء"),
            count("expiring_count"),
            QStringLiteral("event_busy"),
            blue()}},
          240);
    const QJsonObject movement = objectAt(summary, "movement");
    // The note appears only for this exact status. A missing movement object or status reads as an
    // empty string and adds no note.
    if (movement.value(QStringLiteral("status")).toString() == QLatin1String("insufficient_data")) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto *icon
            = new PosIconLabel(QStringLiteral("info_outline"), &PosColors::secondaryText, 22);
        line->addWidget(icon);
        // The message sent with the data comes first; the built-in Arabic sentence is used when it
        // has no text.
        auto *text
            = new QLabel(posText(movement.value(QStringLiteral("message")))
                             .value_or(QStringLiteral("لا توجد بيانات كافية لإعطاء توصية دقيقة.")));
        text->setObjectName(QStringLiteral("smartMovementNote"));
        text->setWordWrap(true);
        text->setFont(PosTextStyles::body());
        // The stretch gives the label all the width the icon leaves, and the word wrap then breaks
        // a long message beside the icon.
        line->addWidget(text, 1);
        column->addWidget(new PosSurface(row, QMargins(16, 12, 16, 12)));
    }
    table(column, QStringLiteral("منخفض المخزون"), data.value(QStringLiteral("low_stock")));
    table(column, QStringLiteral("نفاد المخزون"), data.value(QStringLiteral("out_of_stock")));
    table(column, QStringLiteral("قرب انتهاء الصلاحية"), data.value(QStringLiteral("expiring")));
    column->addStretch(1);
    return scroll;
}

// The summary holds plain values here as well. The debtors have field names of their own, so they
// are rewritten into product-table rows before they are shown.
QWidget *customers(const QJsonObject &data)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-customers"));
    const QJsonObject summary = objectAt(data, "summary");
    tiles(column,
          {{QStringLiteral("إجمالي الذمم"),
            smartMoneyLabel(summary.value(QStringLiteral("outstanding_debt_pharmacy"))),
            QStringLiteral("account_balance_wallet"),
            orange()},
           {QStringLiteral("مبيعات آجلة (الفترة)"),
            smartMoneyLabel(summary.value(QStringLiteral("credit_sales_total"))),
            QStringLiteral("credit_score"),
            blue()},
           {QStringLiteral("المدفوعات"),
            smartMoneyLabel(summary.value(QStringLiteral("payments_total"))),
            QStringLiteral("payments"),
            green()}},
          240);
    // Each debtor as a row of the table: its name, and its balance as the total.
    QList<QJsonObject> debtors;
    // A field the debtor lacks is undefined, and building an object from an undefined value leaves
    // its key out. Such a row therefore has no trade_name or purchases_total at all, rather than a
    // null one.
    for (const QJsonObject &debtor : objects(data.value(QStringLiteral("top_debtors")))) {
        debtors.append(
            {{QStringLiteral("trade_name"), debtor.value(QStringLiteral("name"))},
             {QStringLiteral("purchases_total"), debtor.value(QStringLiteral("balance"))}});
    }
    column->addWidget(new SmartProductTable(QStringLiteral("أعلى المدينين"), debtors));
    column->addStretch(1);
    return scroll;
}

// The summary figures are again wrapped in "current", while the trend, suppliers and products are
// lists directly under the data.
QWidget *purchases(const QJsonObject &data)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-purchases"));
    const QJsonObject summary = objectAt(data, "summary");
    tiles(column,
          {{QStringLiteral("إجمالي المشتريات"),
            smartMoneyLabel(currentOf(summary, "purchases_total")),
            QStringLiteral("local_shipping"),
            green()},
           {QStringLiteral("عدد الفواتير"),
            smartCountLabel(currentOf(summary, "invoice_count"), QStringLiteral("فاتورة")),
            QStringLiteral("receipt_long"),
            blue()}},
          260);
    chart(column, data.value(QStringLiteral("trend")), "purchases_total", blue());
    table(column, QStringLiteral("الموردون"), data.value(QStringLiteral("suppliers")));
    table(column,
          QStringLiteral("أكثر المنتجات شراءً"),
          data.value(QStringLiteral("top_purchased_products")));
    column->addStretch(1);
    return scroll;
}

// Missing parts become empty text but the brackets stay: a name "Main" with code "01" gives "Main
// (01)", and a row with neither gives " ()".
QString branchLabel(const QJsonObject &row)
{
    return posText(row.value(QStringLiteral("branch_name"))).value_or(QString())
           + QStringLiteral(" (")
           + posText(row.value(QStringLiteral("branch_code"))).value_or(QString())
           + QLatin1Char(')');
}

QWidget *branches(const QJsonObject &data)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = page(&column);
    scroll->setObjectName(QStringLiteral("smartBody-branches"));
    const QList<QJsonObject> rows = objects(data.value(QStringLiteral("branches")));
    // A view does not own its model, so the model is parented to the page and lives exactly as
    // long as the body.
    auto *model = new PosRowModel(scroll);
    // The label serves as the row's key, so two branches with the same name and the same code
    // would share one.
    model->setKeyFunction([](const QJsonObject &row) { return branchLabel(row); });
    // Makes a cell function for one money field. The closure keeps only the pointer to the key, so
    // the key must outlive the model, as a string literal does.
    const auto money = [](const char *key) {
        return [key](const QJsonObject &row) {
            return smartMoneyLabel(row.value(QLatin1String(key)));
        };
    };
    model->setColumns({
        {QStringLiteral("الفرع"), {}, [](const QJsonObject &row) { return branchLabel(row); }},
        {QStringLiteral("المبيعات"), {}, money("sales")},
        {QStringLiteral("الأرباح"), {}, money("profit")},
        {QStringLiteral("الفواتير"),
         {},
         [](const QJsonObject &row) {
             return smartCountLabel(row.value(QStringLiteral("invoices")),
                                    QStringLiteral("فاتورة"));
         }},
        {QStringLiteral("المشتريات"), {}, money("purchases")},
        {QStringLiteral("المخزون"), {}, money("inventory_value")},
    });
    model->setRows(rows);
    auto *view = new QTableView;
    view->setObjectName(QStringLiteral("smartBranchTable"));
    view->setModel(model);
    view->setItemDelegate(new PosCellDelegate(view));
    // With no selection and no focus the table is for display only: a click marks nothing and the
    // keyboard passes it by.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    // The same 44 is used for the fixed height below; the two have to change together or rows are
    // cut off or followed by a gap.
    view->verticalHeader()->setDefaultSectionSize(44);
    view->horizontalHeader()->setMinimumSectionSize(130);
    view->horizontalHeader()->setDefaultSectionSize(160);
    view->horizontalHeader()->setStretchLastSection(true);
    // Titles at the start of their columns, over their values (centred titles drifted away
    // from them over the stretched columns).
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The view is made tall enough for every row, so vertical scrolling is left to the page. Only
    // the columns can scroll inside the table, when they are wider than the card.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    view->setColumnWidth(0, 260);
    // Header height, 44 for each row, and 20 to spare: three branches give 132 + 20 = 152 pixels
    // below the header. The height is fixed once, from the rows of this body.
    view->setFixedHeight(view->horizontalHeader()->sizeHint().height() + 44 * int(rows.size())
                         + 20);
    column->addWidget(new PosSurface(view, QMargins(8, 8, 8, 8)));
    // The table takes the card's colour and ink of the mode.
    PosThemedSheet::apply(view,
                          QStringLiteral("QTableView { background: %1; color: %2; }"),
                          {&PosColors::card, &PosColors::ink});
    column->addStretch(1);
    return scroll;
}

} // namespace SmartSectionBodies
