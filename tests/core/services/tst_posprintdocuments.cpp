/*
 * Checks settings parsing, printer choice, document layouts and the service's results with
 * printing itself replaced. ScriptedBackend answers with the list and outcome a test gave it,
 * through queued calls. Layouts are compared as text: theme() fixes the fonts, PosPrintLayouts
 * builds the blocks, and describe() turns them into strings. Tests of the service apply settings
 * first, then print and read the PrintResult from the handler; where print logs matter, DemoBench
 * supplies the API and records the requests.
 */
#include "core/services/medicationinstructionitem.h"
#include "core/services/posprinterservice.h"
#include "core/services/posprintlayouts.h"
#include "demobench.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

// The parts of printing that need no printer: settings from the server, the printer choice,
// instruction items, the blocks of every document and the skip codes, and what the service
// makes of a printing service that fails.
namespace {

using Names = QStringList;

// A printing service scripted by the test.
class ScriptedBackend : public PosPrintBackend
{
public:
    // What listPrinters() hands out: the printer names and, for a listing that fails, an error.
    // Tests fill it before the backend moves into the service.
    PosPrinterList list;
    PosPrintOutcome outcome = PosPrintOutcome::accepted();
    // Counts the calls of print(), so 0 proves that no document got as far as the backend.
    int jobs = 0;

    // The answer is queued, so done runs after this call has returned, and not at all if context
    // is destroyed first. list is read when the queued call runs, which means the backend has to
    // live until then.
    void listPrinters(QObject *context, ListHandler done) override
    {
        QMetaObject::invokeMethod(
            context, [this, done] { done(list); }, Qt::QueuedConnection);
    }
    // Document and names are ignored; only the call is counted. The scripted outcome comes back
    // queued, as in listPrinters().
    void print(const PosPrintDocument &,
               const QString &,
               const QString &,
               QObject *context,
               PrintHandler done) override
    {
        ++jobs;
        QMetaObject::invokeMethod(
            context, [this, done] { done(outcome); }, Qt::QueuedConnection);
    }
};

// "1|-|x" as a list of texts.
QStringList fields(const char16_t *joined)
{
    return QString::fromUtf16(joined).split(QLatin1Char('|'));
}

// A block list as text, one entry per block: kind, style and content.
QStringList describe(const PosPdfBlocks &blocks)
{
    QStringList out;
    for (const PosPdfBlock &block : blocks) {
        // Only the block's main font is described, for instance "bold 13". The font of the end
        // text is left out, so a difference there does not show in these lists.
        const QString style
            = (block.font.bold() ? QStringLiteral("bold ") : QStringLiteral("regular "))
              + QString::number(block.font.pointSizeF());
        switch (block.kind) {
        case PosPdfBlock::Kind::gap:
            out << QStringLiteral("gap ") + QString::number(block.height);
            break;
        case PosPdfBlock::Kind::divider:
            out << QStringLiteral("divider");
            break;
        case PosPdfBlock::Kind::text:
            out << (block.centred ? QStringLiteral("centred ") : QString()) + style
                       + QStringLiteral(": ") + block.text;
            break;
        case PosPdfBlock::Kind::row:
            out << QStringLiteral("row ") + style + QStringLiteral(": ") + block.text
                       + QStringLiteral(" | ") + block.endText;
            break;
        // Key and value have separate fonts and neither is written here; labelBlocks() checks them
        // on a single block instead.
        case PosPdfBlock::Kind::keyValue:
            out << QStringLiteral("kv ") + block.text + QStringLiteral(" = ") + block.endText;
            break;
        }
    }
    return out;
}

// Fixed sizes that the expected texts rely on: "regular 10" and "bold 11" in the lists are these
// two fonts unchanged. No font has to be loaded for it. fontsLoadOnce() checks that the service's
// own theme uses the same sizes.
PosPdfTheme theme()
{
    PosPdfTheme theme;
    theme.regular.setPointSizeF(10);
    theme.bold.setPointSizeF(11);
    theme.bold.setBold(true);
    return theme;
}

// Builds an item the way a sale delivers it. The result is dereferenced unchecked, so pass only
// instructions that fromSaleMap() can read; for others it returns no item.
MedicationInstructionItem item(const QString &name, const QJsonObject &instructions)
{
    return *MedicationInstructionItem::fromSaleMap(
        {{QStringLiteral("trade_name"), name},
         {QStringLiteral("usage_instructions"), instructions}});
}

} // namespace

class TestPosPrintDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posprintdocuments")); }

    void paperWidthFromSetting_data();
    void paperWidthFromSetting();
    void switchesOffOnlyForFalse_data();
    void switchesOffOnlyForFalse();
    void namesKeepTheirTextForm();
    void emptySettingsRestoreTheStart();
    void thermalMarkers_data();
    void thermalMarkers();
    void picksAPrinter_data();
    void picksAPrinter();

    void readsInstructionItems_data();
    void readsInstructionItems();
    void itemsOfASale();

    void receiptBlocks_data();
    void receiptBlocks();
    void labelBlocks();
    void previewBlocks();
    void pageFormat();
    void fontsLoadOnce();

    void skipsBeforePrinting();
    void printingServiceErrorsFail_data();
    void printingServiceErrorsFail();
};

void TestPosPrintDocuments::paperWidthFromSetting_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("millimetres");
    // The numbers go through the JSON parser, as they would in an answer from the server, instead
    // of being built as C++ values.
    const QJsonObject parsed
        = TestReading::object(R"({"int": 58, "real": 58.0, "half": 58.5, "eighty": 80})");
    QTest::addRow("text 58") << QJsonValue(QStringLiteral("58")) << 58;
    QTest::addRow("number 58") << parsed.value(QStringLiteral("int")) << 58;
    // A JSON number does not keep how it was written: 58.0 is 58.
    QTest::addRow("58.0") << parsed.value(QStringLiteral("real")) << 58;
    // Not rounded or cut down to 58: whatever is not exactly 58 ends at 80.
    QTest::addRow("58.5") << parsed.value(QStringLiteral("half")) << 80;
    QTest::addRow("58mm") << QJsonValue(QStringLiteral("58mm")) << 80;
    // The text is compared as it stands, without trimming.
    QTest::addRow("text 58 with blank") << QJsonValue(QStringLiteral(" 58")) << 80;
    QTest::addRow("80") << parsed.value(QStringLiteral("eighty")) << 80;
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << 80;
    QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << 80;
}

void TestPosPrintDocuments::paperWidthFromSetting()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, millimetres);
    QJsonObject map;
    // An undefined value stands for a key that was not sent, which is a different case from a key
    // holding null.
    if (!value.isUndefined())
        map.insert(QStringLiteral("printer_paper_width"), value);
    const PosPrinterSettings settings = PosPrinterSettings::fromApi(map);
    QCOMPARE(PosPrinterWidths::paperWidth(settings.printerPaperWidth), millimetres);
}

void TestPosPrintDocuments::switchesOffOnlyForFalse_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("on");
    QTest::addRow("false") << QJsonValue(false) << false;
    QTest::addRow("true") << QJsonValue(true) << true;
    // The value is not converted: the text "false" and the number 0 are not the JSON value false,
    // so the switch stays on.
    QTest::addRow("text false") << QJsonValue(QStringLiteral("false")) << true;
    QTest::addRow("zero") << QJsonValue(0) << true;
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << true;
    QTest::addRow("missing") << QJsonValue(QJsonValue::Undefined) << true;
}

void TestPosPrintDocuments::switchesOffOnlyForFalse()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, on);
    // Each key is sent alone. The expected settings start from the defaults with one switch
    // changed, and comparing the whole struct also catches a key that moves a second switch.
    for (const char *key :
         {"auto_print_enabled", "print_invoice_enabled", "print_medication_instructions"}) {
        QJsonObject map;
        if (!value.isUndefined())
            map.insert(QLatin1String(key), value);
        const PosPrinterSettings settings = PosPrinterSettings::fromApi(map);
        PosPrinterSettings expected;
        // qstrcmp compares the characters; == on two const char pointers would compare addresses.
        if (qstrcmp(key, "auto_print_enabled") == 0)
            expected.autoPrintEnabled = on;
        else if (qstrcmp(key, "print_invoice_enabled") == 0)
            expected.printInvoiceEnabled = on;
        else
            expected.printMedicationInstructionsEnabled = on;
        QVERIFY2(settings == expected, key);
    }
}

