/*
 * Checks how customer JSON becomes the titles, colours, ids and chips on the pages, and how form
 * input becomes request bodies, by calling the reading and writing functions directly without
 * building a dialog or screen. Most tests are table driven: a _data slot lists raw JSON or amounts
 * with the expected result, and the slot of the same name parses the row through
 * TestReading::object where needed and compares. The payment tests form a chain, since the
 * prefilled text must be readable by PosMoneyField::parse and then accepted by amountProblem for
 * the same balance.
 */
#include "core/api/posjson.h"
#include "core/theme/postheme.h"
#include "features/customers/customerdetaildialog.h"
#include "features/customers/customerpaymentdialog.h"
#include "features/customers/customerrecord.h"
#include "features/customers/receivablesscreen.h"
#include "shared/widgets/posmoneyfield.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonDocument>
#include <QTest>

// How a customer record and its rows read, and what the forms send, for both pages.
class TestCustomerRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_customerrecord")); }

    void subtitles_data();
    void subtitles();
    void balanceColourFollowsTheSign_data();
    void balanceColourFollowsTheSign();
    void rowIds_data();
    void rowIds();
    void accountRows();
    void bodiesInKeyOrder();
    void prefillIsTheExactBalance_data();
    void prefillIsTheExactBalance();
    void amountsAboveTheDebtOrNotAboveZeroAreRefused_data();
    void amountsAboveTheDebtOrNotAboveZeroAreRefused();
    void detailAnswersInBothForms();
    void summaryChipsWithMissingKeys_data();
    void summaryChipsWithMissingKeys();
};

// Each row carries the expectation for both pages, because they treat a missing phone differently:
// the customer page puts a dash in its place, the debtor page leaves the part and its separator
// out.
void TestCustomerRecord::subtitles_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("debtor");

    QTest::addRow("both") << QByteArray(R"({"phone": "0770", "address": "المنصور"})")
                          << QStringLiteral("0770 · المنصور") << QStringLiteral("0770 · المنصور");
    QTest::addRow("no phone") << QByteArray(R"({"address": "المنصور"})")
                              << QStringLiteral("— · المنصور") << QStringLiteral("المنصور");
    // Null and empty text count as absent, just like a missing key. The customer subtitle is then
    // the dash alone and the debtor subtitle is empty.
    QTest::addRow("null phone, empty address")
        << QByteArray(R"({"phone": null, "address": ""})") << QStringLiteral("—") << QString();
    QTest::addRow("phone only") << QByteArray(R"({"phone": "0770"})") << QStringLiteral("0770")
                                << QStringLiteral("0770");
    // A phone sent as a JSON number must come out as plain digits, with no grouping or exponent.
    QTest::addRow("numeric phone") << QByteArray(R"({"phone": 7701234})")
                                   << QStringLiteral("7701234") << QStringLiteral("7701234");
}

void TestCustomerRecord::subtitles()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, customer);
    QFETCH(QString, debtor);
    const QJsonObject record = TestReading::object(row.constData());
    QCOMPARE(CustomerRecord::customerSubtitle(record), customer);
    QCOMPARE(CustomerRecord::debtorSubtitle(record), debtor);
}

// Only a balance above zero counts as owing. Text is read with its thousands comma, so "1,250" is
// a debt of 1250, while a missing or unreadable balance takes the same colour as zero and credit.
void TestCustomerRecord::balanceColourFollowsTheSign_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("owes");

    QTest::addRow("owes") << QByteArray(R"({"balance": 12500.75})") << true;
    QTest::addRow("owes as text") << QByteArray(R"({"balance": "1,250"})") << true;
    QTest::addRow("exactly zero") << QByteArray(R"({"balance": 0})") << false;
    QTest::addRow("credit") << QByteArray(R"({"balance": -300})") << false;
    QTest::addRow("missing") << QByteArray(R"({})") << false;
    QTest::addRow("unreadable") << QByteArray(R"({"balance": "x"})") << false;
}

