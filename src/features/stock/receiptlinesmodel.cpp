/*
 * Presents a list of receipt lines as an editable Qt table: column 0 holds the product's texts and
 * column n holds field n - 1. Reads go through data(), which picks text, error or unit choices by
 * role; writes go through setData(), or through setField() for callers that have a field and a
 * text. Judging a line and building its item are left to ReceiptLine, while this class tells the
 * views what changed. The unit is handled apart from the other fields, since its cell deals in
 * list positions while the line keeps a code.
 */
#include "features/stock/receiptlinesmodel.h"

#include "core/utils/postext.h"
#include "shared/widgets/posfieldcelldelegate.h"

namespace {

// The unit choices of a line: the three units, and a code the server sent outside them.
QStringList unitChoices(const ReceiptLine &line)
{
    QStringList labels;
    bool known = false;
    for (const ReceiptLine::Unit &unit : ReceiptLine::units()) {
        labels.append(unit.label);
        known = known || unit.code == line.unitCode;
    }
    // An unlisted code gets one extra entry at the end, at position units().size(). unitIndex()
    // falls back to that same position, so the two must stay in step or the cell would show the
    // wrong unit.
    if (!known)
        labels.append(ReceiptLine::unknownUnitLabel() + QStringLiteral(" (") + line.unitCode
                      + QLatin1Char(')'));
    return labels;
}

int unitIndex(const ReceiptLine &line)
{
    const QList<ReceiptLine::Unit> &units = ReceiptLine::units();
    for (int i = 0; i < units.size(); ++i) {
        if (units.at(i).code == line.unitCode)
            return i;
    }
    // With three units, a code outside them gives 3, the extra entry of unitChoices().
    return int(units.size());
}

} // namespace

QString ReceiptLinesModel::caption(ReceiptLine::Field field)
{
    switch (field) {
    case ReceiptLine::unit:
        return QStringLiteral("وحدة الشراء");
    case ReceiptLine::factor:
        return QStringLiteral("الوحدات داخل وحدة الشراء");
    case ReceiptLine::price:
        return QStringLiteral("سعر وحدة الشراء");
    case ReceiptLine::received:
        return QStringLiteral("الكمية المستلمة");
    case ReceiptLine::damaged:
        return QStringLiteral("تالف");
    case ReceiptLine::batch:
        return QStringLiteral("رقم الدفعة");
    case ReceiptLine::expiry:
        return QStringLiteral("تاريخ الانتهاء YYYY-MM-DD");
    case ReceiptLine::notes:
        return QStringLiteral("ملاحظات");
    case ReceiptLine::fieldCount:
        break;
    }
    return {};
}

void ReceiptLinesModel::setLines(QList<ReceiptLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

bool ReceiptLinesModel::setField(int row, ReceiptLine::Field field, const QString &text)
{
    if (row < 0 || row >= m_lines.size())
        return false;
    if (field == ReceiptLine::unit) {
        // The code is stored as given, without a lookup, whereas setData() takes the unit as a
        // list position.
        m_lines[row].unitCode = text;
        const QModelIndex cell = index(row, columnOf(field));
        emit dataChanged(cell, cell);
        return true;
    }
    return setData(index(row, columnOf(field)), text, Qt::EditRole);
}

int ReceiptLinesModel::check()
{
    int first = -1;
    for (int row = 0; row < m_lines.size(); ++row) {
        // The line's check() stands first in the condition so that it still runs after the first
        // bad line; swapped, the errors of later lines would not be refreshed.
        if (!m_lines[row].check() && first < 0)
            first = row;
    }
    // An empty table has no last cell to name, so the signal is skipped.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_lines.size()) - 1, columnCount() - 1));
    return first;
}

PosJsonArray ReceiptLinesModel::items() const
{
    PosJsonArray items;
    for (const ReceiptLine &line : m_lines)
        items.append(line.item());
    return items;
}

int ReceiptLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ReceiptLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ReceiptLine::fieldCount + 1;
}

QVariant ReceiptLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const ReceiptLine &line = m_lines.at(index.row());
    if (index.column() == productColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return line.tradeName;
        case InfoRole:
            return QString(QStringLiteral("المتوقع: ") + posIsolateLtr(line.expectedText)
                           + QStringLiteral(" • سعر وحدة الشراء: ")
                           + posIsolateLtr(line.unitCostText));
        case PreviewRole:
            return line.preview();
        default:
            return {};
        }
    }
    // Undoes columnOf(): column 1 is field 0. The product column has already returned above.
    const auto field = ReceiptLine::Field(index.column() - 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The value is a position in the list that ChoicesRole returns, not the unit's text or
        // code.
        if (field == ReceiptLine::unit)
            return unitIndex(line);
        return line.text[field];
    case Qt::ToolTipRole:
        return caption(field);
    case PosFieldCellDelegate::ChoicesRole:
        if (field == ReceiptLine::unit)
            return unitChoices(line);
        return {};
    case PosFieldCellDelegate::ErrorRole:
        return line.error[field];
    default:
        return {};
    }
}

bool ReceiptLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() == productColumn
        || index.row() >= m_lines.size())
        return false;
    ReceiptLine &line = m_lines[index.row()];
    const auto field = ReceiptLine::Field(index.column() - 1);
    if (field == ReceiptLine::unit) {
        const int chosen = value.toInt();
        const QList<ReceiptLine::Unit> &units = ReceiptLine::units();
        // Positions past the known units are refused, so choosing the extra entry leaves the
        // line's unlisted code in place.
        if (chosen < 0 || chosen >= units.size())
            return false;
        line.unitCode = units.at(chosen).code;
        emit dataChanged(index, index);
        return true;
    }
    const QString text = value.toString();
    if (line.text[field] == text)
        return true;
    line.text[field] = text;
    // An error shown under a field follows its entry, so it goes as soon as it is mended.
    if (!line.error[field].isEmpty()) {
        // The check runs on a copy and only this field's error is taken back, so typing here
        // neither raises nor clears errors under the other fields.
        ReceiptLine judged = line;
        judged.check();
        line.error[field] = judged.error[field];
    }
    emit dataChanged(index, index);
    // These two fields also refresh the product cell, where the preview is shown; naming
    // PreviewRole tells views that the other texts there did not change.
    if (field == ReceiptLine::received || field == ReceiptLine::factor) {
        const QModelIndex product = this->index(index.row(), productColumn);
        emit dataChanged(product, product, {PreviewRole});
    }
    return true;
}

Qt::ItemFlags ReceiptLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == productColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant ReceiptLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == productColumn)
        return QStringLiteral("المنتج");
    // The date pattern goes whole on its own line under the Arabic words.
    QString title = caption(ReceiptLine::Field(section - 1));
    return title.replace(QStringLiteral(" YYYY"), QStringLiteral("\nYYYY"));
}
