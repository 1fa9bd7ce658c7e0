/*
 * Compares the text and colours that SupplierCards makes from JSON rows with literal Arabic
 * strings and theme colours. The subtitle and title functions share one signature, so a single
 * table feeds them all through lines(), which passes a row to the function under test and strips
 * direction marks from the result. Balance and support type cards return a whole PosCard, so they
 * have tests of their own that read its trailing texts and title. No server or widget is involved;
 * initTestCase prepares the environment before the first row runs.
 */
#include "features/suppliers/suppliercards.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace {

// Removes the left-to-right isolate (U+2066) and its closing mark (U+2069), which are invisible in
// an editor. Expected strings can then be typed as they read on screen, while a wrong digit,
// separator or space still fails the comparison.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

using Line = std::function<QString(const QJsonObject &)>;

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the alias and
// outside the unnamed namespace. It lets a std::function travel through a test data column.
Q_DECLARE_METATYPE(Line)

class TestSupplierCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_suppliercards")); }

    void lines_data();
    void lines();
    void balanceColours_data();
    void balanceColours();
    void supportTypeRows();
};

void TestSupplierCards::lines_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("expected");

    // Wrapped in a Line before it is streamed: QTest checks the streamed type against the column's
    // type, and a bare function would not match.
    const Line supplier = SupplierCards::supplierSubtitle;
    QTest::addRow("supplier with phone, text amounts")
        << supplier
        << TestReading::object(R"({"supplier": {"phone": "0770 111"}, "total_purchases": "1,500",
                     "total_paid": 250.5})")
        << QStringLiteral("0770 111 · مشتريات: 1,500 · مدفوع: 250.5");
    // The two amounts are kept and read as 0 when their keys are missing, while the phone vanishes
    // together with its separator.
    QTest::addRow("supplier without anything")
        << supplier << QJsonObject() << QStringLiteral("مشتريات: 0 · مدفوع: 0");

    const Line payment = SupplierCards::paymentSubtitle;
    QTest::addRow("payment in full")
        << payment
        << TestReading::object(R"({"payment_date": "2026-12-01", "reference_number": "TR-1",
                     "allocations": [{}, {}]})")
        << QStringLiteral("2026-12-01 · مرجع: TR-1 · توزيع: 2");
    // An empty reference counts as a missing one, so no label is left without a value. The
    // allocation count stays, as 0.
    QTest::addRow("payment without date, reference and allocations")
        << payment << TestReading::object(R"({"reference_number": ""})")
        << QStringLiteral("توزيع: 0");

    const Line support = SupplierCards::supportSubtitle;
    QTest::addRow("support with its label")
        << support
        << TestReading::object(R"({"support_type": "free_quantity", "support_type_label": "مجاني",
                     "invoice_number": "RF-9"})")
        << QStringLiteral("مجاني · فاتورة RF-9");
    // Without a label the raw code is shown untranslated, and the absent invoice number becomes a
    // dash.
    QTest::addRow("support with its code only")
        << support << TestReading::object(R"({"support_type": "free_quantity"})")
        << QStringLiteral("free_quantity · فاتورة —");
    // Here the first part is empty but its separator stays, unlike the supplier and payment lines,
    // which drop both.
    QTest::addRow("support without label, type and invoice")
        << support << QJsonObject() << QStringLiteral(" · فاتورة —");
    QTest::addRow("support title without names")
        << Line(SupplierCards::supportTitle) << QJsonObject() << QStringLiteral(" · ");

    const Line invoiceTitle = SupplierCards::invoiceTitle;
    QTest::addRow("invoice with number")
        << invoiceTitle << TestReading::object(R"({"id": 7, "invoice_number": "NR-1"})")
        << QStringLiteral("NR-1");
    QTest::addRow("invoice without number")
        << invoiceTitle << TestReading::object(R"({"id": 7})") << QStringLiteral("#7");
    // The count arrives as the text "12" and must still read as a number; the payment status is
    // shown as the server's code.
    QTest::addRow("invoice line")
        << Line(SupplierCards::invoiceSubtitle)
        << TestReading::object(R"({"invoice_date": "2026-11-02", "payment_status": "partial",
                     "items_count": "12"})")
        << QStringLiteral("2026-11-02 · partial · بنود 12");
    QTest::addRow("invoice line without keys")
        << Line(SupplierCards::invoiceSubtitle) << QJsonObject() << QStringLiteral(" ·  · بنود 0");

    QTest::addRow("account payment")
        << Line(SupplierCards::accountPaymentSubtitle)
        << TestReading::object(R"({"payment_date": "2026-12-03", "allocations": [{}]})")
        << QStringLiteral("2026-12-03 · 1 توزيع");
    QTest::addRow("account payment without keys") << Line(SupplierCards::accountPaymentSubtitle)
                                                  << QJsonObject() << QStringLiteral(" · 0 توزيع");
    // This line translates the code itself, with no label in the row: discount_percentage gives
    // خصم نسبة, where supportSubtitle would show the code.
    QTest::addRow("account support names the type")
        << Line(SupplierCards::accountSupportSubtitle)
        << TestReading::object(
               R"({"support_type": "discount_percentage", "invoice_number": "BP-1"})")
        << QStringLiteral("خصم نسبة · BP-1");
    QTest::addRow("account support without type")
        << Line(SupplierCards::accountSupportSubtitle) << QJsonObject() << QStringLiteral("— · ");
    // The sign between the two amounts is U+2212, not the ASCII hyphen, so retyping this string
    // from a keyboard breaks the match.
    QTest::addRow("cost row uses the minus sign")
        << Line(SupplierCards::costSubtitle)
        << TestReading::object(R"({"purchase_cost": "3,100", "support_amount": 310.25})")
        << QStringLiteral("شراء 3,100 − دعم 310.25");
    QTest::addRow("store cost row, free quantity")
        << Line(SupplierCards::reportCostSubtitle)
        << TestReading::object(R"({"supplier_name": "النور", "support_type": "free_quantity"})")
        << QStringLiteral("النور · كمية مجانية");
    // A code that has no translation is passed through as it is, so a new server type stays
    // readable; a missing code becomes a dash in the next row.
    QTest::addRow("store cost row, unknown code")
        << Line(SupplierCards::reportCostSubtitle)
        << TestReading::object(R"({"support_type": "gift"})") << QStringLiteral(" · gift");
    QTest::addRow("store cost row, no code")
        << Line(SupplierCards::reportCostSubtitle) << QJsonObject() << QStringLiteral(" · —");
}

