/*
 * Takes a payment from the user, checks it against the debt and records it on the server.
 * confirm() validates and passes three callbacks to PosResendCheck, which decides between sending,
 * reading the balance back and closing as recorded. send() and readBack() hold the dialog busy
 * during their call, and the intent is told how each send ended. The balance given at opening
 * stays fixed: it is both the upper limit of the amount and the base for judging a lost attempt.
 */
#include "features/customers/customerpaymentdialog.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "features/customers/customerrecord.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posmoneyfield.h"
#include "shared/widgets/posresendcheck.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

CustomerPaymentDialog::CustomerPaymentDialog(QWidget *window,
                                             PosApi *api,
                                             qint64 customerId,
                                             double balance)
    : PosDialog(window, QStringLiteral("تسجيل دفعة"))
    , m_api(api)
    , m_customerId(customerId)
    , m_balance(balance)
    , m_amount(new PosMoneyField(QStringLiteral("المبلغ"), card()))
    , m_notes(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("customerPaymentDialog"));
    m_amount->setObjectName(QStringLiteral("paymentAmountField"));
    m_notes->setObjectName(QStringLiteral("paymentNotesField"));
    titleLabel()->setFont(PosTheme::font(18, QFont::Black));
    setContentWidth(contentWidth);

    QLineEdit *amount = m_amount->lineEdit();
    amount->setObjectName(QStringLiteral("paymentAmount"));
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount->setText(prefill(balance));
    // The currency sits inside the field at its end.
    auto *suffix = new QLabel(QStringLiteral("د.ع"), amount);
    suffix->setProperty("posVariant", QStringLiteral("muted"));
    auto *suffixRow = new QHBoxLayout(amount);
    suffixRow->setContentsMargins(12, 0, 12, 0);
    suffixRow->addStretch(1);
    suffixRow->addWidget(suffix);
    // Room for the suffix at the end side, which is the left in right-to-left text.
    const int room = QFontMetrics(suffix->font()).horizontalAdvance(suffix->text()) + 8;
    // The layout mirrors the suffix by itself, but text margins are given as left and right, so
    // the side has to be chosen here.
    if (amount->isRightToLeft())
        amount->setTextMargins(room, 0, 0, 0);
    else
        amount->setTextMargins(0, 0, room, 0);
    m_amount->setRequired(true);
    // The check uses the balance from opening, not one read later.
    m_amount->setAmountCheck([this](double value) { return amountProblem(value, m_balance); });
    body()->addWidget(m_amount);
    body()->addSpacing(12);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const CustomerRecord::PaymentMethod &method : CustomerRecord::paymentMethods()) {
        auto *chip = new PosChip(method.label, card());
        chip->setCheckable(true);
        chip->setProperty("methodKey", method.key);
        // The list of chips is empty only in the first round, so the first payment method starts
        // checked. This relies on the chip being appended after this line.
        chip->setChecked(m_chips.isEmpty());
        group->addButton(chip);
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    body()->addLayout(chips);
    body()->addSpacing(12);

    m_notes->setTabChangesFocus(true);
    const int line = QFontMetrics(m_notes->font()).lineSpacing();
    m_notes->setFixedHeight(2 * line + 2 * int(m_notes->document()->documentMargin()) + 16);
    auto *notes = new PosFormField(QStringLiteral("ملاحظات"), m_notes, card());
    notes->setTextReader([this] { return m_notes->toPlainText(); });
    body()->addWidget(notes);
    setFocusTarget(amount);

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("تسجيل"));
    // The inputs are locked for as long as a call runs and open again when it ends, whether it
    // worked or not.
    connect(this, &PosModalOverlay::busyChanged, this, [this](bool busy) {
        m_amount->setEnabled(!busy);
        m_notes->setEnabled(!busy);
        for (PosChip *chip : std::as_const(m_chips))
            chip->setEnabled(!busy);
    });
}

// The group is exclusive and starts with a checked chip, so the closing return is only a fallback.
QString CustomerPaymentDialog::method() const
{
    for (const PosChip *chip : m_chips) {
        if (chip->isChecked())
            return chip->property("methodKey").toString();
    }
    return QStringLiteral("cash");
}

QString CustomerPaymentDialog::prefill(double balance)
{
    // Never above the debt: a balance in thousandths is offered cut, not rounded up.
    return PosMoney::plainAmount(PosMoney::towardZeroFils(balance));
}

