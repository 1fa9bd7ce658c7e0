/*
 * Maps each server endpoint to a method that builds a PosApiRequest and hands it to one shared
 * PosTransport. Small helpers shape the request: read, send and upload set its path, method and
 * body, once adds an idempotency key, and keyed refuses a text that cannot stand as a path
 * segment. Methods answered in JSON finish in call(); those that want text, bytes or nothing set
 * the answer kind and wrap the transport's result themselves. The token and the timeouts live in
 * the transport, so setting them here affects the object's requests as a whole.
 */
#include "core/api/posapi.h"

#include "core/api/posapirequest.h"
#include "core/api/postransport.h"
#include "core/api/tessalapiconfig.h"

#include <QUrl>
#include <QUuid>

namespace {

// The longest text kept of a sign-in or status answer: far beyond any name, status or real
// token (a longer token than 8 KB is refused, and still is once cut to this), short enough to
// be read on the event loop in a moment.
constexpr qsizetype keptAnswerTextChars = 64 * 1024;

// Paths in this file have no leading slash, so the base must end in one: "sales" then lands after
// "/pos/" instead of running into "pos" or replacing it. Strict mode makes a malformed configured
// address an invalid QUrl instead of quietly correcting it.
QUrl clientBaseFromConfig()
{
    QString base = TessalApiConfig::apiBaseFor() + QLatin1String("/pos");
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base, QUrl::StrictMode);
}

// Ids in decimal.
QString id(qint64 value)
{
    return QString::number(value);
}

// Sets no method, so the request keeps its default one. An omitted query is an empty PosQuery.
PosApiRequest read(const QString &path, const PosQuery &query = {})
{
    PosApiRequest request;
    request.path = path;
    request.query = query;
    return request;
}

PosApiRequest send(const QByteArray &method, const QString &path)
{
    PosApiRequest request;
    request.method = method;
    request.path = path;
    return request;
}

// An empty object given here is still set as the body, unlike in the overload above, which leaves
// the body untouched. addonDisable and aiClear depend on that difference.
PosApiRequest send(const QByteArray &method, const QString &path, const PosJsonObject &body)
{
    PosApiRequest request = send(method, path);
    request.body = body;
    return request;
}

// The request under the key of its intent, when there is one: recorded once however often sent.
PosApiRequest once(PosApiRequest request, const QString &idempotencyKey)
{
    // An empty key means the caller has no intent to name, and the field is left as it was. The
    // request is taken by value, so the caller's own copy never changes.
    if (!idempotencyKey.isEmpty())
        request.idempotencyKey = idempotencyKey.toUtf8();
    return request;
}

PosApiRequest upload(const QString &path, const PosForm &form)
{
    // The form goes into the same body field that JSON requests use, so a request carries one or
    // the other.
    PosApiRequest request = send("POST", path);
    request.body = form;
    return request;
}

QString key(const char *text)
{
    // Latin-1 reads one byte as one character, which is right for the plain ASCII names and paths
    // used here. A literal with Arabic text in UTF-8 would come out garbled.
    return QString::fromLatin1(text);
}

// A text placed in a path is one segment, whatever it holds: "/", "?" or "#" cannot reach
// another endpoint.
QString segment(const QString &text)
{
    // The encoded text is pure ASCII, so Latin-1 loses nothing. For example "a b/c" becomes
    // "a%20b%2Fc". Dots are not encoded, which is why keyed has to look for "." and ".." itself.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// An empty, "." or ".." key would still move the request elsewhere once the path is
// normalised, so such a request is refused before anything is sent.
PosApiRequest keyed(PosApiRequest request, const QString &text)
{
    // The test takes the raw text, not the encoded segment. The two QChars are directional
    // isolates: they keep a left-to-right key from reordering the Arabic words around it in the
    // message.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        request.refusal = QStringLiteral("رمز غير صالح: ") + QChar(0x2066) + text + QChar(0x2069);
    return request;
}

// The parameters of the smart reports, in their order, for a query or for a JSON body.
template<typename Put>
void smartReportParams(const PosSmartReportQuery &query, Put put)
{
    // The callback is given values of different types, such as qint64(1) for all_branches, so
    // callers pass a generic lambda. An option that is not set is left out altogether instead of
    // being sent empty.
    if (!query.period.isEmpty())
        put(key("period"), query.period);
    if (query.startDate)
        put(key("start_date"), *query.startDate);
    if (query.endDate)
        put(key("end_date"), *query.endDate);
    if (query.branchId)
        put(key("pos_pharmacy_branch_id"), *query.branchId);
    // Sent as the number 1 in a JSON body too, not as true; false is expressed by leaving the name
    // out.
    if (query.allBranches)
        put(key("all_branches"), qint64(1));
}

PosQuery smartReportQuery(const PosSmartReportQuery &query)
{
    PosQuery out;
    // Capturing by reference is sound because smartReportParams calls the lambda before it returns
    // and does not keep it.
    smartReportParams(query,
                      [&out](const QString &name, const auto &value) { out.add(name, value); });
    return out;
}

} // namespace