void TestCustomerRecord::balanceColourFollowsTheSign()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, owes);
    const double balance = CustomerRecord::balance(TestReading::object(row.constData()));
    // colors() without an argument gives the palette in use, so the comparison holds in whichever
    // mode the test runs.
    const QColor expected = owes ? PosTheme::colors().accent : PosTheme::colors().brandText;
    QCOMPARE(CustomerRecord::balanceTint(balance).color(), expected);
    // The mode is named here so that the two literal colours are checked independently of the
    // palette in use and of the row.
    QCOMPARE(PosTheme::colors(PosTheme::Mode::light).accent, QColor(0xFF, 0x6B, 0x00));
    QCOMPARE(PosTheme::colors(PosTheme::Mode::light).brandText, QColor(0x0B, 0x6E, 0x4F));
}

// Whole numbers and numeric text are ids. 41.9 is refused, not cut to 41, since that would point
// at another customer's record, and true is not taken as 1.
void TestCustomerRecord::rowIds_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<qint64>("id"); // -1: opens nothing

    QTest::addRow("number") << QByteArray(R"({"id": 41})") << qint64(41);
    QTest::addRow("fraction is no id") << QByteArray(R"({"id": 41.9})") << qint64(-1);
    QTest::addRow("numeric text") << QByteArray(R"({"id": "46"})") << qint64(46);
    QTest::addRow("missing") << QByteArray(R"({})") << qint64(-1);
    QTest::addRow("null") << QByteArray(R"({"id": null})") << qint64(-1);
    QTest::addRow("word") << QByteArray(R"({"id": "abc"})") << qint64(-1);
    QTest::addRow("boolean") << QByteArray(R"({"id": true})") << qint64(-1);
}

void TestCustomerRecord::rowIds()
{
    QFETCH(QByteArray, row);
    QFETCH(qint64, id);
    // Turns the table's -1 into an empty optional; the valid ids in the rows are positive, so the
    // marker cannot clash with one.
    QCOMPARE(CustomerRecord::id(TestReading::object(row.constData())),
             id < 0 ? std::nullopt : std::optional<qint64>(id));
}

void TestCustomerRecord::accountRows()
{
    // The id with a # is only the fallback title; the next case shows that an invoice number
    // replaces it, even with an id present.
    QCOMPARE(CustomerRecord::creditSaleTitle(TestReading::object(R"({"id": 15, "total": 100})")),
             QStringLiteral("#15"));
    QCOMPARE(CustomerRecord::creditSaleTitle(
                 TestReading::object(R"({"id": 15, "invoice_number": "INV-9"})")),
             QStringLiteral("INV-9"));
    QCOMPARE(
        CustomerRecord::creditSaleRemaining(TestReading::object(R"({"amount_due": "5,500.75"})")),
        QStringLiteral("المتبقي: 5,500.75 د.ع"));
    // Grouping is added to a plain number and no decimals appear for a whole amount, whereas the
    // 5,500.75 above keeps its fraction.
    QCOMPARE(CustomerRecord::creditSaleTotal(TestReading::object(R"({"total": 8000})")),
             QStringLiteral("8,000"));
    QCOMPARE(CustomerRecord::paymentTitle(TestReading::object(R"({"amount": 2500})")),
             QStringLiteral("2,500 د.ع"));
    // The method key as sent, not its label; cash when missing.
    QCOMPARE(CustomerRecord::paymentSubtitle(
                 TestReading::object(R"({"method": "card", "created_at": "x"})")),
             QStringLiteral("card · x"));
    // With no created_at the separator stays, so the expected text ends in a space.
    QCOMPARE(CustomerRecord::paymentSubtitle(TestReading::object(R"({})")),
             QStringLiteral("cash · "));
    // A null status gives no value instead of an empty string, so a caller can tell that there is
    // nothing to show.
    QCOMPARE(CustomerRecord::accountStatus(TestReading::object(R"({"account_status": null})")),
             std::nullopt);
    QCOMPARE(CustomerRecord::accountStatus(TestReading::object(R"({"account_status": "مدين"})")),
             std::optional<QString>(QStringLiteral("مدين")));

    // Joining key and label lets one comparison cover the pairs, their number and their order.
    QStringList methods;
    for (const CustomerRecord::PaymentMethod &method : CustomerRecord::paymentMethods())
        methods.append(method.key + QLatin1Char('=') + method.label);
    QCOMPARE(methods,
             (QStringList{QStringLiteral("cash=نقدي"),
                          QStringLiteral("card=بطاقة"),
                          QStringLiteral("mixed=مختلط")}));
}

