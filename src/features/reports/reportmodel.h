#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

// The rows of one classic report, in the server's order. A report is always replaced whole
// (another type, another press of the button), so the rows are reset rather than diffed; rows
// need no key of their own.
class ReportModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_rows;
};
