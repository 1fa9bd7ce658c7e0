#pragma once

#include "core/api/poswriteintent.h"
#include "shared/widgets/posdialog.h"

#include <QList>
#include <QString>

class PosApi;
class PosChip;
class PosMoneyField;
class QPlainTextEdit;

// "تسجيل دفعة": collects a payment against one customer's debt. The amount starts at the
// exact balance and must lie above 0 and not above the balance; one of the payment methods
// is chosen (cash at first); notes are optional. "تسجيل" sends the payment and keeps the
// dialog open and busy until the server answers, so it cannot be sent twice: it closes with
// yes (and paid()) only when the server took it, and stays open with the server's words
// otherwise. "إلغاء" answers no, Escape or a tap outside none (not while sending).
//
// Every attempt goes under the one key of the dialog's payment. When an attempt's answer was
// lost after it went out, the next "تسجيل" first reads the customer's balance back: lowered by
// that attempt's amount, the payment was recorded ("تم تسجيل الدفعة", and the dialog closes as
// paid); otherwise it is sent again.
class CustomerPaymentDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;

    CustomerPaymentDialog(QWidget *window, PosApi *api, qint64 customerId, double balance);

    const QList<PosChip *> &methodChips() const { return m_chips; }
    QString method() const;
    bool isSending() const { return isBusy(); }

    // The amount the field starts with: the balance exactly, without grouping, with no
    // decimals when whole and two otherwise.
    static QString prefill(double balance);
    // Why `amount` cannot be collected from a debt of `balance`; none when it can.
    static std::optional<QString> amountProblem(double amount, double balance);
    static QString recordedText(); // "تم تسجيل الدفعة"

    void confirm() override;

signals:
    void paid();

private:
    void send(double amount);
    void readBack(const std::function<void(std::optional<bool>)> &found);
    void recorded();
    void failed(const QString &text);

    PosApi *m_api;
    qint64 m_customerId;
    double m_balance;
    PosMoneyField *m_amount;
    QList<PosChip *> m_chips;
    QPlainTextEdit *m_notes;
    PosWriteIntent m_intent;
    double m_attemptAmount = 0; // of the last attempt sent
};
