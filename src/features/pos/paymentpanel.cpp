/*
 * Builds the payment column and keeps it in step with PosScreenState. Data comes in through
 * render(), which fills the texts, marks the chosen chip, picks the balance message and sets which
 * buttons may act; the cashier's actions go out as signals and change nothing here until the next
 * render. Colours take a separate path: restyle() runs at construction and on a theme change,
 * while restyleBalance() also runs on each render. The two paths meet in m_balanceState, which
 * render() sets and restyleBalance() turns into the box's colours.
 */
#include "features/pos/paymentpanel.h"

#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "features/pos/actionbtn.h"
#include "features/pos/checkouticons.h"
#include "features/pos/paymentmethodchip.h"
#include "features/pos/possaledraft.h"
#include "features/pos/posscreenstate.h"
#include "shared/widgets/posflowlayout.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/postextstyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One row of the chip table. The key and the icon name are read as Latin-1, the label as UTF-8, so
// Arabic text may stand only in the label.
struct Method
{
    const char *key;
    const char *icon;
    const char *label;
};

// In the order the panel shows them; the keys are those of PosSaleDraft::methods().
constexpr Method kMethods[] = {
    {"cash", "payments", "نقدي"},
    {"card", "credit_card", "بطاقة"},
    {"mixed", "merge_type", "مختلط"},
    {"credit", "schedule", "آجل"},
    {"partial", "pie_chart", "جزئي"},
};

