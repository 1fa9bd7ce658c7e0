/*
 * Hands out a row whole under RowRole and nothing under other roles, so drawing it is left to a
 * delegate.
 */
#include "features/reports/reportmodel.h"

void ReportModel::setRows(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ReportModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, which has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == RowRole)
        return m_rows.at(index.row());
    return {};
}