void TestPosPrintDocuments::namesKeepTheirTextForm()
{
    const PosPrinterSettings settings = PosPrinterSettings::fromApi(TestReading::object(
        R"({"receipt_printer_name": "", "medication_printer_name": 12, "other": false})"));
    // An optional without a value is unequal to every text, so this asks for a name that is
    // present and empty. The null further down has to give no name at all.
    QCOMPARE(settings.receiptPrinterName, QString());
    // A number is taken over as its text instead of being dropped.
    QCOMPARE(settings.medicationPrinterName, QStringLiteral("12"));
    QVERIFY(settings.autoPrintEnabled);
    QVERIFY(!PosPrinterSettings::fromApi(TestReading::object(R"({"receipt_printer_name": null})"))
                 .receiptPrinterName);
}

void TestPosPrintDocuments::emptySettingsRestoreTheStart()
{
    // No API is needed, as this test only applies settings and prints nothing.
    PosPrinterService service(nullptr, std::make_unique<ScriptedBackend>());
    service.applySettings(
        TestReading::object(R"({"receipt_printer_name": "A", "medication_printer_name": "B",
        "printer_paper_width": "58", "auto_print_enabled": false, "print_invoice_enabled": false,
        "print_medication_instructions": false})"));
    // Shows that the first settings took effect; otherwise the reset below could pass without
    // having changed anything.
    QCOMPARE(service.settings().printerPaperWidth, PosPrinterWidth::mm58);
    QVERIFY(!service.settings().autoPrintEnabled);
    // Settings are replaced as a whole, not merged: every key missing from the new map goes back
    // to its default, the printer names to no value.
    service.applySettings({});
    QVERIFY(service.settings() == PosPrinterSettings());
    QVERIFY(!service.settings().receiptPrinterName && !service.settings().medicationPrinterName);
    QCOMPARE(service.settings().printerPaperWidth, PosPrinterWidth::mm80);
    QVERIFY(service.settings().autoPrintEnabled && service.settings().printInvoiceEnabled
            && service.settings().printMedicationInstructionsEnabled);
}

