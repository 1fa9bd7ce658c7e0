// Stock movements of the demo store: purchase invoices waiting to be received (one of them a
// delivery of 300 lines), their receipt, transfers between the branches in every status, the
// products in stock of each branch and the stocktake's product list. Receipts, new transfers
// and status changes are kept for the life of the server.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace {

// Seeds one DemoStock object with fixed sample data and registers HTTP-style routes that read or
// change it. Handlers hold it through a shared_ptr, so a receipt or status change made by one
// request shows in the next list. Invoices sit in two collections, pending rows for the list and
// details for one invoice, and a receipt takes an entry out of both. Transfers pass through a
// common status-changing lambda, while product stock is computed once and then only read. The
// inventory route wraps the handler registered before it, so the catalogue's route has to be in
// place before installStock runs.
const QStringList productNames{
    QStringLiteral("باراسيتامول 500 ملغ"),
    QStringLiteral("أموكسيسيلين 500 ملغ كبسول"),
    QStringLiteral("ماء معدني 500 مل"),
    QStringLiteral("أوميبرازول 20 ملغ"),
    QStringLiteral("شاش طبي معقم"),
    QStringLiteral("فيتامين سي 1000 ملغ فوار"),
    QStringLiteral("إيبوبروفين 400 ملغ"),
    QStringLiteral("ميتفورمين 850 ملغ"),
    QStringLiteral("أملوديبين 5 ملغ"),
    QStringLiteral("سيتريزين 10 ملغ"),
    QStringLiteral("لوراتادين شراب 100 مل"),
    QStringLiteral("مرهم فيوسيدين 15 غ"),
    QStringLiteral("قطرة عين ريفريش"),
    QStringLiteral("بخاخ فنتولين"),
    QStringLiteral("أزيثرومايسين 250 ملغ"),
    QStringLiteral("كلاريتين 10 ملغ"),
    QStringLiteral("أسبرين 81 ملغ"),
    QStringLiteral("فيتامين د 50000"),
    QStringLiteral("زنك 50 ملغ"),
    QStringLiteral("حليب أطفال نان 1"),
    QStringLiteral("حفاضات بامبرز مقاس 3"),
    QStringLiteral("معقم يدين 250 مل"),
    QStringLiteral("كمامات طبية 50 قطعة"),
    QStringLiteral("شريط لاصق طبي"),
    QStringLiteral("دواء سعال بروسبان"),
    QStringLiteral("أوميغا 3 كبسول"),
    QStringLiteral("كالسيوم مع فيتامين د"),
    QStringLiteral("ديكلوفيناك جل 50 غ"),
    QStringLiteral("محلول ملحي للأنف"),
    QStringLiteral("ميزان حرارة رقمي"),
};

// The local products of the store with their stock in each of the three branches.
struct DemoStockProduct
{
    // Runs from 101 to 160 and is sent both as id and as pos_product_id. The seeded transfers
    // refer to products by these numbers.
    qint64 id;
    QString name;
    // Left empty for every sixth product, so the pages also meet items that can only be found by
    // name.
    QString barcode;
    // Indexed by branch id minus one: stock[0] belongs to branch 1 and stock[2] to branch 3.
    double stock[3];
};

// Computes the products by arithmetic on the index instead of random numbers, so each run gives
// the same stock and tests can rely on it. Index 9, for example, becomes product 109 with 33 in
// the main branch, 57 in the second and 2 in the third.
QList<DemoStockProduct> stockProducts()
{
    QList<DemoStockProduct> products;
    // The 30 names are used twice to make 60 products, which is enough to fill three pages of the
    // inventory route. The second round adds a suffix so that names stay distinct.
    for (int i = 0; i < 60; ++i) {
        const QString base = productNames.at(i % productNames.size());
        const QString name
            = i < productNames.size() ? base : base + QStringLiteral(" - عبوة كبيرة");
        const double main = (i * 37) % 150;
        // Every fourth product has none in the second branch, which gives the lists zero-stock
        // rows. Product 101 (index 0) is at zero in all three branches.
        const double second = i % 4 == 0 ? 0 : (i * 13) % 60;
        // Every third product gets a multiple of one half here, so fractional quantities occur
        // too: index 3 gives 0.5 * 3 = 1.5. This is why stock is a double.
        const double third = i % 3 == 0 ? 0.5 * (i % 5) : (i * 7) % 25;
        // The barcode is the fixed prefix followed by a five-digit number, so index 1 gives
        // 6291041507. The step of 7 keeps the barcodes unique.
        products.append({101 + i,
                         name,
                         i % 6 == 5 ? QString() : QStringLiteral("62910%1").arg(41500 + i * 7),
                         {main, second, third}});
    }
    return products;
}

