/*
 * Runs PosApi operations against a local fake server and compares each recorded request with a
 * table row. A row holds a callable that starts one operation, plus the expected method, path, raw
 * query and body. The test function clears the server's record, invokes the callable, spins the
 * event loop until the call reports an outcome, then inspects the single request that arrived. The
 * server and the temporary directory for upload files are shared by the rows, so setup must come
 * first and the record must be cleared before each call.
 */
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Outcome of one asynchronous call. Both flags false means still pending, finished alone means
// failure, and both true means success.
struct CallStatus
{
    bool finished = false;
    bool ok = false;
};

// Attaches handlers to a call and returns the status they will set. Each handler holds its own
// shared pointer, so the status stays valid whichever of the handler and the test lets go last.
// Three branches are needed because the success handler's shape depends on T.
template<typename T>
std::shared_ptr<CallStatus> track(const PosCall<T> &call, QObject *context)
{
    // Shared by the handlers and the caller; a local captured by reference would dangle once this
    // function returns.
    auto status = std::make_shared<CallStatus>();
    auto onFailure = [status](const PosApiError &) { status->finished = true; };
    // A void call has no result, so its success handler takes no argument. The if constexpr
    // discards the other branches, which would not compile for void.
    if constexpr (std::is_void_v<T>) {
        call.then(
            context, [status] { status->finished = status->ok = true; }, onFailure);
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        // A raw QJsonObject result goes through the overload that also takes an acceptance rule;
        // PosAccept::asIs() is passed here, and the content of the object is not examined.
        call.then(
            context,
            PosAccept::asIs(),
            [status](const T &) { status->finished = status->ok = true; },
            onFailure);
    } else {
        // Other result types need only the context and two handlers. The decoded value is ignored,
        // because the table is about what was sent.
        call.then(
            context, [status](const T &) { status->finished = status->ok = true; }, onFailure);
    }
    return status;
}

using Invoke = std::function<std::shared_ptr<CallStatus>(PosApi &api, QObject *context)>;

// A multipart body with its random boundary replaced, so it can be compared byte for byte.
QByteArray normalisedBody(const RecordedRequest &request)
{
    // The boundary is taken from the header, not guessed from the body, so the replacement uses
    // the value the client announced.
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray marker = "boundary=";
    const qsizetype at = contentType.indexOf(marker);
    // Without a boundary parameter, as with JSON requests, the body is compared untouched.
    if (at < 0)
        return request.body;
    // Takes the rest of the header, which relies on boundary being the last parameter.
    QByteArray boundary = contentType.mid(at + marker.size());
    // Strips one quote from each end: for "abc" with its quotes the size is 5, so 3 characters are
    // taken from index 1. The test function checks separately that no quotes were sent.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // replace() edits in place, so it works on a copy and the recorded request stays as received.
    // The opening, middle and closing delimiters are all rewritten.
    return QByteArray(request.body).replace(boundary, "BOUNDARY");
}

// Turns a UTF-8 literal into a QString; used for the Arabic texts and for the one mixing Arabic
// with an ampersand.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Lets the callable be stored in a test data column and fetched again by type.
Q_DECLARE_METATYPE(Invoke)

// Every operation: the method, the path below the client base, the query and the body bytes
// that reach the server, and that a success answer completes the call.
class TestPosOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sendsExactlyWhatTheTableLists_data();
    void sendsExactlyWhatTheTableLists();

private:
    QString writeFile(const QString &name, const QByteArray &content);

    // Created in initTestCase and kept for the whole run, so requests from one row would still be
    // recorded in the next if they were not cleared.
    std::unique_ptr<FakeBackOffice> m_server;
    // Holds the upload files. They are written while the table is built and read later when their
    // rows run, so the directory has to live as long as the test object.
    QTemporaryDir m_files;
};

// Creates an upload file in the temporary directory and returns its full path, or a null string if
// opening or writing fails.
QString TestPosOperations::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    // A short write counts as failure too. On success the QFile closes when it leaves scope, so
    // the bytes are on disk before an upload reads the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// Runs before the data function, which already needs m_files for its upload files.
void TestPosOperations::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posoperations"));
    m_server = std::make_unique<FakeBackOffice>();
    // A zero result from start() is treated as failure, and the remaining setup is then skipped.
    QVERIFY(m_server->start() != 0);
    // One success reply serves whatever path is asked for, so a wrong path shows up as a failed
    // comparison later and not as a failed call.
    m_server->setFallback([](const RecordedRequest &) { return FakeReply::ok(); });
    // PosApi is constructed without an address in the test, so this override is what leads it to
    // the fake server. The origin is read only after start().
    QVERIFY(TessalApiConfig::setHostOverride(m_server->origin()));
    QVERIFY(m_files.isValid());
}