// Plain text format keeps QLabel from taking text that looks like markup for rich text. The label
// has no parent yet; it gets one, and with it an owner, when it is added to a layout that belongs
// to a widget.
QLabel *plainLabel(const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Colours the text through the palette, which avoids the restyling that a style sheet on each
// label would bring.
void setInk(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A style sheet set again repolishes the widget and its children even when it is the same.
void setSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

// The balance box's fill and ink per state; in the dark mode the fill is the same hue laid
// thinly over the card so the light ink still reads.
struct BoxColors
{
    QColor fill;
    QColor ink;
};

// Any state not named here takes the green pair: that is "change", and also the empty state the
// panel has before its first render. In the dark mode the ink is passed through readableOn()
// against the fill it will stand on.
BoxColors boxColors(const QString &state)
{
    const PosColors &c = PosTheme::colors();
    const bool dark = PosTheme::isDark();
    const auto over = [&](const QColor &fill, const QColor &ink) {
        return BoxColors{fill, dark ? PosTheme::readableOn(ink, fill) : ink};
    };
    if (state == QLatin1String("credit"))
        return over(c.blueTint, c.secondary);
    if (state == QLatin1String("remaining"))
        return over(c.orangeTint, c.accentText);
    if (state == QLatin1String("unread"))
        return over(c.chip, c.muted);
    return over(c.greenTint, c.brand);
}

} // namespace

// The labels missing from the initialiser list (subtotal, discount, total caption, total, due)
// have no value until the body creates them, so neither render() nor restyle() may run before that
// point.
PaymentPanel::PaymentPanel(QWidget *parent)
    : QWidget(parent)
    , m_count(nullptr)
    , m_paid(new PosFormField(QStringLiteral("المبلغ المدفوع")))
    , m_hint(plainLabel(QStringLiteral("يتطلب اختيار عميل (F3)")))
    , m_box(new QFrame)
    , m_balance(plainLabel())
    , m_keys(plainLabel(QStringLiteral("\u200FF8 تركيز الدفع · F12 إتمام")))
    , m_divider(new QFrame)
    , m_checkout(
          new PosPrimaryButton(QStringLiteral("إتمام البيع"), QStringLiteral("check_circle")))
    , m_cancel(new ActionBtn(CheckoutIcons::clear, QStringLiteral("إلغاء الفاتورة"), true))
    , m_hold(new ActionBtn(CheckoutIcons::hold, QStringLiteral("إيقاف مؤقت")))
{
    setObjectName(QStringLiteral("paymentPanel"));

    // Made top down, each part in its place before it is filled: a filled part put into a
    // parent has all of its widgets restyled again.
    auto *upper = new QWidget;
    upper->setObjectName(QStringLiteral("paymentPanelUpper"));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("paymentPanelScroll"));
    scroll->setWidget(upper);
    // The content follows the viewport's width, so the rows stretch across the panel, and the
    // stretch at the end of the content takes up any spare height.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through: the page's background is not the panel's. Without a style sheet
    // of its own, which would have the whole column restyled each time it is put in a parent.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    upper->setAutoFillBackground(false); // setWidget turned it on

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll, 1);

    auto *content = new QVBoxLayout(upper);
    content->setContentsMargins(16, 16, 16, 8);
    content->setSpacing(8);

    auto *summary = plainLabel(QStringLiteral("ملخص الفاتورة"));
    summary->setFont(PosTextStyles::cairo(16, 900));
    // Labels are collected in lists by the role of their colour. One that is in no list must be
    // named in restyle(), or it keeps its old ink after a theme change.
    m_headings.append(summary);
    content->addWidget(summary);
    m_count = sumRow(upper, QStringLiteral("عدد الأصناف"));
    // sumRow() returns the value label, and the row widget that holds it is the label's parent; it
    // is the whole row that goes into the column.
    content->addWidget(m_count->parentWidget());
    m_subtotal = sumRow(upper, QStringLiteral("الإجمالي"));
    content->addWidget(m_subtotal->parentWidget());
    m_discount = sumRow(upper, QStringLiteral("الخصم"));
    content->addWidget(m_discount->parentWidget());
    m_divider->setFixedHeight(1);
    content->addWidget(m_divider);

    auto *totalRow = new QHBoxLayout;
    m_totalCaption = plainLabel(QStringLiteral("الإجمالي الكلي"));
    m_totalCaption->setFont(PosTextStyles::cairo(15, 800));
    m_total = plainLabel();
    m_total->setObjectName(QStringLiteral("paymentTotal"));
    m_total->setFont(PosTextStyles::cairo(24, 900));
    totalRow->addWidget(m_totalCaption);
    totalRow->addStretch(1);
    totalRow->addWidget(m_total);
    content->addLayout(totalRow);

    auto *payment = plainLabel(QStringLiteral("استلام الدفع"));
    payment->setFont(PosTextStyles::cairo(16, 900));
    m_headings.append(payment);
    content->addSpacing(6);
    content->addWidget(payment);
    m_due = plainLabel();
    m_due->setFont(PosTextStyles::cairo(12, 500));
    content->addWidget(m_due);

    m_paid->setObjectName(QStringLiteral("paymentPaidField"));
    m_paid->setValidator(&PosMoney::amountRefusal);
    QLineEdit *paidEdit = m_paid->lineEdit();
    // This only advises an on-screen keyboard which keys to show; it does not filter what is
    // typed.
    paidEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *suffix = plainLabel(QStringLiteral("د.ع"));
    suffix->setObjectName(QStringLiteral("paymentPaidSuffix"));
    // The currency label is laid out inside the line edit itself. The stretch pushes it to the
    // trailing end, which is the left in a right to left layout, and render() keeps the typed text
    // clear of it with a text margin.
    auto *suffixLayout = new QHBoxLayout(paidEdit);
    suffixLayout->setContentsMargins(10, 0, 10, 0);
    suffixLayout->addStretch(1);
    suffixLayout->addWidget(suffix);
    m_rowLabels.append(suffix);
    content->addWidget(m_paid);
    // textEdited fires for the user's edits but not for setText(), so the text that render()
    // writes is not reported back as something the cashier typed.
    connect(paidEdit, &QLineEdit::textEdited, this, &PaymentPanel::paidEdited);

    auto *chips = new QWidget;
    auto *flow = new PosFlowLayout(chips, 6);
    for (const Method &method : kMethods) {
        auto *chip = new PaymentMethodChip(
            QString::fromLatin1(method.key), method.icon, QString::fromUtf8(method.label));
        flow->addWidget(chip);
        m_chips.append(chip);
        // The click only reports the key, copied into the lambda. The chip is marked once the
        // screen has taken the method into its state and rendered again.
        connect(chip, &QAbstractButton::clicked, this, [this, key = chip->key()] {
            emit methodChosen(key);
        });
    }
    content->addWidget(chips);

    m_hint->setObjectName(QStringLiteral("paymentCustomerHint"));
    m_hint->setFont(PosTextStyles::cairo(12, 700));
    content->addWidget(m_hint);

    m_box->setObjectName(QStringLiteral("paymentBalanceBox"));
    auto *box = new QVBoxLayout(m_box);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(4);
    m_balance->setObjectName(QStringLiteral("paymentBalance"));
    m_balance->setFont(PosTextStyles::cairo(15, 800));
    // The credit sentence is long; wrapped, it makes the box taller instead of forcing the column
    // wider.
    m_balance->setWordWrap(true);
    m_keys->setFont(PosTextStyles::cairo(11, 500));
    box->addWidget(m_balance);
    box->addWidget(m_keys);
    content->addWidget(m_box);
    content->addStretch(1);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 16);
    buttons->setSpacing(8);
    m_checkout->setObjectName(QStringLiteral("paymentCheckout"));
    m_checkout->setButtonHeight(54);
    buttons->addWidget(m_checkout);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(8);
    m_cancel->setObjectName(QStringLiteral("paymentCancel"));
    m_hold->setObjectName(QStringLiteral("paymentHold"));
    for (ActionBtn *button : {m_cancel, m_hold}) {
        button->setMinimumHeight(40);
        // Both buttons expand sideways and so share the row's width, while their height stays at
        // the hint or the 40 px minimum.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pair->addWidget(button);
    }
    buttons->addLayout(pair);
    connect(m_cancel, &ActionBtn::triggered, this, &PaymentPanel::cancelRequested);
    connect(m_hold, &ActionBtn::triggered, this, &PaymentPanel::holdRequested);

    column->addLayout(buttons);

    PosTheme::whenChanged(this, [this] { restyle(); });
    // Comes last because it uses the labels, lists and chips made above. It gives the panel its
    // colours before there is any state to render.
    restyle();
}