// Shapes one product for one branch. branchIndex is zero-based and is not checked here, so the
// caller must pass 0, 1 or 2. Both quantity fields carry the same figure because nothing is
// reserved in this data.
QJsonObject productRow(const DemoStockProduct &product, int branchIndex)
{
    // A product without a barcode sends JSON null rather than an empty string, and the key itself
    // stays present.
    return QJsonObject{{QStringLiteral("id"), product.id},
                       {QStringLiteral("pos_product_id"), product.id},
                       {QStringLiteral("trade_name"), product.name},
                       {QStringLiteral("barcode"),
                        product.barcode.isEmpty() ? QJsonValue() : QJsonValue(product.barcode)},
                       {QStringLiteral("quantity"), product.stock[branchIndex]},
                       {QStringLiteral("available_quantity"), product.stock[branchIndex]}};
}

// Builds the lines of one invoice from its small number (1 for invoice 501) and the line count.
// Optional fields are left out on different cycles, so a long invoice shows many combinations of
// present and absent values.
QJsonArray invoiceLines(int invoice, int count)
{
    static const char *units[] = {"carton", "storage", "base"};
    QJsonArray lines;
    for (int i = 0; i < count; ++i) {
        // Line ids are unique across invoices as long as an invoice has at most 1000 lines:
        // invoice 1 uses 1001 to 1300 and invoice 2 starts at 2001.
        const int n = invoice * 1000 + i + 1;
        // Adding the invoice number shifts the starting name, so the invoices do not all open with
        // the same product. Past the thirtieth line the names repeat, and the line number in
        // brackets tells them apart.
        QString name = productNames.at((i + invoice) % productNames.size());
        if (i >= productNames.size())
            name += QStringLiteral(" (") + QString::number(i + 1) + QLatin1Char(')');
        // Quantities stay between 2 and 41. Costs climb from 750 to 9500 in steps of 250 and start
        // again after 36 lines.
        QJsonObject line{{QStringLiteral("id"), n},
                         {QStringLiteral("trade_name"), name},
                         {QStringLiteral("expected_qty"), 2 + (i * 7) % 40},
                         {QStringLiteral("unit_cost"), 750 + (i * 250) % 9000}};
        const char *unit = units[i % 3];
        // Every fifth line has no purchase_unit but still gets its units_per_purchase_unit. The
        // line at index 4 sends 10 without naming a unit.
        if (i % 5 != 4)
            line.insert(QStringLiteral("purchase_unit"), QLatin1String(unit));
        // This compares pointers, not text. It works because unit was copied from the units array
        // itself; a string from elsewhere with the same letters could fail to match.
        line.insert(QStringLiteral("units_per_purchase_unit"),
                    unit == units[0]   ? 24
                    : unit == units[1] ? 10
                                       : 1);
        // Batch and expiry follow separate cycles of four and three. Index 0 has both, index 3
        // only an expiry, index 4 only a batch and index 5 neither.
        if (i % 4 == 0)
            line.insert(QStringLiteral("batch_number"), QStringLiteral("B%1").arg(2400 + i));
        // The month is padded to two digits to keep the date in ISO form: index 3 gives
        // 2028-04-01. As only multiples of three get here, the months are 01, 04, 07 and 10.
        if (i % 3 == 0)
            line.insert(QStringLiteral("expiry_date"),
                        QStringLiteral("2028-%1-01").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        lines.append(line);
    }
    return lines;
}

// Holds what the stock routes share. The constructor fills the invoices and transfers, and the
// handlers then change them in place.
struct DemoStock
{
    QList<DemoStockProduct> products = stockProducts();
    // List rows of the invoices not yet received. Each id here also has an entry in details, and
    // the receive route must remove both together.
    QJsonArray pending;
    QHash<qint64, QJsonObject> details;
    // Newest first: the seed is written in that order and new transfers are put at the front.
    QJsonArray transfers;
    // Follows the five seeded transfers, which take ids 1 to 5. Seeding another one means raising
    // this number, or the first created transfer would reuse an id.
    qint64 nextTransfer = 6;

    DemoStock()
    {
        const struct
        {
            qint64 id;
            const char *number;
            const char *depot;
            const char *supplier;
            const char *date;
            int lines;
            double total;
        } invoices[] = {
            {501,
             "PO-2026-0118",
             "مستودع الرافدين",
             "شركة سامراء للأدوية",
             "2026-12-14",
             300,
             18450000},
            {502,
             "PO-2026-0121",
             "مستودع بغداد المركزي",
             "الشركة العربية للمستلزمات",
             "2026-12-15",
             6,
             1240000},
            {503, "PO-2026-0124", "مستودع النهرين", "مكتب الحكمة العلمي", "2026-12-15", 4, 386500},
            {504, "PO-2026-0125", "", "", "", 3, 0},
        };
        // Each entry feeds both the list row and the detail. Since items_count and the generated
        // lines come from the same number, the two views agree.
        for (const auto &invoice : invoices) {
            QJsonObject row{{QStringLiteral("id"), invoice.id},
                            {QStringLiteral("invoice_number"), QLatin1String(invoice.number)},
                            {QStringLiteral("items_count"), invoice.lines},
                            {QStringLiteral("total_amount"), invoice.total}};
            // The last one came without depot, supplier, date or total: the list shows "—".
            if (*invoice.depot) {
                // Arabic text must be decoded as UTF-8; QLatin1String would turn each byte into a
                // character of its own. It is fine for the number and date, which are plain ASCII.
                row.insert(QStringLiteral("depot_name"), QString::fromUtf8(invoice.depot));
                row.insert(QStringLiteral("supplier_name"), QString::fromUtf8(invoice.supplier));
                row.insert(QStringLiteral("invoice_date"), QLatin1String(invoice.date));
            } else {
                // The row was built with a total of 0, so the key is taken out again. A client
                // then sees a missing total instead of a real zero.
                row.remove(QStringLiteral("total_amount"));
            }
            pending.append(row);
            // Subtracting 500 turns ids 501 to 504 into 1 to 4, the small numbers from which
            // invoiceLines makes its line ids.
            details.insert(
                invoice.id,
                QJsonObject{
                    {QStringLiteral("id"), invoice.id},
                    {QStringLiteral("invoice_number"), QLatin1String(invoice.number)},
                    {QStringLiteral("items"), invoiceLines(int(invoice.id - 500), invoice.lines)}});
        }

        // Read once, so the gaps between the seeded transfers are exact. The times are relative to
        // server start, which keeps the transfers looking recent whenever the demo runs.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const struct
        {
            const char *status;
            int from;
            int to;
            int items;
            int hoursAgo;
            const char *notes;
        } seeded[] = {
            {"draft", 1, 2, 3, 2, "تحويل أسبوعي لفرع الكرادة"},
            {"approved", 1, 3, 5, 20, nullptr},
            {"completed", 2, 1, 2, 50, ""},
            {"cancelled", 3, 1, 1, 90, "ألغي لعدم توفر سيارة النقل"},
            {"in_transit", 1, 2, 4, 120, nullptr},
        };
        qint64 id = 1;
        for (const auto &entry : seeded) {
            // Items use the first products of the stock list. A transfer with three items holds
            // products 101, 102 and 103 in quantities 2, 3 and 4.
            QJsonArray items;
            for (int i = 0; i < entry.items; ++i)
                items.append(QJsonObject{{QStringLiteral("pos_product_id"), 101 + i},
                                         {QStringLiteral("quantity"), 2 + i}});
            QJsonObject transfer{
                {QStringLiteral("id"), id},
                {QStringLiteral("transfer_number"), QStringLiteral("TR-%1").arg(1000 + id)},
                {QStringLiteral("status"), QLatin1String(entry.status)},
                {QStringLiteral("from_branch_id"), entry.from},
                {QStringLiteral("to_branch_id"), entry.to},
                {QStringLiteral("from_branch"), branch(entry.from)},
                {QStringLiteral("to_branch"), branch(entry.to)},
                {QStringLiteral("items"), items},
                {QStringLiteral("created_at"),
                 now.addSecs(-3600 * entry.hoursAgo).toString(Qt::ISODate)}};
            // Tests the pointer, not the text. A null leaves the notes key out, while the empty
            // string of the completed transfer is sent as empty notes, so clients meet both forms.
            if (entry.notes)
                transfer.insert(QStringLiteral("notes"), QString::fromUtf8(entry.notes));
            transfers.append(transfer);
            ++id;
        }
    }

    // Gives the id and name of a branch, or an empty object for an id outside 1 to 3. The create
    // route uses that empty result as its check that a branch exists. It is static because the
    // names need no stored state.
    static QJsonObject branch(qint64 id)
    {
        static const char *names[] = {"الفرع الرئيسي - المنصور", "فرع الكرادة", "فرع البصرة"};
        if (id < 1 || id > 3)
            return {};
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), QString::fromUtf8(names[id - 1])}};
    }

    // Returns a position rather than the transfer because QJsonArray hands out copies, and the
    // caller needs the position to write its changed copy back. The position holds only until the
    // array is next changed, since a new transfer shifts the others by one. No match gives -1.
    int transferIndex(qint64 id) const
    {
        for (int i = 0; i < transfers.size(); ++i) {
            if (transfers.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
                return i;
        }
        return -1;
    }
};

