/*
 * Turns typing in a field into a short list of products to pick from. The field hands over each
 * query with a serial; search() waits for the branches, asks the server and drops an answer whose
 * serial is no longer the latest. Rows reach the list through show(), which keeps the full answer
 * but gives the model only the first rows, each tagged with its place. A click reads the row back
 * from the model, takes the tag off and emits it with picked().
 */
#include "features/suppliers/supplierproductsearch.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/suppliers/supplierforms.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/possearchfield.h"
#include "shared/widgets/posspinner.h"
#include "state/branchprovider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

SupplierProductSearch::SupplierProductSearch(PosApi *api,
                                             BranchProvider *branches,
                                             const QString &caption,
                                             int shownResults,
                                             int maxListHeight,
                                             bool showBarcode,
                                             QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_branches(branches)
    , m_shown(shownResults)
    , m_maxHeight(maxListHeight)
    , m_caption(new QLabel(caption, this))
    , m_field(new PosSearchField(caption, this))
    , m_spinner(new PosSpinner(this))
    , m_view(new QListView(this))
    , m_model(new PosRowModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_caption->setObjectName(QStringLiteral("productSearchCaption"));
    m_caption->setFont(PosTheme::font(12, QFont::DemiBold));
    m_caption->setProperty("posVariant", QStringLiteral("muted"));
    m_caption->setTextFormat(Qt::PlainText);
    column->addWidget(m_caption);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_field->setObjectName(QStringLiteral("productSearchField"));
    row->addWidget(m_field, 1);
    m_spinner->setObjectName(QStringLiteral("productSearchSpinner"));
    m_spinner->setFixedSize(16, 16);
    m_spinner->hide();
    row->addWidget(m_spinner);
    column->addLayout(row);

    // Results keyed by their place: two results without an id stay two rows.
    m_model->setKeyFunction([](const QJsonObject &product) {
        // show() stores the place as a number, and QJsonValue::toString() gives an empty string
        // for a number. Going through QVariant turns 3 into "3"; without it the rows would all
        // share one empty key.
        return product.value(QLatin1String("_place")).toVariant().toString();
    });
    m_view->setObjectName(QStringLiteral("productSearchResults"));
    m_view->setModel(m_model);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setStyleSheet(
        QStringLiteral("QListView#productSearchResults { background: transparent; }"));
    // showBarcode is captured by value because the delegate keeps this builder and calls it after
    // the constructor has returned.
    m_cards = new PosCardDelegate(m_view, [showBarcode](const QJsonObject &product) {
        PosCard card;
        card.icon = QStringLiteral("medication");
        card.iconSize = 20;
        card.title.text = ProductRecord::tradeNameOrName(product);
        card.title.font = PosTheme::font(13, QFont::Bold);
        if (showBarcode) {
            PosCard::Text barcode;
            // A product without a barcode text falls back to an empty string, and its line is
            // still appended.
            barcode.text = posIsolateLtr(
                posText(product.value(QLatin1String("barcode"))).value_or(QString()));
            barcode.font = PosTheme::font(11);
            barcode.color = &PosColors::muted;
            card.lines.append(barcode);
        }
        card.action = QStringLiteral("إضافة");
        card.clickable = true;
        card.hoverFill = &PosColors::chip;
        card.pressFill = &PosColors::chip;
        card.border = PosTint();
        card.radius = 10;
        card.padding = QMargins(10, 6, 10, 6);
        card.spacing = 10;
        return card;
    });
    m_cards->setMargins(QMargins(0, 1, 0, 1));
    m_view->setItemDelegate(m_cards);
    m_view->hide();
    column->addWidget(m_view);

    connect(m_field, &PosSearchField::searchRequested, this, &SupplierProductSearch::search);
    connect(m_field, &PosSearchField::cleared, this, [this] { show({}); });
    // Shared by a click on the card and one on its action, so both pick alike. The place tag is
    // taken off a copy: the receiver gets the product without it, and the model's row keeps its
    // key.
    const auto pick = [this](const QModelIndex &index) {
        const QJsonObject product = m_model->row(index.row());
        if (!product.isEmpty()) {
            QJsonObject chosen = product;
            chosen.remove(QStringLiteral("_place"));
            emit picked(chosen);
        }
    };
    connect(m_cards, &PosCardDelegate::cardClicked, this, pick);
    connect(m_cards, &PosCardDelegate::actionClicked, this, pick);
    PosTheme::whenChanged(this, [this] { m_spinner->setColor(PosTheme::colors().brand); });
    m_spinner->setColor(PosTheme::colors().brand);
}

void SupplierProductSearch::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void SupplierProductSearch::reset()
{
    // Emptying the field makes every search on its way stale, and searches nothing.
    m_field->lineEdit()->clear();
    show({});
    // An answer that has become stale returns before it touches the spinner, so the spinner has to
    // be stopped here.
    setSearching(false);
}

// Runs the search for one query of the field. The serial is compared with the field's latest
// twice: before sending, since the wait for the branches may outlast the query, and again on
// arrival. A slow answer for "as" therefore cannot replace the rows of "asp".
void SupplierProductSearch::search(const QString &query, quint64 serial)
{
    // With a minimum of 2, "a" stops here and "ab" goes on. Shortening "ab" to "a" must also empty
    // the list and stop the spinner, because the answer for "ab" will be dropped as stale and do
    // neither.
    if (query.size() < minimumQuery) {
        show({});
        setSearching(false);
        return;
    }
    setSearching(true);
    const auto ask = [this, query, serial] {
        if (!m_field->isLatest(serial))
            return;
        // The scope is read here and not before the wait, so that it is the one in force once the
        // branches are loaded. Without a branch provider the search carries neither the flag nor a
        // branch.
        const bool allBranches = m_branches && m_branches->isAllBranchesMode();
        const std::optional<qint64> branch
            = m_branches ? m_branches->currentBranchId() : std::nullopt;
        m_api->searchProducts(query, allBranches, branch)
            .then(
                this,
                PosAccept::asIs(),
                [this, serial](const QJsonObject &answer) {
                    if (!m_field->isLatest(serial))
                        return; // typed on since: a newer search answers
                    setSearching(false);
                    show(PosRow::objects(PosAnswer(answer).data()[QLatin1String("items")]));
                },
                [this, serial](const PosApiError &) {
                    // A stale failure is dropped too; otherwise it would wipe the rows of a newer
                    // search and stop its spinner.
                    if (!m_field->isLatest(serial))
                        return;
                    setSearching(false);
                    show({});
                });
    };
    if (m_branches)
        m_branches->ensureLoaded(this, ask);
    else
        ask();
}

// Inside this class the name hides QWidget::show(): show({}) empties the list and hides it. The
// whole answer goes to m_results untagged, and the tags go on copies. With 30 rows and m_shown at
// 8, results() holds 30 while the list gets 8, with places 0 to 7.
void SupplierProductSearch::show(const QList<QJsonObject> &rows)
{
    m_results = rows;
    QList<QJsonObject> shown;
    for (int i = 0; i < rows.size() && i < m_shown; ++i) {
        QJsonObject row = rows.at(i);
        row.insert(QStringLiteral("_place"), i);
        shown.append(row);
    }
    m_model->setRows(shown);
    m_view->setVisible(!shown.isEmpty());
    if (!shown.isEmpty()) {
        // The list is as high as its cards up to the limit, and scrolls beyond it. Three cards of
        // 50 give 152 with the 2 spare pixels; under a limit of 120 the height is 120. An empty
        // list skips this, as it is hidden anyway.
        int height = 0;
        for (int i = 0; i < shown.size(); ++i)
            height += m_view->sizeHintForRow(i);
        m_view->setFixedHeight(qMin(height + 2, m_maxHeight));
    }
}

void SupplierProductSearch::setSearching(bool searching)
{
    m_searching = searching;
    m_spinner->setVisible(searching);
}
