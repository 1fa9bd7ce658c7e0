#pragma once

#include "core/api/posapitimeouts.h"
#include "core/api/poscall.h"
#include "core/api/posjson.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

struct PosApiRequest;
class PosTransport;

// Named arguments of the operations that have several. Default-initialised: a flag is off,
// an id or a text is absent unless the caller gives it. Every member has an initialiser, so
// designated initialisers may name only what they set.
struct PosInventoryQuery
{
    QString search{}; // sent when not empty
    bool localOnly = false;
    bool includeZero = false;
    bool catalog = false;
    std::optional<qint64> branchId{};
    bool allBranches = false;
};

// The branch arguments of a report: one branch, all branches, or neither (the server's own).
struct PosBranchScope
{
    std::optional<qint64> branchId{};
    bool allBranches = false;
};

// The arguments of the smart reports, passed through as the caller gives them.
struct PosSmartReportQuery
{
    QString period{};                   // sent when not empty
    std::optional<QString> startDate{}; // sent when given, even empty
    std::optional<QString> endDate{};   // likewise
    std::optional<qint64> branchId{};
    bool allBranches = false;
};

struct PosPharmacyProfile
{
    QString name{};
    QString address{};
    QString description{};
    QString logoPath{}; // uploaded when not empty
    bool removeLogo = false;
};

// The one client of the back-office server. Every request of the application goes through
// the PosApi of the registry: one method per endpoint, each returning a PosCall that
// finishes with the decoded answer or a PosApiError. Several calls may run at once; nothing
// is queued or retried, and only a read held in a PosCallSlot is ever aborted.
class PosApi : public QObject
{
    Q_OBJECT

public:
    using Timeouts = PosApiTimeouts;
    using InventoryQuery = PosInventoryQuery;
    using BranchScope = PosBranchScope;
    using SmartReportQuery = PosSmartReportQuery;
    using PharmacyProfile = PosPharmacyProfile;

    explicit PosApi(QObject *parent = nullptr);
    explicit PosApi(const Timeouts &timeouts, QObject *parent = nullptr);
    ~PosApi() override;

    // The API base followed by "/pos" and exactly one closing "/".
    QUrl clientBase() const;

    // A non-empty token becomes the "Authorization: Bearer" header of every later request;
    // an empty one removes it. Requests already under way keep the headers they started with.
    // A token with control characters is kept but makes every request fail before it is sent:
    // it could add headers of its own.
    void setToken(const QString &token);
    bool hasToken() const;
    // Whether a token can go into the "Authorization" header (no control characters).
    static bool isSafeToken(const QString &token);

    // Applies to requests started afterwards.
    void setTimeouts(const Timeouts &timeouts);
    Timeouts timeouts() const;

    // System status
    PosCall<QJsonObject> heartbeat();
    PosCall<QJsonObject> systemStatus();

    // Sign-in, shifts, branches, notifications and support
    PosCall<QJsonObject> me();
    PosCall<QJsonObject> authDirectory(const QString &bindToken, qint64 storeId);
    PosCall<QJsonObject> loginByPin(const QString &pin, const QString &role);
    PosCall<void> logout();
    PosCall<QJsonObject> currentShift();
    // The balance is always sent with a fraction part (1250 goes as 1250.0).
    // Each write below that creates or moves money or stock takes the key of its intent
    // (PosWriteIntent), sent as "Idempotency-Key" so a repeat after a lost answer is
    // recorded once; none when empty.
    PosCall<QJsonObject> openShift(std::optional<qint64> branchId,
                                   double openingBalance,
                                   const QString &idempotencyKey = QString());
    PosCall<QJsonObject> branches();
    PosCall<QJsonObject> createBranch(const PosJsonObject &branch);
    PosCall<QJsonObject> activateBranch(qint64 branchId);
    PosCall<QJsonObject> deactivateBranch(qint64 branchId);
    PosCall<QJsonObject> notifications();
    PosCall<QJsonObject> markNotificationRead(qint64 notificationId);
    PosCall<QJsonObject> supportContext();
    PosCall<QJsonObject> supportTickets();
    PosCall<QJsonObject> supportTicket(qint64 ticketId);
    PosCall<QJsonObject> createSupportTicket(const QString &message, const QString &category);
    PosCall<QJsonObject> replySupportTicket(qint64 ticketId, const QString &message);

