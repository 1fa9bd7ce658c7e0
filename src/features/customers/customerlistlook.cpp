/*
 * Gives the customer lists, the search field and the account panels one shared look. row() is the
 * base card without box or fill; personRow() builds on it, and so can other card builders.
 * listCard() sets a list body into an outlined card and passes its view through apply(), which
 * also serves views that stand elsewhere.
 */
#include "features/customers/customerlistlook.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/customers/customerrecord.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posoutlinedcard.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace CustomerListLook {

void apply(QListView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport and the style sheet each can paint a background, so both are switched off to
    // let the card behind show through. A style sheet without a selector also reaches the view's
    // child widgets.
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
}

void setUpSearch(QLineEdit *search, const QString &objectName, const QString &placeholder)
{
    search->setObjectName(objectName);
    search->setPlaceholderText(placeholder);
    search->setMinimumHeight(48);
    QAction *searchIcon = search->addAction(QIcon(), QLineEdit::LeadingPosition);
    // An icon is made in one fixed colour, so it has to be made again when the theme changes. The
    // lambda captures the action by value because it outlives this function. The direct call sets
    // the first icon.
    const auto paintIcon = [searchIcon] {
        searchIcon->setIcon(PosIcons::icon(QStringLiteral("search"), PosTheme::colors().muted));
    };
    paintIcon();
    PosTheme::whenChanged(search, paintIcon);
}

QWidget *
listCard(PosListBody *body, PosCardDelegate *cards, const QString &viewName, QWidget *parent)
{
    body->setSpinnerTint(&PosColors::brandText);
    QListView *view = body->listView();
    view->setObjectName(viewName);
    // Qt does not make a view the owner of its delegate, so `cards` has to live as long as the
    // view does.
    view->setItemDelegate(cards);
    cards->setMargins(QMargins());
    apply(view);
    auto *card = new PosOutlinedCard(parent);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 4, 1, 4);
    cardLayout->addWidget(body);
    return card;
}

PosCard row(bool clickable)
{
    PosCard card;
    card.border = PosTint();
    card.fill = PosTint(Qt::transparent);
    card.divider = true;
    card.radius = 0;
    card.padding = QMargins(14, 10, 14, 10);
    card.spacing = 12;
    card.clickable = clickable;
    // Only a clickable row gets the hover and press fills; the press is twice as strong as the
    // hover.
    if (clickable) {
        // A veil of the text colour reads in both themes.
        card.hoverFill = PosTint(&PosColors::ink, 0.04);
        card.pressFill = PosTint(&PosColors::ink, 0.08);
    }
    return card;
}

PosCard personRow(const QJsonObject &row,
                  QColor PosColors::*icon,
                  QColor PosColors::*badge,
                  const QString &subtitle)
{
    // The parameter `row` hides the function of the same name, hence the full qualification.
    PosCard card = CustomerListLook::row(true);
    card.icon = QStringLiteral("person");
    card.iconColor = icon;
    card.iconSize = 20;
    card.badge = 40;
    card.badgeFill = PosTint(badge, 0.12);
    card.title.text = CustomerRecord::text(row, QStringLiteral("name"));
    card.title.font = PosTheme::font(14, QFont::Bold);
    PosCard::Text under;
    under.text = subtitle;
    under.font = PosTheme::font(12);
    under.color = &PosColors::muted;
    under.gapAbove = 2;
    card.lines.append(under);
    // The balance is read once, so the amount and its colour come from the same number.
    const double balance = CustomerRecord::balance(row);
    PosCard::Text amount;
    amount.text = CustomerRecord::money(balance);
    amount.font = PosTheme::font(14, QFont::Bold);
    amount.color = CustomerRecord::balanceTint(balance);
    card.trailing.append(amount);
    return card;
}

} // namespace CustomerListLook
