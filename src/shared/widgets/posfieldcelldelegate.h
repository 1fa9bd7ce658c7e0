#pragma once

#include <QStyledItemDelegate>

// The editable cells of a long table (goods received per line, counts per product): each cell
// is painted as a small field (its box, its text, and an error line under it), and only the
// cell being edited holds a real editor, so a table of thousands of lines stays as light as a
// painted one. The editor writes every keystroke back to the model, so what depends on the
// value (a preview, a difference) follows the typing.
//
// The model gives per cell:
//   Qt::EditRole       the text typed (a line edit), or the chosen entry (a choice cell);
//   ChoicesRole        a QStringList of labels: the cell is a drop-down and EditRole an index;
//   ErrorRole          the text shown under the box, in the error colour; none when empty;
//   AllowedRole        a regular expression the typed text must match (optional);
//   Qt::ToolTipRole    the field's caption, shown as the placeholder of an empty box;
//   Qt::BackgroundRole the cell's fill under the box (optional).
// Cells without Qt::ItemIsEditable are painted as disabled fields.
class PosFieldCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role {
        ChoicesRole = Qt::UserRole + 40,
        ErrorRole,
        AllowedRole,
    };

    static constexpr int boxHeight = 34;
    static constexpr int errorHeight = 16;
    static constexpr int inset = 4;

    explicit PosFieldCellDelegate(QObject *parent = nullptr);

    // Where the box of a cell lies inside the cell's rectangle.
    static QRect boxRect(const QRect &cell);

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent,
                          const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor,
                      QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor,
                              const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