PosApi::PosApi(QObject *parent)
    : PosApi(Timeouts(), parent)
{}

// The base address is taken from the configuration once, here, when the object is built.
PosApi::PosApi(const Timeouts &timeouts, QObject *parent)
    : QObject(parent)
    , m_transport(new PosTransport(clientBaseFromConfig(), timeouts, this))
{}

PosApi::~PosApi() = default;

QUrl PosApi::clientBase() const
{
    return m_transport->clientBase();
}

void PosApi::setToken(const QString &token)
{
    // An empty token passes an empty value, which clears the header, where a bare "Bearer " would
    // still count as a value.
    m_transport->setAuthorization(token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8());
}

bool PosApi::isSafeToken(const QString &token)
{
    // No real token is this long; one of megabytes would go out with every request.
    constexpr qsizetype maxTokenChars = 8 * 1024;
    // The length is tested first, so an enormous text is never converted to UTF-8. The limit is
    // inclusive and counts UTF-16 units: 8192 may pass, 8193 may not.
    return token.size() <= maxTokenChars && PosTransport::isSafeHeaderValue(token.toUtf8());
}

bool PosApi::hasToken() const
{
    return m_transport->hasAuthorization();
}

void PosApi::setTimeouts(const Timeouts &timeouts)
{
    m_transport->setTimeouts(timeouts);
}

PosApi::Timeouts PosApi::timeouts() const
{
    return m_transport->timeouts();
}

// Fits requests whose answer is a JSON object. One that sets another answer kind has to build its
// own PosCall of the matching type, as logout does.
PosCall<QJsonObject> PosApi::call(const PosApiRequest &request)
{
    return PosCall<QJsonObject>(m_transport->send(request));
}

// System status

PosCall<QJsonObject> PosApi::heartbeat()
{
    return call(read(key("system/heartbeat")));
}

PosCall<QJsonObject> PosApi::systemStatus()
{
    PosApiRequest request = read(key("system/status"));
    request.maxTextChars = keptAnswerTextChars;
    return call(request);
}

// Sign-in, shifts, branches, notifications and support

PosCall<QJsonObject> PosApi::me()
{
    PosApiRequest request = read(key("auth/me"));
    request.maxTextChars = keptAnswerTextChars;
    return call(request);
}

PosCall<QJsonObject> PosApi::authDirectory(const QString &bindToken, qint64 storeId)
{
    // The temporary query lives until the end of the full expression, and read copies it into the
    // request, so nothing refers to it afterwards.
    return call(
        read(key("auth/directory"),
             PosQuery().add(key("pharmacy_id"), storeId).add(key("bind_token"), bindToken)));
}

PosCall<QJsonObject> PosApi::loginByPin(const QString &pin, const QString &role)
{
    PosApiRequest request
        = send("POST", key("auth/login-pin"), {{key("pin"), pin}, {key("role"), role}});
    // The cut leaves up to 65536 characters, eight times what isSafeToken allows, so shortening an
    // oversized token cannot turn it into an acceptable one.
    request.maxTextChars = keptAnswerTextChars;
    return call(request);
}

PosCall<void> PosApi::logout()
{
    PosApiRequest request = send("POST", key("auth/logout"));
    // The answer kind and the type of PosCall are chosen as a pair: nothing goes with void here,
    // bytes with QByteArray and text with QString further down. Changing one means changing the
    // other.
    request.answer = PosAnswerKind::nothing;
    return PosCall<void>(m_transport->send(request));
}

PosCall<QJsonObject> PosApi::currentShift()
{
    return call(read(key("shifts/current")));
}

PosCall<QJsonObject> PosApi::openShift(std::optional<qint64> branchId,
                                       double openingBalance,
                                       const QString &idempotencyKey)
{
    // The branch is added only when given, so an unset one is absent from the body and not sent as
    // null or 0. A balance of 250 for branch 3 gives opening_balance 250 and
    // pos_pharmacy_branch_id 3.
    PosJsonObject body{{key("opening_balance"), openingBalance}};
    if (branchId)
        body.insert(key("pos_pharmacy_branch_id"), *branchId);
    return call(once(send("POST", key("shifts/open"), body), idempotencyKey));
}

