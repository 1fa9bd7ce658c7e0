/*
 * Builds a stock-count page from a title, a tinted note and a stack holding a spinner page and a
 * table card. The constructor lays everything out and queues load(), which shows the spinner, asks
 * for page 1 of the inventory and hands the rows to the StocktakeModel. Both outcomes clear
 * m_loading and switch to the card, so the spinner gives way to the table even when the read
 * fails.
 */
#include "features/stock/inventorycountscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "features/stock/stocklinesdelegate.h"
#include "features/stock/stocktakemodel.h"
#include "shared/widgets/posfieldcelldelegate.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedcard.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used for both the table's fixed rows and the product delegate, so the painted lines and the row
// they sit in keep one height.
constexpr int rowHeight = 62;
// The delegate's inset is added once for each side, so an inset of 5 would make the column 120
// wide.
constexpr int countWidth = 110 + 2 * PosFieldCellDelegate::inset;

// The note above the list, on a light tint of the brand.
class NoteBox : public QLabel
{
public:
    explicit NoteBox(const QString &text, QWidget *parent = nullptr)
        : QLabel(text, parent)
    {
        setWordWrap(true);
        setFont(PosTextStyles::body(600));
        setContentsMargins(16, 12, 16, 12);
    }

protected:
    // The tint is painted first and QLabel then draws the text over it; the other order would
    // cover the words.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            PosTheme::withOpacity(PosTheme::colors().brand, PosTheme::isDark() ? 0.18 : 0.08));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
        // QLabel opens its own painter on this widget, and Qt allows one active painter per
        // device, so this one has to end first.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

QString InventoryCountScreen::note()
{
    return QStringLiteral(
        "أدخل الكميات الفعلية للمقارنة مع النظام. اعتماد فروقات الجرد سيتم في مرحلة "
        "لاحقة بصلاحية المدير.");
}

InventoryCountScreen::InventoryCountScreen(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_body(new QStackedWidget(this))
    , m_table(new QTableView)
    , m_model(new StocktakeModel(this))
{
    setObjectName(QStringLiteral("inventoryCountScreen"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("جرد المخزون"), this);
    title->setFont(PosTextStyles::largeTitle(900));
    column->addWidget(title);
    auto *noteBox = new NoteBox(note(), this);
    noteBox->setObjectName(QStringLiteral("inventoryCountNote"));
    column->addWidget(noteBox);

    // This page takes index 0 and the card added further down takes index 1. load() switches by
    // those numbers, so the order of the two addWidget calls matters.
    m_body->addWidget(new PosSpinnerPage);

    // Thousands of products: painted lines, and an editor only in the count being typed.
    m_table->setObjectName(QStringLiteral("inventoryCountList"));
    // The model is set before the per-column header calls below, because the header has no
    // sections to size until a model supplies its columns.
    m_table->setModel(m_model);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    auto *lines = new StockLinesDelegate(
        {{Qt::DisplayRole, PosTextStyles::label(800), &PosColors::ink},
         {StocktakeModel::SummaryRole, PosTextStyles::smallBody(600), &PosColors::bodyInk}},
        rowHeight,
        m_table);
    lines->setDividers(true);
    m_table->setItemDelegateForColumn(StocktakeModel::productColumn, lines);
    m_table->setItemDelegateForColumn(StocktakeModel::countColumn,
                                      new PosFieldCellDelegate(m_table));
    // A single click or moving the current cell is enough to start editing, for the cells the
    // model flags as editable.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport's fill and the style sheet's background both have to go for the card to show
    // through behind the rows.
    m_table->viewport()->setAutoFillBackground(false);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    // The header is hidden but still governs the widths: the count column stays at countWidth and
    // the product column takes what is left.
    QHeaderView *columns = m_table->horizontalHeader();
    columns->setSectionResizeMode(StocktakeModel::productColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(StocktakeModel::countColumn, QHeaderView::Fixed);
    columns->resizeSection(StocktakeModel::countColumn, countWidth);
    m_body->addWidget(new PosThemedCard(m_table, QMargins(4, 4, 4, 4)));
    column->addWidget(m_body, 1);

    // The zero timer runs load() from the event loop, after the constructor has returned.
    // m_loading starts as true, so isLoading() already answers correctly in between.
    QTimer::singleShot(0, this, &InventoryCountScreen::load);
}

void InventoryCountScreen::load()
{
    m_loading = true;
    m_body->setCurrentIndex(0);
    // Only the first page, with no branch named: the comparison is of what the server lists
    // first for the store.
    m_api->inventory(1, {.localOnly = true, .includeZero = true})
        .then(
            this,
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                // An answer without a row list becomes an empty list, which replaces whatever the
                // model held.
                m_model->setProducts(PosAnswer(answer).rows().value_or(QList<QJsonObject>()));
                m_loading = false;
                m_body->setCurrentIndex(1);
            },
            // A refused read leaves an empty card.
            [this](const PosApiError &) {
                m_model->setProducts({});
                m_loading = false;
                m_body->setCurrentIndex(1);
            });
}
