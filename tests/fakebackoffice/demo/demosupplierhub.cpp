// Supplier accounts of the demo store: six distributors with their purchase invoices,
// payments and supports, the balances and reports computed from them, one supplier's account
// and cost report, and new suppliers (who start with nothing owed).
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QJsonArray>

#include <memory>

namespace {

struct DemoSupplierBook
{
    QJsonArray suppliers;
    QJsonArray invoices;
    QJsonArray payments;
    QJsonArray supports;
    QJsonArray costs;
    qint64 nextId = 7;

    QJsonObject supplier(qint64 id) const
    {
        for (const QJsonValue &value : suppliers) {
            if (value.toObject().value(QStringLiteral("id")).toInteger() == id)
                return value.toObject();
        }
        return {};
    }

    static bool belongs(const QJsonValue &row, qint64 supplierId)
    {
        return row.toObject().value(QStringLiteral("pos_supplier_id")).toInteger() == supplierId;
    }

    double sum(const QJsonArray &rows, qint64 supplierId, const QString &key) const
    {
        double total = 0;
        for (const QJsonValue &row : rows) {
            if (belongs(row, supplierId))
                total += row.toObject().value(key).toDouble();
        }
        return total;
    }

    QJsonObject balanceRow(const QJsonObject &record) const
    {
        const qint64 id = record.value(QStringLiteral("id")).toInteger();
        const double purchases = sum(invoices, id, QStringLiteral("total_amount"));
        const double paid = sum(payments, id, QStringLiteral("amount"));
        return {{QStringLiteral("supplier"), record},
                {QStringLiteral("total_purchases"), purchases},
                {QStringLiteral("total_paid"), paid},
                {QStringLiteral("balance"), purchases - paid}};
    }

    // The rows of one supplier, or of all when none is asked for.
    static QJsonArray of(const QJsonArray &rows, const RecordedRequest &request)
    {
        const QString wanted = request.queryValue(QStringLiteral("pos_supplier_id"));
        if (wanted.isEmpty())
            return rows;
        QJsonArray mine;
        for (const QJsonValue &row : rows) {
            if (belongs(row, wanted.toLongLong()))
                mine.append(row);
        }
        return mine;
    }

    static QJsonObject page(const QJsonArray &items)
    {
        return {{QStringLiteral("items"), items},
                {QStringLiteral("meta"),
                 QJsonObject{{QStringLiteral("current_page"), 1},
                             {QStringLiteral("last_page"), 1},
                             {QStringLiteral("total"), items.size()}}}};
    }
};

QJsonObject
supplierRecord(qint64 id, const QString &name, const QString &phone, const QString &address)
{
    QJsonObject record{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    if (!phone.isEmpty())
        record.insert(QStringLiteral("phone"), phone);
    if (!address.isEmpty())
        record.insert(QStringLiteral("address"), address);
    return record;
}

QJsonObject invoice(qint64 id,
                    qint64 supplierId,
                    const QString &number,
                    const QString &date,
                    int lines,
                    double total,
                    double due)
{
    const QString status = due <= 0      ? QStringLiteral("paid")
                           : due < total ? QStringLiteral("partial")
                                         : QStringLiteral("unpaid");
    return {{QStringLiteral("id"), id},
            {QStringLiteral("pos_supplier_id"), supplierId},
            {QStringLiteral("invoice_number"), number},
            {QStringLiteral("invoice_date"), date},
            {QStringLiteral("payment_status"), status},
            {QStringLiteral("items_count"), lines},
            {QStringLiteral("total_amount"), total},
            {QStringLiteral("amount_due"), due}};
}

QJsonObject payment(qint64 id,
                    qint64 supplierId,
                    const QString &supplierName,
                    double amount,
                    const QString &date,
                    const QString &reference,
                    int allocations)
{
    QJsonArray spread;
    for (int i = 0; i < allocations; ++i)
        spread.append(QJsonObject{{QStringLiteral("allocated_amount"), amount / allocations}});
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("pos_supplier_id"), supplierId},
                    {QStringLiteral("supplier_name"), supplierName},
                    {QStringLiteral("amount"), amount},
                    {QStringLiteral("payment_date"), date},
                    {QStringLiteral("allocations"), spread}};
    if (!reference.isEmpty())
        row.insert(QStringLiteral("reference_number"), reference);
    return row;
}

