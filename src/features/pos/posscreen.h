#pragma once

#include "core/api/poscallslot.h"
#include "features/pos/posscandetector.h"
#include "features/pos/salesubmission.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AuthProvider;
class BranchProvider;
class CartTable;
class FooterBar;
class OfflineSyncService;
class PaymentPanel;
class PosApi;
class PosModalOverlay;
class PosPageContext;
class PosScreenState;
class PosSession;
class PosSteps;
class ProductBrowser;
class QLineEdit;
class QTimer;
class ThumbImages;
class TopActions;
struct PosProductOffer;
struct PosSaleDraft;

// The checkout page: the cart being rung up, the product grid and search, and the keyboard
// and scanner handling that let a cashier work without the mouse. Its state lives in
// PosScreenState; the panels are views that re-render from it.
//
// Keys: one application event filter, active while the screen is shown and a widget of it has
// the focus (so never while one of its dialogs is open). Each key press goes first to the
// scanner logic, then to the bound shortcuts, and only then to the focused field, so the bound
// keys act in every field and are taken away from it (Delete in the search field removes the
// last cart line and deletes no character).
class PosScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paymentColumnWidth = 320;
    static constexpr int searchDebounceMs = 220;
    static constexpr std::chrono::milliseconds addedToastDuration{1000};

    PosScreen(PosPageContext *pageContext, OfflineSyncService *offline, QWidget *parent = nullptr);
    ~PosScreen() override;

    PosScreenState *state() const { return m_state; }
    // Null until the page has made it, in a pass after its first.
    QWidget *paymentColumn() const;
    // All of the page is made: its parts, the keys and the clicks work.
    bool made() const;

    const PosScanDetector &scanner() const { return m_scanner; }

    // The store name of the footer: the employee's store, else the signed-in store name, else
    // the product's own name.
    QString storeName() const;

    // Adds one unit of a product row (after the sale-unit dialog when it offers several units).
    void addProduct(const QJsonObject &row);
    void togglePin(qint64 productId);
    // Loads the pins, recent sales, recent searches, page 1 of the products and the best
    // sellers; once per visit.
    void bootstrapQuick();
    // The search field's text changed by the cashier.
    void onSearchChanged(const QString &text);
    void searchProducts(const QString &query, bool autoAddExactBarcode = false);
    bool searchPending() const;
    void focusSearch();
    // F8: the total into the paid field, which follows the total again.
    void focusPayment();

    // The operations of the payment panel, held invoices, discount, notes and customer picker
    // that the keys and buttons call.
    void pickCustomer();
    void editDiscount();
    void editNotes();
    void newInvoice();
    void resumeHeld();
    void checkout();
    void clearCart();
    void hold();

    // Opens a dialog of the screen: while it is open the screen's keys and scanner are off.
    void openDialog(PosModalOverlay *dialog);
    // A dialog of the screen is open: keys go to it alone.
    bool dialogOpen() const { return m_dialogOpen; }

    // The sale being posted now, if any (the cart is locked until its answer).
    // Shown when the cart is touched while a sale is on its way.
    static QString lockedText(); // "جارٍ إتمام البيع — انتظر لحظة"
    // A best seller's own row could not be found.
    static QString priceFetchFailedText();

    // Test seam: monotonic milliseconds for the scanner logic, so tests type at any pace
    // without sleeping.
    void setClockForTesting(PosScanDetector::Clock clock);

signals:
    // A product line was added or merged (after the dialog, when there was one).
    void productAdded(int position);
    // One search has finished (shown, or dropped for a later one).
    void searchFinished(const QString &query);
    // A dialog opened with openDialog has closed.
    void dialogClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Binding;
    static const Binding *bindingFor(const QKeyEvent &event);
    // While one lives, the state's changes are rendered once, when the last one goes.
    class RenderBatch
    {
    public:
        explicit RenderBatch(PosScreen *screen);
        ~RenderBatch();
        RenderBatch(const RenderBatch &) = delete;
        RenderBatch &operator=(const RenderBatch &) = delete;

    private:
        PosScreen *m_screen;
    };

    // Where a key pressed in this window goes first.
    QWidget *keyTarget() const;
    bool handleKey(QKeyEvent *event);
    // The parts made after the page's first pass, each in a pass of its own.
    void makePayment();
    void makeBrowser();
    void replacePlace(QWidget *&place, QWidget *part);
    void render();
    void renderGrid();
    void commitAdd(const PosProductOffer &offer, const QString &unit);
    // A row whose price is not known: the product's own row is fetched, then added.
    void fetchAndAdd(const QJsonObject &row);
    void
    finishSearch(const QString &trimmed, const QList<QJsonObject> &rows, bool autoAddExactBarcode);
    void failSearch();
    // Abandons the search under way, if any: it finishes as dropped for a later one.
    void dropSearch();
    void showReadyToPrint();
    void escapePressed();
    void deletePressed();
    void scanned(const QString &code);
    // Takes a scan's characters out of the field they were typed into (not the search).
    void restoreBeforeScan();
    std::optional<qint64> storeId() const;
    // Held invoices: the chosen entry resumed, all of its lines or none.
    void resume(const QJsonObject &entry);

    // The sale, one step after another (checkout() is the first).
    void checkoutWithShift();
    void submitSale();
    void saleAccepted(const QJsonObject &record, const PosSaleDraft &draft);
    void afterCelebration(const QJsonObject &record, const PosSaleDraft &draft);
    // The search field takes the focus again, unless a dialog of the screen is open.
    void refocusSearch();
    void endCheckout();
    // Empties the invoice after a sale (sent or queued); the method and the last invoice
    // number stay.
    void resetInvoice();
    // Printing after a sale; nothing is printed yet. `done` runs once it is over.
    void printAfterSale(const PosSaleDraft &draft,
                        const QString &invoiceNumber,
                        const QJsonObject &record,
                        std::optional<qint64> saleId,
                        std::function<void()> done);
    bool refuseWhileLocked();

    PosPageContext *m_pageContext;
    PosApi *m_api;
    OfflineSyncService *m_offline;
    PosSession *m_session;
    AuthProvider *m_auth;
    BranchProvider *m_branches;
    PosScreenState *m_state;
    ThumbImages *m_images;
    TopActions *m_top;
    CartTable *m_cart;
    ProductBrowser *m_browser;
    PaymentPanel *m_payment;
    FooterBar *m_footer;
    PosSteps *m_steps;
    // Where the payment column and the product grid go, until they are made.
    QWidget *m_paymentPlace = nullptr;
    QWidget *m_browserPlace = nullptr;
    PosScanDetector m_scanner;
    // The focused field and the paid amount as they were when the scanner's buffer began.
    struct BeforeScan
    {
        QPointer<QLineEdit> field;
        QString text;
        int cursor = 0;
        QString paidText;
        bool paidEdited = false;
    };
    BeforeScan m_beforeScan;
    QTimer *m_debounce;
    QString m_pendingQuery;
    PosCallSlot m_search; // the search under way: its request, then remembering it
    bool m_bootstrapStarted = false;
    bool m_firstShow = true;
    bool m_dialogOpen = false;
    int m_renderHold = 0;
    bool m_renderDue = false;
    bool m_holding = false; // a hold is on its way: a second press does nothing
    QPointer<SaleSubmission> m_submission;
    // From checkout() until its sequence has ended (shift and customer dialogs included).
    bool m_checkoutRunning = false;
    // The sale whose post got no answer and that could not be queued, kept on the screen.
    struct UnsentSale
    {
        QByteArray body;
        QString idempotencyKey;
    };
    std::optional<UnsentSale> m_unsentSale;
};