// The bodies are compared as serialized bytes, so key order, number format and left-out keys all
// count. A QJsonObject would not pass, because it sorts its keys and would put address before
// name.
void TestCustomerRecord::bodiesInKeyOrder()
{
    using CustomerRecord::Entry;
    // Entry is filled by position: name, phone, address, notes. A name that is blank once trimmed
    // yields no body at all, so there is nothing to send.
    QCOMPARE(CustomerRecord::createBody(Entry{QStringLiteral("  "), {}, {}, {}}), std::nullopt);
    // Values are trimmed. An empty address is still sent, but notes that trim to nothing lose
    // their key.
    QCOMPARE(CustomerRecord::createBody(
                 Entry{QStringLiteral(" سعد "), QStringLiteral(" 0770 "), {}, QStringLiteral(" ")})
                 ->toJson(),
             QStringLiteral(R"({"name":"سعد","phone":"0770","address":""})").toUtf8());
    QCOMPARE(CustomerRecord::createBody(Entry{QStringLiteral("سعد"), {}, {}, QStringLiteral(" م ")})
                 ->toJson(),
             QStringLiteral(R"({"name":"سعد","phone":"","address":"","notes":"م"})").toUtf8());
    // The edit sends all four, empty ones included, and an empty name too.
    QCOMPARE(CustomerRecord::updateBody(Entry{QStringLiteral(" "), QStringLiteral("1"), {}, {}})
                 .toJson(),
             QByteArray(R"({"name":"","phone":"1","address":"","notes":""})"));
    // Blank notes are dropped from a payment too, and the amount goes out as a JSON number, not as
    // formatted text.
    QCOMPARE(
        CustomerRecord::paymentBody(1250.5, QStringLiteral("card"), QStringLiteral("  ")).toJson(),
        QByteArray(R"({"amount":1250.5,"method":"card"})"));
    // A whole amount is written as 500.0, where Qt's own JSON writer would print 500, so changing
    // the serializer would show up here.
    QCOMPARE(
        CustomerRecord::paymentBody(500, QStringLiteral("mixed"), QStringLiteral(" ok ")).toJson(),
        QByteArray(R"({"amount":500.0,"method":"mixed","notes":"ok"})"));
}

// The offered text has no thousands separators. A whole balance has no decimals, and one with a
// fraction has exactly two, cut and not rounded.
void TestCustomerRecord::prefillIsTheExactBalance_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("prefill");

    // Never rounded up past the debt: 12,500.75 used to be offered as 12501.
    QTest::addRow("fils") << 12500.75 << QStringLiteral("12500.75");
    QTest::addRow("half") << 7000.5 << QStringLiteral("7000.50");
    QTest::addRow("whole") << 87000.0 << QStringLiteral("87000");
    // Rounding to a whole number would offer 0 here, an amount the payment check refuses.
    QTest::addRow("just under a whole") << 0.4 << QStringLiteral("0.40");
    QTest::addRow("thousandths cut toward zero") << 12500.755 << QStringLiteral("12500.75");
}

void TestCustomerRecord::prefillIsTheExactBalance()
{
    QFETCH(double, balance);
    QFETCH(QString, prefill);
    QCOMPARE(CustomerPaymentDialog::prefill(balance), prefill);
    // What is offered can be collected as it stands.
    const std::optional<double> read = PosMoneyField::parse(prefill);
    // Ends the test if the text cannot be parsed, which guards the dereferences below.
    QVERIFY(read);
    // For the balance 12500.755 the offer is 12500.75, which passes; adding 0.01 gives 12500.76,
    // only 0.005 above the debt, and that must already be refused.
    QCOMPARE(CustomerPaymentDialog::amountProblem(*read, balance), std::nullopt);
    // One fils more than what is offered is more than the debt.
    QVERIFY(CustomerPaymentDialog::amountProblem(*read + 0.01, balance).has_value());
}

// The rows sit close to both limits of a debt of 12500.75: the exact debt passes and 0.01 more
// does not, while at the lower end zero and negative amounts fail.
void TestCustomerRecord::amountsAboveTheDebtOrNotAboveZeroAreRefused_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("refused");

    QTest::addRow("the whole debt") << 12500.75 << false;
    QTest::addRow("part of it") << 1250.5 << false;
    QTest::addRow("one fils over") << 12500.76 << true;
    QTest::addRow("rounded up") << 12501.0 << true;
    QTest::addRow("zero") << 0.0 << true;
    QTest::addRow("negative") << -5.0 << true;
    // Positive but smaller than the 0.01 step, so a plain check for an amount above zero would let
    // it through.
    QTest::addRow("below a fils") << 0.001 << true;
}

