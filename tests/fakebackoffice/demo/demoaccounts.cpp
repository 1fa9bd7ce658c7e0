// Customer accounts of the demo store: the customers with addresses, balances and account
// status, their credit sales and payments, the receivables summary and the debtors. It takes
// over the counter's customer list and creation, so the checkout's picker and the accounts
// pages read one ledger. Writes are refused the way the server refuses them: a blank name or
// an amount not above zero under 422, a telephone already in use or an amount above the debt
// as an answer whose status is false.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <cmath>
#include <memory>

namespace {

// The state shared by the handlers below: a payment or a new customer written by one request is
// seen by the next. Sales and payments are keyed by customer id, and a customer without an entry
// simply has no history.
struct Ledger
{
    QList<QJsonObject> customers;
    QHash<qint64, QJsonArray> creditSales;
    QHash<qint64, QJsonArray> payments;
    // The first id after the seeded customers 41 to 44; payment numbers likewise start above the
    // seeded ones, the highest of which is 884.
    qint64 nextId = 45;
    qint64 nextPayment = 900;

    // Returns a position in customers, or -1 when the id is unknown. Use it within one request:
    // creating a customer prepends a row and shifts the positions of the others.
    int indexOf(qint64 id) const
    {
        for (int i = 0; i < customers.size(); ++i) {
            if (customers.at(i).value(QStringLiteral("id")).toInteger() == id)
                return i;
        }
        return -1;
    }
};

// Empty phone, address and status are left out of the row instead of being sent as "", so readers
// meet missing keys. The balance is written even when it is 0.
QJsonObject customer(qint64 id,
                     const QString &name,
                     const QString &phone,
                     const QString &address,
                     double balance,
                     const QString &status)
{
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("balance"), balance}};
    if (!phone.isEmpty())
        row.insert(QStringLiteral("phone"), phone);
    if (!address.isEmpty())
        row.insert(QStringLiteral("address"), address);
    if (!status.isEmpty())
        row.insert(QStringLiteral("account_status"), status);
    return row;
}

// due is the part of total still unpaid. An empty number leaves out invoice_number, as with sale
// 315.
QJsonObject sale(qint64 id, const QString &number, double total, double due)
{
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("total"), total},
                    {QStringLiteral("amount_due"), due}};
    if (!number.isEmpty())
        row.insert(QStringLiteral("invoice_number"), number);
    return row;
}

QJsonObject payment(qint64 id, double amount, const QString &method, const QString &at)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("method"), method},
            {QStringLiteral("created_at"), at}};
}

// Gives just two of the three statuses used here. The late one, متأخر, is set by the seed data and
// cannot be derived from a balance.
QString statusOf(double balance)
{
    return balance > 0 ? QStringLiteral("مدين") : QStringLiteral("منتظم");
}

// An empty search matches each row. Otherwise the text may stand anywhere in the name or phone,
// with case respected; a missing phone reads as "" and so cannot match.
bool matches(const QJsonObject &row, const QString &search)
{
    return search.isEmpty() || row.value(QStringLiteral("name")).toString().contains(search)
           || row.value(QStringLiteral("phone")).toString().contains(search);
}

// Segments count from 0: the id is segment 1 in customers/41 and segment 2 in
// receivables/customers/41. Text that is not a number gives 0, which no customer has, so the
// lookup ends in a 404.
qint64 idAt(const RecordedRequest &request, int segment)
{
    return request.segments().value(segment).toLongLong();
}

// The index must be valid, so callers rule out -1 first. value() gives an empty array for a
// customer without sales or payments and adds nothing to the hashes.
QJsonObject account(const Ledger &ledger, int index)
{
    const QJsonObject row = ledger.customers.at(index);
    const qint64 id = row.value(QStringLiteral("id")).toInteger();
    return {{QStringLiteral("customer"), row},
            {QStringLiteral("credit_sales"), ledger.creditSales.value(id)},
            {QStringLiteral("payments"), ledger.payments.value(id)}};
}

} // namespace

