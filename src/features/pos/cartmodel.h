#pragma once

#include <QAbstractListModel>

class PosScreenState;
struct PosCartLine;

// The cart lines of the checkout state as a list model: one row per line, kept in step by
// the state's per-line notifications, so a change touches one row and a view repaints only
// what it shows.
class CartModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit CartModel(const PosScreenState *state, QObject *parent = nullptr);

    const PosCartLine &line(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const PosScreenState *m_state;
    int m_rows = 0;
};