void TestPosPrintDocuments::thermalMarkers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("thermal");
    // Names that have to count as receipt printers, in mixed case and with the marker at different
    // places. The name is passed to addRow as an argument and not as the format, so a percent sign
    // in it would do no harm.
    for (const char *name : {"POS-80",
                             "pos 58",
                             "Thermal",
                             "Receipt",
                             "TM-T20",
                             "EPSON TM-m30",
                             "XPrinter",
                             "XP-58",
                             "Rongta RP80",
                             "BIXOLON SRP",
                             "Citizen CT-S310",
                             "ZKTeco",
                             "Gprinter",
                             "Printer 58mm",
                             "80MM",
                             "ESCPOS",
                             "Generic ESC/POS",
                             "receipt printer",
                             "Cashier desk"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << true;
    // Near misses. "pos80" lacks the separator that "POS-80" and "pos 58" have, and "Epson L3150"
    // shows that the maker's name alone is not enough, while "EPSON TM-m30" above passes.
    for (const char *name : {"Office-Laser", "HP LaserJet", "pos80", "Epson L3150", "Canon"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
}

void TestPosPrintDocuments::thermalMarkers()
{
    QFETCH(QString, name);
    QFETCH(bool, thermal);
    QCOMPARE(looksLikeThermalPrinter(name), thermal);
}

void TestPosPrintDocuments::picksAPrinter_data()
{
    QTest::addColumn<Names>("printers");
    // An invalid QVariant stands for no name, a null QString for a name that is present but empty.
    // Both occur in the rows, so the column cannot be a plain QString.
    QTest::addColumn<QVariant>("wanted"); // invalid: none
    QTest::addColumn<QVariant>("picked");
    const Names mixed{QStringLiteral("Office"), QStringLiteral("POS-80"), QStringLiteral("XP-58")};
    QTest::addRow("nothing installed")
        << Names{} << QVariant(QStringLiteral("POS-80")) << QVariant();
    QTest::addRow("exact") << mixed << QVariant(QStringLiteral("XP-58"))
                           << QVariant(QStringLiteral("XP-58"));
    // Names are matched with their case: "office" does not find "Office", and the choice falls to
    // the first name that looks thermal. That is "POS-80", although "XP-58" would qualify as well.
    QTest::addRow("case differs") << mixed << QVariant(QStringLiteral("office"))
                                  << QVariant(QStringLiteral("POS-80"));
    QTest::addRow("none wanted") << mixed << QVariant() << QVariant(QStringLiteral("POS-80"));
    QTest::addRow("empty") << mixed << QVariant(QString()) << QVariant(QStringLiteral("POS-80"));
    // With no match and no thermal name the first printer is taken, in the order given and not
    // sorted: "B" before "A".
    QTest::addRow("none thermal") << Names{QStringLiteral("B"), QStringLiteral("A")} << QVariant()
                                  << QVariant(QStringLiteral("B"));
}

void TestPosPrintDocuments::picksAPrinter()
{
    QFETCH(Names, printers);
    QFETCH(QVariant, wanted);
    QFETCH(QVariant, picked);
    const std::optional<QString> want
        = wanted.isValid() ? std::optional(wanted.toString()) : std::nullopt;
    const std::optional<QString> got = PosPrinterService::pick(printers, want);
    // Presence is compared before the text, so that a missing choice and an empty name cannot pass
    // for each other.
    QCOMPARE(got.has_value(), picked.isValid());
    if (got)
        QCOMPARE(*got, picked.toString());
}

void TestPosPrintDocuments::readsInstructionItems_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<QStringList>("fields"); // dose, frequency, timing, duration, notes; "-" none
    QTest::addColumn<bool>("content");
    QTest::addRow("dose only, raw key")
        << TestReading::object(R"({"trade_name": "A", "usage_instructions": {"dose": 1}})")
        << fields(u"1|-|-|-|-") << true;
    // A label goes before its raw value, so dose is "حبة" and not 1. A null label counts as
    // missing: frequency falls back to the raw "3".
    QTest::addRow("labels win") << TestReading::object(
        R"({"usage_instructions": {"dose_label": "حبة", "dose": 1,
        "frequency_label": null, "frequency": "3", "meal_timing_label": "بعد الأكل",
        "duration_label": "7 أيام", "notes": "x"}})")
                                << fields(u"حبة|3|بعد الأكل|7 أيام|x") << true;
    // An empty label is still present and therefore wins over the dose of 1. The dose is then an
    // empty text, which does not count as content.
    QTest::addRow("empty label hides the raw value")
        << TestReading::object(R"({"usage_instructions": {"dose_label": "", "dose": 1}})")
        << fields(u"|-|-|-|-") << false;
    // A note is not trimmed, so a single blank is enough to make the item count as having content.
    QTest::addRow("blank note counts")
        << TestReading::object(R"({"usage_instructions": {"notes": " "}})") << fields(u"-|-|-|-| ")
        << true;
    QTest::addRow("no instructions")
        << TestReading::object(R"({"trade_name": "A", "usage_instructions": null})")
        << fields(u"-|-|-|-|-") << false;
}

