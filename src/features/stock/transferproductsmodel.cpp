/*
 * Holds the rows of the transfer table and serves them to the view: product with check box, stock,
 * and quantity as typed text. Each server answer enters through merge(), which rebuilds the rows
 * but carries over the choice and quantity of products already held. User edits come back through
 * setData(), with checks going on to setSelected(). The chosen flag and the lock together decide
 * in flags() whether a quantity can be edited. selectionChanged tells listeners to read
 * selectedCount() and allState() again, so it is emitted after the rows have changed.
 */
#include "features/stock/transferproductsmodel.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/stock/stocknumbers.h"
#include "shared/widgets/posfieldcelldelegate.h"
#include "state/branchprovider.h"

#include <QBrush>
#include <QHash>

namespace {

// Takes "available_quantity" and turns to "quantity" when that is missing or null. Text that does
// not parse gives 0, so merge() then leaves the product out.
std::optional<double> stockOf(const QJsonObject &product)
{
    QJsonValue value = product.value(QStringLiteral("available_quantity"));
    if (value.isUndefined() || value.isNull())
        value = product.value(QStringLiteral("quantity"));
    const std::optional<QString> text = posText(value);
    if (!text)
        return 0.0;
    bool ok = false;
    const double stock = text->toDouble(&ok);
    return ok ? stock : 0.0;
}

} // namespace

void TransferProductsModel::merge(const QList<QJsonObject> &products)
{
    // The old rows are indexed by id so that each product of the answer finds its earlier choice
    // and quantity without a scan.
    QHash<qint64, Row> held;
    for (const Row &row : std::as_const(m_rows))
        held.insert(row.productId, row);
    QList<Row> rows;
    for (const QJsonObject &product : products) {
        QJsonValue idValue = product.value(QStringLiteral("pos_product_id"));
        if (idValue.isUndefined() || idValue.isNull())
            idValue = product.value(QStringLiteral("id"));
        const std::optional<qint64> id = PosRow::id(idValue);
        if (!id)
            continue;
        const double stock = stockOf(product).value_or(0.0);
        // Written as a negated comparison so that NaN is dropped too, along with zero and negative
        // stock.
        if (!(stock > 0))
            continue;
        const std::optional<QString> name = ProductRecord::tradeNameIfSent(product);
        const std::optional<QString> barcode = posText(product.value(QStringLiteral("barcode")));
        Row row;
        row.productId = *id;
        row.available = stock;
        const auto found = held.constFind(*id);
        if (found == held.constEnd()) {
            row.tradeName = name.value_or(QStringLiteral("-"));
            row.barcode = barcode.value_or(QString());
            // A new product starts at 1, or at all of its stock when there is less than 1: stock
            // 12 gives 1, stock 0.4 gives 0.4.
            row.qty = StockNumbers::plain(stock >= 1 ? 1.0 : stock);
        } else {
            // A name or barcode absent from this answer keeps the one held before.
            row.tradeName = name.value_or(found->tradeName);
            row.barcode = barcode.value_or(found->barcode);
            row.selected = found->selected;
            // The held quantity is parsed and written again in plain form. Text that does not
            // read, or is not above 0, comes back as 1.
            const double before = StockNumbers::typed(found->qty).value_or(0.0);
            row.qty = StockNumbers::plain(before > 0 ? before : 1.0);
        }
        rows.append(row);
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // Sent after the reset has ended, so listeners count the new rows. Chosen products may have
    // dropped out with the old ones.
    emit selectionChanged();
}

void TransferProductsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    emit selectionChanged();
}

void TransferProductsModel::setSelected(int row, bool selected)
{
    // A row out of range or a choice that does not change is ignored without a signal.
    if (row < 0 || row >= m_rows.size() || m_rows[row].selected == selected)
        return;
    m_rows[row].selected = selected;
    // The whole row is announced, since the choice also changes the background of its other cells
    // and whether the quantity can be edited.
    emit dataChanged(index(row, 0), index(row, columnCount_ - 1));
    emit selectionChanged();
}

void TransferProductsModel::toggleAll(bool selected)
{
    for (Row &row : m_rows)
        row.selected = selected;
    // An empty table has no last row to index, so no cell range is announced for it.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount_ - 1));
    emit selectionChanged();
}

int TransferProductsModel::selectedCount() const
{
    return int(
        std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.selected; }));
}

Qt::CheckState TransferProductsModel::allState() const
{
    // Zero chosen is tested first. With no rows, 0 would equal the row count and the result would
    // be Checked.
    const int chosen = selectedCount();
    if (chosen == 0)
        return Qt::Unchecked;
    return chosen == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void TransferProductsModel::setLocked(bool locked)
{
    m_locked = locked;
    // flags() reads the lock for the quantity column, so announcing that column makes the view
    // refresh those cells.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, quantityColumn), index(int(m_rows.size()) - 1, quantityColumn));
}

int TransferProductsModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TransferProductsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant TransferProductsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    // Handled before the column switch so that the highlight covers every cell of a chosen row.
    if (role == Qt::BackgroundRole && row.selected)
        return QBrush(PosTheme::isDark() ? PosTheme::withOpacity(PosTheme::colors().brand, 0.22)
                                         : PosTheme::colors().greenTint);
    switch (index.column()) {
    case productColumn:
        if (role == Qt::DisplayRole)
            return row.tradeName;
        if (role == BarcodeRole)
            return row.barcode;
        if (role == Qt::CheckStateRole)
            return row.selected ? Qt::Checked : Qt::Unchecked;
        return {};
    case availableColumn:
        if (role == Qt::DisplayRole)
            return posIsolateLtr(StockNumbers::plain(row.available));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    case quantityColumn:
        // The editor opens with the same text the cell shows, exactly as it was last typed or
        // merged.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row.qty;
        if (role == PosFieldCellDelegate::AllowedRole)
            return QStringLiteral("[0-9.,]*");
        if (role == Qt::ToolTipRole)
            return QStringLiteral("الكمية المراد تحويلها");
        return {};
    default:
        return {};
    }
}

bool TransferProductsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    if (index.column() == productColumn && role == Qt::CheckStateRole) {
        // Anything other than Qt::Checked, including a partial check, drops the product.
        setSelected(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (index.column() == quantityColumn && role == Qt::EditRole) {
        // The text is stored unparsed and merge() reads it later, so whoever uses qty from rows()
        // has to parse it. No selectionChanged follows, as the choice is the same.
        m_rows[index.row()].qty = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

Qt::ItemFlags TransferProductsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == productColumn)
        flags |= Qt::ItemIsUserCheckable;
    // Only the quantity of a chosen row can be selected and edited, and only while unlocked.
    // Unchecking the row withdraws both.
    if (index.column() == quantityColumn && !m_locked && index.row() < m_rows.size()
        && m_rows.at(index.row()).selected)
        flags |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    return flags;
}
