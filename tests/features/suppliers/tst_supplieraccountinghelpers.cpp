/*
 * Checks the supplier money rules with tables of inputs and expected results: rounding, reading
 * numbers from JSON, sharing a payment over invoices, and valuing a supplier's support. Some
 * results feed the next call: the records from `fifoAllocate` go into `allocatedTotal` and
 * `remainingOf`, and the figure from `monetarySupport` goes into `actualUnitCost`. The tests
 * follow the same chains, so they check that the steps agree as well as each result. Nothing is
 * shared between tests.
 */
#include "features/suppliers/supplieraccountinghelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <limits>

using Rules = SupplierAccountingHelpers;

namespace {

// Rows from a compact JSON text, as the server lists them: [{"id":1,"amount_due":300}, ...].
QList<QJsonObject> rows(const char *json)
{
    // A text that does not parse gives an empty list without an error, so a typo in a table row
    // would read as having no invoices.
    QList<QJsonObject> list;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array())
        list.append(value.toObject());
    return list;
}

// "id:share" for every record, in order, so a table states the whole outcome in one text.
QString shares(const QList<QJsonObject> &records)
{
    QStringList parts;
    for (const QJsonObject &record : records) {
        const QJsonValue id = record.value(QLatin1String("pos_purchase_invoice_id"));
        // Text ids are quoted, so 'A-7' or a text "7" cannot pass for a number. "null" appears
        // only for a stored null: an absent key would print as 0.
        const QString key = id.isString() ? QStringLiteral("'%1'").arg(id.toString())
                            : id.isNull() ? QStringLiteral("null")
                                          : QString::number(id.toDouble());
        // The shortest exact form is printed, so 1250.5 has no trailing zero, and a share that is
        // off by a floating-point error shows all its digits and fails the comparison.
        parts.append(key + QLatin1Char(':')
                     + QString::number(record.value(QLatin1String("allocated_amount")).toDouble(),
                                       'g',
                                       QLocale::FloatingPointShortest));
    }
    // No records give an empty text, which equals the `QString()` in the tables.
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The tested functions get all they need as arguments, so the slots need no setup and can run
// alone or in any order.
class TestSupplierAccountingHelpers : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data();
    void rounding();
    void asDouble_data();
    void asDouble();
    void fifo_data();
    void fifo();
    void fifoRecordsKeepTheRow();
    void totals_data();
    void totals();
    void supportTypeLabel_data();
    void supportTypeLabel();
    void support_data();
    void support();
};

void TestSupplierAccountingHelpers::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("two");
    QTest::addColumn<double>("four");
    // The product is rounded in double precision, not the decimal text.
    QTest::addRow("1.005 is 100.4999… cents") << 1.005 << 1.0 << 1.005;
    // 0.125 × 100 is exactly 12.5 in binary, a true tie, and goes to 13. The negative row shows
    // that ties move away from zero, not upwards.
    QTest::addRow("half away from zero") << 0.125 << 0.13 << 0.125;
    QTest::addRow("negative half away from zero") << -0.125 << -0.13 << -0.125;
    // Here the product reaches the half and goes up to 15026, unlike 1.005 above, whose product
    // falls just short of it.
    QTest::addRow("150.255") << 150.255 << 150.26 << 150.255;
    QTest::addRow("0.009 up to a cent") << 0.009 << 0.01 << 0.009;
    // 1.49915 × 10000 = 14991.5 rounds to 14992, giving 1.4992. To two places, 149.915 rounds to
    // 150, giving 1.5.
    QTest::addRow("four places") << 1.49915 << 1.5 << 1.4992;
    // The scaled value is rounded to a 64-bit integer. 1e300 does not fit, so it is held at the
    // largest one and then divided back by 100 or 10000.
    QTest::addRow("beyond 64 bits saturates")
        << 1e300 << double(std::numeric_limits<qint64>::max()) / 100
        << double(std::numeric_limits<qint64>::max()) / 10000;
    QTest::addRow("NaN is nothing") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 0.0;
}

void TestSupplierAccountingHelpers::rounding()
{
    QFETCH(double, x);
    QFETCH(double, two);
    QFETCH(double, four);
    // `QCOMPARE` lets doubles differ by a tiny relative error, but an expected 0 has to be met
    // exactly.
    QCOMPARE(Rules::round2(x), two);
    QCOMPARE(Rules::round4(x), four);
}

