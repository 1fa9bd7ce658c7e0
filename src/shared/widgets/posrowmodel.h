#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <functional>

// Server rows as an item model: one row per QJsonObject, in the server's order, each known
// by a key (its "id" unless told otherwise). Without columns it is a list (one column, the row
// under RowRole); with columns it is a table whose cells show one text each.
//
// setRows() replaces the rows by a diff on the keys: rows that went are removed, new ones
// inserted, rows that changed place moved and rows whose content changed reported through
// dataChanged. It never resets, so a view keeps its selection, current row and scroll
// position across a reload.
class PosRowModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        RowRole = Qt::UserRole + 1, // the row's QJsonObject
        KeyRole,                    // the row's key (QString)
    };

    struct Column
    {
        QString title;
        QString field; // the row's field shown as text
        // When set, gives the cell's text instead of `field`.
        std::function<QString(const QJsonObject &row)> text;
    };

    using KeyFunction = std::function<QString(const QJsonObject &row)>;

    explicit PosRowModel(QObject *parent = nullptr);

    // The field whose text form keys a row ("id" by default).
    void setKeyField(const QString &field);
    void setKeyFunction(KeyFunction key);
    void setColumns(const QList<Column> &columns);

    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    QJsonObject row(int row) const { return m_rows.value(row); }
    QString key(int row) const { return m_keys.value(row); }
    // The row of a key, -1 when none.
    int rowOf(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList keysOf(const QList<QJsonObject> &rows) const;
    void rebuildIndex();

    KeyFunction m_keyOf;
    QList<Column> m_columns;
    QList<QJsonObject> m_rows;
    QStringList m_keys;
    QHash<QString, int> m_rowOfKey;
};
