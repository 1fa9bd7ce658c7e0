/*
 * Holds the return rows as JSON objects and turns their fields into display text only when the
 * view asks for a role.
 */
#include "features/returns/returnsmodel.h"

#include "core/utils/postext.h"

void ReturnsModel::setRows(const QList<QJsonObject> &rows)
{
    // The reset pair tells attached views to drop their old indexes; the list must change between
    // the two calls.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ReturnsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReturnsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject &row = m_rows.at(index.row());
    switch (role) {
    case InvoiceRole:
    case Qt::DisplayRole:
        return posText(row.value(QStringLiteral("invoice_number"))).value_or(QString());
    case CreatedRole:
        // "2026-12-14 16:20" keeps its order inside the right-to-left row.
        return posIsolateLtrRuns(
            posText(row.value(QStringLiteral("created_at"))).value_or(QString()));
    case TotalRole:
        // As sent, without number formatting.
        return QString(
            posIsolateLtr(posText(row.value(QStringLiteral("total"))).value_or(QStringLiteral("0")))
            + QStringLiteral(" د.ع"));
    default:
        return {};
    }
}