    // Sales at the counter, held invoices, counter customers and print logs
    // The sale is sent as built; a queued sale made with PosJsonObject::fromEncoded goes
    // byte for byte. The key, made once when the sale's body is built and sent with every
    // attempt as "Idempotency-Key", lets the server record the sale once however often it
    // arrives; without one, a fresh key is made for this attempt alone.
    PosCall<QJsonObject> createSale(const PosJsonObject &sale,
                                    const QString &idempotencyKey = QString());
    // A new random key for a sale body.
    static QString newIdempotencyKey();
    PosCall<QJsonObject> getSale(qint64 saleId);
    PosCall<QJsonObject> holdSale(const PosJsonObject &cartPayload, const QString &label);
    PosCall<QJsonObject> heldSales();
    PosCall<QJsonObject> resumeHeld(qint64 heldId);
    PosCall<QJsonObject> createPrintLog(const PosJsonObject &log);
    PosCall<QJsonObject> customers(const QString &search);
    PosCall<QJsonObject> createCustomer(const PosJsonObject &customer);

    // Catalogue, purchase invoices and stock transfers
    PosCall<QJsonObject> inventory(int page, const InventoryQuery &query = {});
    // `keepRows`: the caller shows at most that many of the products found (0: all of them).
    PosCall<QJsonObject> searchProducts(const QString &query,
                                        bool allBranches = false,
                                        std::optional<qint64> branchId = std::nullopt,
                                        int keepRows = 0);
    PosCall<QJsonObject> createProduct(const PosJsonObject &product,
                                       const QString &idempotencyKey = QString());
    PosCall<QJsonObject> updateProduct(qint64 productId, const PosJsonObject &product);
    PosCall<QJsonObject> deleteProduct(qint64 productId);
    // An empty path uploads nothing; with neither a path nor the flag the form is empty.
    PosCall<QJsonObject>
    updateProductImage(qint64 productId, const QString &imagePath, bool removeImage);
    PosCall<QJsonObject> setCatalogAvailability(bool available, qint64 productId);
    PosCall<QJsonObject> setBusinessType(const QString &businessType);
    // Waits for the long receive time-out: the server reads the whole spreadsheet first.
    PosCall<QJsonObject> importProducts(const QString &spreadsheetPath);
    PosCall<QByteArray> downloadProductImportTemplate();
    PosCall<QJsonObject> pendingInvoices();
    PosCall<QJsonObject> invoiceDetails(qint64 invoiceId);
    PosCall<QJsonObject> receiveInvoice(qint64 invoiceId,
                                        const PosJsonArray &items,
                                        std::optional<qint64> branchId,
                                        const QString &idempotencyKey = QString());
    // With the key of the form's intent, sent as "Idempotency-Key" so an attempt repeated
    // after a lost answer is recorded once.
    PosCall<QJsonObject> createPurchaseInvoice(const PosJsonObject &invoice,
                                               const QString &idempotencyKey = QString());
    PosCall<QJsonObject> stockTransfers();
    PosCall<QJsonObject> createStockTransfer(const PosJsonObject &transfer,
                                             const QString &idempotencyKey = QString());
    PosCall<QJsonObject> approveStockTransfer(qint64 transferId);
    PosCall<QJsonObject> completeStockTransfer(qint64 transferId);
    PosCall<QJsonObject> cancelStockTransfer(qint64 transferId);

    // Suppliers, customers and receivables
    PosCall<QJsonObject> suppliers();
    PosCall<QJsonObject> createSupplier(const PosJsonObject &supplier);
    PosCall<QJsonObject> supplierShow(qint64 supplierId);
    PosCall<QJsonObject> supplierInvoices(qint64 supplierId, bool openOnly = false);
    PosCall<QJsonObject> supplierBalances();
    PosCall<QJsonObject> supplierPayments(std::optional<qint64> supplierId = std::nullopt);
    PosCall<QJsonObject> createSupplierPayment(const PosJsonObject &payment,
                                               const QString &idempotencyKey = QString());
    PosCall<QJsonObject> supplierSupports(std::optional<qint64> supplierId = std::nullopt);
    PosCall<QJsonObject> createSupplierSupport(const PosJsonObject &support,
                                               const QString &idempotencyKey = QString());
    PosCall<QJsonObject> supplierCostReport(std::optional<qint64> supplierId = std::nullopt);
    PosCall<QJsonObject> supplierSupportReport();
    PosCall<QJsonObject> customerShow(qint64 customerId);
    PosCall<QJsonObject> updateCustomer(qint64 customerId, const PosJsonObject &customer);
    PosCall<QJsonObject> receivablesSummary();
    PosCall<QJsonObject> receivablesCustomers(const QString &search);
    PosCall<QJsonObject> receivableShow(qint64 customerId);
    PosCall<QJsonObject> recordCustomerPayment(qint64 customerId,
                                               const PosJsonObject &payment,
                                               const QString &idempotencyKey = QString());

