#include "shared/widgets/posrowmodel.h"

#include "core/utils/postext.h"

#include <QSet>

namespace {

QString fieldKey(const QJsonObject &row, const QString &field)
{
    return posText(row.value(field)).value_or(QString());
}

} // namespace

PosRowModel::PosRowModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    setKeyField(QStringLiteral("id"));
}

void PosRowModel::setKeyField(const QString &field)
{
    setKeyFunction([field](const QJsonObject &row) { return fieldKey(row, field); });
}

void PosRowModel::setKeyFunction(KeyFunction key)
{
    m_keyOf = std::move(key);
    m_keys = keysOf(m_rows);
    rebuildIndex();
}

void PosRowModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// A key that is missing or repeated gets its occurrence number, so every row has its own key
// and two rows without an id still keep their places.
QStringList PosRowModel::keysOf(const QList<QJsonObject> &rows) const
{
    QStringList keys;
    keys.reserve(rows.size());
    QHash<QString, int> seen;
    seen.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const QString base = m_keyOf(row);
        int &count = seen[base];
        keys.append(count == 0 && !base.isEmpty() ? base
                                                  : base + QChar(0x1F) + QString::number(count));
        ++count;
    }
    return keys;
}

void PosRowModel::rebuildIndex()
{
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_keys.size());
    for (int i = 0; i < m_keys.size(); ++i)
        m_rowOfKey.insert(m_keys.at(i), i);
}

int PosRowModel::rowOf(const QString &key) const
{
    return m_rowOfKey.value(key, -1);
}

void PosRowModel::setRows(const QList<QJsonObject> &rows)
{
    const QStringList next = keysOf(rows);
    const QSet<QString> nextKeys(next.cbegin(), next.cend());

    // 1. Rows that went, from the bottom up, one signal per run of neighbours.
    for (int last = int(m_keys.size()) - 1; last >= 0;) {
        if (nextKeys.contains(m_keys.at(last))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !nextKeys.contains(m_keys.at(first - 1)))
            --first;
        beginRemoveRows({}, first, last);
        m_keys.remove(first, last - first + 1);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // 2. Walk the new order; everything above `i` is in place. What is left of the old rows
    //    keeps its relative order, so a row found further down is moved up, a single row out
    //    of place is moved down to where it belongs, and a key not held yet is inserted.
    QSet<QString> held(m_keys.cbegin(), m_keys.cend());
    const int columns = columnCount();
    for (int i = 0; i < next.size(); ++i) {
        const QString &key = next.at(i);
        if (!held.contains(key)) {
            int end = i + 1;
            while (end < next.size() && !held.contains(next.at(end)))
                ++end;
            beginInsertRows({}, i, end - 1);
            for (int k = i; k < end; ++k) {
                m_keys.insert(k, next.at(k));
                m_rows.insert(k, rows.at(k));
            }
            endInsertRows();
            i = end - 1;
            continue;
        }
        if (m_keys.at(i) != key) {
            // One row standing in the way of a run that is otherwise in order: move it down.
            int target = -1;
            if (i + 1 < m_keys.size() && m_keys.at(i + 1) == key) {
                const int stray = next.indexOf(m_keys.at(i), i + 1);
                int run = 0;
                while (stray > 0 && i + 1 + run < m_keys.size() && i + run < stray
                       && m_keys.at(i + 1 + run) == next.at(i + run))
                    ++run;
                if (stray > 0 && i + run == stray)
                    target = stray;
            }
            if (target >= 0) {
                beginMoveRows({}, i, i, {}, target + 1);
                m_keys.move(i, target);
                m_rows.move(i, target);
                endMoveRows();
            } else {
                const int from = int(m_keys.indexOf(key, i + 1));
                beginMoveRows({}, from, from, {}, i);
                m_keys.move(from, i);
                m_rows.move(from, i);
                endMoveRows();
            }
        }
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            emit dataChanged(index(i, 0), index(i, columns - 1));
        }
    }
    rebuildIndex();
}

int PosRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PosRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(1, int(m_columns.size()));
}

QVariant PosRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QJsonObject &row = m_rows.at(index.row());
    switch (role) {
    case RowRole:
        return row;
    case KeyRole:
        return m_keys.at(index.row());
    case Qt::DisplayRole:
        if (index.column() < m_columns.size()) {
            const Column &column = m_columns.at(index.column());
            return column.text ? column.text(row)
                               : posText(row.value(column.field)).value_or(QString());
        }
        return {};
    default:
        return {};
    }
}

QVariant PosRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

QHash<int, QByteArray> PosRowModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(RowRole, "row");
    names.insert(KeyRole, "key");
    return names;
}