// What cannot be read counts as 0 and is not reported, so server fields can be summed without
// checking each one first.
void TestSupplierAccountingHelpers::asDouble_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
    QTest::addRow("absent") << QJsonValue(QJsonValue::Undefined) << 0.0;
    QTest::addRow("number") << QJsonValue(12.75) << 12.75;
    // Text is read with its thousands commas dropped and its outer spaces ignored: "1,250.50"
    // gives 1250.5.
    QTest::addRow("thousands commas") << QJsonValue(QStringLiteral("1,250.50")) << 1250.5;
    QTest::addRow("spaces around") << QJsonValue(QStringLiteral("  300 ")) << 300.0;
    QTest::addRow("empty text") << QJsonValue(QString()) << 0.0;
    QTest::addRow("a word") << QJsonValue(QStringLiteral("abc")) << 0.0;
    QTest::addRow("negative text") << QJsonValue(QStringLiteral("-20")) << -20.0;
    // A text naming a non-finite number would poison every sum: it counts as nothing.
    QTest::addRow("infinity text") << QJsonValue(QStringLiteral("inf")) << 0.0;
    QTest::addRow("NaN text") << QJsonValue(QStringLiteral("nan")) << 0.0;
}

void TestSupplierAccountingHelpers::asDouble()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    QCOMPARE(Rules::asDouble(value), expected);
}

// `expected` lists the shares as "id:share", and `remaining` is what is left of the amount
// afterwards.
void TestSupplierAccountingHelpers::fifo_data()
{
    QTest::addColumn<QByteArray>("invoices");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("remaining");

    // 1000 − 300 leaves 700, the zero due gets no record, 700 − 500 leaves 200, and the last
    // invoice takes those 200 of its 400.
    QTest::addRow("skips a zero due, text due, partly covers the last")
        << QByteArray(R"([{"id":1,"amount_due":300},{"id":2,"amount_due":0},)"
                      R"({"id":3,"amount_due":"500"},{"id":4,"amount_due":400}])")
        << 1000.0 << QStringLiteral("1:300 3:500 4:200") << 0.0;
    // 1300.004 becomes 1300. The first invoice takes 1250.5, and the 49.5 left is less than the
    // second due.
    QTest::addRow("amount rounded first, commas in a due")
        << QByteArray(R"([{"id":1,"amount_due":"1,250.50"},{"id":2,"amount_due":99.999}])")
        << 1300.004 << QStringLiteral("1:1250.5 2:49.5") << 0.0;
    // The due of 0.009 is judged before rounding. Rounded first it would be 0.01 and would take a
    // share. What remains is 0.5 − 0.01 = 0.49.
    QTest::addRow("0.009 due passed over, 0.01 taken")
        << QByteArray(R"([{"id":1,"amount_due":0.009},{"id":2,"amount_due":0.01}])") << 0.5
        << QStringLiteral("2:0.01") << 0.49;
    QTest::addRow("larger than all dues: surplus remains")
        << QByteArray(R"([{"id":1,"amount_due":300},{"id":2,"amount_due":200}])") << 1000.0
        << QStringLiteral("1:300 2:200") << 500.0;
    // A negative, absent, null or unreadable due does not stop the run: the whole 100 is still
    // there for the last invoice, which takes 75.
    QTest::addRow("negative and unreadable dues skipped")
        << QByteArray(R"([{"id":1,"amount_due":-50},{"id":2},{"id":3,"amount_due":null},)"
                      R"({"id":4,"amount_due":"n/a"},{"id":5,"amount_due":75}])")
        << 100.0 << QStringLiteral("5:75") << 25.0;
    // After the first invoice the rest is 60, equal to the second due. The third gets no record at
    // all, not one with a share of 0.
    QTest::addRow("exactly the sum: ends where rest and due meet")
        << QByteArray(R"([{"id":1,"amount_due":40},{"id":2,"amount_due":60},)"
                      R"({"id":3,"amount_due":10}])")
        << 100.0 << QStringLiteral("1:40 2:60") << 0.0;
    // The list order decides who is paid first, so the caller has to pass the invoices in the
    // order wanted. The due of 500 takes the last 10, and the smaller one after it gets nothing.
    QTest::addRow("order kept, not sorted")
        << QByteArray(R"([{"id":9,"amount_due":10},{"id":2,"amount_due":500},)"
                      R"({"id":5,"amount_due":1}])")
        << 20.0 << QStringLiteral("9:10 2:10") << 0.0;
    // These decimals have no exact binary form, so repeated subtraction could leave a tiny
    // remainder. The last due must still be covered in full and the remainder be exactly 0.
    QTest::addRow("cents stay exact over many invoices")
        << QByteArray(R"([{"id":1,"amount_due":0.1},{"id":2,"amount_due":0.2},)"
                      R"({"id":3,"amount_due":0.7},{"id":4,"amount_due":33.33}])")
        << 34.33 << QStringLiteral("1:0.1 2:0.2 3:0.7 4:33.33") << 0.0;
    // The first share is rounded to 10.01, and the second is what that rounded share leaves: 12 −
    // 10.01 = 1.99.
    QTest::addRow("partial share of three decimals rounded")
        << QByteArray(R"([{"id":1,"amount_due":10.005},{"id":2,"amount_due":5}])") << 12.0
        << QStringLiteral("1:10.01 2:1.99") << 0.0;
    QTest::addRow("empty list") << QByteArray("[]") << 250.5 << QString() << 250.5;
    QTest::addRow("zero amount") << QByteArray(R"([{"id":1,"amount_due":5}])") << 0.0 << QString()
                                 << 0.0;
    // A negative amount is shared out to nobody, and the remainder stays at -10 instead of being
    // raised to 0.
    QTest::addRow("negative amount")
        << QByteArray(R"([{"id":1,"amount_due":5}])") << -10.0 << QString() << -10.0;
    // 0.004 rounds to 0 before anything is shared, so no record is made, and the remainder rounds
    // to 0 too.
    QTest::addRow("below half a cent")
        << QByteArray(R"([{"id":1,"amount_due":5}])") << 0.004 << QString() << 0.0;
}