void TestPosOperations::cleanupTestCase()
{
    // Closes connections while the server object still exists; m_server itself is destroyed with
    // the test object.
    m_server->closeAllConnections();
    // The override is set through a static call and not tied to this object, so it is replaced
    // here to stop it naming a server that is about to go away.
    TessalApiConfig::setHostOverride(QString());
}

// Builds the table once, before the first row runs. Nothing is sent here: the callables are only
// stored.
void TestPosOperations::sendsExactlyWhatTheTableLists_data()
{
    // The column order must match the order in which the row helper streams its values, and the
    // names must match those fetched by the test function.
    QTest::addColumn<Invoke>("invoke");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");

    // Adds one row. The defaults are expectations too: a row that omits query or body asserts that
    // none was sent.
    auto row = [](const char *name,
                  Invoke invoke,
                  const char *method,
                  const char *path,
                  const char *query = "",
                  const QByteArray &body = QByteArray()) {
        QTest::newRow(name) << invoke << QByteArray(method) << QString::fromUtf8(path)
                            << QByteArray(query) << body;
    };
// Wraps a PosApi member call in a lambda that captures nothing, so its arguments are evaluated
// when the row runs. Rows that need a local such as a file path or a report query write their
// lambda out with a capture. Commas in the arguments are harmless because the call's own
// parentheses enclose them.
#define CALL(expression)                                                                           \
    [](PosApi &api, QObject *context) { return track(api.expression, context); }

    // System status
    row("heartbeat", CALL(heartbeat()), "GET", "system/heartbeat");
    row("systemStatus", CALL(systemStatus()), "GET", "system/status");

    // Sign-in, shifts, branches, notifications and support
    row("me", CALL(me()), "GET", "auth/me");
    // The token comes first in the call but second in the query. Raw queries are compared, so this
    // order is fixed by the row.
    row("authDirectory",
        CALL(authDirectory(QStringLiteral("bind-1"), 42)),
        "GET",
        "auth/directory",
        "pharmacy_id=42&bind_token=bind-1");
    // The PIN travels as a string; as a number, 0042 would lose its leading zeros.
    row("loginByPin",
        CALL(loginByPin(QStringLiteral("0042"), QStringLiteral("cashier"))),
        "POST",
        "auth/login-pin",
        "",
        R"({"pin":"0042","role":"cashier"})");
    row("logout", CALL(logout()), "POST", "auth/logout");
    row("currentShift", CALL(currentShift()), "GET", "shifts/current");
    // The integer 1250 must arrive as 1250.0, since the balance is a real. A missing branch leaves
    // its key out and does not send null.
    row("openShift without a branch",
        CALL(openShift(std::nullopt, 1250)),
        "POST",
        "shifts/open",
        "",
        R"({"opening_balance":1250.0})");
    // The branch key follows the balance although the branch is the first argument.
    row("openShift with a branch",
        CALL(openShift(3, 99.75)),
        "POST",
        "shifts/open",
        "",
        R"({"opening_balance":99.75,"pos_pharmacy_branch_id":3})");
    row("branches", CALL(branches()), "GET", "branches");
    row("createBranch",
        CALL(createBranch(
            {{QStringLiteral("name"), text("فرع الكرادة")}, {QStringLiteral("is_active"), true}})),
        "POST",
        "branches",
        "",
        R"({"name":"فرع الكرادة","is_active":true})");
    row("activateBranch", CALL(activateBranch(7)), "PATCH", "branches/7/activate");
    row("deactivateBranch", CALL(deactivateBranch(7)), "PATCH", "branches/7/deactivate");
    row("notifications", CALL(notifications()), "GET", "notifications");
    row("markNotificationRead", CALL(markNotificationRead(19)), "POST", "notifications/19/read");
    row("supportContext", CALL(supportContext()), "GET", "support/context");
    // Called without arguments, so page 1 and 40 per page are the defaults and are sent
    // explicitly.
    row("supportTickets", CALL(supportTickets()), "GET", "support/tickets", "page=1&per_page=40");
    row("supportTicket", CALL(supportTicket(5)), "GET", "support/tickets/5");
    // The arguments are text then category, while the body puts category first.
    row("createSupportTicket",
        CALL(createSupportTicket(text("الطابعة لا تعمل"), QStringLiteral("technical"))),
        "POST",
        "support/tickets",
        "",
        R"({"category":"technical","body":"الطابعة لا تعمل"})");
    // The quotes inside the text must be escaped in the JSON string.
    row("replySupportTicket",
        CALL(replySupportTicket(5, QStringLiteral("ok \"quoted\""))),
        "POST",
        "support/tickets/5/reply",
        "",
        R"({"body":"ok \"quoted\""})");

    // Sales at the counter
    row("createSale",
        CALL(createSale({{QStringLiteral("items"),
                          PosJsonArray{PosJsonObject{{QStringLiteral("product_id"), 9},
                                                     {QStringLiteral("quantity"), 2.0}}}},
                         {QStringLiteral("payment_method"), QStringLiteral("cash")},
                         {QStringLiteral("customer_id"), nullptr}})),
        "POST",
        "sales",
        "",
        R"({"items":[{"product_id":9,"quantity":2.0}],"payment_method":"cash","customer_id":null})");
    // The spacing and the trailing zero of 2.50 would both be lost if the body were parsed and
    // written again, so this shows that an encoded object passes through createSale untouched.
    row("createSale replayed byte for byte",
        CALL(createSale(*PosJsonObject::fromEncoded(R"({ "z": 1, "a": 2.50 })"))),
        "POST",
        "sales",
        "",
        R"({ "z": 1, "a": 2.50 })");

    // Held invoices, counter customers and print logs
    row("getSale", CALL(getSale(12)), "GET", "sales/12");
    // The cart is nested whole under cart_payload, with the label beside it and not inside it. An
    // empty item list stays as [] and a zero discount as 0.0.
    row("holdSale",
        CALL(
            holdSale({{QStringLiteral("items"), PosJsonArray{}}, {QStringLiteral("discount"), 0.0}},
                     text("زبون ١"))),
        "POST",
        "sales/hold",
        "",
        R"({"cart_payload":{"items":[],"discount":0.0},"label":"زبون ١"})");
    row("heldSales", CALL(heldSales()), "GET", "sales/held");
    row("resumeHeld", CALL(resumeHeld(4)), "POST", "sales/held/4/resume");
    row("createPrintLog",
        CALL(createPrintLog({{QStringLiteral("type"), QStringLiteral("receipt")}})),
        "POST",
        "print-logs",
        "",
        R"({"type":"receipt"})");
    // Four Arabic letters of two UTF-8 bytes each give eight percent escapes.
    row("customers with a search",
        CALL(customers(text("أحمد"))),
        "GET",
        "customers",
        "search=%D8%A3%D8%AD%D9%85%D8%AF");
    // An empty search drops the parameter altogether, where "search=" would be a different query.
    row("customers with an empty search", CALL(customers(QString())), "GET", "customers");
    row("createCustomer",
        CALL(createCustomer({{QStringLiteral("name"), QStringLiteral("Ali")},
                             {QStringLiteral("phone"), QStringLiteral("0770")}})),
        "POST",
        "customers",
        "",
        R"({"name":"Ali","phone":"0770"})");

    // Catalogue, purchase invoices and stock transfers
    row("inventory, page only", CALL(inventory(1)), "GET", "inventory", "page=1");
    // The plus must be sent as %2B, because a bare plus is commonly decoded as a space. The page
    // is the first argument but the last parameter.
    row("inventory, everything",
        CALL(inventory(3, {QStringLiteral("a+b"), true, true, true, 8, true})),
        "GET",
        "inventory",
        "search=a%2Bb&local_only=1&include_zero=1&catalog=1&pos_pharmacy_branch_id=8&all_branches="
        "1&page=3");
    // Flags left at their defaults vanish from the query and are not sent as 0; the empty search
    // is dropped as well.
    row("inventory, empty search",
        CALL(inventory(2, {.search = QString(), .catalog = true})),
        "GET",
        "inventory",
        "catalog=1&page=2");
    // The false all-branches argument adds nothing to the query; only the branch id appears.
    row("searchProducts",
        CALL(searchProducts(QStringLiteral("6291"), false, 2)),
        "GET",
        "inventory/search",
        "q=6291&pos_pharmacy_branch_id=2");
    // Unlike the inventory list, this search sends q even when the text is empty.
    row("searchProducts, empty text, all branches",
        CALL(searchProducts(QString(), true)),
        "GET",
        "inventory/search",
        "q=&all_branches=1");
    row("createProduct",
        CALL(createProduct({{QStringLiteral("selling_price"), 1500.0}})),
        "POST",
        "inventory",
        "",
        R"({"selling_price":1500.0})");
    row("updateProduct",
        CALL(updateProduct(31, {{QStringLiteral("units_per_storage"), 10}})),
        "PUT",
        "inventory/31",
        "",
        R"({"units_per_storage":10})");
    row("deleteProduct", CALL(deleteProduct(31)), "DELETE", "inventory/31");
    // With no file and no removal the form has no parts, so the body is just the closing
    // delimiter. It still goes out as multipart.
    row("updateProductImage, empty form",
        CALL(updateProductImage(31, QString(), false)),
        "POST",
        "inventory/31/image",
        "",
        "--BOUNDARY--\r\n");
    // The removal flag is a text part with the value 1, and no image part accompanies it.
    row("updateProductImage, remove",
        CALL(updateProductImage(31, QString(), true)),
        "POST",
        "inventory/31/image",
        "",
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"remove_image\"\r\n\r\n1\r\n"
        "--BOUNDARY--\r\n");
    // The returned path has forward slashes from the directory and backslashes from the name.
    // Where a backslash is an ordinary file name character, this makes one file directly in the
    // temporary directory.
    const QString image = writeFile(QStringLiteral("a\\b\\y.png"), "PNG!");
    // The sent file name must be cut at the last separator of either kind, leaving y.png. The
    // content lacks a PNG signature, so image/png cannot have come from the bytes.
    row(
        "updateProductImage, file from a path with both separators",
        [image](PosApi &api, QObject *context) {
            return track(api.updateProductImage(31, image, false), context);
        },
        "POST",
        "inventory/31/image",
        "",
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"image\"; filename=\"y.png\"\r\n"
        "Content-Type: image/png\r\n\r\nPNG!\r\n--BOUNDARY--\r\n");
    // The flag is the first argument, but product_id leads the body.
    row("setCatalogAvailability",
        CALL(setCatalogAvailability(true, 31)),
        "POST",
        "inventory/availability",
        "",
        R"({"product_id":31,"is_available":true})");
    row("setBusinessType",
        CALL(setBusinessType(QStringLiteral("pharmacy"))),
        "POST",
        "inventory/business-type",
        "",
        R"({"business_type":"pharmacy"})");
    // The Arabic file name is expected as plain UTF-8 in the part header, with neither percent
    // escapes nor an encoded-word form. Two bytes are enough, since the content is not read as a
    // workbook here.
    const QString sheet = writeFile(QStringLiteral("أصناف.xlsx"), "PK");
    row(
        "importProducts",
        [sheet](PosApi &api, QObject *context) {
            return track(api.importProducts(sheet), context);
        },
        "POST",
        "inventory/import",
        "",
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"file\"; filename=\"أصناف.xlsx\"\r\n"
        "Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\r\n\r\n"
        "PK\r\n--BOUNDARY--\r\n");
    row("downloadProductImportTemplate",
        CALL(downloadProductImportTemplate()),
        "GET",
        "inventory/import-template");
    row("pendingInvoices", CALL(pendingInvoices()), "GET", "purchase-invoices/pending");
    row("invoiceDetails", CALL(invoiceDetails(77)), "GET", "purchase-invoices/77");
    // The branch id is added after the items, next to them and not inside each item.
    row("receiveInvoice with a branch",
        CALL(receiveInvoice(77,
                            PosJsonArray{PosJsonObject{{QStringLiteral("id"), 1},
                                                       {QStringLiteral("received_quantity"), 4.0}}},
                            2)),
        "POST",
        "purchase-invoices/77/receive",
        "",
        R"({"items":[{"id":1,"received_quantity":4.0}],"pos_pharmacy_branch_id":2})");
    // An empty item list is still sent as [], whereas the missing branch removes its key.
    row("receiveInvoice without a branch",
        CALL(receiveInvoice(77, PosJsonArray{}, std::nullopt)),
        "POST",
        "purchase-invoices/77/receive",
        "",
        R"({"items":[]})");
    row("createPurchaseInvoice",
        CALL(createPurchaseInvoice({{QStringLiteral("pos_supplier_id"), 3}})),
        "POST",
        "purchase-invoices",
        "",
        R"({"pos_supplier_id":3})");
    row("stockTransfers", CALL(stockTransfers()), "GET", "stock-transfers");
    row("createStockTransfer",
        CALL(createStockTransfer({{QStringLiteral("to_branch_id"), 2}})),
        "POST",
        "stock-transfers",
        "",
        R"({"to_branch_id":2})");
    row("approveStockTransfer", CALL(approveStockTransfer(6)), "POST", "stock-transfers/6/approve");
    row("completeStockTransfer",
        CALL(completeStockTransfer(6)),
        "POST",
        "stock-transfers/6/complete");
    row("cancelStockTransfer", CALL(cancelStockTransfer(6)), "POST", "stock-transfers/6/cancel");

    // Suppliers, customers and receivables
    row("suppliers", CALL(suppliers()), "GET", "suppliers", "status=active");
    row("createSupplier",
        CALL(createSupplier({{QStringLiteral("name"), QStringLiteral("S")}})),
        "POST",
        "suppliers",
        "",
        R"({"name":"S"})");
    row("supplierShow", CALL(supplierShow(3)), "GET", "suppliers/3");
    row("supplierInvoices", CALL(supplierInvoices(3)), "GET", "suppliers/3/invoices", "page=1");
    // The filter appears only when true and goes before the page, which defaults to 1.
    row("supplierInvoices, open only",
        CALL(supplierInvoices(3, true)),
        "GET",
        "suppliers/3/invoices",
        "open_only=1&page=1");
    row("supplierBalances", CALL(supplierBalances()), "GET", "supplier-balances");
    row("supplierPayments", CALL(supplierPayments()), "GET", "supplier-payments", "page=1");
    // The optional supplier id is placed ahead of the page; the row above shows that leaving it
    // out removes the parameter.
    row("supplierPayments of one",
        CALL(supplierPayments(3)),
        "GET",
        "supplier-payments",
        "pos_supplier_id=3&page=1");
    row("createSupplierPayment",
        CALL(createSupplierPayment({{QStringLiteral("amount"), 250000.0}})),
        "POST",
        "supplier-payments",
        "",
        R"({"amount":250000.0})");
    row("supplierSupports of one",
        CALL(supplierSupports(3)),
        "GET",
        "supplier-supports",
        "pos_supplier_id=3&page=1");
    row("createSupplierSupport",
        CALL(createSupplierSupport({{QStringLiteral("kind"), QStringLiteral("discount")}})),
        "POST",
        "supplier-supports",
        "",
        R"({"kind":"discount"})");
    row("supplierCostReport", CALL(supplierCostReport()), "GET", "supplier-cost-report");
    // The report has no page parameter, so the supplier id is the whole query.
    row("supplierCostReport of one",
        CALL(supplierCostReport(3)),
        "GET",
        "supplier-cost-report",
        "pos_supplier_id=3");
    row("supplierSupportReport", CALL(supplierSupportReport()), "GET", "supplier-support-report");
    row("customerShow", CALL(customerShow(9)), "GET", "customers/9");
    row("updateCustomer",
        CALL(updateCustomer(9, {{QStringLiteral("name"), QStringLiteral("B")}})),
        "PUT",
        "customers/9",
        "",
        R"({"name":"B"})");
    row("receivablesSummary", CALL(receivablesSummary()), "GET", "receivables/summary");
    // Restricting the list to debtors is the default and survives when the empty search is
    // dropped.
    row("receivablesCustomers, empty search",
        CALL(receivablesCustomers(QString())),
        "GET",
        "receivables/customers",
        "debtors_only=1");
    // A space is encoded as %20, not as a plus.
    row("receivablesCustomers",
        CALL(receivablesCustomers(QStringLiteral("07 70"))),
        "GET",
        "receivables/customers",
        "search=07%2070&debtors_only=1");
    row("receivableShow", CALL(receivableShow(9)), "GET", "receivables/customers/9");
    row("recordCustomerPayment",
        CALL(recordCustomerPayment(9, {{QStringLiteral("amount"), 5000.0}})),
        "POST",
        "receivables/customers/9/pay",
        "",
        R"({"amount":5000.0})");

    // Dashboard and reports
    const PosApi::SmartReportQuery month{QStringLiteral("this_month")};
    // Sets each part of the query used by these rows: a start date, an end date given but empty,
    // branch 4 and all branches. The month query sets only the period, so the two show the
    // difference between an empty value and an unset one.
    const PosApi::SmartReportQuery custom{
        QStringLiteral("custom"), QStringLiteral("2024-01-01"), QString(), 4, true};
    row("dashboard", CALL(dashboard()), "GET", "dashboard");
    row("report", CALL(report(QStringLiteral("returns"))), "GET", "reports", "type=returns");
    row("report, one branch",
        CALL(report(QStringLiteral("sales"), {.branchId = 2})),
        "GET",
        "reports",
        "type=sales&pos_pharmacy_branch_id=2");
    row("report, all branches",
        CALL(report(QStringLiteral("sales"), {.allBranches = true})),
        "GET",
        "reports",
        "type=sales&all_branches=1");
    // The query is captured by value because this function has returned by the time the row runs.
    // Dates that were never set add no parameters.
    row(
        "smartReportOverview, period alone",
        [month](PosApi &api, QObject *c) { return track(api.smartReportOverview(month), c); },
        "GET",
        "smart-reports/overview",
        "period=this_month");
    // The empty end date is sent as "end_date=", since it was given. Branch 4 and all_branches may
    // appear together; neither suppresses the other.
    row(
        "smartReportSales, everything",
        [custom](PosApi &api, QObject *c) { return track(api.smartReportSales(custom), c); },
        "GET",
        "smart-reports/sales",
        "period=custom&start_date=2024-01-01&end_date=&pos_pharmacy_branch_id=4&all_branches=1");
    // A default query adds no parameters, not even an empty period.
    row(
        "smartReportProfit, no period",
        [](PosApi &api, QObject *c) { return track(api.smartReportProfit({}), c); },
        "GET",
        "smart-reports/profit");
    row(
        "smartReportInventory",
        [month](PosApi &api, QObject *c) { return track(api.smartReportInventory(month), c); },
        "GET",
        "smart-reports/inventory",
        "period=this_month");
    row(
        "smartReportCustomers",
        [month](PosApi &api, QObject *c) { return track(api.smartReportCustomers(month), c); },
        "GET",
        "smart-reports/customers",
        "period=this_month");
    row(
        "smartReportPurchases",
        [month](PosApi &api, QObject *c) { return track(api.smartReportPurchases(month), c); },
        "GET",
        "smart-reports/purchases",
        "period=this_month");
    row(
        "smartReportAlerts",
        [month](PosApi &api, QObject *c) { return track(api.smartReportAlerts(month), c); },
        "GET",
        "smart-reports/alerts",
        "period=this_month");
    // Branch 4 is dropped from the same query that sent it for the sales report, while the dates
    // are kept.
    row(
        "smartReportBranches ignores the branch scope",
        [custom](PosApi &api, QObject *c) { return track(api.smartReportBranches(custom), c); },
        "GET",
        "smart-reports/branches",
        "period=custom&start_date=2024-01-01&end_date=&all_branches=1");
    // The month query never asks for all branches, yet the flag is sent, so this operation adds it
    // by itself.
    row(
        "smartReportBranches, period alone",
        [month](PosApi &api, QObject *c) { return track(api.smartReportBranches(month), c); },
        "GET",
        "smart-reports/branches",
        "period=this_month&all_branches=1");
    // The same fields as in the query form, but as a JSON body: the branch is a number,
    // all_branches is the number 1 and not true, and the empty end date stays as an empty string.
    row(
        "smartReportAiSummary",
        [custom](PosApi &api, QObject *c) { return track(api.smartReportAiSummary(custom), c); },
        "POST",
        "smart-reports/ai-summary",
        "",
        R"({"period":"custom","start_date":"2024-01-01","end_date":"","pos_pharmacy_branch_id":4,"all_branches":1})");
    // The ampersand in the summary must become %26, or it would end the value and start another
    // parameter.
    row(
        "smartReportExportPdfHtml",
        [month](PosApi &api, QObject *c) {
            return track(api.smartReportExportPdfHtml(text("ملخص & نتائج"), month), c);
        },
        "GET",
        "smart-reports/export-pdf",
        "period=this_month&ai_summary=%D9%85%D9%84%D8%AE%D8%B5%20%26%20%D9%86%D8%AA%D8%A7%D8%A6%D8%"
        "AC");
    // An empty summary leaves its parameter out.
    row(
        "smartReportExportPdfHtml, no summary",
        [month](PosApi &api, QObject *c) {
            return track(api.smartReportExportPdfHtml(QString(), month), c);
        },
        "GET",
        "smart-reports/export-pdf",
        "period=this_month");

    // Add-ons, AI assistant, backups, e-mail and WhatsApp
    row("addons", CALL(addons()), "GET", "addons");
    row("addonStatus",
        CALL(addonStatus(QStringLiteral("smart_reports"))),
        "GET",
        "addons/smart_reports/status");
    // The code must stay one path segment. A raw slash would add segments, a raw question mark
    // would start the query and a raw hash would cut the rest off as a fragment, so each is
    // percent-encoded; the dots need no escaping.
    row("addonStatus, code with separators",
        CALL(addonStatus(QStringLiteral("x/../../sales?a=1#"))),
        "GET",
        "addons/x%2F..%2F..%2Fsales%3Fa%3D1%23/status");
    row("addonEnable posts no body",
        CALL(addonEnable(QStringLiteral("ai"))),
        "POST",
        "addons/ai/enable");
    // Two bytes are expected here, against none for enabling; the two operations are not
    // interchangeable in this respect.
    row("addonDisable posts an empty object",
        CALL(addonDisable(QStringLiteral("ai"))),
        "POST",
        "addons/ai/disable",
        "",
        "{}");
    row("aiOverview", CALL(aiOverview()), "GET", "ai/overview");
    row("aiUpdateSettings",
        CALL(aiUpdateSettings({{QStringLiteral("enabled"), true}})),
        "PUT",
        "ai/settings",
        "",
        R"({"enabled":true})");
    row("aiChat",
        CALL(aiChat({{QStringLiteral("message"), QStringLiteral("hi")},
                     {QStringLiteral("conversation_id"), 3}})),
        "POST",
        "ai/chat",
        "",
        R"({"message":"hi","conversation_id":3})");
    // With no conversation id the body is an empty object, not an empty body and not a null id.
    row("aiClear without a conversation", CALL(aiClear()), "POST", "ai/clear", "", "{}");
    row("aiClear", CALL(aiClear(3)), "POST", "ai/clear", "", R"({"conversation_id":3})");
    row("backupList", CALL(backupList()), "GET", "backup");
    row("backupOverview", CALL(backupOverview()), "GET", "backup/overview");
    row("backupCreate",
        CALL(backupCreate({{QStringLiteral("type"), QStringLiteral("full")}})),
        "POST",
        "backup/create",
        "",
        R"({"type":"full"})");
    row("backupRestore",
        CALL(backupRestore({{QStringLiteral("backup_id"), 2}})),
        "POST",
        "backup/restore",
        "",
        R"({"backup_id":2})");
    row("emailOverview", CALL(emailOverview()), "GET", "email/overview");
    row("emailUpdateSettings",
        CALL(emailUpdateSettings({{QStringLiteral("port"), 587}})),
        "PUT",
        "email/settings",
        "",
        R"({"port":587})");
    // The missing address leaves an empty object, in the same way as clearing without a
    // conversation.
    row("emailTest without an address", CALL(emailTest()), "POST", "email/test", "", "{}");
    row("emailTest",
        CALL(emailTest(QStringLiteral("o@x.iq"))),
        "POST",
        "email/test",
        "",
        R"({"test_email":"o@x.iq"})");
    row("emailSendReport",
        CALL(emailSendReport({{QStringLiteral("to"), QStringLiteral("o@x.iq")}})),
        "POST",
        "email/send-report",
        "",
        R"({"to":"o@x.iq"})");
    row("emailCreateSchedule",
        CALL(emailCreateSchedule({{QStringLiteral("frequency"), QStringLiteral("daily")}})),
        "POST",
        "email/schedules",
        "",
        R"({"frequency":"daily"})");
    // The id travels in the path and the DELETE carries no body.
    row("emailDeleteSchedule", CALL(emailDeleteSchedule(8)), "DELETE", "email/schedules/8");
    row("emailLogs", CALL(emailLogs()), "GET", "email/logs", "page=1");
    row("whatsappOverview", CALL(whatsappOverview()), "GET", "whatsapp/overview");
    row("whatsappTemplates", CALL(whatsappTemplates()), "GET", "whatsapp/templates");
    // The template key is a path segment too: its space becomes %20 and its slash %2F, while the
    // slashes around it stay literal.
    row("whatsappUpdateTemplate",
        CALL(whatsappUpdateTemplate(QStringLiteral("sale receipt/1"),
                                    {{QStringLiteral("body"), QStringLiteral("x")}})),
        "PUT",
        "whatsapp/templates/sale%20receipt%2F1",
        "",
        R"({"body":"x"})");
    row("whatsappMessages", CALL(whatsappMessages()), "GET", "whatsapp/messages", "page=1");
    row("whatsappResend", CALL(whatsappResend(14)), "POST", "whatsapp/messages/14/resend");
    // False is sent explicitly in the body, unlike the false flags that are left out of queries.
    row("whatsappConnect",
        CALL(whatsappConnect(false)),
        "POST",
        "whatsapp/connect",
        "",
        R"({"force_new_qr":false})");
    row("whatsappReconnect", CALL(whatsappReconnect()), "POST", "whatsapp/reconnect");
    row("whatsappDisconnect", CALL(whatsappDisconnect()), "POST", "whatsapp/disconnect");
    row("whatsappSavePreferences",
        CALL(whatsappSavePreferences({{QStringLiteral("lang"), QStringLiteral("ar")}})),
        "POST",
        "whatsapp/preferences",
        "",
        R"({"lang":"ar"})");
    // The caller passes a flat set of switches and the operation wraps it under toggles; false
    // entries are kept.
    row("whatsappSaveToggles",
        CALL(whatsappSaveToggles(
            {{QStringLiteral("sales"), true}, {QStringLiteral("debts"), false}})),
        "POST",
        "whatsapp/toggles",
        "",
        R"({"toggles":{"sales":true,"debts":false}})");

    // Store settings, employees and audit log
    row("settings", CALL(settings()), "GET", "settings");
    row("updateSettings",
        CALL(updateSettings({{QStringLiteral("default_margin"), 12.5}})),
        "PUT",
        "settings",
        "",
        R"({"default_margin":12.5})");
    // The three text parts are sent whatever their content: the description was never set and
    // still goes out with an empty value. The logo and removal parts are absent because neither
    // was requested.
    row("updatePharmacyProfile, texts only",
        CALL(updatePharmacyProfile(
            {.name = text("صيدلية النور"), .address = QStringLiteral("Baghdad")})),
        "POST",
        "settings/pharmacy",
        "",
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nصيدلية النور\r\n"
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"address\"\r\n\r\nBaghdad\r\n"
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"description\"\r\n\r\n\r\n"
        "--BOUNDARY--\r\n");
    // The made-up extension matches no known type, so the part is expected to fall back to
    // application/octet-stream.
    const QString logo = writeFile(QStringLiteral("logo.zzq"), "L");
    // Removal and upload can be sent together, with the flag ahead of the file. Part order matters
    // because the whole body is compared.
    row(
        "updatePharmacyProfile, remove flag and a logo",
        [logo](PosApi &api, QObject *c) {
            return track(api.updatePharmacyProfile(
                             {.name = QStringLiteral("N"), .logoPath = logo, .removeLogo = true}),
                         c);
        },
        "POST",
        "settings/pharmacy",
        "",
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nN\r\n"
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"address\"\r\n\r\n\r\n"
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"description\"\r\n\r\n\r\n"
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"remove_logo\"\r\n\r\n1\r\n"
        "--BOUNDARY\r\nContent-Disposition: form-data; name=\"logo\"; filename=\"logo.zzq\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\nL\r\n--BOUNDARY--\r\n");
    // One login argument fills both login and email, and the quote in the password is escaped.
    row("linkMarketplace sends the login twice",
        CALL(linkMarketplace(QStringLiteral("owner@x.iq"), QStringLiteral("p\"w"))),
        "POST",
        "settings/link-marketplace",
        "",
        R"({"login":"owner@x.iq","email":"owner@x.iq","password":"p\"w"})");
    row("employees", CALL(employees()), "GET", "employees");
    row("createEmployee",
        CALL(createEmployee({{QStringLiteral("name"), QStringLiteral("E")}})),
        "POST",
        "employees",
        "",
        R"({"name":"E"})");
    // A nested object is passed through as an object, not flattened or turned into a string.
    row("updateEmployee",
        CALL(updateEmployee(
            5, {{QStringLiteral("permissions"), PosJsonObject{{QStringLiteral("pos"), true}}}})),
        "PUT",
        "employees/5",
        "",
        R"({"permissions":{"pos":true}})");
    row("branchEmployees", CALL(branchEmployees(2)), "GET", "branches/2/employees");
    // The branch goes into the path and the employee into the body. The default flag was not
    // passed, yet false is sent.
    row("assignBranchEmployee",
        CALL(assignBranchEmployee(2, 5)),
        "POST",
        "branches/2/employees",
        "",
        R"({"pos_employee_id":5,"is_default":false})");
    // Here both ids are in the path, branch first, and there is no body.
    row("unassignBranchEmployee",
        CALL(unassignBranchEmployee(2, 5)),
        "DELETE",
        "branches/2/employees/5");
    row("auditLogs", CALL(auditLogs()), "GET", "audit-logs", "page=1");
