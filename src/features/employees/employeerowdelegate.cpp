/*
 * Draws an employee as one list row and turns clicks on it into signals. The row has no child
 * widgets: partsFor() computes where the disc, texts, buttons and status chip lie, and painting,
 * clicks, tooltips and the rect getters all call it, so what is drawn and what reacts stay in
 * step. Each call reads the employee's JSON from the model afresh, so no state is kept per row.
 * The delegate holds on to its view for the layout direction, the pointer position and repaints.
 */
#include "features/employees/employeerowdelegate.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

QColor activeGreen()
{
    return PosTheme::colors().brand;
}
QColor suspendedOrange()
{
    return PosTheme::colors().accent;
}

QString chipText(bool active)
{
    return active ? QStringLiteral("نشط") : QStringLiteral("موقوف");
}

// Data that is not an object gives an empty one, which then shows as a suspended employee without
// a name.
QJsonObject rowOf(const QModelIndex &index)
{
    return index.data(PosRowModel::RowRole).toJsonObject();
}

} // namespace

// The view becomes the parent and so owns the delegate. showsBranches is asked again at each
// layout, so a changed answer shows at the next repaint; it must hold a callable function.
EmployeeRowDelegate::EmployeeRowDelegate(QAbstractItemView *view,
                                         std::function<bool()> showsBranches)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_showsBranches(std::move(showsBranches))
{
    // Without tracking, Qt sends moves only while a button is held, and the hover effects would
    // not follow the pointer.
    view->setMouseTracking(true);
}

QString EmployeeRowDelegate::titleOf(const QJsonObject &employee)
{
    const QString name = posText(employee.value(QStringLiteral("name"))).value_or(QString());
    const QString role = posText(employee.value(QStringLiteral("role_label"))).value_or(QString());
    // A record without a name still shows a line the user can tap.
    const QString shownName = name.trimmed().isEmpty() ? QStringLiteral("بدون اسم") : name;
    // A missing or blank role drops the dash too. Trimming serves the tests only; the texts are
    // shown as they came.
    return role.trimmed().isEmpty() ? shownName : shownName + QStringLiteral(" — ") + role;
}

bool EmployeeRowDelegate::isActive(const QJsonObject &employee)
{
    const QJsonValue active = employee.value(QStringLiteral("is_active"));
    // Only a JSON true counts: a missing field, null, the number 1 or the text "true" all read as
    // suspended.
    return active.isBool() && active.toBool();
}

// Works inwards from the trailing edge: chip, permissions button, then the branches button if
// wanted, and the texts get what is left. The chip is as wide as its status text, so the buttons
// can shift between active and suspended rows, which is why the employee is needed even to test a
// click.
EmployeeRowDelegate::Parts EmployeeRowDelegate::partsFor(const QRect &row,
                                                         const QJsonObject &employee) const
{
    // Laid out left to right as if the leading edge were the left, then mirrored.
    const Qt::LayoutDirection direction = m_view->layoutDirection();
    const auto place = [&](const QRect &ltr) { return QStyle::visualRect(direction, row, ltr); };
    Parts parts;
    const int midY = row.top() + row.height() / 2;
    parts.disc = place(QRect(row.left() + 16, midY - 20, 40, 40));
    const QFontMetrics chipFont(PosTextStyles::smallBody(700));
    const int chipWidth = chipFont.horizontalAdvance(chipText(isActive(employee))) + 24;
    // The last pixel still free, counted inclusively, hence the + 1 whenever a left edge is
    // derived from it. In a row from 0 to 599 it starts at 583; a 30 px status text makes a chip
    // of 54 px, from 530 to 583.
    int end = row.right() - 16;
    const QRect chip(end - chipWidth + 1, midY - 14, chipWidth, 28);
    end = chip.left() - 8;
    parts.chip = place(chip);
    const QRect tune(end - buttonSide + 1, midY - buttonSide / 2, buttonSide, buttonSide);
    parts.permissions = place(tune);
    end = tune.left() - 4;
    // When not shown, the branches rect stays empty: it is not painted, contains no point, and its
    // room goes to the texts.
    if (m_showsBranches()) {
        const QRect tree(end - buttonSide + 1, midY - buttonSide / 2, buttonSide, buttonSide);
        parts.branches = place(tree);
        end = tree.left() - 4;
    }
    // Starts after the 16 px margin, the 40 px disc and a 14 px gap. The 70 in the width is that
    // same sum, so both must change together. The 8 keeps the texts clear of the buttons.
    parts.texts = place(
        QRect(row.left() + 16 + 40 + 14, row.top(), end - (row.left() + 70) - 8, row.height()));
    return parts;
}

// In viewport coordinates, worked out for the row's present position; empty while the branches
// button is not shown.
QRect EmployeeRowDelegate::branchesRect(const QModelIndex &index) const
{
    return partsFor(m_view->visualRect(index), rowOf(index)).branches;
}

