#pragma once

#include <QWidget>

#include <optional>

class PosTextButton;
class QLabel;

// The checkout's bottom bar: the cash-drawer and resume-held buttons, then the last invoice,
// the invoice name and the store name.
class FooterBar : public QWidget
{
    Q_OBJECT

public:
    // Room left free at the row's end (the lower left corner of the page), where the shell's
    // floating support button (58 px, 20 px from the edge) stands over every page.
    static constexpr int floatingButtonRoom = 20 + 58 + 14;

    explicit FooterBar(QWidget *parent = nullptr);

    void showInvoice(const QString &storeName,
                     const std::optional<QString> &lastInvoice,
                     const QString &invoiceName);

    QString invoiceText() const;
    QString customerText() const;
    QString storeText() const;

signals:
    void drawerRequested();
    void resumeHeldRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshColors();

    PosTextButton *m_drawer;
    PosTextButton *m_resume;
    QLabel *m_receiptIcon;
    QLabel *m_invoice;
    QLabel *m_personIcon;
    QLabel *m_customer;
    QLabel *m_store;
};