PosCall<QJsonObject> PosApi::branches()
{
    return call(read(key("branches")));
}

PosCall<QJsonObject> PosApi::createBranch(const PosJsonObject &branch)
{
    return call(send("POST", key("branches"), branch));
}

PosCall<QJsonObject> PosApi::activateBranch(qint64 branchId)
{
    // Branch 7 gives "branches/7/activate". The path says everything, so no body is set.
    return call(send("PATCH", key("branches/") + id(branchId) + key("/activate")));
}

PosCall<QJsonObject> PosApi::deactivateBranch(qint64 branchId)
{
    return call(send("PATCH", key("branches/") + id(branchId) + key("/deactivate")));
}

PosCall<QJsonObject> PosApi::notifications()
{
    return call(read(key("notifications")));
}

PosCall<QJsonObject> PosApi::markNotificationRead(qint64 notificationId)
{
    return call(send("POST", key("notifications/") + id(notificationId) + key("/read")));
}

PosCall<QJsonObject> PosApi::supportContext()
{
    return call(read(key("support/context")));
}

PosCall<QJsonObject> PosApi::supportTickets()
{
    // Page and size are fixed, so this call asks for the first 40 tickets and has no way to reach
    // later ones.
    return call(
        read(key("support/tickets"), PosQuery().add(key("page"), 1).add(key("per_page"), 40)));
}

PosCall<QJsonObject> PosApi::supportTicket(qint64 ticketId)
{
    return call(read(key("support/tickets/") + id(ticketId)));
}

PosCall<QJsonObject> PosApi::createSupportTicket(const QString &message, const QString &category)
{
    // The message travels under the name "body", here and in the reply below, not under "message".
    return call(send(
        "POST", key("support/tickets"), {{key("category"), category}, {key("body"), message}}));
}

PosCall<QJsonObject> PosApi::replySupportTicket(qint64 ticketId, const QString &message)
{
    return call(send(
        "POST", key("support/tickets/") + id(ticketId) + key("/reply"), {{key("body"), message}}));
}

// Sales at the counter

PosCall<QJsonObject> PosApi::createSale(const PosJsonObject &sale, const QString &idempotencyKey)
{
    // Unlike once(), an empty key does not leave the sale without one: a fresh key is made. It is
    // fresh on each call, though, and is not handed back, so a caller that may repeat a sale must
    // make the key first with newIdempotencyKey and pass the same one each time.
    PosApiRequest request = send("POST", key("sales"), sale);
    request.idempotencyKey
        = (idempotencyKey.isEmpty() ? newIdempotencyKey() : idempotencyKey).toUtf8();
    return call(request);
}