void TestSupplierAccountingHelpers::fifo()
{
    QFETCH(QByteArray, invoices);
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QFETCH(double, remaining);

    const QList<QJsonObject> records = Rules::fifoAllocate(rows(invoices.constData()), amount);
    QCOMPARE(shares(records), expected);
    // The remainder is taken from the amount as given, not rounded beforehand, since `remainingOf`
    // does its own rounding.
    QCOMPARE(Rules::remainingOf(records, amount), remaining);
    double sum = 0;
    for (const QJsonObject &record : records) {
        const double share = record.value(QLatin1String("allocated_amount")).toDouble();
        QVERIFY2(share > 0, "every share is above 0");
        // Rounding a share again must not change it: each one already lies on a whole cent.
        QCOMPARE(Rules::round2(share), share);
        sum += share;
    }
    QCOMPARE(Rules::allocatedTotal(records), Rules::round2(sum));
    // With an amount of -10 there are no records and the total of 0 is above the amount, so the
    // limit is required only when something was shared out.
    QVERIFY(Rules::allocatedTotal(records) <= Rules::round2(amount) || records.isEmpty());
}

void TestSupplierAccountingHelpers::fifoRecordsKeepTheRow()
{
    // 1020 covers the first due of 1,000 in full and leaves 20 for the second, which is owed 50.
    const QList<QJsonObject> records
        = Rules::fifoAllocate(rows(R"([{"id":"A-7","invoice_number":"INV-1","amount_due":"1,000"},)"
                                   R"({"amount_due":50}])"),
                              1020);
    QCOMPARE(records.size(), 2);
    // A text id stays a text, a missing id and number give null; the due is kept as read.
    QCOMPARE(records[0].value(QLatin1String("pos_purchase_invoice_id")),
             QJsonValue(QStringLiteral("A-7")));
    QCOMPARE(records[0].value(QLatin1String("invoice_number")),
             QJsonValue(QStringLiteral("INV-1")));
    QCOMPARE(records[0].value(QLatin1String("amount_due")), QJsonValue(1000.0));
    // A key that is absent reads as undefined, not null, so this also shows that the record has
    // the key with a null written in it.
    QVERIFY(records[1].value(QLatin1String("pos_purchase_invoice_id")).isNull());
    QVERIFY(records[1].value(QLatin1String("invoice_number")).isNull());
    QCOMPARE(records[1].value(QLatin1String("allocated_amount")), QJsonValue(20.0));
    QCOMPARE(records[1].value(QLatin1String("amount_due")), QJsonValue(50.0));
}