std::optional<QString> CustomerPaymentDialog::amountProblem(double amount, double balance)
{
    // Compared in fils, so a prefilled 12500.75 is never refused for a rounding residue.
    const qint64 asked = qint64(std::llround(amount * 100));
    // The negated test also refuses a value that is not a number. An amount of 0.004 is above zero
    // but rounds to 0 fils, so it is refused as well.
    if (!(amount > 0) || asked <= 0)
        return QStringLiteral("أدخل مبلغاً صحيحاً");
    // The limit is cut the same way as the prefill. For a balance of 12500.758 the limit is
    // 1250075 fils: 12500.75 passes and 12500.76 is refused. A balance of zero or less lets no
    // amount through.
    if (asked > qint64(std::llround(PosMoney::towardZeroFils(balance) * 100)))
        return QStringLiteral("المبلغ أكبر من الرصيد المستحق (%1)")
            .arg(CustomerRecord::money(balance));
    return std::nullopt;
}

QString CustomerPaymentDialog::recordedText()
{
    return QStringLiteral("تم تسجيل الدفعة");
}

void CustomerPaymentDialog::confirm()
{
    // Return and the button may both end up here, so a call during a running send or after closing
    // does nothing.
    if (isBusy() || !isOpen() || !m_amount->validate())
        return;
    const std::optional<double> amount = m_amount->value();
    if (!amount)
        return;
    // The amount is copied into the callback, since it may run after this function has returned.
    PosResendCheck::beforeSend(
        this,
        &m_intent,
        [this](const PosResendCheck::Found &found) { readBack(found); },
        [this, amount = *amount] { send(amount); },
        [this] { recorded(); });
}

void CustomerPaymentDialog::send(double amount)
{
    setBusy(true);
    // Kept before the call goes out, because readBack() needs it if the answer is lost. By then
    // the field may hold another amount.
    m_attemptAmount = amount;
    m_api
        ->recordCustomerPayment(
            m_customerId,
            CustomerRecord::paymentBody(amount, method(), m_notes->toPlainText()),
            m_intent.key())
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر تسجيل الدفعة")),
            [this](const QJsonObject &) {
                m_intent.answered();
                setBusy(false);
                emit paid();
                accept();
            },
            [this](const PosApiError &error) {
                // The intent must learn of the error, as the next confirm() hands it to the resend
                // check. The dialog stays open with the text.
                m_intent.failed(error);
                failed(PosErrorText::ofMessageFirst(error));
            });
}

// Tells `found` whether the last attempt reached the account: true, false, or no value when the
// balance could not be read.
void CustomerPaymentDialog::readBack(const std::function<void(std::optional<bool>)> &found)
{
    setBusy(true);
    m_api->receivableShow(m_customerId)
        .then(
            this,
            PosAccept::only(PosAnswer::Data::object),
            [this, found](const PosAnswer &answer) {
                // Busy ends before `found` runs. If `found` goes on to send(), clearing it
                // afterwards would unlock the dialog in the middle of the new call.
                setBusy(false);
                const QJsonValue customer = answer.dataObject()->value(QLatin1String("customer"));
                if (!customer.isObject()
                    || !customer.toObject().contains(QLatin1String("balance"))) {
                    found(std::nullopt);
                    return;
                }
                // The debt as it was when the dialog opened, less the amount that went out.
                const double now = CustomerRecord::balance(customer.toObject());
                // Opened at 12500.75 with 2500.75 sent, the limit is 10000.005: a balance of 10000
                // means recorded, 12500.75 means not. The extra half fils absorbs rounding
                // residue.
                found(now <= m_balance - m_attemptAmount + 0.005);
            },
            [this, found](const PosApiError &) {
                setBusy(false);
                found(std::nullopt);
            });
}

void CustomerPaymentDialog::recorded()
{
    // The message goes on the parent where there is one, because this dialog closes right after
    // it.
    PosFeedback::show(
        parentWidget() ? parentWidget() : this, recordedText(), PosToastKind::success);
    emit paid();
    accept();
}

void CustomerPaymentDialog::failed(const QString &text)
{
    // Busy is cleared first, so the user can correct the amount and try again.
    setBusy(false);
    PosMessageBar::show(this, text);
}