QRect EmployeeRowDelegate::permissionsRect(const QModelIndex &index) const
{
    return partsFor(m_view->visualRect(index), rowOf(index)).permissions;
}

QRect EmployeeRowDelegate::chipRect(const QModelIndex &index) const
{
    return partsFor(m_view->visualRect(index), rowOf(index)).chip;
}

QSize EmployeeRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowHeight);
}

void EmployeeRowDelegate::paint(QPainter *painter,
                                const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QJsonObject employee = rowOf(index);
    const Parts parts = partsFor(option.rect, employee);
    const bool active = isActive(employee);
    const QColor tone = active ? activeGreen() : suspendedOrange();
    const QColor ink = PosTheme::colors().ink;
    const qreal dpr = painter->device()->devicePixelRatioF();

    // The view uses the same painter for its other rows, so the pen, brush, font and render hint
    // are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, PosTheme::colors().subtleFill);
    // The divider under every line but the last.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          PosTheme::colors().chip);

    painter->setPen(Qt::NoPen);
    painter->setBrush(PosTheme::withOpacity(tone, 0.12));
    painter->drawEllipse(parts.disc);
    // Half of the 22 px glyph, which centres it on the disc; the buttons do the same.
    painter->drawPixmap(parts.disc.center() - QPoint(11, 11),
                        PosIcons::pixmap(QStringLiteral("badge"), tone, 22, dpr));

    const Qt::Alignment leading = QStyle::visualAlignment(option.direction, Qt::AlignLeft);
    const QFont titleFont = PosTextStyles::body(800);
    const QFont hintFont = PosTextStyles::smallBody(500);
    const QRect titleRect(parts.texts.left(), parts.texts.top() + 14, parts.texts.width(), 24);
    const QRect hintRect(parts.texts.left(), parts.texts.top() + 38, parts.texts.width(), 20);
    painter->setFont(titleFont);
    painter->setPen(ink);
    painter->drawText(titleRect,
                      int(leading | Qt::AlignVCenter),
                      QFontMetrics(titleFont).elidedText(
                          posIsolateLtrRuns(titleOf(employee)), Qt::ElideRight, titleRect.width()));
    painter->setFont(hintFont);
    painter->setPen(PosTheme::colors().muted);
    painter->drawText(
        hintRect, int(leading | Qt::AlignVCenter), QStringLiteral("اضغط لتعديل الصلاحيات"));

    // The pointer is brought into viewport coordinates, the ones the row and button rects use, so
    // it can be compared with them directly.
    const QPoint mouse = m_view->viewport()->mapFromGlobal(QCursor::pos());
    const auto button = [&](const QRect &rect, const char *glyph) {
        if (rect.isEmpty())
            return;
        if (option.state & QStyle::State_MouseOver && rect.contains(mouse)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(PosTheme::withOpacity(PosTheme::colors().brand, 24 / 255.0));
            painter->drawEllipse(rect);
        }
        painter->drawPixmap(rect.center() - QPoint(11, 11),
                            PosIcons::pixmap(QLatin1String(glyph), activeGreen(), 22, dpr));
    };
    button(parts.branches, "account_tree");
    button(parts.permissions, "tune");

    painter->setPen(Qt::NoPen);
    // A suspended employee's chip takes the danger colours, while the disc and its glyph use the
    // orange tone.
    painter->setBrush(active ? PosTheme::colors().greenTint : PosTheme::colors().dangerTint);
    painter->drawRoundedRect(QRectF(parts.chip), 14, 14);
    painter->setFont(PosTextStyles::smallBody(700));
    painter->setPen(active ? activeGreen() : PosTheme::colors().dangerInk);
    painter->drawText(parts.chip, Qt::AlignCenter, chipText(active));
    painter->restore();
}

bool EmployeeRowDelegate::editorEvent(QEvent *event,
                                      QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // Moving between the buttons of one row leaves the hovered row unchanged, so the view would
    // not repaint by itself and the round highlight would lag. The event is reported as unhandled.
    if (event->type() == QEvent::MouseMove) {
        m_view->viewport()->update();
        return false;
    }
    // Acts on the release; a press and other events go to the base class.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Parts parts = partsFor(option.rect, rowOf(index));
    const QPoint at = mouse->position().toPoint();
    // A point outside both buttons, the status chip included, counts as a click on the row. With
    // the branches button hidden its former place does too, as an empty rect contains nothing.
    if (parts.branches.contains(at))
        emit branchesClicked(index);
    else if (parts.permissions.contains(at))
        emit permissionsClicked(index);
    else
        emit rowClicked(index);
    return true;
}

bool EmployeeRowDelegate::helpEvent(QHelpEvent *event,
                                    QAbstractItemView *view,
                                    const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // The buttons are only painted, so they have no tooltips of their own; the pointer is matched
    // against their rects. Elsewhere on the row the base class decides.
    const Parts parts = partsFor(option.rect, rowOf(index));
    if (parts.branches.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("الفروع"), view);
        return true;
    }
    if (parts.permissions.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("الصلاحيات"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
