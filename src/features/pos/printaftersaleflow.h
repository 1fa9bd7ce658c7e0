#pragma once

#include "core/services/medicationinstructionjob.h"
#include "core/services/printresult.h"
#include "core/services/receiptjob.h"
#include "features/pos/possoldline.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PosPageContext;

// What the checkout captured of a sale the server accepted, before it reset for the next one.
struct PosAcceptedSale
{
    QList<PosSoldLine> lines;            // in cart order
    std::optional<QString> customerName; // none for a sale without a customer
    QString invoiceNumber;
    QJsonObject saleData; // the answer's "data" object
    std::optional<qint64> saleId;
    double total = 0;

    // From the sale answer: "invoice_number" and "id" of its "data" object.
    static PosAcceptedSale fromAnswer(const QJsonObject &answer,
                                      const QList<PosSoldLine> &lines,
                                      const std::optional<QString> &customerName,
                                      double total);
};

// Prints the paper of an accepted sale: the store's printer settings are read again (a
// change made on another terminal applies to the next sale), then the receipt and then the
// medication labels, each with one retry dialog on failure, and a toast when labels came out.
// It runs to its end whatever happens: no error reaches the checkout, and nothing is shown
// once the checkout has gone.
class PrintAfterSaleFlow : public QObject
{
    Q_OBJECT

public:
    PrintAfterSaleFlow(QWidget *checkout, PosPageContext *pageContext, const PosAcceptedSale &sale);
    ~PrintAfterSaleFlow() override;

    void start();

    // The store name of both documents: the sale's "pharmacy" name, else the signed-in
    // store's, else "متجر". None when "pharmacy" has the wrong kind.
    static std::optional<QString> storeName(const QJsonObject &saleData,
                                            const QString &signedInStore);

signals:
    // Emitted once, when everything is over; the flow then deletes itself.
    void finished();

private:
    bool checkoutShown() const { return !m_checkout.isNull(); }
    void refreshSettings();
    void printReceipt();
    void receiptPrinted(const PrintResult &result);
    void printLabels();
    void labelsPrinted(const PrintResult &result, bool retried);
    void finish();

    QPointer<QWidget> m_checkout;
    PosPageContext *m_pageContext;
    PosAcceptedSale m_sale;
    ReceiptJob m_receipt;
    MedicationInstructionJob m_labels;
    bool m_finished = false;
};

// Starts printing after a sale from the checkout `checkout`. `done` runs once everything is
// over, only while `context` (by default `checkout`) lives.
PrintAfterSaleFlow *printAfterSale(QWidget *checkout,
                                   PosPageContext *pageContext,
                                   const PosAcceptedSale &sale,
                                   QObject *context = nullptr,
                                   std::function<void()> done = {});