void TestPosPrintDocuments::readsInstructionItems()
{
    QFETCH(QJsonObject, element);
    QFETCH(QStringList, fields);
    QFETCH(bool, content);
    const std::optional<MedicationInstructionItem> item
        = MedicationInstructionItem::fromSaleMap(element);
    // Guards the dereferences below; an element that cannot be read would give no item.
    QVERIFY(item);
    // The same order as in the "fields" column, since the loop compares by index.
    const std::optional<QString> got[]
        = {item->dose, item->frequency, item->mealTiming, item->duration, item->notes};
    for (int i = 0; i < 5; ++i) {
        if (fields.at(i) == QLatin1String("-"))
            QVERIFY2(!got[i], qPrintable(QString::number(i)));
        else
            QCOMPARE(got[i], fields.at(i));
    }
    QCOMPARE(item->hasContent(), content);
    // A missing trade name reads as an empty text on both sides, so rows without one pass too.
    QCOMPARE(item->tradeName, element.value(QStringLiteral("trade_name")).toString());
}

void TestPosPrintDocuments::itemsOfASale()
{
    const auto kept = MedicationInstructionItem::withContentOf(
        TestReading::object(R"({"medication_instruction_items": [
        {"trade_name": "A", "usage_instructions": {"dose": 1}},
        {"trade_name": "B"},
        {"trade_name": "C", "usage_instructions": {"notes": "n"}}]})"));
    QVERIFY(kept);
    // "B" has no instructions and is dropped, so "C" moves up to index 1. The order of the sale is
    // kept.
    QCOMPARE(kept->size(), 2);
    QCOMPARE(kept->at(1).tradeName, QStringLiteral("C"));
    // A sale without the key, or with null in it, gives an empty list and not a missing one. The
    // missing result is kept for data of the wrong kind, as in the checks below.
    QCOMPARE(MedicationInstructionItem::withContentOf({})->size(), 0);
    QCOMPARE(MedicationInstructionItem::withContentOf(
                 TestReading::object(R"({"medication_instruction_items": null})"))
                 ->size(),
             0);
    // The wrong kind anywhere ends the reading.
    QVERIFY(!MedicationInstructionItem::withContentOf(
        TestReading::object(R"({"medication_instruction_items": {}})")));
    QVERIFY(!MedicationInstructionItem::withContentOf(
        TestReading::object(R"({"medication_instruction_items": [1]})")));
    QVERIFY(!MedicationInstructionItem::withContentOf(TestReading::object(
        R"({"medication_instruction_items": [{"usage_instructions": "dose"}]})")));
}

void TestPosPrintDocuments::receiptBlocks_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QVariant>("phone");
    QTest::addColumn<QVariant>("customer");
    QTest::addColumn<double>("total");
    QTest::addColumn<QStringList>("blocks");

    // Joined with bars only to keep it short. The total line is added separately in every row
    // because its own text contains a bar, where split() would cut it in two.
    const QString tail = QStringLiteral("divider|regular 9: L1|divider");
    // Puts the blocks common to all rows after the given head: the gap, the invoice number and the
    // date.
    const auto expect = [](const QStringList &head) {
        return head
               + QStringList{QStringLiteral("gap 6"),
                             QStringLiteral("bold 11: فاتورة: 7"),
                             QStringLiteral("regular 10: التاريخ: 16/12/2026")};
    };
    QTest::addRow("full") << QStringLiteral("صيدلية") << QVariant(QStringLiteral("0770"))
                          << QVariant(QStringLiteral("علي")) << 12500.0
                          << (expect({QStringLiteral("centred bold 13: صيدلية"),
                                      QStringLiteral("centred regular 9: 0770")})
                              << QStringLiteral("regular 10: العميل: علي")
                              << tail.split(QLatin1Char('|'))
                              << QStringLiteral("row bold 11: الإجمالي | 12,500 د.ع"));
    // Without a store name the heading is left out altogether, and the receipt starts with the
    // gap. The total keeps its one decimal place and gets a separator for thousands: 1234.5
    // becomes "1,234.5".
    QTest::addRow("no store name, no phone, no customer")
        << QString() << QVariant() << QVariant() << 1234.5
        << (expect({}) << tail.split(QLatin1Char('|'))
                       << QStringLiteral("row bold 11: الإجمالي | 1,234.5 د.ع"));
    // Empty is treated differently by field: an empty phone gives no line, while an empty customer
    // still gives the line with nothing after the colon.
    QTest::addRow("no store name, empty phone, empty customer")
        << QString() << QVariant(QString()) << QVariant(QString()) << 0.0
        << (expect({}) << QStringLiteral("regular 10: العميل: ") << tail.split(QLatin1Char('|'))
                       << QStringLiteral("row bold 11: الإجمالي | 0 د.ع"));
}

