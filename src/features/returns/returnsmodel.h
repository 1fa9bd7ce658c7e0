#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

// The rows of the returns report, in the order received. Each row is shown as the server
// sent it: invoice number, creation time and total in their text form.
class ReturnsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { InvoiceRole = Qt::UserRole + 1, CreatedRole, TotalRole };

    using QAbstractListModel::QAbstractListModel;

    // Non-object rows are skipped.
    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QJsonObject> m_rows;
};
