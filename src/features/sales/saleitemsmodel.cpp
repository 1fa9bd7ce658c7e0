/*
 * Keeps the sale's items as raw JSON objects and turns them into display text when the view asks,
 * so nothing is computed for rows that are not requested. Replacing the items resets the model,
 * which drops the view's old indexes.
 */
#include "features/sales/saleitemsmodel.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"

void SaleItemsModel::setItems(const QList<QJsonObject> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

int SaleItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SaleItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const QJsonObject &item = m_items.at(index.row());
    const auto text = [&item](const char *key) {
        return posText(item.value(QLatin1String(key))).value_or(QString());
    };
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return ProductRecord::tradeName(item);
    case SubtitleRole: {
        const QJsonValue saleQuantity = item.value(QStringLiteral("sale_quantity"));
        // A missing or null sale quantity falls back to the plain quantity. A stored 0 is neither,
        // so it is shown as it is.
        const QString quantity = saleQuantity.isNull() || saleQuantity.isUndefined()
                                     ? text("quantity")
                                     : text("sale_quantity");
        return QString(text("sale_unit_label") + QStringLiteral(" × ") + posIsolateLtr(quantity));
    }
    case AmountRole:
        return PosMoney::formatNumber(posDouble(item.value(QStringLiteral("total"))));
    default:
        return {};
    }
}