    // Dashboard and reports
    PosCall<QJsonObject> dashboard();
    PosCall<QJsonObject> report(const QString &type, const BranchScope &scope = {});
    PosCall<QJsonObject> smartReportOverview(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportSales(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportProfit(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportInventory(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportCustomers(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportPurchases(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportAlerts(const SmartReportQuery &query);
    // Always across all branches: the query's branch arguments are not used.
    PosCall<QJsonObject> smartReportBranches(const SmartReportQuery &query);
    PosCall<QJsonObject> smartReportAiSummary(const SmartReportQuery &query);
    // The HTML page as text, whatever its content type; empty when there is no body.
    PosCall<QString> smartReportExportPdfHtml(const QString &aiSummary,
                                              const SmartReportQuery &query);

    // Add-ons, AI assistant, backups, e-mail and WhatsApp
    PosCall<QJsonObject> addons();
    PosCall<QJsonObject> addonStatus(const QString &code);
    PosCall<QJsonObject> addonEnable(const QString &code);
    PosCall<QJsonObject> addonDisable(const QString &code);
    PosCall<QJsonObject> aiOverview();
    PosCall<QJsonObject> aiUpdateSettings(const PosJsonObject &settings);
    PosCall<QJsonObject> aiChat(const PosJsonObject &message);
    PosCall<QJsonObject> aiClear(std::optional<qint64> conversationId = std::nullopt);
    PosCall<QJsonObject> backupList();
    PosCall<QJsonObject> backupOverview();
    PosCall<QJsonObject> backupCreate(const PosJsonObject &request);
    PosCall<QJsonObject> backupRestore(const PosJsonObject &request);
    PosCall<QJsonObject> emailOverview();
    PosCall<QJsonObject> emailUpdateSettings(const PosJsonObject &settings);
    PosCall<QJsonObject> emailTest(const QString &address = QString());
    PosCall<QJsonObject> emailSendReport(const PosJsonObject &request);
    PosCall<QJsonObject> emailCreateSchedule(const PosJsonObject &schedule);
    PosCall<QJsonObject> emailDeleteSchedule(qint64 scheduleId);
    PosCall<QJsonObject> emailLogs();
    PosCall<QJsonObject> whatsappOverview();
    PosCall<QJsonObject> whatsappTemplates();
    PosCall<QJsonObject> whatsappUpdateTemplate(const QString &key, const PosJsonObject &templ);
    PosCall<QJsonObject> whatsappMessages();
    PosCall<QJsonObject> whatsappResend(qint64 messageId);
    PosCall<QJsonObject> whatsappConnect(bool forceNewQr);
    PosCall<QJsonObject> whatsappReconnect();
    PosCall<QJsonObject> whatsappDisconnect();
    PosCall<QJsonObject> whatsappSavePreferences(const PosJsonObject &preferences);
    // Switch names to on/off, sent under "toggles".
    PosCall<QJsonObject> whatsappSaveToggles(const PosJsonObject &toggles);

    // Store settings, employees and audit log
    PosCall<QJsonObject> settings();
    PosCall<QJsonObject> updateSettings(const PosJsonObject &settings);
    PosCall<QJsonObject> updatePharmacyProfile(const PharmacyProfile &profile);
    PosCall<QJsonObject> linkMarketplace(const QString &login, const QString &password);
    PosCall<QJsonObject> employees();
    PosCall<QJsonObject> createEmployee(const PosJsonObject &employee);
    PosCall<QJsonObject> updateEmployee(qint64 employeeId, const PosJsonObject &changes);
    PosCall<QJsonObject> branchEmployees(qint64 branchId);
    PosCall<QJsonObject> assignBranchEmployee(qint64 branchId, qint64 employeeId);
    PosCall<QJsonObject> unassignBranchEmployee(qint64 branchId, qint64 employeeId);
    PosCall<QJsonObject> auditLogs();

private:
    PosCall<QJsonObject> call(const PosApiRequest &request);
    PosCall<QJsonObject> smartReport(const char *section, const SmartReportQuery &query);

    PosTransport *m_transport;
};