void TestSupplierAccountingHelpers::totals_data()
{
    QTest::addColumn<QByteArray>("allocations");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("remaining");
    // Manual records carry the typed shares as the form parsed them.
    QTest::addRow("manual shares adding up")
        << QByteArray(R"([{"pos_purchase_invoice_id":1,"allocated_amount":60},)"
                      R"({"pos_purchase_invoice_id":2,"allocated_amount":40}])")
        << 100.0 << 100.0 << 0.0;
    // 60 + 39.99 = 99.99, and the cent still to be assigned has to show as 0.01, not be lost to
    // floating-point error.
    QTest::addRow("one cent short")
        << QByteArray(R"([{"allocated_amount":60},{"allocated_amount":39.99}])") << 100.0 << 99.99
        << 0.01;
    // 100 − 110 = -10: the remainder is not held at 0, so a caller can see by how much the shares
    // exceed the amount.
    QTest::addRow("over the amount is negative")
        << QByteArray(R"([{"allocated_amount":60},{"allocated_amount":50}])") << 100.0 << 110.0
        << -10.0;
    // Each 0.004 would round to 0 by itself, but their sum of 0.008 rounds to 0.01.
    QTest::addRow("only the sum is rounded")
        << QByteArray(R"([{"allocated_amount":0.004},{"allocated_amount":0.004}])") << 1.0 << 0.01
        << 0.99;
    QTest::addRow("amount not rounded first")
        << QByteArray(R"([{"allocated_amount":100}])") << 100.006 << 100.0 << 0.01;
    // The shares go through the same lenient reading: 1,200.25 + 0 + 0, which leaves 299.75 of
    // 1500.
    QTest::addRow("text, missing and unreadable shares")
        << QByteArray(R"([{"allocated_amount":"1,200.25"},{},{"allocated_amount":"x"}])") << 1500.0
        << 1200.25 << 299.75;
    QTest::addRow("empty") << QByteArray("[]") << 250.5 << 0.0 << 250.5;
    // In doubles 0.1 + 0.2 is slightly more than 0.3. Rounding brings the total back to the cent
    // and the remainder to exactly 0.
    QTest::addRow("float sums land on the cent")
        << QByteArray(R"([{"allocated_amount":0.1},{"allocated_amount":0.2}])") << 0.3 << 0.3
        << 0.0;
}

void TestSupplierAccountingHelpers::totals()
{
    QFETCH(QByteArray, allocations);
    QFETCH(double, amount);
    QFETCH(double, total);
    QFETCH(double, remaining);
    const QList<QJsonObject> records = rows(allocations.constData());
    QCOMPARE(Rules::allocatedTotal(records), total);
    QCOMPARE(Rules::remainingOf(records, amount), remaining);
}

void TestSupplierAccountingHelpers::supportTypeLabel_data()
{
    QTest::addColumn<QJsonValue>("code");
    QTest::addColumn<QString>("label");
    QTest::addRow("amount") << QJsonValue(QStringLiteral("discount_amount"))
                            << QStringLiteral("خصم مبلغ");
    QTest::addRow("percentage") << QJsonValue(QStringLiteral("discount_percentage"))
                                << QStringLiteral("خصم نسبة");
    QTest::addRow("free quantity")
        << QJsonValue(QStringLiteral("free_quantity")) << QStringLiteral("كمية مجانية");
    QTest::addRow("price difference")
        << QJsonValue(QStringLiteral("price_difference")) << QStringLiteral("دعم فرق السعر");
    // A code without a label is shown as it came, so an unknown type stays visible. The dash is
    // kept for null and empty codes.
    QTest::addRow("unknown as it is")
        << QJsonValue(QStringLiteral("rebate")) << QStringLiteral("rebate");
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << QStringLiteral("—");
    QTest::addRow("empty") << QJsonValue(QString()) << QStringLiteral("—");
}