void TestPosPrintDocuments::receiptBlocks()
{
    QFETCH(QString, store);
    QFETCH(QVariant, phone);
    QFETCH(QVariant, customer);
    QFETCH(double, total);
    QFETCH(QStringList, blocks);
    ReceiptJob job;
    job.invoiceNumber = QStringLiteral("7");
    job.lines = {QStringLiteral("L1")};
    job.total = total;
    job.pharmacyName = store;
    // The optional is set only for a valid cell, which keeps "no phone" apart from "empty phone".
    // The customer name below works the same way.
    if (phone.isValid())
        job.phone = phone.toString();
    job.date = QStringLiteral("16/12/2026");
    if (customer.isValid())
        job.customerName = customer.toString();
    QCOMPARE(describe(PosPrintLayouts::receipt(theme(), job)), blocks);
}

void TestPosPrintDocuments::labelBlocks()
{
    MedicationInstructionJob job;
    job.pharmacyName = QString(); // a label always starts with the store line
    job.phone = QStringLiteral("0770");
    job.invoiceNumber = QStringLiteral("7");
    job.date = QStringLiteral("01/02/2026");
    job.patientName = QString(); // empty: no patient line
    // Item A has an empty duration, which the label leaves out, and a note of one blank, which it
    // prints. The expected "kv ملاحظات =  " therefore ends in two blanks, one from describe() and
    // one from the note itself.
    const QList<MedicationInstructionItem> items{
        item(QStringLiteral("A"),
             TestReading::object(R"({"dose": 1, "duration_label": "", "notes": " "})")),
        item(QStringLiteral("B"), TestReading::object(R"({"frequency": "3"})"))};
    // After the head, each item brings the same group: a gap, a divider, the name, a divider, then
    // its values. The closing wish comes after one more gap and divider.
    QCOMPARE(describe(PosPrintLayouts::medicationLabel(theme(), job, items)),
             (QStringList{QStringLiteral("centred bold 13: "),
                          QStringLiteral("centred regular 9: 0770"),
                          QStringLiteral("gap 6"),
                          QStringLiteral("bold 11: فاتورة رقم: 7"),
                          QStringLiteral("regular 10: التاريخ: 01/02/2026"),
                          QStringLiteral("gap 4"),
                          QStringLiteral("divider"),
                          QStringLiteral("centred bold 12: A"),
                          QStringLiteral("divider"),
                          QStringLiteral("kv الجرعة = 1"),
                          QStringLiteral("kv ملاحظات =  "),
                          QStringLiteral("gap 4"),
                          QStringLiteral("divider"),
                          QStringLiteral("centred bold 12: B"),
                          QStringLiteral("divider"),
                          QStringLiteral("kv عدد المرات = 3"),
                          QStringLiteral("gap 4"),
                          QStringLiteral("divider"),
                          QStringLiteral("centred bold 10: نتمنى لكم الشفاء والعافية")}));
    // describe() does not show these fonts, so they are read from the block directly: the key is
    // bold and smaller than the regular value beside it.
    const PosPdfBlock kv
        = PosPrintLayouts::keyValue(theme(), QStringLiteral("a"), QStringLiteral("b"));
    QVERIFY(kv.font.bold());
    QCOMPARE(kv.font.pointSizeF(), 9.0);
    QVERIFY(!kv.endFont.bold());
    QCOMPARE(kv.endFont.pointSizeF(), 10.0);
}