QString typeLabel(const QString &type)
{
    if (type == QLatin1String("discount_amount"))
        return QStringLiteral("خصم مبلغ");
    if (type == QLatin1String("discount_percentage"))
        return QStringLiteral("خصم نسبة");
    if (type == QLatin1String("free_quantity"))
        return QStringLiteral("كمية مجانية");
    return QStringLiteral("دعم فرق السعر");
}

QJsonObject support(qint64 id,
                    qint64 supplierId,
                    const QString &supplierName,
                    const QString &product,
                    const QString &type,
                    const QString &invoiceNumber,
                    double amount)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("pos_supplier_id"), supplierId},
            {QStringLiteral("supplier_name"), supplierName},
            {QStringLiteral("product_name"), product},
            {QStringLiteral("support_type"), type},
            {QStringLiteral("support_type_label"), typeLabel(type)},
            {QStringLiteral("invoice_number"), invoiceNumber},
            {QStringLiteral("monetary_amount"), amount}};
}

QJsonObject cost(qint64 supplierId,
                 const QString &supplierName,
                 const QString &product,
                 const QString &type,
                 double purchase,
                 double supportAmount)
{
    return {{QStringLiteral("pos_supplier_id"), supplierId},
            {QStringLiteral("supplier_name"), supplierName},
            {QStringLiteral("product_name"), product},
            {QStringLiteral("support_type"), type},
            {QStringLiteral("purchase_cost"), purchase},
            {QStringLiteral("support_amount"), supportAmount},
            {QStringLiteral("actual_cost"),
             type == QLatin1String("free_quantity") ? purchase : purchase - supportAmount}};
}

