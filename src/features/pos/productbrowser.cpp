/*
 * Draws the product panel of the checkout: a rail of category chips beside an area that shows the
 * product grid, a spinner or an empty notice. Chip clicks and the grid's requests leave as
 * signals, and the display changes through showRows(), which sets the chips, the grid and the
 * shown page together. m_chips and m_keys are filled side by side, so index i in both means the
 * same category.
 */
#include "features/pos/productbrowser.h"

#include "core/theme/postheme.h"
#include "features/pos/catchip.h"
#include "features/pos/checkouticons.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/productgrid.h"
#include "shared/widgets/posspinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int radius = 16;
constexpr int padding = 12;
} // namespace

ProductBrowser::ProductBrowser(ThumbImages *images, QWidget *parent)
    : QWidget(parent)
    , m_grid(new ProductGrid(images))
    , m_scroll(new QScrollArea)
    , m_spinnerPage(new QWidget)
    , m_spinner(new PosSpinner)
    , m_empty(new QLabel(QStringLiteral("لا منتجات للعرض")))
{
    auto *row = new QHBoxLayout(this);
    // One pixel is left free for the border that paintEvent() draws.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    // The rail: heading and the four categories; it scrolls when it does not fit.
    auto *railScroll = new QScrollArea;
    railScroll->setFrameShape(QFrame::NoFrame);
    railScroll->setWidgetResizable(true);
    railScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    railScroll->setFixedWidth(railWidth);
    // The viewport paints no background of its own, so the rounded panel from paintEvent() shows
    // through.
    railScroll->viewport()->setAutoFillBackground(false);
    auto *rail = new QWidget;
    rail->setAutoFillBackground(false);
    auto *railColumn = new QVBoxLayout(rail);
    railColumn->setContentsMargins(10, 10, 10, 10);
    railColumn->setSpacing(6);
    auto *heading = new QLabel(QStringLiteral("الأصناف السريعة"));
    heading->setFont(PosTheme::font(12, QFont::ExtraBold));
    heading->setProperty("posVariant", QStringLiteral("muted"));
    heading->setAlignment(Qt::AlignCenter);
    railColumn->addWidget(heading);
    const struct
    {
        const char *icon;
        const char *label;
        QString key;
    } categories[] = {
        {CheckoutIcons::flame, "الأكثر مبيعاً", PosScreenState::categoryBest()},
        {CheckoutIcons::history, "مباع حديثاً", PosScreenState::categoryRecent()},
        {CheckoutIcons::heart, "المفضلة", PosScreenState::categoryPinned()},
        {CheckoutIcons::grid, "الكل", PosScreenState::categoryAll()},
    };
    for (const auto &category : categories) {
        auto *chip = new CatChip(category.icon, QString::fromUtf8(category.label));
        // Captured by value, since the categories array is gone once the constructor returns.
        const QString key = category.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { emit categoryChosen(key); });
        railColumn->addWidget(chip);
        m_chips.append(chip);
        m_keys.append(key);
    }
    railColumn->addStretch(1);
    railScroll->setWidget(rail);
    rail->setAutoFillBackground(false); // setWidget() turns it on
    row->addWidget(railScroll);

    auto *area = new QWidget;
    m_stack = new QStackedLayout(area);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *gridHolder = new QWidget;
    gridHolder->setAutoFillBackground(false);
    auto *gridColumn = new QVBoxLayout(gridHolder);
    gridColumn->setContentsMargins(padding, padding, padding, padding);
    gridColumn->addWidget(m_grid);
    gridColumn->addStretch(1);
    m_scroll->setWidget(gridHolder);
    // Cleared again for the same reason as the rail's: setWidget() turns it on.
    gridHolder->setAutoFillBackground(false);
    // The first page added becomes the current one, so shownPart() gives "grid" until showRows()
    // picks another.
    m_stack->addWidget(m_scroll);

    auto *spinnerBox = new QVBoxLayout(m_spinnerPage);
    m_spinner->setFixedSize(32, 32);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);

    m_empty->setObjectName(QStringLiteral("productsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(PosTheme::font(14, QFont::Bold));
    m_empty->setProperty("posVariant", QStringLiteral("muted"));
    m_stack->addWidget(m_empty);
    row->addWidget(area, 1);

    connect(m_grid, &ProductGrid::addRequested, this, &ProductBrowser::addRequested);
    connect(m_grid, &ProductGrid::pinToggled, this, &ProductBrowser::pinToggled);
}

void ProductBrowser::showRows(const QList<QJsonObject> &rows,
                              bool searching,
                              const QString &query,
                              const QString &category,
                              const QList<qint64> &pinned)
{
    // A category that matches no key leaves the chips all unselected.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setSelected(m_keys.at(i) == category);
    // Read on each call, so a changed theme colour reaches the spinner with the next rows.
    m_spinner->setColor(PosTheme::colors().accent);
    m_grid->setRows(rows, pinned, query);
    // Rows win over the spinner: while a search runs, rows that are passed in stay visible, and
    // the spinner appears only when there are none.
    if (rows.isEmpty())
        m_stack->setCurrentWidget(searching ? m_spinnerPage : static_cast<QWidget *>(m_empty));
    else
        m_stack->setCurrentWidget(m_scroll);
}

QString ProductBrowser::shownPart() const
{
    // Asks the stack itself, so the answer cannot drift from the page that is current.
    if (m_stack->currentWidget() == m_scroll)
        return QStringLiteral("grid");
    if (m_stack->currentWidget() == m_spinnerPage)
        return QStringLiteral("spinner");
    return QStringLiteral("empty");
}

void ProductBrowser::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // Half a pixel inwards puts the 1 pixel pen on whole pixels: at a width of 100 the outline
    // runs from 0.5 to 99.5 and covers 0 to 1 and 99 to 100.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(panel, colors.card);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.8), 1));
    painter.drawPath(panel);
    // The thin line between the rail and the grid.
    const QRect line
        = QStyle::visualRect(layoutDirection(), rect(), QRect(railWidth + 1, 1, 1, height() - 2));
    // visualRect() has mirrored the line for a right-to-left layout, where the rail sits on the
    // right. The 1 in railWidth + 1 is the layout margin.
    painter.fillRect(line, PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.6));
}
