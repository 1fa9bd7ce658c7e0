#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

// The products in stock of a transfer's source branch, one page at a time, each with whether
// it is chosen and the quantity to move. A product that comes back on another page, after a
// search or in another source branch keeps its choice and quantity.
class TransferProductsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { productColumn, availableColumn, quantityColumn, columnCount_ };
    enum Role { BarcodeRole = Qt::UserRole + 1 };

    struct Row
    {
        qint64 productId = 0;
        QString tradeName;
        QString barcode;
        double available = 0;
        bool selected = false;
        QString qty;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The products of an answer, laid over the rows held: products without a readable id or
    // without stock are left out, and held rows that did not come back are dropped.
    void merge(const QList<QJsonObject> &products);
    void clear();
    const QList<Row> &rows() const { return m_rows; }

    void setSelected(int row, bool selected);
    void toggleAll(bool selected);
    int selectedCount() const;
    // Checked when every row is chosen, partly when some are, unchecked when none (or none
    // are listed).
    Qt::CheckState allState() const;
    // While the dialog submits nothing is edited.
    void setLocked(bool locked);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void selectionChanged();

private:
    QList<Row> m_rows;
    bool m_locked = false;
};
