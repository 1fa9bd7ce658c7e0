/*
 * Offers the held invoices as a list of cards and reports which one to resume. The entries are
 * handed over at construction and not reloaded. A tap and a keyboard activation both end in
 * choose, which stores the row and accepts; the finished handler then emits that row, or none when
 * the dialog was dismissed.
 */
#include "features/pos/heldinvoicesdialog.h"

#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/pos/checkouticons.h"
#include "features/pos/heldinvoice.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posrowmodel.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

// The title comes from HeldInvoice::entryLabel, the same text that goes into the row key below.
PosCard entryCard(const QJsonObject &entry)
{
    PosCard card;
    card.icon = QString::fromLatin1(CheckoutIcons::hold);
    card.iconColor = &PosColors::accent;
    card.iconSize = 20;
    card.badge = 36;
    card.badgeFill = PosTint(&PosColors::accent, 0.12);
    card.title.text = HeldInvoice::entryLabel(entry);
    card.title.font = PosTheme::font(14, QFont::Bold);
    card.chevron = true;
    card.clickable = true;
    card.hoverFill = &PosColors::chip;
    card.pressFill = &PosColors::chip;
    card.padding = QMargins(12, 10, 12, 10);
    card.spacing = 12;
    return card;
}

} // namespace

HeldInvoicesDialog::HeldInvoicesDialog(QWidget *window, const QList<QJsonObject> &entries)
    : PosDialog(window, QStringLiteral("استئناف فاتورة"))
    , m_model(new PosRowModel(this))
    , m_list(new QListView(card()))
    , m_cards(new PosCardDelegate(m_list, entryCard))
{
    setObjectName(QStringLiteral("heldInvoicesDialog"));
    setContentWidth(contentWidth);
    // Entries without an id still get a row of their own.
    m_model->setKeyFunction([](const QJsonObject &entry) -> QString {
        return posText(entry.value(QLatin1String("id"))).value_or(QString()) + QLatin1Char('|')
               + HeldInvoice::entryLabel(entry);
    });
    m_model->setRows(entries);
    m_list->setObjectName(QStringLiteral("heldInvoicesList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_cards);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_cards->setMargins(QMargins(0, 0, 0, 8));
    // Adds up the row heights so that a short list needs no scrolling. The model, delegate and
    // margins have to be in place first, because sizeHintForRow asks them. Three rows of 64 give
    // 192, cut to maxListHeight if that is smaller; an empty list still gets 56. The height is set
    // once, which suffices because the rows do not change later.
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(std::min(maxListHeight, std::max(height, 56)));
    body()->addWidget(m_list);
    connect(m_cards, &PosCardDelegate::cardClicked, this, [this](const QModelIndex &index) {
        choose(index.row());
    });
    // From the keyboard: the arrows move through the entries and Return resumes the current one.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    // Uses the same path as a tap, so both kinds of input obey the checks in choose.
    connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        choose(index.row());
    });
    setFocusTarget(m_list);

    addCancelButton(QStringLiteral("إلغاء"));
    // A result other than yes emits none, even if a row had been stored.
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit chosen(result == PosModalOverlay::Result::yes ? m_choice : std::nullopt);
    });
}

void HeldInvoicesDialog::choose(int row)
{
    // A double click both taps and activates an entry: the first choice stands.
    if (row < 0 || row >= m_model->rowCount() || m_choice)
        return;
    // Stored before accept because the finished handler reads it. It also serves as the mark that
    // a choice was made, which the check above relies on.
    m_choice = m_model->row(row);
    accept();
}
