/*
 * Checks the rules of the settings record on their own, without a page or a server. JSON goes in
 * through `fromApi`, where a missing or unusable value turns into a default, and comes out through
 * `body` for the save and `printerKeys` for the printer service. The timeout and the margin are
 * kept as typed text in between and become numbers only on the way out, which is why the same
 * texts are tried on the static helpers and on `body`.
 */
#include "features/settings/storesettingsrecord.h"
#include "testreading.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Takes its argument by value and so edits a copy. The two characters removed are the invisible
// direction marks around left-to-right runs, which would make an otherwise equal sentence compare
// unequal.
QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

} // namespace

class TestStoreSettingsRecord : public QObject
{
    Q_OBJECT

private slots:
    void answerWithNoKeysGivesTheDefaults();
    void onlyJsonBooleansCount_data();
    void onlyJsonBooleansCount();
    void paperWidth_data();
    void paperWidth();
    void timeoutField_data();
    void timeoutField();
    void marginField_data();
    void marginField();
    void bodyHoldsTheThirteenKeysInOrder();
    void printerKeysForTheService();
};

void TestStoreSettingsRecord::answerWithNoKeysGivesTheDefaults()
{
    // The answer is not empty, but the two parts in it belong to other cards. None of the record's
    // own keys is present, so each field has to take its default.
    const StoreSettingsRecord record = StoreSettingsRecord::fromApi(
        TestReading::object(R"({"pharmacy": {"name": "x"}, "marketplace": {"linked": true}})"));
    QVERIFY(!record.allowReturns);
    QVERIFY(!record.pinLockEnabled);
    QVERIFY(record.autoPriceFromMargin);
    QVERIFY(record.autoPrintEnabled);
    QVERIFY(record.printInvoiceEnabled);
    QVERIFY(record.printMedicationInstructions);
    QCOMPARE(record.paperWidth, QStringLiteral("80"));
    QCOMPARE(record.sessionTimeout, QStringLiteral("30"));
    QCOMPARE(record.defaultProfitMargin, QStringLiteral("10"));
    QCOMPARE(record.receiptHeader, QString());
    QCOMPARE(record.receiptFooter, QString());
    // No printer chosen is `nullopt` and not an empty text, and it is sent back as null.
    QCOMPARE(record.receiptPrinterName, std::nullopt);
    QCOMPARE(record.medicationPrinterName, std::nullopt);
    // Nulls read as absent.
    const StoreSettingsRecord nulls = StoreSettingsRecord::fromApi(TestReading::object(
        R"({"session_timeout_minutes": null, "default_profit_margin": null,
            "receipt_printer_name": null, "auto_print_enabled": null})"));
    QCOMPARE(nulls.sessionTimeout, QStringLiteral("30"));
    QCOMPARE(nulls.defaultProfitMargin, QStringLiteral("10"));
    QCOMPARE(nulls.receiptPrinterName, std::nullopt);
    // A null turned into a boolean would give false; true shows that the default was used.
    QVERIFY(nulls.autoPrintEnabled);
}

void TestStoreSettingsRecord::onlyJsonBooleansCount_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("allowReturns");
    QTest::addColumn<bool>("autoPrint");
    QTest::addRow("booleans") << QByteArray(
        R"({"allow_returns": true, "auto_print_enabled": false})")
                              << true << false;
    // A conversion would give the opposite in both columns: 1 would become true and 0 false. The
    // expected values are the defaults, false for returns and true for automatic printing.
    QTest::addRow("numbers") << QByteArray(R"({"allow_returns": 1, "auto_print_enabled": 0})")
                             << false << true;
    // The same for texts: "true" does not switch returns on, and "false" does not switch automatic
    // printing off.
    QTest::addRow("texts") << QByteArray(
        R"({"allow_returns": "true", "auto_print_enabled": "false"})")
                           << false << true;
}

void TestStoreSettingsRecord::onlyJsonBooleansCount()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, allowReturns);
    QFETCH(bool, autoPrint);
    const StoreSettingsRecord record
        = StoreSettingsRecord::fromApi(TestReading::object(json.constData()));
    QCOMPARE(record.allowReturns, allowReturns);
    QCOMPARE(record.autoPrintEnabled, autoPrint);
}

void TestStoreSettingsRecord::paperWidth_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("width");
    QTest::addRow("number 58") << QByteArray(R"({"printer_paper_width": 58})") << "58";
    QTest::addRow("text 58") << QByteArray(R"({"printer_paper_width": "58"})") << "58";
    // There is no rounding to the nearest width: 57 is not accepted as 58 but falls back to 80.
    QTest::addRow("number 57") << QByteArray(R"({"printer_paper_width": 57})") << "80";
    // The whole text has to match, so a leading 58 is not enough.
    QTest::addRow("text 58mm") << QByteArray(R"({"printer_paper_width": "58mm"})") << "80";
    QTest::addRow("absent") << QByteArray("{}") << "80";
}

void TestStoreSettingsRecord::paperWidth()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, width);
    QCOMPARE(StoreSettingsRecord::fromApi(TestReading::object(json.constData())).paperWidth, width);
}

