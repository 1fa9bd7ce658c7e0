/*
 * Builds the button row, the search field and the chip line, and passes their input on as signals.
 * The owner pushes state in through the setters: searching swaps the trailing icon for the
 * spinner, an empty cart makes hold and clear unavailable, and recent searches are matched against
 * the chips already laid out. The spinner is a child of the field but in no layout, so it is
 * placed by hand when the searching state or the size changes.
 */
#include "features/pos/topactions.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/pos/actionbtn.h"
#include "features/pos/checkouticons.h"
#include "features/pos/recentchip.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posspinner.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

// The spinner is made with m_search as its parent and m_chips with m_chipLine, so the class must
// go on declaring those two first. The other widgets get their parent when the layouts take them
// in.
TopActions::TopActions(QWidget *parent)
    : QWidget(parent)
    , m_customer(new ActionBtn(CheckoutIcons::customer, QStringLiteral("عميل F3")))
    , m_discount(new ActionBtn(CheckoutIcons::discount, QStringLiteral("خصم F4")))
    , m_notes(new ActionBtn(CheckoutIcons::note, QStringLiteral("ملاحظة")))
    , m_hold(new ActionBtn(CheckoutIcons::hold, QStringLiteral("تعليق")))
    , m_clear(new ActionBtn(CheckoutIcons::clear, QStringLiteral("مسح ESC"), true))
    , m_search(new QLineEdit)
    , m_spinner(new PosSpinner(m_search))
    , m_chipLine(new QWidget)
    , m_chips(new QHBoxLayout(m_chipLine))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (ActionBtn *button : {m_customer, m_discount, m_notes, m_hold, m_clear})
        row->addWidget(button);
    row->addWidget(m_search, 1);
    column->addLayout(row);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(6);
    // This stretch stays the last item: chips are inserted before it, and setRecentSearches counts
    // on it being there.
    m_chips->addStretch(1);
    column->addWidget(m_chipLine);
    m_chipLine->hide();

    m_search->setObjectName(QStringLiteral("posCheckoutSearch"));
    m_hold->setObjectName(QStringLiteral("posTopHold"));
    m_clear->setObjectName(QStringLiteral("posTopClear"));
    m_search->setPlaceholderText(QStringLiteral("F2 بحث / باركود..."));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setMinimumHeight(44);
    m_scanIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchAction = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_searchAction->setToolTip(QStringLiteral("بحث"));
    m_spinner->setStrokeWidth(2);
    m_spinner->resize(18, 18);
    m_spinner->hide();
    // Needs both actions and the spinner, so it runs after they are made.
    refreshIcons();
    PosTheme::whenChanged(this, [this] { refreshIcons(); });

    connect(m_customer, &ActionBtn::triggered, this, &TopActions::customerRequested);
    connect(m_discount, &ActionBtn::triggered, this, &TopActions::discountRequested);
    connect(m_notes, &ActionBtn::triggered, this, &TopActions::notesRequested);
    connect(m_hold, &ActionBtn::triggered, this, &TopActions::holdRequested);
    connect(m_clear, &ActionBtn::triggered, this, &TopActions::clearRequested);
    connect(m_search, &QLineEdit::textEdited, this, &TopActions::searchEdited);
    connect(m_search, &QLineEdit::returnPressed, this, &TopActions::searchNow);
    connect(m_searchAction, &QAction::triggered, this, &TopActions::searchNow);
}

void TopActions::setSearching(bool searching)
{
    m_searchAction->setVisible(!searching);
    m_spinner->setVisible(searching);
    placeSpinner();
}

void TopActions::setCartEmpty(bool empty)
{
    m_hold->setActionAvailable(!empty);
    m_clear->setActionAvailable(!empty);
}

void TopActions::setRecentSearches(const QStringList &searches)
{
    // Comparing only the part that is shown means a change beyond the fifth entry touches no
    // widget.
    const QStringList shown = searches.mid(0, maxRecentChips);
    if (shown == m_recent)
        return;
    m_recent = shown;
    // Every scan reorders the list: the chips are kept and given their new texts, rather than
    // made again under the style sheet each time.
    for (int i = 0; i < m_recent.size(); ++i) {
        // The last item is the stretch, so it is not looked at as a chip. With two chips count()
        // is 3, so i = 2 gives null and a new chip goes in before the stretch.
        QLayoutItem *item = i < m_chips->count() - 1 ? m_chips->itemAt(i) : nullptr;
        auto *chip = item ? qobject_cast<RecentChip *>(item->widget()) : nullptr;
        if (!chip) {
            chip = new RecentChip(m_recent.at(i));
            // Connected on creation only; connecting a kept chip again would report one tap twice.
            connect(chip, &RecentChip::chosen, this, &TopActions::recentChosen);
            m_chips->insertWidget(i, chip);
            continue;
        }
        if (chip->text() != m_recent.at(i)) {
            chip->setText(m_recent.at(i));
            // The new text may need another width, so the layout has to ask for the size again.
            chip->updateGeometry();
        }
    }
    // The chips past the list go, the closing stretch stays; a tapped chip may be among them.
    while (m_chips->count() - 1 > m_recent.size()) {
        // Later items move up after each take, so the index stays the same: going from five chips
        // to two takes index 2 three times.
        QLayoutItem *item = m_chips->takeAt(int(m_recent.size()));
        PosDispose::widget(item->widget());
        // The layout item does not own its widget, so the two are released separately.
        delete item;
    }
    m_chipLine->setVisible(!m_recent.isEmpty());
}

void TopActions::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void TopActions::placeSpinner()
{
    // Where the trailing search icon stands.
    const QRect field = m_search->rect();
    const QSize size = m_spinner->size();
    // Worked out left to right and then mirrored: in a field 300 wide the 18-pixel spinner starts
    // at 300 - 14 - 18 = 268, or at 14 in right-to-left.
    const QRect physical(field.width() - 14 - size.width(),
                         (field.height() - size.height()) / 2,
                         size.width(),
                         size.height());
    m_spinner->setGeometry(QStyle::visualRect(layoutDirection(), field, physical));
}

void TopActions::refreshIcons()
{
    const PosColors &colors = PosTheme::colors();
    m_scanIcon->setIcon(PosIcons::icon(CheckoutIcons::scanner, colors.accent));
    m_searchAction->setIcon(PosIcons::icon(CheckoutIcons::search, colors.muted));
    m_spinner->setColor(colors.accent);
}
