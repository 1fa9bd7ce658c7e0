/*
 * Shows rows as cards in a list body that can switch to a placeholder, and can take the height of
 * its rows so that an outer area does the scrolling. The rows live in the body's model. New rows,
 * a new placeholder, a change of mode and a resize all lead to fit(), which works out the height.
 */
#include "features/suppliers/supplierrowlist.h"

#include "shared/widgets/posemptystate.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"

#include <QListView>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

// A compact placeholder needs no more than this.
constexpr int placeholderHeight = 170;

} // namespace

SupplierRowList::SupplierRowList(PosCardDelegate::Builder builder, QWidget *parent)
    : QWidget(parent)
    , m_body(new PosListBody(this))
    , m_cards(new PosCardDelegate(m_body->listView(), std::move(builder)))
{
    m_body->setObjectName(QStringLiteral("supplierRowListBody"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    m_body->listView()->setItemDelegate(m_cards);
    m_cards->setMargins(QMargins(0, 0, 0, 0));
    m_body->setRows({});
}

QListView *SupplierRowList::view() const
{
    return m_body->listView();
}

PosEmptyState *SupplierRowList::setEmpty(const QString &icon,
                                         const QString &title,
                                         const QString &message,
                                         bool compact)
{
    m_empty = m_body->emptyState();
    m_empty->setIconName(icon);
    m_empty->setTitle(title);
    m_empty->setMessage(message);
    m_empty->setCompact(compact);
    // The rows held are handed back unchanged, so setEmpty() may come before or after setRows().
    m_body->setRows(rows());
    fit();
    return m_empty;
}

void SupplierRowList::setRows(const QList<QJsonObject> &rows)
{
    m_body->setRows(rows);
    fit();
}

QList<QJsonObject> SupplierRowList::rows() const
{
    return m_body->model()->rows();
}

bool SupplierRowList::isEmptyShown() const
{
    return m_body->state() == PosListBody::State::empty;
}

void SupplierRowList::setFitToRows(bool fit)
{
    m_fitToRows = fit;
    view()->setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // The parameter hides the method of the same name, hence `this->`.
    this->fit();
}

void SupplierRowList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width may change how high the cards are, so the height is worked out again.
    fit();
}

// Two cards of 60 give 122 with the 2 spare pixels; the placeholder gets its own fixed height.
void SupplierRowList::fit()
{
    if (!m_fitToRows)
        return;
    int height = 0;
    if (isEmptyShown()) {
        height = placeholderHeight;
    } else {
        const PosRowModel *model = m_body->model();
        QStyleOptionViewItem option;
        option.initFrom(view());
        for (int row = 0; row < model->rowCount(); ++row)
            height += m_cards->sizeHint(option, model->index(row, 0)).height();
        height += 2;
    }
    // Only a changed height is set, because setting it can resize this widget and so call fit()
    // again.
    if (m_body->minimumHeight() != height || m_body->maximumHeight() != height)
        m_body->setFixedHeight(height);
}
