#pragma once

#include "core/api/posjson.h"
#include "features/stock/receiptline.h"

#include <QAbstractTableModel>
#include <QList>

// The lines of the invoice being received as a table: the product (its name, what was
// expected and the stock preview), then one typed field per column. Editing a field changes
// only its line, and the line's preview follows at once.
class ReceiptLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { productColumn = 0 };
    enum Role { NameRole = Qt::UserRole + 1, InfoRole, PreviewRole };

    using QAbstractTableModel::QAbstractTableModel;

    // The column of a line's field.
    static int columnOf(ReceiptLine::Field field) { return int(field) + 1; }
    static QString caption(ReceiptLine::Field field);

    void setLines(QList<ReceiptLine> lines);
    const QList<ReceiptLine> &lines() const { return m_lines; }
    // Sets a field's text as typing would (the unit by its code).
    bool setField(int row, ReceiptLine::Field field, const QString &text);

    // Judges every line and shows the errors under their fields. Returns the first line with
    // an error, -1 when every line may be sent.
    int check();
    // The body's items, one per line in order.
    PosJsonArray items() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ReceiptLine> m_lines;
};
