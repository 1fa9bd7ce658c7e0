/*
 * Shows one titled list of a customer's account as cards, or a centred text when there is nothing
 * to list. A stack holds the text on page 0 and the list on page 1; setRows() fills the model and
 * picks the page. The delegate draws the rows with the builder given to the constructor. The two
 * static card functions start from the plain row of CustomerListLook, take their words from
 * CustomerRecord and differ in icon, tint and trailing amount.
 */
#include "features/customers/customerdetailpanel.h"

#include "core/theme/postheme.h"
#include "features/customers/customerlistlook.h"
#include "features/customers/customerrecord.h"
#include "shared/widgets/posrowmodel.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

PosCard::Text line(const QString &text, const QFont &font, PosTint color, int gapAbove = 0)
{
    PosCard::Text line;
    line.text = text;
    line.font = font;
    line.color = color;
    line.gapAbove = gapAbove;
    return line;
}

} // namespace

CustomerDetailPanel::CustomerDetailPanel(const QString &title,
                                         const QString &emptyText,
                                         PosCardDelegate::Builder builder,
                                         QWidget *parent)
    : PosOutlinedCard(parent)
    , m_title(new QLabel(title, this))
    , m_empty(new QLabel(emptyText))
    , m_stack(new QStackedWidget(this))
    , m_list(new QListView)
    , m_model(new PosRowModel(this))
{
    setObjectName(QStringLiteral("customerDetailPanel"));
    auto *column = new QVBoxLayout(this);
    // The layout leaves one pixel at the sides and bottom, so divider and rows run almost to the
    // card's edge, while the title brings its own inset of 14.
    column->setContentsMargins(1, 12, 1, 1);
    column->setSpacing(8);
    m_title->setFont(PosTheme::font(15, QFont::Bold));
    m_title->setContentsMargins(14, 0, 14, 0);
    column->addWidget(m_title);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("panelDivider"));
    column->addWidget(divider);

    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("posVariant", QStringLiteral("muted"));
    m_empty->setFont(PosTheme::font(13));
    // The order of the two addWidget() calls is the page number: setRows() and isEmptyShown()
    // count on the text being 0 and the list 1. The first page added is also the current one, so a
    // new panel shows the empty text until rows arrive.
    m_stack->addWidget(m_empty);
    m_list->setModel(m_model);
    // The builder is moved into the delegate and must not be used after this line. The cast below
    // holds only while the delegate installed here is a PosCardDelegate.
    m_list->setItemDelegate(new PosCardDelegate(m_list, std::move(builder)));
    static_cast<PosCardDelegate *>(m_list->itemDelegate())->setMargins(QMargins());
    CustomerListLook::apply(m_list);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);
}

void CustomerDetailPanel::setRows(const QList<QJsonObject> &rows)
{
    // With 45 rows the model gets the first 30; a shorter list goes in whole. Each call replaces
    // the page choice too, so an empty list brings the text back.
    m_model->setRows(rows.mid(0, maxRows));
    m_stack->setCurrentIndex(rows.isEmpty() ? 0 : 1);
}

bool CustomerDetailPanel::isEmptyShown() const
{
    return m_stack->currentIndex() == 0;
}

QString CustomerDetailPanel::title() const
{
    return m_title->text();
}

QString CustomerDetailPanel::emptyText() const
{
    return m_empty->text();
}

PosCard CustomerDetailPanel::creditSaleCard(const QJsonObject &sale)
{
    PosCard card = CustomerListLook::row(false);
    card.padding = QMargins(12, 8, 12, 8);
    card.icon = QStringLiteral("receipt_long");
    card.iconColor = &PosColors::muted;
    card.iconSize = 20;
    card.title = line(
        CustomerRecord::creditSaleTitle(sale), PosTheme::font(14, QFont::Bold), &PosColors::ink);
    // The remaining amount stands 2 pixels under the title, and the total goes to the trailing
    // end.
    card.lines.append(
        line(CustomerRecord::creditSaleRemaining(sale), PosTheme::font(12), &PosColors::muted, 2));
    card.trailing.append(line(CustomerRecord::creditSaleTotal(sale),
                              PosTheme::font(13, QFont::Bold),
                              &PosColors::bodyInk));
    return card;
}

PosCard CustomerDetailPanel::paymentCard(const QJsonObject &payment)
{
    PosCard card = CustomerListLook::row(false);
    card.padding = QMargins(12, 8, 12, 8);
    card.icon = QStringLiteral("payments");
    card.iconColor = &PosColors::brandText;
    card.iconSize = 20;
    card.title = line(
        CustomerRecord::paymentTitle(payment), PosTheme::font(14, QFont::Bold), &PosColors::ink);
    card.lines.append(
        line(CustomerRecord::paymentSubtitle(payment), PosTheme::font(12), &PosColors::muted, 2));
    return card;
}