// Makes a caption and value row and registers both labels for restyle(). The value starts empty
// and is returned for render() to fill; `labelOut` is optional and receives the caption when
// given.
QLabel *PaymentPanel::sumRow(QWidget *parent, const QString &label, QLabel **labelOut)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *caption = plainLabel(label);
    caption->setFont(PosTextStyles::cairo(13, 500));
    QLabel *value = plainLabel();
    value->setFont(PosTextStyles::cairo(13, 800));
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(value);
    m_rowLabels.append(caption);
    m_rowValues.append(value);
    if (labelOut)
        *labelOut = caption;
    return value;
}

QString PaymentPanel::amount(double value)
{
    return PosMoney::format(value);
}

// Brings every state-dependent part in line with `state`, so it may be called again at any time.
// `locked` bears only on cancel and hold; the checkout button goes by submitting() and the cart.
void PaymentPanel::render(const PosScreenState &state, bool locked)
{
    m_count->setText(QString::number(state.itemCount()));
    m_subtotal->setText(amount(state.subtotal()));
    m_discount->setText(amount(state.discount()));
    const double total = state.total();
    m_total->setText(amount(total));
    m_due->setText(QStringLiteral("المستحق: ") + amount(total));

    QLineEdit *paidEdit = m_paid->lineEdit();
    // Room for the currency at the field's end, whichever side that is.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The 36 px go on the left in a right to left layout and on the right otherwise, matching
    // where the currency label lies.
    const QMargins margins(rtl ? 36 : 0, 0, rtl ? 0 : 36, 0);
    if (paidEdit->textMargins() != margins)
        paidEdit->setTextMargins(margins);
    // setText() moves the cursor to the end and drops the undo history. Writing only a different
    // text lets the cashier go on typing in the middle of the amount.
    if (paidEdit->text() != state.paidText())
        paidEdit->setText(state.paidText());

    const QString method = state.paymentMethod();
    // as_const keeps the loop from detaching the shared list. A method with no chip of its own
    // leaves all of them unselected.
    for (PaymentMethodChip *chip : std::as_const(m_chips))
        chip->setSelected(chip->key() == method);
    m_hint->setVisible(PosSaleDraft::needsCustomer(method));

    // The order of the cases matters. Credit comes first because its message needs no paid amount,
    // so an unreadable one does not matter there; the unread case must come before the two that
    // show a figure. After that a remaining() of 500 shows what is still due, and one of 0 falls
    // through to the change.
    if (method == QLatin1String("credit")) {
        m_balanceState = QStringLiteral("credit");
        m_balance->setText(QStringLiteral("بيع آجل — كامل المبلغ على ذمة العميل"));
    } else if (!state.paidReadable()) {
        // No figure from a paid amount that cannot be read: its field says why.
        m_balanceState = QStringLiteral("unread");
        m_balance->clear();
    } else if (state.remaining() > 0) {
        m_balanceState = QStringLiteral("remaining");
        m_balance->setText(QStringLiteral("المتبقي: ") + amount(state.remaining()));
    } else {
        m_balanceState = QStringLiteral("change");
        m_balance->setText(QStringLiteral("الباقي للزبون: ") + amount(state.change()));
    }

    const bool submitting = state.submitting();
    m_checkout->setText(submitting ? QStringLiteral("جارٍ الإتمام...")
                                   : QStringLiteral("إتمام البيع"));
    m_checkout->setLoading(submitting);
    // Only a change: the button repaints itself and its shadow on every call.
    if (submitting || state.cartEmpty()) {
        // The handler is what emits checkoutRequested. Taking it off while a sale is being
        // submitted or the cart is empty keeps a second tap from asking for the same sale again,
        // and it is put back when neither holds.
        if (m_checkout->hasOnPressed())
            m_checkout->clearOnPressed();
    } else if (!m_checkout->hasOnPressed())
        m_checkout->setOnPressed(this, [this] { emit checkoutRequested(); });
    // Cancel and hold need an invoice with something in it and no sale under way, so an empty cart
    // disables them even when `locked` is false.
    const bool canChange = !state.cartEmpty() && !locked;
    m_cancel->setEnabled(canChange);
    m_cancel->setActionAvailable(canChange);
    m_hold->setEnabled(canChange);
    m_hold->setActionAvailable(canChange);
    // Only the balance box follows the state; the rest of the colours follow the theme. Every
    // state change (a keystroke, a scan) passes here, so nothing is restyled that did not change.
    restyleBalance();
}