std::shared_ptr<DemoSupplierBook> demoBook()
{
    auto book = std::make_shared<DemoSupplierBook>();
    const QString rafidain = QStringLiteral("شركة الرافدين للأدوية");
    const QString noor = QStringLiteral("مذخر النور الطبي");
    const QString furat = QStringLiteral("الفرات للتجهيزات الطبية");
    const QString babel = QStringLiteral("بابل فارما");
    const QString dijla = QStringLiteral("دجلة للمستلزمات");
    book->suppliers = QJsonArray{
        supplierRecord(
            1, rafidain, QStringLiteral("07701112233"), QStringLiteral("بغداد - الكرادة")),
        supplierRecord(2, noor, QStringLiteral("07802223344"), QStringLiteral("بغداد - المنصور")),
        supplierRecord(3, furat, QStringLiteral("07503334455"), QString()),
        supplierRecord(4, babel, QString(), QStringLiteral("الحلة - شارع 40")),
        supplierRecord(5, dijla, QStringLiteral("07714445566"), QStringLiteral("البصرة - العشار")),
        supplierRecord(
            6, QStringLiteral("Gulf Medical Supplies"), QStringLiteral("07905556677"), QString()),
    };
    book->invoices = QJsonArray{
        invoice(301, 1, QStringLiteral("RF-1042"), QStringLiteral("2026-11-02"), 12, 1850000, 0),
        invoice(
            302, 1, QStringLiteral("RF-1077"), QStringLiteral("2026-11-24"), 8, 1240000, 640000),
        invoice(303, 1, QStringLiteral("RF-1093"), QStringLiteral("2026-12-09"), 5, 720500, 720500),
        invoice(
            304, 2, QStringLiteral("NR-220"), QStringLiteral("2026-11-15"), 20, 2300000, 300000),
        invoice(305, 2, QString(), QStringLiteral("2026-12-01"), 3, 415000, 415000),
        invoice(306, 3, QStringLiteral("FR-88"), QStringLiteral("2026-10-30"), 6, 980000, 0),
        invoice(
            307, 4, QStringLiteral("BP-5012"), QStringLiteral("2026-12-05"), 9, 1125750, 1125750),
        invoice(308, 5, QStringLiteral("DJ-17"), QStringLiteral("2026-11-20"), 4, 365000, 65000),
    };
    book->payments = QJsonArray{
        payment(
            401, 1, rafidain, 1850000, QStringLiteral("2026-11-10"), QStringLiteral("TR-5531"), 1),
        payment(402, 1, rafidain, 600000, QStringLiteral("2026-12-01"), QString(), 1),
        payment(403, 2, noor, 2000000, QStringLiteral("2026-11-28"), QStringLiteral("CH-0092"), 1),
        payment(404, 3, furat, 980000, QStringLiteral("2026-11-05"), QString(), 1),
        payment(405, 5, dijla, 300000, QStringLiteral("2026-12-03"), QStringLiteral("TR-5610"), 1),
    };
    book->supports = QJsonArray{
        support(501,
                1,
                rafidain,
                QStringLiteral("أموكسيسيلين 500 ملغ"),
                QStringLiteral("discount_percentage"),
                QStringLiteral("RF-1077"),
                62000),
        support(502,
                1,
                rafidain,
                QStringLiteral("باراسيتامول 500 ملغ"),
                QStringLiteral("free_quantity"),
                QStringLiteral("RF-1093"),
                45000),
        support(503,
                2,
                noor,
                QStringLiteral("أوميبرازول 20 ملغ"),
                QStringLiteral("discount_amount"),
                QStringLiteral("NR-220"),
                150000),
        support(504,
                4,
                babel,
                QStringLiteral("فيتامين د 1000"),
                QStringLiteral("price_difference"),
                QStringLiteral("BP-5012"),
                37500),
    };
    book->costs = QJsonArray{
        cost(1,
             rafidain,
             QStringLiteral("أموكسيسيلين 500 ملغ"),
             QStringLiteral("discount_percentage"),
             3100,
             310),
        cost(1,
             rafidain,
             QStringLiteral("باراسيتامول 500 ملغ"),
             QStringLiteral("free_quantity"),
             900,
             150),
        cost(2,
             noor,
             QStringLiteral("أوميبرازول 20 ملغ"),
             QStringLiteral("discount_amount"),
             4250,
             500),
        cost(4,
             babel,
             QStringLiteral("فيتامين د 1000"),
             QStringLiteral("price_difference"),
             6000,
             750),
    };
    return book;
}

} // namespace