#undef CALL
}

// Runs once per row: sends the operation, waits for its outcome, then compares the recorded
// request piece by piece.
void TestPosOperations::sendsExactlyWhatTheTableLists()
{
    QFETCH(Invoke, invoke);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);

    // The server outlives the row, so without this the count below would include requests from
    // earlier rows.
    m_server->clearRequests();
    // A new client for each row, so no client object is carried from one operation to the next.
    PosApi api;
    const auto status = invoke(api, this);
    // Spins the event loop until an outcome arrives or the wait times out. It waits for finished
    // and not for ok, so a failed call stops at the next check at once and does not use up the
    // timeout.
    QTRY_VERIFY(status->finished);
    QVERIFY(status->ok);

    // Exactly one request: an extra call or a repeated one fails here, before its content is
    // looked at.
    QCOMPARE(m_server->requests().size(), 1);
    const RecordedRequest request = m_server->requests().constFirst();
    QCOMPARE(request.method, method);
    // The table lists paths below this common prefix. Escapes such as %2F must still be present in
    // the recorded path for the separator rows to match.
    QCOMPARE(request.path, QStringLiteral("/api/v1/pos/") + path);
    // The query is compared undecoded, so both parameter order and the choice of escapes are
    // checked.
    QCOMPARE(request.rawQuery, query);
    QCOMPARE(normalisedBody(request), body);
    // The multipart checks use the original request, since the comparison above hides the real
    // boundary. Other requests, including those without a body, must declare application/json.
    if (request.header("Content-Type").startsWith("multipart/form-data")) {
        // The boundary goes bare: some server parsers keep quotes as part of it.
        const QByteArray type = request.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary="));
        QVERIFY2(!type.contains('"'), type.constData());
        // The body must open with two dashes and the exact boundary from the header; a mismatch
        // would leave a server unable to split the parts.
        QVERIFY(request.body.startsWith(QByteArray("--" + type.mid(type.indexOf('=') + 1))));
    } else
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
}

QTEST_GUILESS_MAIN(TestPosOperations)
#include "tst_posoperations.moc"
