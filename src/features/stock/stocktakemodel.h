#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

// The stocktake: one line per product with the quantity the system holds, the quantity
// counted (typed, starting at the system's) and the difference between them. Products that
// share an id share one count.
class StocktakeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { productColumn, countColumn, columnCount_ };
    enum Role { SummaryRole = Qt::UserRole + 1, DifferenceRole };

    using QAbstractTableModel::QAbstractTableModel;

    // The rows of the read, in order; rows without an id are left out.
    void setProducts(const QList<QJsonObject> &products);
    qint64 idAt(int row) const { return m_rows.value(row).id; }
    double systemAt(int row) const { return m_rows.value(row).system; }
    QString countText(qint64 id) const { return m_counts.value(id); }
    // counted − system; none while the count does not read as a number (empty, letters): a
    // count not made is no shortfall.
    std::optional<double> difference(int row) const;
    // "النظام: 5.0 | الفرق: -2.0", or "النظام: 5.0 | لم يُعدّ" without a count.
    QString summary(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row
    {
        qint64 id = 0;
        QString name;
        double system = 0;
    };
    QList<Row> m_rows;
    QHash<qint64, QString> m_counts;
    QHash<qint64, QList<int>> m_rowsOfId;
};