// Must run after m_balanceState is set, as the state alone picks the colours. The selector names
// the box, so the fill and the rounded corners do not reach the labels inside it. With state and
// theme unchanged the sheet comes out the same and setSheet() skips it.
void PaymentPanel::restyleBalance()
{
    const BoxColors box = boxColors(m_balanceState);
    setSheet(m_box,
             QStringLiteral("#paymentBalanceBox { background: %1; border-radius: 12px; }")
                 .arg(box.fill.name()));
    setInk(m_balance, box.ink);
}

// Sets the colours that depend on the theme alone, then those of the balance box. The texts are
// left untouched, so no render is needed after a theme change.
void PaymentPanel::restyle()
{
    const PosColors &colors = PosTheme::colors();
    for (QLabel *heading : std::as_const(m_headings))
        setInk(heading, colors.ink);
    for (QLabel *label : std::as_const(m_rowLabels))
        setInk(label, colors.muted);
    for (QLabel *value : std::as_const(m_rowValues))
        setInk(value, colors.ink);
    setInk(m_totalCaption, colors.ink);
    setInk(m_total, colors.accentText);
    setInk(m_due, colors.muted);
    setInk(m_hint, colors.accentText);
    setInk(m_keys, colors.muted);
    // The HexArgb form keeps the opacity in the sheet: 0.8 on an opaque line colour is written as
    // cc in front of the red, green and blue. The plain name() would drop it.
    setSheet(m_divider,
             QStringLiteral("background: %1;")
                 .arg(PosTheme::withOpacity(colors.line, 0.8).name(QColor::HexArgb)));
    restyleBalance();
    // The chips and the panel's card are painted by hand from the theme, so they need only a
    // repaint.
    for (PaymentMethodChip *chip : std::as_const(m_chips))
        chip->update();
    update();
}

// Draws the rounded card that the unfilled scroll area lets show through. The border is fainter in
// the dark mode, 0.2 against 0.8, and the half pixel inset keeps its 1 px line inside the widget.
void PaymentPanel::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, colors.card);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.8), 1));
    painter.drawPath(path);
}

QString PaymentPanel::totalText() const
{
    return m_total->text();
}

QString PaymentPanel::dueText() const
{
    return m_due->text();
}

QString PaymentPanel::balanceText() const
{
    return m_balance->text();
}

QString PaymentPanel::customerHint() const
{
    // isHidden() tells whether the hint itself was hidden. isVisible() would also be false
    // whenever the panel is not on screen, and the hint would then read as empty.
    return m_hint->isHidden() ? QString() : m_hint->text();
}

// Besides the three states of a readable amount this gives "unread" when the paid text cannot be
// read, and an empty string before the first render.
QString PaymentPanel::balanceState() const
{
    return m_balanceState;
}

// Gives null for a key that has no chip, so a caller with an arbitrary key must check the result.
PaymentMethodChip *PaymentPanel::methodChip(const QString &key) const
{
    for (PaymentMethodChip *chip : m_chips) {
        if (chip->key() == key)
            return chip;
    }
    return nullptr;
}
