/*
 * Keeps a stocktake's counts as typed text under the product id, not under the row, so rows that
 * share an id read and write the same entry. setProducts fills the rows, the counts and the
 * id-to-rows index together, and the other methods rely on the three agreeing. Differences and
 * summaries are worked out from the text on request, so an edit through setData only has to store
 * the text and announce the rows it touches.
 */
#include "features/stock/stocktakemodel.h"

#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/stock/stocknumbers.h"

namespace {

// The first key that holds a JSON number decides, even when posInt gets nothing from it; an id
// sent as a string is passed over.
std::optional<qint64> productId(const QJsonObject &product)
{
    for (const char *key : {"id", "pos_product_id"}) {
        const QJsonValue value = product.value(QLatin1String(key));
        if (value.isDouble())
            return posInt(value);
    }
    return std::nullopt;
}

} // namespace

void StocktakeModel::setProducts(const QList<QJsonObject> &products)
{
    beginResetModel();
    m_rows.clear();
    m_counts.clear();
    m_rowsOfId.clear();
    for (const QJsonObject &product : products) {
        const std::optional<qint64> id = productId(product);
        if (!id)
            continue;
        const QJsonValue quantity = product.value(QStringLiteral("quantity"));
        // The size before the append is the index the new row is about to get, so this line has to
        // stay ahead of the append: with two rows stored, the next one is noted as row 2.
        m_rowsOfId[*id].append(int(m_rows.size()));
        m_rows.append({*id, ProductRecord::tradeName(product), posDouble(quantity)});
        // A later row of the same id starts the shared count again.
        m_counts.insert(*id, posText(quantity).value_or(QStringLiteral("0")));
    }
    endResetModel();
}

std::optional<double> StocktakeModel::difference(int row) const
{
    const Row &line = m_rows.at(row);
    const std::optional<double> counted = StockNumbers::typed(m_counts.value(line.id));
    if (!counted)
        return std::nullopt;
    // Negative means goods are missing: a count of "3" against 5 in the system gives -2.
    return *counted - line.system;
}

QString StocktakeModel::summary(int row) const
{
    const QString system = QStringLiteral("النظام: ")
                           + posIsolateLtr(StockNumbers::withDecimal(m_rows.at(row).system));
    const std::optional<double> differs = difference(row);
    if (!differs)
        return system + QStringLiteral(" | لم يُعدّ");
    return system + QStringLiteral(" | الفرق: ")
           + posIsolateLtr(StockNumbers::withDecimal(*differs));
}

int StocktakeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StocktakeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant StocktakeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &line = m_rows.at(index.row());
    if (index.column() == productColumn) {
        if (role == Qt::DisplayRole)
            return line.name;
        if (role == SummaryRole)
            return summary(index.row());
        if (role == DifferenceRole) {
            const std::optional<double> differs = difference(index.row());
            return differs ? QVariant(*differs) : QVariant();
        }
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_counts.value(line.id);
    if (role == Qt::ToolTipRole)
        return QStringLiteral("الفعلي");
    return {};
}

bool StocktakeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != countColumn
        || index.row() >= m_rows.size())
        return false;
    const qint64 id = m_rows.at(index.row()).id;
    m_counts.insert(id, value.toString());
    // The signal spans both columns because the product column serves the summary and the
    // difference, which change with the count. Rows sharing the id are announced too, or they
    // would keep showing the old count.
    for (int row : m_rowsOfId.value(id))
        emit dataChanged(this->index(row, productColumn), this->index(row, countColumn));
    return true;
}

Qt::ItemFlags StocktakeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == countColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}