void TestSupplierCards::lines()
{
    QFETCH(Line, line);
    QFETCH(QJsonObject, row);
    QFETCH(QString, expected);
    // Only the actual text is stripped, so an expected string in the table must not contain
    // isolates.
    QCOMPARE(plain(line(row)), expected);
}

void TestSupplierCards::balanceColours_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("orange");

    QTest::addRow("nothing owed") << TestReading::object(R"({"balance": 0})")
                                  << QStringLiteral("0 د.ع") << false;
    // The smallest step above zero already turns the amount orange; zero itself and negative
    // balances keep the normal colour.
    QTest::addRow("a cent owed") << TestReading::object(R"({"balance": 0.01})")
                                 << QStringLiteral("0.01 د.ع") << true;
    QTest::addRow("text with commas")
        << TestReading::object(R"({"balance": "1,500"})") << QStringLiteral("1,500 د.ع") << true;
    // The isolates are spelled out because balanceColours() compares without plain(). They wrap
    // the signed number and leave the currency outside, which keeps the minus on the correct side
    // in right-to-left text.
    QTest::addRow("overpaid") << TestReading::object(R"({"balance": -200})")
                              << QStringLiteral("\u2066-200\u2069 د.ع") << false;
    QTest::addRow("missing") << QJsonObject() << QStringLiteral("0 د.ع") << false;
}

void TestSupplierCards::balanceColours()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, amount);
    QFETCH(bool, orange);
    const PosCard card = SupplierCards::supplierCard(row);
    QCOMPARE(card.trailing.size(), 1);
    QCOMPARE(card.trailing.first().text, amount);
    const QColor expected = orange ? PosTheme::colors().accent : PosTheme::colors().brandText;
    QCOMPARE(card.trailing.first().color.color(), expected);

    // The detail page's invoices colour what is left of them the same way.
    QJsonObject invoice{{QStringLiteral("amount_due"), row.value(QStringLiteral("balance"))}};
    const PosCard invoiceCard = SupplierCards::invoiceCard(invoice);
    // An invoice card carries two trailing texts, and the second is the amount due, so the index
    // below depends on that order.
    QCOMPARE(invoiceCard.trailing.size(), 2);
    QCOMPARE(invoiceCard.trailing.at(1).color.color(), expected);
}

void TestSupplierCards::supportTypeRows()
{
    // The row's own label, else its code unchanged (not a translated label).
    QCOMPARE(SupplierCards::supportTypeCard(
                 TestReading::object(R"({"label": "خصم", "type": "discount_amount"})"))
                 .title.text,
             QStringLiteral("خصم"));
    // The count is a number and the total is text with a comma, and both must come out formatted
    // in one trailing text: 3 and "1,250.5" give "3 · 1,250.5".
    const PosCard byCode = SupplierCards::supportTypeCard(TestReading::object(
        R"({"type": "discount_amount", "count": 3, "monetary_total": "1,250.5"})"));
    QCOMPARE(byCode.title.text, QStringLiteral("discount_amount"));
    QCOMPARE(plain(byCode.trailing.first().text), QStringLiteral("3 · 1,250.5"));
    QCOMPARE(plain(SupplierCards::supportTypeCard(QJsonObject()).trailing.first().text),
             QStringLiteral("0 · 0"));
}

QTEST_MAIN(TestSupplierCards)
#include "tst_suppliercards.moc"
