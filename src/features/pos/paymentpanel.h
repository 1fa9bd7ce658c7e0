#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ActionBtn;
class PaymentMethodChip;
class PosFormField;
class PosPrimaryButton;
class PosScreenState;
class QFrame;
class QLabel;

// The payment column of the checkout: the invoice summary, the paid amount, the payment
// method, the balance still due or the change to give back, and the buttons that finish,
// cancel or hold the invoice. A view of PosScreenState: it re-renders from it and reports
// what the cashier did; the screen decides what that means. The upper part scrolls when it
// does not fit; the buttons stay at the bottom.
class PaymentPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentPanel(QWidget *parent = nullptr);

    // `locked`: a sale is on its way to the server, so the invoice may not be cancelled or
    // held until its answer is in.
    void render(const PosScreenState &state, bool locked);

    // The texts shown now, for tests and the snapshot tool.
    QString totalText() const;
    QString dueText() const;
    QString balanceText() const;
    QString customerHint() const; // empty when hidden
    QString balanceState() const; // "credit", "remaining" or "change"
    PosFormField *paidField() const { return m_paid; }
    PosPrimaryButton *checkoutButton() const { return m_checkout; }
    PaymentMethodChip *methodChip(const QString &key) const;

    static QString amount(double value); // "2,500 د.ع"

signals:
    void paidEdited(const QString &text);
    void methodChosen(const QString &key);
    void checkoutRequested();
    void cancelRequested();
    void holdRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *sumRow(QWidget *parent, const QString &label, QLabel **labelOut = nullptr);
    void restyle();
    void restyleBalance();

    QList<QLabel *> m_headings;
    QList<QLabel *> m_rowLabels;
    QList<QLabel *> m_rowValues;
    QLabel *m_count;
    QLabel *m_subtotal;
    QLabel *m_discount;
    QLabel *m_totalCaption;
    QLabel *m_total;
    QLabel *m_due;
    PosFormField *m_paid;
    QList<PaymentMethodChip *> m_chips;
    QLabel *m_hint;
    QFrame *m_box;
    QLabel *m_balance;
    QLabel *m_keys;
    QFrame *m_divider;
    PosPrimaryButton *m_checkout;
    ActionBtn *m_cancel;
    ActionBtn *m_hold;
    QString m_balanceState;
};