void TestStoreSettingsRecord::timeoutField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("tooShort");
    QTest::addRow("letters") << "abc" << 30 << false;
    QTest::addRow("whole") << "45" << 45 << false;
    QTest::addRow("spaces around") << " 45 " << 45 << false;
    // A fraction is not cut down to 12. It does not count as a whole number, so the default of 30
    // applies.
    QTest::addRow("fraction") << "12.5" << 30 << false;
    // An empty field is not too short either, because the default of 30 is what would be sent.
    QTest::addRow("empty") << "" << 30 << false;
    QTest::addRow("one") << "1" << 1 << false;
    // Parsed but no session can last that long: the page refuses these before sending.
    QTest::addRow("zero") << "0" << 0 << true;
    QTest::addRow("negative") << "-5" << -5 << true;
}

void TestStoreSettingsRecord::timeoutField()
{
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QFETCH(bool, tooShort);
    QCOMPARE(StoreSettingsRecord::sessionTimeoutMinutes(text), minutes);
    // The length is judged on the parsed number and not on the text: "abc" stands for 30 and
    // passes, while "0" stays 0 and is too short.
    QCOMPARE(StoreSettingsRecord::isTimeoutTooShort(text), tooShort);
}

void TestStoreSettingsRecord::marginField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QString>("example");
    QTest::addRow("ten") << "10" << 10.0
                         << "مثال: سعر شراء 10,000 د.ع × هامش 10% = سعر بيع 11000 د.ع";
    // The sentence shows 12.5 rounded to 13%, but the price comes from the exact margin: 10,000 ×
    // 1.125 = 11250, where 13% would give 11300.
    QTest::addRow("comma decimal")
        << "12,5" << 12.5 << "مثال: سعر شراء 10,000 د.ع × هامش 13% = سعر بيع 11250 د.ع";
    QTest::addRow("letters") << "abc" << 10.0
                             << "مثال: سعر شراء 10,000 د.ع × هامش 10% = سعر بيع 11000 د.ع";
    // 2.5 is shown as 3%; rounding halves to the even number would give 2%. The price again uses
    // the exact value, 10,000 × 1.025 = 10250.
    QTest::addRow("half rounds away")
        << "2.5" << 2.5 << "مثال: سعر شراء 10,000 د.ع × هامش 3% = سعر بيع 10250 د.ع";
}

void TestStoreSettingsRecord::marginField()
{
    QFETCH(QString, text);
    QFETCH(double, margin);
    QFETCH(QString, example);
    QCOMPARE(StoreSettingsRecord::profitMargin(text), margin);
    QCOMPARE(plain(StoreSettingsRecord::marginExample(text)), example);
}

void TestStoreSettingsRecord::bodyHoldsTheThirteenKeysInOrder()
{
    // Made directly and not read from an answer, so the fields left alone keep their start values.
    // The PIN lock is on in such a record, while `fromApi` gives off when the key is missing.
    StoreSettingsRecord record;
    record.allowReturns = false;
    record.sessionTimeout = QStringLiteral("12.5");
    record.receiptHeader = QStringLiteral("  أهلاً  ");
    record.receiptFooter = QStringLiteral("\tشكراً\n");
    record.defaultProfitMargin = QStringLiteral("12,5");
    record.receiptPrinterName = QStringLiteral("POS-80");
    record.paperWidth = QStringLiteral("58");
    // Compares the written text and not a parsed object, so the order of the keys and the form of
    // the numbers count too. The typed "12.5" minutes become 30, the "12,5" percent become 12.5,
    // both receipt texts lose the spaces, tab and line break around them, and the printer that was
    // not chosen goes as null.
    QCOMPARE(record.body().toJson(),
             QByteArray(R"({"allow_returns":false,"pin_lock_enabled":true,)"
                        R"("session_timeout_minutes":30,"receipt_header":"أهلاً",)"
                        R"("receipt_footer":"شكراً","default_profit_margin":12.5,)"
                        R"("auto_price_from_margin":true,"receipt_printer_name":"POS-80",)"
                        R"("medication_printer_name":null,"printer_paper_width":"58",)"
                        R"("auto_print_enabled":true,"print_invoice_enabled":true,)"
                        R"("print_medication_instructions":true})"));
    // The margin always goes as a real number.
    record.defaultProfitMargin = QStringLiteral("abc");
    // Checked as text because a parsed 10 and 10.0 are equal. The letters fall back to the default
    // margin, which has to keep its decimal part.
    QVERIFY(record.body().toJson().contains(R"("default_profit_margin":10.0)"));
}

void TestStoreSettingsRecord::printerKeysForTheService()
{
    StoreSettingsRecord record;
    record.medicationPrinterName = QStringLiteral("Labels");
    record.printInvoiceEnabled = false;
    // Only the six printing keys are handed over. The unset receipt printer is present as null and
    // not left out, and the width is text, as in `body`.
    QCOMPARE(
        record.printerKeys(),
        TestReading::object(R"({"receipt_printer_name": null, "medication_printer_name": "Labels",
                       "printer_paper_width": "80", "auto_print_enabled": true,
                       "print_invoice_enabled": false, "print_medication_instructions": true})"));
}

// Runs with a `QCoreApplication` only, so the record has to work without widgets or a display.
QTEST_GUILESS_MAIN(TestStoreSettingsRecord)
#include "tst_storesettingsrecord.moc"