QString PosApi::newIdempotencyKey()
{
    // Gives 36 characters, hexadecimal digits and hyphens, so turning the key into UTF-8 for the
    // request changes nothing.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

PosCall<QJsonObject> PosApi::getSale(qint64 saleId)
{
    return call(read(key("sales/") + id(saleId)));
}

PosCall<QJsonObject> PosApi::holdSale(const PosJsonObject &cartPayload, const QString &label)
{
    // The cart is nested under its own name, so its fields cannot collide with the label. An empty
    // label is still sent.
    return call(send(
        "POST", key("sales/hold"), {{key("cart_payload"), cartPayload}, {key("label"), label}}));
}

PosCall<QJsonObject> PosApi::heldSales()
{
    return call(read(key("sales/held")));
}

PosCall<QJsonObject> PosApi::resumeHeld(qint64 heldId)
{
    return call(send("POST", key("sales/held/") + id(heldId) + key("/resume")));
}

PosCall<QJsonObject> PosApi::createPrintLog(const PosJsonObject &log)
{
    return call(send("POST", key("print-logs"), log));
}

PosCall<QJsonObject> PosApi::customers(const QString &search)
{
    PosQuery query;
    // An empty search drops the parameter, so the server gets a plain list request and not a
    // search for an empty text.
    if (!search.isEmpty())
        query.add(key("search"), search);
    return call(read(key("customers"), query));
}

PosCall<QJsonObject> PosApi::createCustomer(const PosJsonObject &customer)
{
    return call(send("POST", key("customers"), customer));
}

// Catalogue, purchase invoices and stock transfers

PosCall<QJsonObject> PosApi::inventory(int page, const InventoryQuery &options)
{
    PosQuery query;
    if (!options.search.isEmpty())
        query.add(key("search"), options.search);
    // Branch and all_branches are independent here: when both are set in the options, both go out,
    // and the choice between them is left to the server. The page is sent in each case.
    query.addFlag(key("local_only"), options.localOnly)
        .addFlag(key("include_zero"), options.includeZero)
        .addFlag(key("catalog"), options.catalog);
    if (options.branchId)
        query.add(key("pos_pharmacy_branch_id"), *options.branchId);
    query.addFlag(key("all_branches"), options.allBranches).add(key("page"), page);
    return call(read(key("inventory"), query));
}

PosCall<QJsonObject> PosApi::searchProducts(const QString &text,
                                            bool allBranches,
                                            std::optional<qint64> branchId,
                                            int keepRows)
{
    PosQuery query;
    // Sent even when empty, unlike the search text of inventory(), since this endpoint is itself a
    // search.
    query.add(key("q"), text);
    if (branchId)
        query.add(key("pos_pharmacy_branch_id"), *branchId);
    query.addFlag(key("all_branches"), allBranches);
    PosApiRequest request = read(key("inventory/search"), query);
    // Set on the request and not in the query, so the limit is not among the parameters sent to
    // the server.
    request.keepRows = keepRows;
    return call(request);
}

PosCall<QJsonObject> PosApi::createProduct(const PosJsonObject &product,
                                           const QString &idempotencyKey)
{
    // With a key, sending the same new product again after a lost answer counts as the same
    // intent. updateProduct below takes no key: it uses PUT, which HTTP defines as idempotent.
    return call(once(send("POST", key("inventory"), product), idempotencyKey));
}

PosCall<QJsonObject> PosApi::updateProduct(qint64 productId, const PosJsonObject &product)
{
    return call(send("PUT", key("inventory/") + id(productId), product));
}

PosCall<QJsonObject> PosApi::deleteProduct(qint64 productId)
{
    return call(send("DELETE", key("inventory/") + id(productId)));
}

PosCall<QJsonObject>
PosApi::updateProductImage(qint64 productId, const QString &imagePath, bool removeImage)
{
    PosForm form;
    // The flag is passed on whatever its value, the file only when there is a path. An empty path
    // with removeImage false therefore makes a form with no picture in it, and a path together
    // with true sends both.
    form.addFlag(key("remove_image"), removeImage);
    if (!imagePath.isEmpty())
        form.addFile(key("image"), imagePath);
    return call(upload(key("inventory/") + id(productId) + key("/image"), form));
}

PosCall<QJsonObject> PosApi::setCatalogAvailability(bool available, qint64 productId)
{
    // The parameters come in the opposite order to the body: the flag first, then the product.
    // Since bool and qint64 convert to each other, swapped arguments would compile and address the
    // wrong product.
    return call(send("POST",
                     key("inventory/availability"),
                     {{key("product_id"), productId}, {key("is_available"), available}}));
}

PosCall<QJsonObject> PosApi::setBusinessType(const QString &businessType)
{
    return call(
        send("POST", key("inventory/business-type"), {{key("business_type"), businessType}}));
}

PosCall<QJsonObject> PosApi::importProducts(const QString &spreadsheetPath)
{
    PosApiRequest request
        = upload(key("inventory/import"), PosForm().addFile(key("file"), spreadsheetPath));
    // Set afterwards because upload has no parameter for it. The image and profile uploads leave
    // it at its default.
    request.longWait = true;
    return call(request);
}

PosCall<QByteArray> PosApi::downloadProductImportTemplate()
{
    PosApiRequest request = read(key("inventory/import-template"));
    // The answer is a file and not an envelope, so it is handed over as raw bytes and does not go
    // through call().
    request.answer = PosAnswerKind::bytes;
    return PosCall<QByteArray>(m_transport->send(request));
}

PosCall<QJsonObject> PosApi::pendingInvoices()
{
    return call(read(key("purchase-invoices/pending")));
}

PosCall<QJsonObject> PosApi::invoiceDetails(qint64 invoiceId)
{
    return call(read(key("purchase-invoices/") + id(invoiceId)));
}

PosCall<QJsonObject> PosApi::receiveInvoice(qint64 invoiceId,
                                            const PosJsonArray &items,
                                            std::optional<qint64> branchId,
                                            const QString &idempotencyKey)
{
    // The lines are wrapped under "items" beside the optional branch. Invoice 12 goes to
    // "purchase-invoices/12/receive"; a repeat for the same delivery needs the same key to be
    // recorded once.
    PosJsonObject body{{key("items"), items}};
    if (branchId)
        body.insert(key("pos_pharmacy_branch_id"), *branchId);
    return call(
        once(send("POST", key("purchase-invoices/") + id(invoiceId) + key("/receive"), body),
             idempotencyKey));
}

PosCall<QJsonObject> PosApi::createPurchaseInvoice(const PosJsonObject &invoice,
                                                   const QString &idempotencyKey)
{
    PosApiRequest request = send("POST", key("purchase-invoices"), invoice);
    // Works as once() does: an empty key leaves the request without one. No key is made here, in
    // contrast to createSale, so a caller that may retry has to bring its own.
    if (!idempotencyKey.isEmpty())
        request.idempotencyKey = idempotencyKey.toUtf8();
    return call(request);
}

PosCall<QJsonObject> PosApi::stockTransfers()
{
    return call(read(key("stock-transfers")));
}

PosCall<QJsonObject> PosApi::createStockTransfer(const PosJsonObject &transfer,
                                                 const QString &idempotencyKey)
{
    return call(once(send("POST", key("stock-transfers"), transfer), idempotencyKey));
}

PosCall<QJsonObject> PosApi::approveStockTransfer(qint64 transferId)
{
    // Nothing here checks what state the transfer is in. Approving, completing and cancelling each
    // just post the id to their own path, and the server's answer says whether the step was
    // allowed.
    return call(send("POST", key("stock-transfers/") + id(transferId) + key("/approve")));
}

PosCall<QJsonObject> PosApi::completeStockTransfer(qint64 transferId)
{
    return call(send("POST", key("stock-transfers/") + id(transferId) + key("/complete")));
}

PosCall<QJsonObject> PosApi::cancelStockTransfer(qint64 transferId)
{
    return call(send("POST", key("stock-transfers/") + id(transferId) + key("/cancel")));
}

// Suppliers, customers and receivables

PosCall<QJsonObject> PosApi::suppliers()
{
    // The filter is fixed, so a supplier with another status is not asked for. key() serves for
    // the value as well because it is a plain ASCII literal.
    return call(read(key("suppliers"), PosQuery().add(key("status"), key("active"))));
}

PosCall<QJsonObject> PosApi::createSupplier(const PosJsonObject &supplier)
{
    return call(send("POST", key("suppliers"), supplier));
}

PosCall<QJsonObject> PosApi::supplierShow(qint64 supplierId)
{
    return call(read(key("suppliers/") + id(supplierId)));
}

PosCall<QJsonObject> PosApi::supplierInvoices(qint64 supplierId, bool openOnly)
{
    // Asks for the first page only; openOnly narrows what that page is drawn from.
    return call(read(key("suppliers/") + id(supplierId) + key("/invoices"),
                     PosQuery().addFlag(key("open_only"), openOnly).add(key("page"), 1)));
}

PosCall<QJsonObject> PosApi::supplierBalances()
{
    return call(read(key("supplier-balances")));
}

namespace {

// Shared by the payments and supports lists. Without a supplier the filter is left out and the
// first page is asked for across suppliers; with supplier 5 the query holds pos_supplier_id 5 and
// page 1.
PosQuery supplierPage(std::optional<qint64> supplierId)
{
    PosQuery query;
    if (supplierId)
        query.add(key("pos_supplier_id"), *supplierId);
    return query.add(key("page"), 1);
}

} // namespace

PosCall<QJsonObject> PosApi::supplierPayments(std::optional<qint64> supplierId)
{
    return call(read(key("supplier-payments"), supplierPage(supplierId)));
}

PosCall<QJsonObject> PosApi::createSupplierPayment(const PosJsonObject &payment,
                                                   const QString &idempotencyKey)
{
    PosApiRequest request = send("POST", key("supplier-payments"), payment);
    if (!idempotencyKey.isEmpty())
        request.idempotencyKey = idempotencyKey.toUtf8();
    return call(request);
}

PosCall<QJsonObject> PosApi::supplierSupports(std::optional<qint64> supplierId)
{
    return call(read(key("supplier-supports"), supplierPage(supplierId)));
}

PosCall<QJsonObject> PosApi::createSupplierSupport(const PosJsonObject &support,
                                                   const QString &idempotencyKey)
{
    PosApiRequest request = send("POST", key("supplier-supports"), support);
    if (!idempotencyKey.isEmpty())
        request.idempotencyKey = idempotencyKey.toUtf8();
    return call(request);
}

PosCall<QJsonObject> PosApi::supplierCostReport(std::optional<qint64> supplierId)
{
    // Built by hand and not with supplierPage, which would add a page number to a report that is
    // asked for without one.
    PosQuery query;
    if (supplierId)
        query.add(key("pos_supplier_id"), *supplierId);
    return call(read(key("supplier-cost-report"), query));
}

PosCall<QJsonObject> PosApi::supplierSupportReport()
{
    return call(read(key("supplier-support-report")));
}

PosCall<QJsonObject> PosApi::customerShow(qint64 customerId)
{
    return call(read(key("customers/") + id(customerId)));
}

PosCall<QJsonObject> PosApi::updateCustomer(qint64 customerId, const PosJsonObject &customer)
{
    return call(send("PUT", key("customers/") + id(customerId), customer));
}

PosCall<QJsonObject> PosApi::receivablesSummary()
{
    return call(read(key("receivables/summary")));
}

PosCall<QJsonObject> PosApi::receivablesCustomers(const QString &search)
{
    PosQuery query;
    if (!search.isEmpty())
        query.add(key("search"), search);
    // Added whatever the search is, so a text is looked for among debtors. customers() runs the
    // same kind of search without this filter.
    query.add(key("debtors_only"), 1);
    return call(read(key("receivables/customers"), query));
}

PosCall<QJsonObject> PosApi::receivableShow(qint64 customerId)
{
    return call(read(key("receivables/customers/") + id(customerId)));
}

PosCall<QJsonObject> PosApi::recordCustomerPayment(qint64 customerId,
                                                   const PosJsonObject &payment,
                                                   const QString &idempotencyKey)
{
    // Two payments of the same amount can both be real, so the key, not the content, marks a
    // repeat. Customer 9 gives "receivables/customers/9/pay".
    return call(
        once(send("POST", key("receivables/customers/") + id(customerId) + key("/pay"), payment),
             idempotencyKey));
}

// Dashboard and reports

PosCall<QJsonObject> PosApi::dashboard()
{
    return call(read(key("dashboard")));
}

PosCall<QJsonObject> PosApi::report(const QString &type, const BranchScope &scope)
{
    PosQuery query;
    query.add(key("type"), type);
    if (scope.branchId)
        query.add(key("pos_pharmacy_branch_id"), *scope.branchId);
    query.addFlag(key("all_branches"), scope.allBranches);
    return call(read(key("reports"), query));
}

PosCall<QJsonObject> PosApi::smartReport(const char *section, const SmartReportQuery &query)
{
    // The section enters the path as it is, without segment() or keyed(), so it has to be a fixed
    // literal like those in the methods below, never a text typed by a user.
    return call(read(key("smart-reports/") + key(section), smartReportQuery(query)));
}

PosCall<QJsonObject> PosApi::smartReportOverview(const SmartReportQuery &query)
{
    return smartReport("overview", query);
}

PosCall<QJsonObject> PosApi::smartReportSales(const SmartReportQuery &query)
{
    return smartReport("sales", query);
}

PosCall<QJsonObject> PosApi::smartReportProfit(const SmartReportQuery &query)
{
    return smartReport("profit", query);
}

PosCall<QJsonObject> PosApi::smartReportInventory(const SmartReportQuery &query)
{
    return smartReport("inventory", query);
}

PosCall<QJsonObject> PosApi::smartReportCustomers(const SmartReportQuery &query)
{
    return smartReport("customers", query);
}

PosCall<QJsonObject> PosApi::smartReportPurchases(const SmartReportQuery &query)
{
    return smartReport("purchases", query);
}

PosCall<QJsonObject> PosApi::smartReportAlerts(const SmartReportQuery &query)
{
    return smartReport("alerts", query);
}

PosCall<QJsonObject> PosApi::smartReportBranches(const SmartReportQuery &query)
{
    // Works on a copy, so the caller's query is unchanged. The report compares branches, so a
    // single branch is dropped and all_branches forced: a query for branch 3 goes out with
    // all_branches 1 and no branch id, keeping its period and dates.
    SmartReportQuery across = query;
    across.branchId.reset();
    across.allBranches = true;
    return smartReport("branches", across);
}

PosCall<QJsonObject> PosApi::smartReportAiSummary(const SmartReportQuery &query)
{
    // The same names and conditions as the other smart reports, but placed in a JSON body. A query
    // with nothing set yields an empty object, which is still sent as the body.
    PosJsonObject body;
    smartReportParams(
        query, [&body](const QString &name, const auto &value) { body.insert(name, value); });
    return call(send("POST", key("smart-reports/ai-summary"), body));
}

PosCall<QString> PosApi::smartReportExportPdfHtml(const QString &aiSummary,
                                                  const SmartReportQuery &query)
{
    // Starts from the ordinary report parameters and adds the summary to the query itself, so its
    // length adds to the address. An empty summary is left out.
    PosQuery params = smartReportQuery(query);
    if (!aiSummary.isEmpty())
        params.add(key("ai_summary"), aiSummary);
    PosApiRequest request = read(key("smart-reports/export-pdf"), params);
    request.answer = PosAnswerKind::text;
    return PosCall<QString>(m_transport->send(request));
}

// Add-ons, AI assistant, backups, e-mail and WhatsApp

PosCall<QJsonObject> PosApi::addons()
{
    return call(read(key("addons")));
}

PosCall<QJsonObject> PosApi::addonStatus(const QString &code)
{
    // The code is used twice: encoded in the path and raw for the check. "a/b" gives
    // "addons/a%2Fb/status", while an empty code would give "addons//status" and is refused by
    // keyed.
    return call(keyed(read(key("addons/") + segment(code) + key("/status")), code));
}

PosCall<QJsonObject> PosApi::addonEnable(const QString &code)
{
    return call(keyed(send("POST", key("addons/") + segment(code) + key("/enable")), code));
}

PosCall<QJsonObject> PosApi::addonDisable(const QString &code)
{
    // The empty object is deliberate input to send: it sets a body, where addonEnable above sets
    // none. Dropping the argument would pick the other overload and change the request.
    return call(keyed(
        send("POST", key("addons/") + segment(code) + key("/disable"), PosJsonObject()), code));
}

PosCall<QJsonObject> PosApi::aiOverview()
{
    return call(read(key("ai/overview")));
}

PosCall<QJsonObject> PosApi::aiUpdateSettings(const PosJsonObject &settings)
{
    return call(send("PUT", key("ai/settings"), settings));
}

PosCall<QJsonObject> PosApi::aiChat(const PosJsonObject &message)
{
    return call(send("POST", key("ai/chat"), message));
}

PosCall<QJsonObject> PosApi::aiClear(std::optional<qint64> conversationId)
{
    // Without a conversation the body is an empty object, not a missing one, and what gets cleared
    // is then up to the server.
    PosJsonObject body;
    if (conversationId)
        body.insert(key("conversation_id"), *conversationId);
    return call(send("POST", key("ai/clear"), body));
}

PosCall<QJsonObject> PosApi::backupList()
{
    return call(read(key("backup")));
}

PosCall<QJsonObject> PosApi::backupOverview()
{
    return call(read(key("backup/overview")));
}

PosCall<QJsonObject> PosApi::backupCreate(const PosJsonObject &request)
{
    return call(send("POST", key("backup/create"), request));
}

PosCall<QJsonObject> PosApi::backupRestore(const PosJsonObject &request)
{
    return call(send("POST", key("backup/restore"), request));
}

PosCall<QJsonObject> PosApi::emailOverview()
{
    return call(read(key("email/overview")));
}

PosCall<QJsonObject> PosApi::emailUpdateSettings(const PosJsonObject &settings)
{
    return call(send("PUT", key("email/settings"), settings));
}

PosCall<QJsonObject> PosApi::emailTest(const QString &address)
{
    // An empty address is left out, so the server sees no test_email at all instead of a blank
    // one.
    PosJsonObject body;
    if (!address.isEmpty())
        body.insert(key("test_email"), address);
    return call(send("POST", key("email/test"), body));
}

PosCall<QJsonObject> PosApi::emailSendReport(const PosJsonObject &request)
{
    return call(send("POST", key("email/send-report"), request));
}

PosCall<QJsonObject> PosApi::emailCreateSchedule(const PosJsonObject &schedule)
{
    return call(send("POST", key("email/schedules"), schedule));
}

PosCall<QJsonObject> PosApi::emailDeleteSchedule(qint64 scheduleId)
{
    return call(send("DELETE", key("email/schedules/") + id(scheduleId)));
}

PosCall<QJsonObject> PosApi::emailLogs()
{
    return call(read(key("email/logs"), PosQuery().add(key("page"), 1)));
}

PosCall<QJsonObject> PosApi::whatsappOverview()
{
    return call(read(key("whatsapp/overview")));
}

PosCall<QJsonObject> PosApi::whatsappTemplates()
{
    return call(read(key("whatsapp/templates")));
}

PosCall<QJsonObject> PosApi::whatsappUpdateTemplate(const QString &templateKey,
                                                    const PosJsonObject &templ)
{
    // The template key gets the same treatment as an add-on code: encoded for the path, raw for
    // the check. The new content is the body as given.
    return call(
        keyed(send("PUT", key("whatsapp/templates/") + segment(templateKey), templ), templateKey));
}

PosCall<QJsonObject> PosApi::whatsappMessages()
{
    return call(read(key("whatsapp/messages"), PosQuery().add(key("page"), 1)));
}

PosCall<QJsonObject> PosApi::whatsappResend(qint64 messageId)
{
    return call(send("POST", key("whatsapp/messages/") + id(messageId) + key("/resend")));
}

PosCall<QJsonObject> PosApi::whatsappConnect(bool forceNewQr)
{
    // Sent when false too, as a JSON boolean, unlike all_branches in the smart report body.
    return call(send("POST", key("whatsapp/connect"), {{key("force_new_qr"), forceNewQr}}));
}

PosCall<QJsonObject> PosApi::whatsappReconnect()
{
    return call(send("POST", key("whatsapp/reconnect")));
}

PosCall<QJsonObject> PosApi::whatsappDisconnect()
{
    return call(send("POST", key("whatsapp/disconnect")));
}

PosCall<QJsonObject> PosApi::whatsappSavePreferences(const PosJsonObject &preferences)
{
    return call(send("POST", key("whatsapp/preferences"), preferences));
}

PosCall<QJsonObject> PosApi::whatsappSaveToggles(const PosJsonObject &toggles)
{
    // Wrapped under "toggles", whereas the preferences above are themselves the body; the two
    // calls are not interchangeable.
    return call(send("POST", key("whatsapp/toggles"), {{key("toggles"), toggles}}));
}

// Store settings, employees and audit log

PosCall<QJsonObject> PosApi::settings()
{
    return call(read(key("settings")));
}

PosCall<QJsonObject> PosApi::updateSettings(const PosJsonObject &settings)
{
    return call(send("PUT", key("settings"), settings));
}

PosCall<QJsonObject> PosApi::updatePharmacyProfile(const PharmacyProfile &profile)
{
    // The text fields are passed on whether or not they are empty, so a caller fills in the whole
    // profile and not just what changed. The logo is attached only when a path is given,
    // separately from the remove_logo flag.
    PosForm form;
    form.addText(key("name"), profile.name)
        .addText(key("address"), profile.address)
        .addText(key("description"), profile.description)
        .addFlag(key("remove_logo"), profile.removeLogo);
    if (!profile.logoPath.isEmpty())
        form.addFile(key("logo"), profile.logoPath);
    return call(upload(key("settings/pharmacy"), form));
}

PosCall<QJsonObject> PosApi::linkMarketplace(const QString &login, const QString &password)
{
    // The one login text is sent under both "login" and "email", whichever of the two it really
    // is.
    return call(send("POST",
                     key("settings/link-marketplace"),
                     {{key("login"), login}, {key("email"), login}, {key("password"), password}}));
}

PosCall<QJsonObject> PosApi::employees()
{
    return call(read(key("employees")));
}

PosCall<QJsonObject> PosApi::createEmployee(const PosJsonObject &employee)
{
    return call(send("POST", key("employees"), employee));
}

PosCall<QJsonObject> PosApi::updateEmployee(qint64 employeeId, const PosJsonObject &changes)
{
    return call(send("PUT", key("employees/") + id(employeeId), changes));
}

PosCall<QJsonObject> PosApi::branchEmployees(qint64 branchId)
{
    return call(read(key("branches/") + id(branchId) + key("/employees")));
}

PosCall<QJsonObject> PosApi::assignBranchEmployee(qint64 branchId, qint64 employeeId)
{
    // is_default is fixed at false, so this call never asks for the branch to become the
    // employee's default.
    return call(send("POST",
                     key("branches/") + id(branchId) + key("/employees"),
                     {{key("pos_employee_id"), employeeId}, {key("is_default"), false}}));
}

PosCall<QJsonObject> PosApi::unassignBranchEmployee(qint64 branchId, qint64 employeeId)
{
    // Both ids are qint64, so the compiler cannot catch a swap: the branch comes first. Branch 3
    // and employee 8 give "branches/3/employees/8".
    return call(
        send("DELETE", key("branches/") + id(branchId) + key("/employees/") + id(employeeId)));
}

PosCall<QJsonObject> PosApi::auditLogs()
{
    // Fixed to the first page, like the e-mail and WhatsApp logs.
    return call(read(key("audit-logs"), PosQuery().add(key("page"), 1)));
}
