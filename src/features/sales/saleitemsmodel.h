#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

// The sold items of one stored sale: name, unit and quantity, and the line's total.
class SaleItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, AmountRole };

    using QAbstractListModel::QAbstractListModel;

    void setItems(const QList<QJsonObject> &items);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QJsonObject> m_items;
};