void TestPosPrintDocuments::previewBlocks()
{
    MedicationInstructionJob job;
    job.pharmacyName = QStringLiteral("S");
    job.phone = QStringLiteral("0770"); // not on the preview
    job.invoiceNumber = QStringLiteral("7");
    job.date = QStringLiteral("01/02/2026"); // nor this
    job.patientName = QString();             // the preview shows even an empty patient
    // The same kind of empty duration as on the label, but here it must appear.
    const QList<MedicationInstructionItem> items{
        item(QStringLiteral("A"), TestReading::object(R"({"dose": 1, "duration_label": ""})"))};
    // The preview is not the label with parts removed: it has no gaps, sets the item name at 11
    // instead of 12, and prints "kv المدة = " where the label skips an empty value.
    QCOMPARE(describe(PosPrintLayouts::medicationPreview(theme(), job, items)),
             (QStringList{QStringLiteral("centred bold 13: S"),
                          QStringLiteral("bold 11: فاتورة رقم: 7"),
                          QStringLiteral("regular 10: المريض: "),
                          QStringLiteral("divider"),
                          QStringLiteral("centred bold 11: A"),
                          QStringLiteral("kv الجرعة = 1"),
                          QStringLiteral("kv المدة = "),
                          QStringLiteral("centred bold 11: نتمنى لكم الشفاء والعافية")}));
}

void TestPosPrintDocuments::pageFormat()
{
    PosPrinterService service(nullptr, std::make_unique<ScriptedBackend>());
    // 80 mm is 80 * 72 / 25.4 = 226.77 points. The margin of 8.504 points comes to 3 mm in the
    // same way.
    QVERIFY(qAbs(service.format().widthPoints - 226.77) < 0.01);
    QVERIFY(qAbs(service.format().marginPoints - 8.504) < 0.001);
    // The format follows the settings in force: after the switch to 58 mm it has to give 58 * 72 /
    // 25.4 = 164.41 points.
    service.applySettings({{QStringLiteral("printer_paper_width"), QStringLiteral("58")}});
    QVERIFY(qAbs(service.format().widthPoints - 164.41) < 0.01);
}