qint64 segmentId(const RecordedRequest &request, int index)
{
    bool ok = false;
    const qint64 id = request.segments().value(index).toLongLong(&ok);
    return ok ? id : -1;
}

} // namespace

void DemoBackOffice::installStock()
{
    // Each handler captures its own copy of this pointer, so the data lives until the last of them
    // is destroyed, long after this method returns.
    auto state = std::make_shared<DemoStock>();

    m_server.on(
        "GET", QStringLiteral("purchase-invoices/pending"), [state](const RecordedRequest &) {
            return FakeReply::ok(QJsonObject{{QStringLiteral("items"), state->pending}});
        });
    m_server.on(
        "GET", QStringLiteral("purchase-invoices/*"), [state](const RecordedRequest &request) {
            // The word pending would give -1 here and end in a 404, which is why the list needs
            // its own route.
            const qint64 id = segmentId(request, 1);
            if (!state->details.contains(id))
                return FakeReply::error(404, QStringLiteral("الفاتورة غير موجودة."));
            return FakeReply::ok(state->details.value(id));
        });
    m_server.on(
        "POST",
        QStringLiteral("purchase-invoices/*/receive"),
        [state](const RecordedRequest &request) {
            const qint64 id = segmentId(request, 1);
            // A missing items field, or one that is not an array, becomes an empty array and is
            // refused further down.
            const QJsonArray items = request.jsonBody().value(QStringLiteral("items")).toArray();
            // Invoice 503 waits for its supplier's approval; 504 has a line the server refuses.
            if (id == 503)
                return FakeReply::json(QJsonObject{
                    {QStringLiteral("status"), false},
                    {QStringLiteral("message"),
                     QStringLiteral("لا يمكن استلام الفاتورة قبل اعتمادها من المورد.")}});
            // Both fixed refusals come before the lookup and the items check, so they apply
            // whatever the body holds, and these two invoices stay in the pending list. The error
            // key names a field of the first line, counted from zero.
            if (id == 504)
                return FakeReply::error(
                    422,
                    QStringLiteral("بيانات غير صالحة."),
                    {{QStringLiteral("items.0.expiry_date"),
                      QJsonArray{QStringLiteral("تاريخ الانتهاء يجب أن يكون بعد اليوم.")}}});
            // Receiving the same invoice twice ends here the second time, because the first
            // receipt removed its details.
            if (!state->details.contains(id))
                return FakeReply::error(404, QStringLiteral("الفاتورة غير موجودة."));
            if (items.isEmpty())
                return FakeReply::error(422,
                                        QStringLiteral("بيانات غير صالحة."),
                                        {{QStringLiteral("items"),
                                          QJsonArray{QStringLiteral("لا توجد أصناف للاستلام.")}}});
            // Copies the rows to keep into a new array, which avoids removing elements while
            // looping over them. Nothing has been changed before this point, so a refused receipt
            // leaves the invoice as it was.
            QJsonArray pending;
            for (const QJsonValue &row : std::as_const(state->pending)) {
                if (row.toObject().value(QStringLiteral("id")).toInteger() != id)
                    pending.append(row);
            }
            state->pending = pending;
            state->details.remove(id);
            return FakeReply::ok(QJsonObject{{QStringLiteral("id"), id}},
                                 QStringLiteral("تم استلام الفاتورة"));
        });

    m_server.on("GET", QStringLiteral("stock-transfers"), [state](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), state->transfers}});
    });
    m_server.on("POST", QStringLiteral("stock-transfers"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const qint64 from = body.value(QStringLiteral("from_branch_id")).toInteger();
        const qint64 to = body.value(QStringLiteral("to_branch_id")).toInteger();
        const QJsonArray items = body.value(QStringLiteral("items")).toArray();
        // A missing branch id reads as 0. If both are missing they are equal, and if one is
        // missing branch(0) is empty, so each case is refused without a separate check.
        if (from == to || DemoStock::branch(from).isEmpty() || DemoStock::branch(to).isEmpty())
            return FakeReply::error(422,
                                    QStringLiteral("بيانات غير صالحة."),
                                    {{QStringLiteral("to_branch_id"),
                                      QJsonArray{QStringLiteral("فرع الوجهة غير صالح.")}}});
        if (items.isEmpty())
            return FakeReply::error(422,
                                    QStringLiteral("بيانات غير صالحة."),
                                    {{QStringLiteral("items"),
                                      QJsonArray{QStringLiteral("اختر منتجاً واحداً على الأقل.")}}});
        // Taken only after the checks, so refused requests use up no number. The first created
        // transfer gets id 6 and number TR-1006.
        const qint64 id = state->nextTransfer++;
        // If the request has no notes, the value is undefined and QJsonObject drops the key, as
        // with the seeded transfers whose notes are null.
        QJsonObject transfer{
            {QStringLiteral("id"), id},
            {QStringLiteral("transfer_number"), QStringLiteral("TR-%1").arg(1000 + id)},
            {QStringLiteral("status"), QStringLiteral("draft")},
            {QStringLiteral("from_branch_id"), from},
            {QStringLiteral("to_branch_id"), to},
            {QStringLiteral("from_branch"), DemoStock::branch(from)},
            {QStringLiteral("to_branch"), DemoStock::branch(to)},
            {QStringLiteral("items"), items},
            {QStringLiteral("notes"), body.value(QStringLiteral("notes"))},
            {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        state->transfers.prepend(transfer);
        return FakeReply::ok(transfer, QStringLiteral("تم إنشاء التحويل"));
    });
    // Shared by approve, complete and cancel: finds the transfer, checks that its present status
    // is in from, then stores the new one. An empty from list turns the status check off. A
    // disallowed move is answered with status false in the body and leaves the transfer unchanged.
    const auto move = [state](const RecordedRequest &request,
                              const QStringList &from,
                              const QString &to,
                              const QString &done) {
        const int index = state->transferIndex(segmentId(request, 1));
        if (index < 0)
            return FakeReply::error(404, QStringLiteral("التحويل غير موجود."));
        QJsonObject transfer = state->transfers.at(index).toObject();
        const QString status = transfer.value(QStringLiteral("status")).toString();
        if (!from.isEmpty() && !from.contains(status))
            return FakeReply::json(QJsonObject{
                {QStringLiteral("status"), false},
                {QStringLiteral("message"),
                 QStringLiteral("لا يمكن تنفيذ هذا الإجراء على التحويل في حالته الحالية.")}});
        // transfer is a copy, so the new status reaches the shared list only through the replace
        // that follows.
        transfer.insert(QStringLiteral("status"), to);
        state->transfers.replace(index, transfer);
        return FakeReply::ok(transfer, done);
    };
    m_server.on(
        "POST", QStringLiteral("stock-transfers/*/approve"), [move](const RecordedRequest &r) {
            return move(r,
                        {QStringLiteral("draft")},
                        QStringLiteral("approved"),
                        QStringLiteral("تمت الموافقة على التحويل"));
        });
    // Needs an approved transfer, so seeded transfer 1, a draft, must go through approve first,
    // while transfer 2 can be completed at once.
    m_server.on(
        "POST", QStringLiteral("stock-transfers/*/complete"), [move](const RecordedRequest &r) {
            return move(r,
                        {QStringLiteral("approved")},
                        QStringLiteral("completed"),
                        QStringLiteral("تم إكمال التحويل"));
        });
    m_server.on(
        "POST", QStringLiteral("stock-transfers/*/cancel"), [move](const RecordedRequest &r) {
            return move(r, {}, QStringLiteral("cancelled"), QStringLiteral("تم إلغاء التحويل"));
        });

    // The store's own products with their stock, zero stock included: the transfer dialog asks
    // per branch, the stocktake without a branch (the main one's). Every other read of the
    // catalogue (the checkout's first page among them, which needs the selling prices) goes on
    // to the catalogue's own answer.
    const FakeBackOffice::Handler catalogue = m_server.handler("GET", QStringLiteral("inventory"));
    // The earlier handler is fetched before this registration and captured by value, so the
    // wrapper can pass requests on to it. Fetching it afterwards could return this handler itself.
    m_server.on(
        "GET", QStringLiteral("inventory"), [state, catalogue](const RecordedRequest &request) {
            // The stock rows are given only when local_only and include_zero are both 1 and
            // catalog is not 1. If any of these fails, the request goes to the earlier handler, or
            // gets an empty object when there was none.
            if (request.queryValue(QStringLiteral("local_only")) != QLatin1String("1")
                || request.queryValue(QStringLiteral("include_zero")) != QLatin1String("1")
                || request.queryValue(QStringLiteral("catalog")) == QLatin1String("1")) {
                return catalogue ? catalogue(request) : FakeReply::ok(QJsonObject{});
            }
            const qint64 branchId
                = request.queryValue(QStringLiteral("pos_pharmacy_branch_id")).toLongLong();
            // A missing, unreadable or unknown branch falls back to index 0, the main branch;
            // branch 2 gives index 1. This also keeps the index within the stock array.
            const int branchIndex = branchId >= 1 && branchId <= 3 ? int(branchId - 1) : 0;
            // A name matches anywhere and in either letter case, a barcode only from its start.
            // Searching 6291041507 finds product 102 alone, and an empty search keeps all 60
            // products.
            const QString search = request.queryValue(QStringLiteral("search")).trimmed();
            QJsonArray found;
            for (const DemoStockProduct &product : std::as_const(state->products)) {
                if (search.isEmpty() || product.name.contains(search, Qt::CaseInsensitive)
                    || product.barcode.startsWith(search))
                    found.append(productRow(product, branchIndex));
            }
            constexpr int perPage = 20;
            // Rounds up: 60 matches give 79 / 20 = 3 pages and 45 also give 3. No match still
            // counts as one page, because std::clamp needs an upper bound of at least 1.
            const int lastPage = std::max(1, int((found.size() + perPage - 1) / perPage));
            // A missing or unreadable page reads as 0 and becomes 1; page 7 of 3 becomes 3. The
            // reply reports the page really served.
            const int page
                = std::clamp(request.queryValue(QStringLiteral("page")).toInt(), 1, lastPage);
            QJsonArray items;
            // The second bound stops a short last page: with 45 matches, page 3 covers indexes 40
            // to 44. The total in meta counts all the matches, not this page.
            for (int i = (page - 1) * perPage; i < std::min(int(found.size()), page * perPage); ++i)
                items.append(found.at(i));
            return FakeReply::ok(
                QJsonObject{{QStringLiteral("items"), items},
                            {QStringLiteral("meta"),
                             QJsonObject{{QStringLiteral("current_page"), page},
                                         {QStringLiteral("last_page"), lastPage},
                                         {QStringLiteral("total"), found.size()}}}});
        });
}