void DemoBackOffice::installCustomerAccounts()
{
    // The handlers capture this pointer by value, so the ledger outlives this method and goes away
    // with the last of them. Each call of this method starts a fresh ledger.
    auto ledger = std::make_shared<Ledger>();
    // The counter's four customers (its tests know them by id), with their accounts.
    ledger->customers = {
        customer(41,
                 QStringLiteral("أحمد كريم"),
                 QStringLiteral("07701234567"),
                 QStringLiteral("الكرادة، شارع 62"),
                 12500.75,
                 statusOf(1)),
        customer(42, QStringLiteral("زينب علي"), QStringLiteral("07809876543"), {}, 0, statusOf(0)),
        customer(43, QStringLiteral("مصطفى حسن"), {}, QStringLiteral("الأعظمية"), 3250, {}),
        customer(44,
                 QStringLiteral("صيدلية الرحمة"),
                 QStringLiteral("07501112233"),
                 QStringLiteral("زيونة، قرب الجامع"),
                 87000,
                 QStringLiteral("متأخر")),
    };
    // The amounts due add up to the customer's balance: 5500.75 + 7000 = 12500.75. Nothing
    // computes this, so a change to the seed data must keep the two in step.
    ledger->creditSales.insert(41,
                               QJsonArray{sale(301, QStringLiteral("INV-2026-0301"), 8000, 5500.75),
                                          sale(315, {}, 7000, 7000)});
    ledger->payments.insert(
        41,
        QJsonArray{payment(880, 2500, QStringLiteral("cash"), QStringLiteral("2026-12-10 11:20")),
                   payment(884, 1000, QStringLiteral("card"), QStringLiteral("2026-12-14 18:05"))});
    // Here the history closes exactly: 5000 less the payment of 1750 leaves 3250. This customer
    // has no account status, which lets pages be tried against a row without one.
    ledger->creditSales.insert(43,
                               QJsonArray{sale(297, QStringLiteral("INV-2026-0297"), 5000, 3250)});
    ledger->payments.insert(
        43,
        QJsonArray{
            payment(870, 1750, QStringLiteral("mixed"), QStringLiteral("2026-12-02 09:40"))});
    // Two untouched sales, 50000 + 37000 = 87000, and no payments entry, so this account answers
    // with an empty payments list.
    ledger->creditSales.insert(
        44,
        QJsonArray{sale(250, QStringLiteral("INV-2026-0250"), 50000, 50000),
                   sale(262, QStringLiteral("INV-2026-0262"), 37000, 37000)});

    m_server.on("GET", QStringLiteral("customers"), [ledger](const RecordedRequest &request) {
        const QString search = request.queryValue(QStringLiteral("search"));
        QJsonArray items;
        // as_const keeps the loop from detaching the list, which a range-for over a non-const Qt
        // container may do.
        for (const QJsonObject &row : std::as_const(ledger->customers)) {
            if (matches(row, search))
                items.append(row);
        }
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
    });
    // The checks run before an id is taken, so a refused creation changes nothing in the ledger
    // and uses up no number.
    m_server.on("POST", QStringLiteral("customers"), [ledger](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return FakeReply::error(422, QStringLiteral("اسم العميل مطلوب"));
        const QString phone = body.value(QStringLiteral("phone")).toString().trimmed();
        for (const QJsonObject &row : std::as_const(ledger->customers)) {
            // A blank phone is left out of the comparison. Rows without a phone read as "", so
            // otherwise a second customer without one would be refused as a duplicate.
            if (!phone.isEmpty() && row.value(QStringLiteral("phone")).toString() == phone)
                return FakeReply::json(
                    {{QStringLiteral("status"), false},
                     {QStringLiteral("message"), QStringLiteral("رقم الهاتف مستخدم لعميل آخر")}});
        }
        // A new customer starts with no debt and the regular status. The first one created gets id
        // 45.
        QJsonObject row = customer(ledger->nextId++,
                                   name,
                                   phone,
                                   body.value(QStringLiteral("address")).toString(),
                                   0,
                                   statusOf(0));
        // Notes are stored only when the request has the key; a creation without them leaves the
        // key out of the row.
        if (body.contains(QStringLiteral("notes")))
            row.insert(QStringLiteral("notes"), body.value(QStringLiteral("notes")));
        // New customers go to the front, so they come first in the lists.
        ledger->customers.prepend(row);
        return FakeReply::ok(row, QStringLiteral("تم إنشاء العميل"));
    });
    m_server.on("GET", QStringLiteral("customers/*"), [ledger](const RecordedRequest &request) {
        const int index = ledger->indexOf(idAt(request, 1));
        if (index < 0)
            return FakeReply::error(404, QStringLiteral("العميل غير موجود"));
        return FakeReply::ok(account(*ledger, index));
    });
    m_server.on("PUT", QStringLiteral("customers/*"), [ledger](const RecordedRequest &request) {
        const int index = ledger->indexOf(idAt(request, 1));
        if (index < 0)
            return FakeReply::error(404, QStringLiteral("العميل غير موجود"));
        const QJsonObject body = request.jsonBody();
        // The message is given twice, once for the whole request and once under the name field.
        if (body.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            return FakeReply::error(
                422,
                QStringLiteral("اسم العميل مطلوب"),
                {{QStringLiteral("name"), QJsonArray{QStringLiteral("اسم العميل مطلوب")}}});
        // A reference into the list, so the edits below change the stored row itself.
        QJsonObject &row = ledger->customers[index];
        // The four fields are replaced together: one missing from the body is stored as "", so
        // sending just a name clears phone, address and notes. Balance and account status are not
        // touched.
        for (const char *key : {"name", "phone", "address", "notes"})
            row.insert(QLatin1String(key), body.value(QLatin1String(key)).toString());
        return FakeReply::ok(row, QStringLiteral("تم تحديث العميل"));
    });

    m_server.on(
        "POST",
        QStringLiteral("receivables/customers/*/pay"),
        [ledger](const RecordedRequest &request) {
            // Both forms are needed: the id is the key of the payments hash, the index finds the
            // customer's row.
            const qint64 id = idAt(request, 2);
            const int index = ledger->indexOf(id);
            if (index < 0)
                return FakeReply::error(404, QStringLiteral("العميل غير موجود"));
            const QJsonObject body = request.jsonBody();
            const double amount = body.value(QStringLiteral("amount")).toDouble();
            // A missing amount, or one sent as text, reads as 0 and is refused here too.
            if (!(amount > 0))
                return FakeReply::error(422, QStringLiteral("المبلغ يجب أن يكون أكبر من صفر"));
            QJsonObject &row = ledger->customers[index];
            const double balance = row.value(QStringLiteral("balance")).toDouble();
            // Compared in whole hundredths, so that floating-point error cannot refuse a payment
            // of the full debt. For a balance of 12500.75 an amount of 12500.75 passes as 1250075,
            // while 12500.76 gives 1250076 and is refused.
            if (std::llround(amount * 100) > std::llround(balance * 100))
                return FakeReply::json(
                    {{QStringLiteral("status"), false},
                     {QStringLiteral("message"), QStringLiteral("المبلغ أكبر من الذمة المستحقة")}});
            // Rounded to hundredths again, so repeated payments do not build up error and a debt
            // paid in full ends at exactly 0, which statusOf needs to call it regular.
            const double left = double(std::llround((balance - amount) * 100)) / 100;
            row.insert(QStringLiteral("balance"), left);
            // A row without a status stays without one. For the others the status follows the new
            // balance, so a late account that pays a part becomes مدين and its rest leaves the
            // overdue sum.
            if (row.contains(QStringLiteral("account_status")))
                row.insert(QStringLiteral("account_status"), statusOf(left));
            // Unlike value(), the [] operator creates the entry when there is none, so a
            // customer's first payment is kept.
            QJsonArray &payments = ledger->payments[id];
            payments.prepend(
                payment(ledger->nextPayment++,
                        amount,
                        body.value(QStringLiteral("method")).toString(),
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
            // The reply holds just the new balance; the recorded payment is read back through the
            // account requests.
            return FakeReply::ok(QJsonObject{{QStringLiteral("balance"), left}},
                                 QStringLiteral("تم تسجيل الدفعة"));
        });
    // Summed afresh on each request, so payments show at once. The seed data gives 12500.75 + 3250
    // + 87000 = 102750.75 owed by 3 debtors, of which 87000 is overdue.
    m_server.on("GET", QStringLiteral("receivables/summary"), [ledger](const RecordedRequest &) {
        double total = 0;
        double overdue = 0;
        int debtors = 0;
        for (const QJsonObject &row : std::as_const(ledger->customers)) {
            const double balance = row.value(QStringLiteral("balance")).toDouble();
            // Customers who owe nothing count neither as debtors nor towards the sums.
            if (balance <= 0)
                continue;
            total += balance;
            ++debtors;
            if (row.value(QStringLiteral("account_status")).toString() == QStringLiteral("متأخر"))
                overdue += balance;
        }
        return FakeReply::ok(QJsonObject{{QStringLiteral("total_receivables"), total},
                                         {QStringLiteral("debtors_count"), debtors},
                                         {QStringLiteral("overdue_amount"), overdue}});
    });
    m_server.on(
        "GET", QStringLiteral("receivables/customers"), [ledger](const RecordedRequest &request) {
            const QString search = request.queryValue(QStringLiteral("search"));
            // Just the value 1 turns the filter on; without the parameter, or with another value,
            // customers without debt are listed too.
            const bool debtorsOnly
                = request.queryValue(QStringLiteral("debtors_only")) == QStringLiteral("1");
            QJsonArray items;
            for (const QJsonObject &row : std::as_const(ledger->customers)) {
                if (debtorsOnly && !(row.value(QStringLiteral("balance")).toDouble() > 0))
                    continue;
                if (matches(row, search))
                    items.append(row);
            }
            return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
        });
    m_server.on(
        "GET", QStringLiteral("receivables/customers/*"), [ledger](const RecordedRequest &request) {
            const int index = ledger->indexOf(idAt(request, 2));
            if (index < 0)
                return FakeReply::error(404, QStringLiteral("العميل غير موجود"));
            return FakeReply::ok(account(*ledger, index));
        });
}