void TestPosPrintDocuments::fontsLoadOnce()
{
    PosPrinterService service(nullptr, std::make_unique<ScriptedBackend>());
    // Fonts are absent until ensureFonts() is called. skipsBeforePrinting() uses the same fact to
    // show that a skipped job prepared nothing.
    QVERIFY(!service.regularFont());
    service.ensureFonts();
    QVERIFY(service.regularFont() && service.boldFont());
    // The order matters, as Qt tries the families one after the other: the Arabic font first, Noto
    // Sans for what it lacks.
    QCOMPARE(service.regularFont()->families(),
             (QStringList{QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans")}));
    QCOMPARE(service.boldFont()->weight(), QFont::Bold);
    const PosPdfTheme theme = service.theme();
    QCOMPARE(theme.regular.pointSizeF(), 10.0);
    QCOMPARE(theme.bold.pointSizeF(), 11.0);
    QCOMPARE(theme.bold.weight(), QFont::Bold);
}

void TestPosPrintDocuments::skipsBeforePrinting()
{
    DemoBench bench(DemoBench::Data::none);
    auto backend = std::make_unique<ScriptedBackend>();
    // Borrowed before the backend moves into the service, which owns it from then on. The pointer
    // is good only as long as the service lives.
    ScriptedBackend *printer = backend.get();
    printer->list.names = {QStringLiteral("POS-80")};
    PosPrinterService service(bench.registry->api(), std::move(backend));
    std::optional<PrintResult> result;
    // Every call overwrites result. That is enough here because each one is compared before the
    // next is made.
    const auto keep = [&](const PrintResult &r) { result = r; };

    MedicationInstructionJob empty;
    // The empty label hides the dose of 1, as in readsInstructionItems(), so this job has an item
    // but nothing to print for it.
    empty.items
        = {item(QStringLiteral("A"), TestReading::object(R"({"dose_label": "", "dose": 1})"))};
    service.applySettings(TestReading::object(
        R"({"print_invoice_enabled": false, "print_medication_instructions": false})"));
    service.printSaleReceipt({}, this, keep);
    // Compared without waiting: a skip calls the handler before the print call returns, unlike a
    // job that reaches the backend.
    QCOMPARE(result, PrintResult::skipped(QStringLiteral("invoice_disabled")));
    // Label printing off is tested before the content.
    service.printMedicationInstructions(empty, 1, this, keep);
    QCOMPARE(result, PrintResult::skipped(QStringLiteral("medication_disabled")));
    // The defaults switch label printing on again, so the next call gets past the switch and stops
    // at the content.
    service.applySettings({});
    service.printMedicationInstructions(empty, 1, this, keep);
    QCOMPARE(result, PrintResult::skipped(QStringLiteral("no_instructions")));
    // Gives queued calls and requests time to show up. Without the wait both counts below could be
    // 0 merely because nothing had run yet.
    QTest::qWait(50);
    QCOMPARE(printer->jobs, 0);
    QCOMPARE(bench.server.count("POST", QStringLiteral("print-logs")), 0);
    QVERIFY(!service.regularFont()); // nothing was built either
}

void TestPosPrintDocuments::printingServiceErrorsFail_data()
{
    QTest::addColumn<bool>("listFails");
    // Invalid means that the platform gave no message. The expected log text in the next column is
    // then empty.
    QTest::addColumn<QVariant>("platformMessage");
    QTest::addColumn<QString>("logged");
    QTest::addRow("listing fails")
        << true << QVariant(QStringLiteral("scheduler gone")) << QStringLiteral("scheduler gone");
    QTest::addRow("printing fails")
        << false << QVariant(QStringLiteral("broken pipe")) << QStringLiteral("broken pipe");
    QTest::addRow("printing fails without a message") << false << QVariant() << QString();
}

void TestPosPrintDocuments::printingServiceErrorsFail()
{
    QFETCH(bool, listFails);
    QFETCH(QVariant, platformMessage);
    QFETCH(QString, logged);
    DemoBench bench(DemoBench::Data::none);
    // The service reports a failed job with a POST to this route, so the route needs an answer.
    bench.server.on("POST", QStringLiteral("print-logs"), FakeReply::ok(QJsonObject()));
    auto backend = std::make_unique<ScriptedBackend>();
    const std::optional<QString> message
        = platformMessage.isValid() ? std::optional(platformMessage.toString()) : std::nullopt;
    // The names are there even in the row where listing fails, so that row fails by its error
    // alone and not for lack of a printer.
    backend->list.names = {QStringLiteral("POS-80")};
    if (listFails)
        backend->list.error = message;
    else
        backend->outcome = PosPrintOutcome::failed(message);
    PosPrinterService service(bench.registry->api(), std::move(backend));
    // "Gone" is not among the installed names, so pick() would settle on "POS-80". This makes the
    // name asked for and the name picked differ, and the checks below can tell which one is
    // reported.
    service.applySettings({{QStringLiteral("receipt_printer_name"), QStringLiteral("Gone")}});

    std::optional<PrintResult> result;
    service.printSaleReceipt({}, this, [&](const PrintResult &r) { result = r; });
    // The backend answers through the event loop, so the result is not there yet when
    // printSaleReceipt() returns.
    QTRY_VERIFY(result.has_value());
    // The name asked for, not the one that would have been picked.
    QCOMPARE(*result, PrintResult::failed(QStringLiteral("Gone")));
    const QList<RecordedRequest> logs = bench.server.requests("POST", QStringLiteral("print-logs"));
    // One failed job makes one log entry, whether it was the listing or the printing that failed.
    QCOMPARE(logs.size(), 1);
    const QJsonObject log = QJsonDocument::fromJson(logs.first().body).object();
    QCOMPARE(log.value(QStringLiteral("printer_name")).toString(), QStringLiteral("Gone"));
    QCOMPARE(log.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    // Without a message the key is left out instead of being sent empty. The next check holds for
    // that row too, since a missing key reads as an empty text.
    QCOMPARE(log.contains(QStringLiteral("error_message")), !logged.isEmpty());
    QCOMPARE(log.value(QStringLiteral("error_message")).toString(), logged);
}

QTEST_MAIN(TestPosPrintDocuments)
#include "tst_posprintdocuments.moc"
