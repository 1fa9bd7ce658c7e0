/*
 * Translates the state's cart signals into Qt model notifications and reads the line data straight
 * from the state. Only the row count is kept here, and it moves between the begin and end calls,
 * so a view sees the old count until the change is announced.
 */
#include "features/pos/cartmodel.h"

#include "features/pos/posscreenstate.h"

CartModel::CartModel(const PosScreenState *state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
    , m_rows(int(state->cart().size()))
{
    connect(state, &PosScreenState::lineInserted, this, [this](int position) {
        beginInsertRows({}, position, position);
        ++m_rows;
        endInsertRows();
    });
    connect(state, &PosScreenState::lineRemoved, this, [this](int position) {
        beginRemoveRows({}, position, position);
        --m_rows;
        endRemoveRows();
    });
    connect(state, &PosScreenState::lineChanged, this, [this](int position) {
        emit dataChanged(index(position), index(position));
    });
    connect(state, &PosScreenState::cartReset, this, [this] {
        beginResetModel();
        m_rows = int(m_state->cart().size());
        endResetModel();
    });
}

// The row goes to the cart unchecked and must be below rowCount(); data() checks it before
// calling.
const PosCartLine &CartModel::line(int row) const
{
    return m_state->cart().at(row);
}

int CartModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

QVariant CartModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return line(index.row()).name;
    return {};
}
