#pragma once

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

    void confirm() override;

signals:
    void paid();

private:
    void failed(const QString &text);

    PosApi *m_api;
    qint64 m_customerId;
    double m_balance;
    PosMoneyField *m_amount;
    QList<PosChip *> m_chips;
    QPlainTextEdit *m_notes;
};
