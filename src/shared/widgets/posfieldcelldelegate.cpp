#include "shared/widgets/posfieldcelldelegate.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace {

// The editor lies exactly over the painted box: the application's field padding is for
// forms, not for cells.
const QString editorSheet = QStringLiteral(
    "QLineEdit, QComboBox { padding: 2px 8px; border-radius: 10px; min-height: 0px; }"
    "QLineEdit:focus, QComboBox:focus { padding: 1px 7px; }");

} // namespace

PosFieldCellDelegate::PosFieldCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

QRect PosFieldCellDelegate::boxRect(const QRect &cell)
{
    const int top = cell.top() + std::max(inset, (cell.height() - boxHeight - errorHeight) / 2);
    return QRect(cell.left() + inset, top, std::max(0, cell.width() - 2 * inset), boxHeight);
}

void PosFieldCellDelegate::paint(QPainter *painter,
                                 const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const PosColors &colors = PosTheme::colors();
    const QString error = index.data(ErrorRole).toString();
    const bool editable = index.flags() & Qt::ItemIsEditable;
    const QRect box = boxRect(option.rect);

    painter->save();
    // Leading alignment follows the row, also when the view is drawn through an effect
    // (a dialog card), where the painter does not start in the widget's direction.
    painter->setLayoutDirection(option.direction);
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor border
        = !error.isEmpty() ? colors.accent : PosTheme::withOpacity(colors.line, 0.8);
    painter->setPen(QPen(border, error.isEmpty() ? 1 : 1.5));
    painter->setBrush(editable ? colors.inputFill : PosTheme::withOpacity(colors.onSurface, 0.06));
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QStringList choices = index.data(ChoicesRole).toStringList();
    QString text = index.data(Qt::EditRole).toString();
    if (!choices.isEmpty())
        text = choices.value(index.data(Qt::EditRole).toInt());
    const bool placeholder = text.isEmpty();
    const QString label = index.data(Qt::ToolTipRole).toString();
    if (placeholder)
        text = label;

    const QRect textRect = box.adjusted(9, 0, choices.isEmpty() ? -9 : -24, 0);
    painter->setFont(option.font);
    painter->setPen(placeholder || !editable ? colors.muted : colors.ink);
    const QFontMetrics metrics(option.font);
    painter->drawText(textRect,
                      Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                      metrics.elidedText(text, Qt::ElideRight, textRect.width()));
    if (!choices.isEmpty()) {
        // The drop-down's arrow at the end of the box.
        const QRect end = QStyle::visualRect(
            option.direction, box, QRect(box.right() - 22, box.top(), 18, box.height()));
        const QPointF c = QRectF(end).center();
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.muted);
        painter->drawPolygon(QPolygonF{c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)});
    }
    if (!placeholder && !label.isEmpty() && choices.isEmpty()) {
        // A field that holds a value keeps its label: it moves onto the top border, over a gap
        // cut in the border, as a form field's label does.
        const QFont small = PosTextStyles::cairo(10, 600);
        const QFontMetrics labelMetrics(small);
        // Within the box, so a long label does not run into the next field's.
        const QString shownLabel
            = labelMetrics.elidedText(label, Qt::ElideRight, std::max(0, box.width() - 22));
        const QRect ink = labelMetrics.tightBoundingRect(shownLabel);
        const int width = labelMetrics.horizontalAdvance(shownLabel);
        const QRect gap = QStyle::visualRect(
            option.direction, box, QRect(box.left() + 8, box.top() - 2, width + 6, 4));
        painter->fillRect(gap, editable ? colors.inputFill : colors.card);
        const int baseline = box.top() - ink.top() - ink.height() / 2;
        painter->setFont(small);
        painter->setPen(colors.muted);
        painter->drawText(
            QRect(gap.left() + 3, baseline - labelMetrics.ascent(), width, labelMetrics.height()),
            Qt::AlignTop | Qt::AlignLeading | Qt::TextSingleLine | Qt::TextDontClip,
            shownLabel);
    }
    if (!error.isEmpty()) {
        const QFont font = PosTextStyles::smallBody(600);
        painter->setFont(font);
        painter->setPen(colors.accentText);
        const QFontMetrics errorMetrics(font);
        const QRect line(box.left() + 2, box.bottom() + 2, box.width() - 4, errorHeight);
        const QString shown = errorMetrics.elidedText(error, Qt::ElideRight, line.width());
        // The font's line box is taller than the line under the field, and clipping to it cut
        // the descenders ("أكبر من صفر"); the letters themselves fit, so the text is set by
        // its ink from the line's top and not clipped.
        const int baseline = line.top() - errorMetrics.tightBoundingRect(shown).top();
        painter->drawText(
            QRect(
                line.left(), baseline - errorMetrics.ascent(), line.width(), errorMetrics.height()),
            Qt::AlignTop | Qt::AlignLeading | Qt::TextSingleLine | Qt::TextDontClip,
            shown);
    }
    painter->restore();
}

QSize PosFieldCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(96, boxHeight + errorHeight + 2 * inset);
}

QWidget *PosFieldCellDelegate::createEditor(QWidget *parent,
                                            const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    const QStringList choices = index.data(ChoicesRole).toStringList();
    if (!choices.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setStyleSheet(editorSheet);
        combo->addItems(choices);
        // A choice is made when it is picked, not when the editor closes.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            emit const_cast<PosFieldCellDelegate *>(this)->commitData(combo);
        });
        return combo;
    }
    auto *edit = new QLineEdit(parent);
    edit->setStyleSheet(editorSheet);
    edit->setFrame(true);
    edit->setPlaceholderText(index.data(Qt::ToolTipRole).toString());
    const QString allowed = index.data(AllowedRole).toString();
    if (!allowed.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        emit const_cast<PosFieldCellDelegate *>(this)->commitData(edit);
    });
    return edit;
}

void PosFieldCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Writing back our own keystroke must not move the cursor.
        const QString text = index.data(Qt::EditRole).toString();
        if (edit->text() != text)
            edit->setText(text);
    }
}

void PosFieldCellDelegate::setModelData(QWidget *editor,
                                        QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentIndex(), Qt::EditRole);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void PosFieldCellDelegate::updateEditorGeometry(QWidget *editor,
                                                const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    editor->setGeometry(boxRect(option.rect));
}
