/*
 * Lays out the checkout's bottom strip and keeps its texts and colours current. The two buttons do
 * no work themselves but pass their clicks on as signals. showInvoice replaces the three texts at
 * once, and the text getters read them back from the labels, so there is no second copy to keep in
 * step. refreshColors runs once at construction and again after a theme change.
 */
#include "features/pos/footerbar.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/pos/checkouticons.h"
#include "shared/widgets/postextbutton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

// The children are made without a parent. Adding them to the row, which is installed on this
// widget, makes the bar their parent and so their owner.
FooterBar::FooterBar(QWidget *parent)
    : QWidget(parent)
    , m_drawer(new PosTextButton(QStringLiteral("فتح درج النقدية"), PosTheme::colors().ink))
    , m_resume(new PosTextButton(QStringLiteral("استئناف معلقة (F6)"), PosTheme::colors().ink))
    , m_receiptIcon(new QLabel)
    , m_invoice(new QLabel)
    , m_personIcon(new QLabel)
    , m_customer(new QLabel)
    , m_store(new QLabel)
{
    setObjectName(QStringLiteral("checkoutFooter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 16, 6);
    row->setSpacing(8);
    m_drawer->setIcon(QIcon());
    row->addWidget(m_drawer);
    row->addWidget(m_resume);
    row->addStretch(1);
    row->addWidget(m_receiptIcon);
    row->addWidget(m_invoice);
    row->addSpacing(14);
    row->addWidget(m_personIcon);
    row->addWidget(m_customer);
    row->addSpacing(14);
    row->addWidget(m_store);
    // The margin already gives part of the room for the floating button, so it is taken off: 20 +
    // 58 + 14 = 92, less the left margin of 12, leaves 80. The left margin is the right one to
    // subtract because a right-to-left row ends on the left.
    row->addSpacing(floatingButtonRoom - row->contentsMargins().left());
    for (QLabel *label : {m_invoice, m_customer})
        label->setFont(PosTheme::font(13, QFont::DemiBold));
    m_store->setObjectName(QStringLiteral("checkoutStoreName"));
    m_store->setFont(PosTheme::font(14, QFont::ExtraBold));
    // A click on either button leaves the keyboard focus where it was, for example in an entry
    // field.
    m_drawer->setFocusPolicy(Qt::NoFocus);
    m_resume->setFocusPolicy(Qt::NoFocus);
    // Needs the labels to exist, and gives the two icon labels their first pixmaps.
    refreshColors();
    PosTheme::whenChanged(this, [this] { refreshColors(); });

    connect(m_drawer, &QAbstractButton::clicked, this, &FooterBar::drawerRequested);
    connect(m_resume, &QAbstractButton::clicked, this, &FooterBar::resumeHeldRequested);
}

// Without a last invoice the label says "فاتورة جديدة". The test is for presence, not content, so
// an empty number would still follow "آخر فاتورة: ".
void FooterBar::showInvoice(const QString &storeName,
                            const std::optional<QString> &lastInvoice,
                            const QString &invoiceName)
{
    m_invoice->setText(lastInvoice ? QStringLiteral("آخر فاتورة: ") + *lastInvoice
                                   : QStringLiteral("فاتورة جديدة"));
    m_customer->setText(QStringLiteral("اسم الفاتورة: ") + invoiceName);
    m_store->setText(storeName);
}

QString FooterBar::invoiceText() const
{
    return m_invoice->text();
}

QString FooterBar::customerText() const
{
    return m_customer->text();
}

QString FooterBar::storeText() const
{
    return m_store->text();
}

void FooterBar::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.fillRect(rect(), colors.card);
    // The one-pixel top line is drawn after the background, which would otherwise cover it. It is
    // much fainter on the dark theme, 0.2 against 0.8.
    painter.fillRect(QRect(0, 0, width(), 1),
                     PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.8));
}

void FooterBar::refreshColors()
{
    const PosColors &colors = PosTheme::colors();
    // Pixmaps are rendered for the screen scale at the time of the call, so they stay sharp at
    // that scale.
    const qreal dpr = devicePixelRatioF();
    m_drawer->setColor(colors.ink);
    m_resume->setColor(colors.ink);
    m_receiptIcon->setPixmap(
        PosIcons::pixmap(QLatin1String(CheckoutIcons::receipt), colors.muted, 18, dpr));
    m_personIcon->setPixmap(
        PosIcons::pixmap(QLatin1String(CheckoutIcons::person), colors.muted, 18, dpr));
    // Changing a copy of the label's own palette replaces the text colour and keeps its other
    // roles.
    QPalette storePalette = m_store->palette();
    storePalette.setColor(QPalette::WindowText, colors.brandText);
    m_store->setPalette(storePalette);
}