void TestCustomerRecord::amountsAboveTheDebtOrNotAboveZeroAreRefused()
{
    QFETCH(double, amount);
    QFETCH(bool, refused);
    // Only the presence of a problem is tested, not its wording, and the debt is the same for
    // every row.
    QCOMPARE(CustomerPaymentDialog::amountProblem(amount, 12500.75).has_value(), refused);
}

void TestCustomerRecord::detailAnswersInBothForms()
{
    using Account = CustomerDetailDialog::Account;
    // The account held before the answer has an empty customer, one credit sale and one payment.
    // With one item in each list, kept lists can be told from emptied ones.
    const Account before{
        {}, {TestReading::object(R"({"id": 1})")}, {TestReading::object(R"({"amount": 5})")}};
    // With a customer key: the three parts.
    Account read = CustomerDetailDialog::readCustomerShow(
        QJsonValue(
            TestReading::object(R"({"customer": {"name": "أ"}, "credit_sales": [{"id": 2}, 7]})")),
        before);
    QCOMPARE(read.customer.value(QLatin1String("name")).toString(), QStringLiteral("أ"));
    // The 7 in the list is not an object and is skipped, which leaves only the sale with id 2.
    QCOMPARE(read.creditSales.size(), 1);
    // The answer has no payments key, so the list is empty although the earlier account had one:
    // in this form nothing is carried over.
    QVERIFY(read.payments.isEmpty());
    // Without: the record itself, and the lists kept as they were.
    read = CustomerDetailDialog::readCustomerShow(
        QJsonValue(TestReading::object(R"({"name": "ب", "balance": 3})")), before);
    QCOMPARE(read.customer.value(QLatin1String("name")).toString(), QStringLiteral("ب"));
    // A bare record says nothing about the lists, so clearing them here would wipe rows already on
    // show.
    QCOMPARE(read.creditSales, before.creditSales);
    QCOMPARE(read.payments, before.payments);
    // The receivable detail has one form only: a missing customer is an empty record.
    read = CustomerDetailDialog::readReceivableShow(
        QJsonValue(TestReading::object(R"({"name": "ب"})")));
    // A top-level name, which readCustomerShow accepts as the record, is not taken as the customer
    // here.
    QVERIFY(read.customer.isEmpty());
    QVERIFY(read.creditSales.isEmpty());
    // A null JSON value must also read as an empty account and not fail.
    QVERIFY(CustomerDetailDialog::readReceivableShow(QJsonValue()).customer.isEmpty());
}

// The chips come in a fixed order: total receivables, number of debtors, overdue amount. The two
// amounts carry the currency and the count does not; a missing key reads as 0.
void TestCustomerRecord::summaryChipsWithMissingKeys_data()
{
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<QStringList>("chips");

    QTest::addRow("empty") << QByteArray(
        "{}") << QStringList{QStringLiteral("0 د.ع"), QStringLiteral("0"), QStringLiteral("0 د.ع")};
    QTest::addRow("count as text, no overdue")
        << QByteArray(R"({"total_receivables": "102,751.15", "debtors_count": "12"})")
        << QStringList{
               QStringLiteral("102,751.15 د.ع"), QStringLiteral("12"), QStringLiteral("0 د.ع")};
    // A count of 4.7 is cut to 4, not rounded to 5. Row ids are stricter and refuse a fraction
    // altogether.
    QTest::addRow("fractional count")
        << QByteArray(R"({"debtors_count": 4.7, "overdue_amount": 87000})")
        << QStringList{QStringLiteral("0 د.ع"), QStringLiteral("4"), QStringLiteral("87,000 د.ع")};
}

void TestCustomerRecord::summaryChipsWithMissingKeys()
{
    QFETCH(QByteArray, summary);
    QFETCH(QStringList, chips);
    // Comparing whole lists also fixes how many chips there are and their order.
    QCOMPARE(ReceivablesScreen::chipValues(TestReading::object(summary.constData())), chips);
}

// Qt Test runs the private slots in the order they are declared and calls a _data slot just before
// the test of that name, so the paired names have to stay in step.
QTEST_MAIN(TestCustomerRecord)
#include "tst_customerrecord.moc"