void DemoBackOffice::installSupplierHub()
{
    auto book = demoBook();

    m_server.on("GET", QStringLiteral("supplier-balances"), [book](const RecordedRequest &) {
        QJsonArray items;
        double owed = 0;
        double purchases = 0;
        double paid = 0;
        for (const QJsonValue &record : std::as_const(book->suppliers)) {
            const QJsonObject row = book->balanceRow(record.toObject());
            owed += row.value(QStringLiteral("balance")).toDouble();
            purchases += row.value(QStringLiteral("total_purchases")).toDouble();
            paid += row.value(QStringLiteral("total_paid")).toDouble();
            items.append(row);
        }
        const QJsonObject summary{{QStringLiteral("total_balance"), owed},
                                  {QStringLiteral("total_purchases"), purchases},
                                  {QStringLiteral("total_paid"), paid},
                                  {QStringLiteral("suppliers_count"), items.size()}};
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("summary"), summary}, {QStringLiteral("items"), items}});
    });
    m_server.on("GET", QStringLiteral("supplier-payments"), [book](const RecordedRequest &request) {
        return FakeReply::ok(DemoSupplierBook::page(DemoSupplierBook::of(book->payments, request)));
    });
    m_server.on("GET", QStringLiteral("supplier-supports"), [book](const RecordedRequest &request) {
        return FakeReply::ok(DemoSupplierBook::page(DemoSupplierBook::of(book->supports, request)));
    });
    m_server.on("GET", QStringLiteral("supplier-support-report"), [book](const RecordedRequest &) {
        QJsonArray byType;
        double total = 0;
        for (const QString &type : {QStringLiteral("discount_amount"),
                                    QStringLiteral("discount_percentage"),
                                    QStringLiteral("free_quantity"),
                                    QStringLiteral("price_difference")}) {
            int count = 0;
            double amount = 0;
            for (const QJsonValue &row : std::as_const(book->supports)) {
                if (row.toObject().value(QStringLiteral("support_type")).toString() != type)
                    continue;
                ++count;
                amount += row.toObject().value(QStringLiteral("monetary_amount")).toDouble();
            }
            total += amount;
            byType.append(QJsonObject{{QStringLiteral("type"), type},
                                      {QStringLiteral("label"), typeLabel(type)},
                                      {QStringLiteral("count"), count},
                                      {QStringLiteral("monetary_total"), amount}});
        }
        const QJsonObject summary{{QStringLiteral("supports_count"), book->supports.size()},
                                  {QStringLiteral("monetary_total"), total},
                                  {QStringLiteral("by_type"), byType}};
        return FakeReply::ok(QJsonObject{{QStringLiteral("summary"), summary}});
    });
    m_server.on(
        "GET", QStringLiteral("supplier-cost-report"), [book](const RecordedRequest &request) {
            const QJsonArray items = DemoSupplierBook::of(book->costs, request);
            double actual = 0;
            double supported = 0;
            for (const QJsonValue &row : items) {
                actual += row.toObject().value(QStringLiteral("actual_cost")).toDouble();
                supported += row.toObject().value(QStringLiteral("support_amount")).toDouble();
            }
            const QJsonObject summary{{QStringLiteral("total_actual_cost"), actual},
                                      {QStringLiteral("total_support"), supported}};
            return FakeReply::ok(QJsonObject{{QStringLiteral("summary"), summary},
                                             {QStringLiteral("items"), items}});
        });
    m_server.on("GET", QStringLiteral("suppliers/*"), [book](const RecordedRequest &request) {
        const QJsonObject record = book->supplier(request.segments().value(1).toLongLong());
        if (record.isEmpty())
            return FakeReply::error(404, QStringLiteral("المورد غير موجود"));
        QJsonObject account = book->balanceRow(record);
        return FakeReply::ok(account);
    });
    m_server.on(
        "GET", QStringLiteral("suppliers/*/invoices"), [book](const RecordedRequest &request) {
            const qint64 id = request.segments().value(1).toLongLong();
            const bool openOnly
                = request.queryValue(QStringLiteral("open_only")) == QLatin1String("1");
            QJsonArray items;
            for (const QJsonValue &row : std::as_const(book->invoices)) {
                if (!DemoSupplierBook::belongs(row, id))
                    continue;
                if (openOnly && row.toObject().value(QStringLiteral("amount_due")).toDouble() <= 0)
                    continue;
                items.append(row);
            }
            return FakeReply::ok(DemoSupplierBook::page(items));
        });
    m_server.on("POST", QStringLiteral("suppliers"), [book](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return FakeReply::error(422,
                                    QStringLiteral("اسم المورد مطلوب"),
                                    QJsonObject{{QStringLiteral("name"),
                                                 QJsonArray{QStringLiteral("اسم المورد مطلوب")}}});
        const QJsonObject record = supplierRecord(book->nextId++,
                                                  name,
                                                  body.value(QStringLiteral("phone")).toString(),
                                                  body.value(QStringLiteral("address")).toString());
        book->suppliers.append(record);
        return FakeReply::ok(record, QStringLiteral("تم إنشاء المورد"));
    });
}
