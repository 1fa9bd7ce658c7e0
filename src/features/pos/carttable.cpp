/*
 * Paints the panel and its header itself and leaves the lines to a QListView, stacked with a page
 * for the empty cart. A change in the state reaches CartModel first, and the model's row signals
 * then make this widget switch pages and scroll, so it acts on rows the model already has. Taps go
 * the other way: the delegate's requests are passed on as this widget's own signals, and the state
 * is only read here.
 */
#include "features/pos/carttable.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/pos/cartcolumns.h"
#include "features/pos/cartmodel.h"
#include "features/pos/cartrowdelegate.h"
#include "features/pos/checkouticons.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/thumbimages.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int radius = 16;
} // namespace

CartTable::CartTable(const PosScreenState *state, ThumbImages *images, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_model(new CartModel(state, this))
    , m_delegate(new CartRowDelegate(images, this))
    , m_list(new QListView)
    , m_empty(new QWidget)
    , m_emptyIcon(new QLabel)
{
    auto *outer = new QVBoxLayout(this);
    // The margins keep the header strip and a 1 px border free for paintEvent. The area left is
    // width() - 2 wide, the same as the header rectangle there, so the two have to change
    // together.
    outer->setContentsMargins(1, headerHeight, 1, 1);
    auto *holder = new QWidget;
    m_stack = new QStackedLayout(holder);
    outer->addWidget(holder);

    m_list->setObjectName(QStringLiteral("cartList"));
    // Set before the connections below: slots run in the order they were connected, so the view
    // takes in a new row before it is asked to scroll to it.
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Lets the list measure one row instead of all; it holds only while the delegate gives the
    // same height to each row.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    // Without a fill of their own, the viewport and the list let the painted panel show through
    // below the last line.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_stack->addWidget(m_list);

    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(QStringLiteral("السلة فارغة — امسح باركود أو اختر منتجاً"));
    emptyText->setObjectName(QStringLiteral("cartEmptyText"));
    emptyText->setFont(PosTheme::font(14, QFont::Bold));
    emptyText->setProperty("posVariant", QStringLiteral("muted"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_empty);

    connect(m_delegate, &CartRowDelegate::quantityRequested, this, &CartTable::quantityRequested);
    connect(m_delegate, &CartRowDelegate::removeRequested, this, &CartTable::removeRequested);
    // The delegate fetches images while painting, so repainting the visible rows is enough to
    // bring in a new one.
    connect(images, &ThumbImages::arrived, m_list->viewport(), qOverload<>(&QWidget::update));
    // followCart comes first, so that the first line of an empty cart finds the list in front
    // before it is scrolled.
    connect(
        m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
            followCart();
            // The newest line in view: a scan must show what it added.
            m_list->scrollTo(m_model->index(first));
        });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CartTable::followCart);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CartTable::followCart);
    // Lines already in the cart at construction raise no row signal, so the first page is chosen
    // here.
    followCart();
    refreshIcon();
    PosTheme::whenChanged(this, [this] { refreshIcon(); });
}

// The pixmap has its colour drawn in and must be made again when the theme changes, unlike
// paintEvent, which reads the colours on each call.
void CartTable::refreshIcon()
{
    m_emptyIcon->setPixmap(PosIcons::pixmap(QLatin1String(CheckoutIcons::basket),
                                            PosTheme::withOpacity(PosTheme::colors().muted, 0.6),
                                            56,
                                            devicePixelRatioF()));
}

bool CartTable::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void CartTable::followCart()
{
    m_stack->setCurrentWidget(m_state->cartEmpty() ? m_empty : static_cast<QWidget *>(m_list));
}

void CartTable::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(box, radius, radius);
    painter.fillPath(panel, colors.card);

    // The header row on a very light grey, inside the rounded top.
    painter.save();
    // Cuts the square header fill along the rounded top corners; restore() lifts the clip before
    // the titles and the outline are drawn.
    painter.setClipPath(panel);
    const QRect header(1, 1, width() - 2, headerHeight - 1);
    painter.fillRect(header, colors.surfaceContainerLow);
    // Lies on y 39, the last pixel row of the header strip; the list begins at y 40.
    painter.fillRect(QRect(1, headerHeight - 1, width() - 2, 1),
                     PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.6));
    painter.restore();
    // Indexed by CartColumns::Column, so the order must follow the enum; the remove column has no
    // title.
    static const QString labels[CartColumns::count] = {QStringLiteral("#"),
                                                       QStringLiteral("الصنف"),
                                                       QStringLiteral("الوحدة"),
                                                       QStringLiteral("الباركود"),
                                                       QStringLiteral("السعر"),
                                                       QStringLiteral("الكمية"),
                                                       QStringLiteral("الإجمالي"),
                                                       QString()};
    // true picks the 130 px quantity column: in a 1000 px header the item gets 444, 10 more than
    // in a line of that width, and the total and remove columns still line up.
    const QList<QRect> cells = CartColumns::cells(header, true, layoutDirection());
    painter.setPen(colors.muted);
    painter.setFont(PosTheme::font(12, QFont::Bold));
    for (int i = 0; i < CartColumns::count; ++i) {
        // The item title starts at the reading edge like the names below it; the others are
        // centred like their cells.
        const Qt::Alignment align = i == CartColumns::item ? Qt::AlignLeading : Qt::AlignHCenter;
        painter.drawText(cells.at(i).adjusted(8, 0, -8, 0), Qt::AlignVCenter | align, labels[i]);
    }

    // Drawn last, so that the header fill cannot cover the outline.
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.8), 1));
    painter.drawPath(panel);
}