void TestSupplierAccountingHelpers::supportTypeLabel()
{
    QFETCH(QJsonValue, code);
    QFETCH(QString, label);
    QCOMPARE(Rules::supportTypeLabel(code), label);
}

// `quantity` matters for the free quantity rows and is left empty elsewhere. `money` is the worth
// of the support, `actual` the unit cost after it.
void TestSupplierAccountingHelpers::support_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<double>>("quantity");
    QTest::addColumn<double>("money");
    QTest::addColumn<double>("actual");
    const std::optional<double> none;
    const QString amount = QStringLiteral("discount_amount");
    const QString percent = QStringLiteral("discount_percentage");
    const QString free = QStringLiteral("free_quantity");
    const QString difference = QStringLiteral("price_difference");

    QTest::addRow("amount off the cost") << amount << 12.5 << 2.0 << none << 2.0 << 10.5;
    // The rounded support is what gets subtracted: 200 − 150.26 = 49.74, not 200 − 150.255.
    QTest::addRow("amount rounded to cents")
        << amount << 200.0 << 150.255 << none << 150.26 << 49.74;
    QTest::addRow("negative amount is none") << amount << 10.0 << -20.0 << none << 0.0 << 10.0;
    // The support keeps its full 7 although the cost is only 5. Only the resulting unit cost is
    // held at 0.
    QTest::addRow("amount above the cost: actual 0") << amount << 5.0 << 7.0 << none << 7.0 << 0.0;
    QTest::addRow("price difference as an amount")
        << difference << 9.0 << 1.5 << none << 1.5 << 7.5;
    QTest::addRow("percentage") << percent << 12.5 << 10.0 << none << 1.25 << 11.25;
    // A percentage keeps four places where an amount keeps two: 7.5 percent of 19.99 is about
    // 1.49925, which gives 1.4992, and 19.99 − 1.4992 = 18.4908.
    QTest::addRow("percentage four places") << percent << 19.99 << 7.5 << none << 1.4992 << 18.4908;
    QTest::addRow("percentage above 100") << percent << 10.0 << 150.0 << none << 15.0 << 0.0;
    // Unlike a negative amount, a negative percentage is not cut to 0: -10 percent of 10 is -1,
    // and 10 − (-1) = 11.
    QTest::addRow("negative percentage raises the cost")
        << percent << 10.0 << -10.0 << none << -1.0 << 11.0;
    // 3 × 2.3456 = 7.0368, kept to four places. Free units are worth money but leave the unit cost
    // as it was, so `actual` equals the cost.
    QTest::addRow("free quantity worth its units")
        << free << 2.3456 << 0.0 << std::optional<double>(3) << 7.0368 << 2.3456;
    // A quantity of 0 was given and counts as such, so the value of 4 is not used. Only an absent
    // quantity, as in the next row, falls back to it: 4 × 2 = 8.
    QTest::addRow("free quantity of zero")
        << free << 2.5 << 4.0 << std::optional<double>(0) << 0.0 << 2.5;
    QTest::addRow("free quantity missing: value stands in")
        << free << 2.0 << 4.0 << none << 8.0 << 2.0;
    // A negative quantity counts as 0. It is still a given quantity, so the value of 4 does not
    // replace it.
    QTest::addRow("negative free quantity")
        << free << 2.0 << 4.0 << std::optional<double>(-3) << 0.0 << 2.0;
    QTest::addRow("unknown type reads as an amount")
        << QStringLiteral("other") << 3.0 << 1.0 << none << 1.0 << 2.0;
}

void TestSupplierAccountingHelpers::support()
{
    QFETCH(QString, type);
    QFETCH(double, cost);
    QFETCH(double, value);
    QFETCH(std::optional<double>, quantity);
    QFETCH(double, money);
    QFETCH(double, actual);
    // The support computed here, not the one from the table, goes into the unit cost. If it is
    // wrong, the first comparison fails and ends the row.
    const double support = Rules::monetarySupport(type, cost, value, quantity);
    QCOMPARE(support, money);
    QCOMPARE(Rules::actualUnitCost(type, cost, support), actual);
}

// Creates only a core application, so these tests need no display. That holds as long as the
// helpers use no widgets.
QTEST_GUILESS_MAIN(TestSupplierAccountingHelpers)
#include "tst_supplieraccountinghelpers.moc"
