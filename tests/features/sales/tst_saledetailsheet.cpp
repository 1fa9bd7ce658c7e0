/*
 * Runs the sale detail sheet against a fake HTTP server and, for the cases that print, a private
 * CUPS scheduler. Each case gets a new server and window, usually loads sale 5 through a shared
 * helper, then acts on the sheet and checks its message, its printing state and the requests the
 * server recorded. The label job cases skip the sheet and call its static conversion directly.
 * Replies and print queues are set up before the action that uses them.
 */
#include "core/services/posprinterservice.h"
#include "demobench.h"
#include "features/sales/saledetailsheet.h"
#include "features/sales/saleitemsmodel.h"
#include "pdftools.h"
#include "posfind.h"
#include "privatecups.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posretrydialog.h"
#include "shared/widgets/postextbutton.h"
#include "testenvironment.h"
#include "testreading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QTest>

#include <memory>

// The sale detail sheet over real HTTP, reprinting through a private CUPS scheduler.
namespace {

// Splits a joined expectation into its parts, keeping empty ones: "T|-||-|-" gives five fields
// with the third empty.
QStringList fields(const char16_t *joined)
{
    return QString::fromUtf16(joined).split(QLatin1Char('|'));
}

QString plain(QString text)
{
    text.remove(QChar(0x2066));
    text.remove(QChar(0x2069));
    return text;
}

// Mixes the shapes the sheet has to accept: totals as grouped text and as a number, a second item
// with no trade name and with quantity in place of sale_quantity, and a created_at that cannot be
// read as a date. Its one instruction item is what makes a reprint possible.
const char *storedSale = R"({"id": 5, "invoice_number": "INV-5", "total": "12,500",
    "created_at": "not a date",
    "pharmacy": {"name": "صيدلية النور"}, "customer": {"name": "سارة"},
    "items": [{"trade_name": "Amoxil 250", "sale_unit_label": "شريط", "sale_quantity": 2, "total": 5000},
              {"sale_unit_label": "باكيت", "quantity": 3, "total": "7,500"}],
    "medication_instruction_items": [
        {"trade_name": "Amoxil 250", "usage_instructions": {"dose_label": "حبة", "notes": "بعد الأكل"}}]})";

} // namespace

// One scheduler serves the whole run, while the server and window are rebuilt around each case so
// that request counts start from zero. The window is declared after the bench, so it is also
// destroyed first.
class TestSaleDetailSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheSale();
    void failedReadShowsTheError();
    void labelJobs_data();
    void labelJobs();
    void reprintWithoutInstructions();
    void reprintWithLabelsOffSaysNothing();
    void reprintPrintsTheLabel();
    void refusedReprintOffersOneRetry();
    void closingDuringReprintLetsItFinish();
    void previewOpensThePrintPreview();

private:
    // Loads the given object as sale 5 and returns the sheet once its read has ended, or null if
    // that takes over five seconds.
    SaleDetailSheet *open(const QJsonObject &sale);

    PrivateCups m_cups;
    bool m_cupsUp = false;
    std::unique_ptr<DemoBench> m_bench;
    std::unique_ptr<QWidget> m_window;
};

// A scheduler that cannot start is only a warning here. The cases that need a queue check m_cupsUp
// and skip, and the rest still run.
void TestSaleDetailSheet::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_saledetailsheet"));
    m_cupsUp = m_cups.start();
    if (!m_cupsUp)
        qWarning("no private CUPS scheduler, reprint cases skip: %s", qPrintable(m_cups.why()));
}

void TestSaleDetailSheet::init()
{
    m_bench = std::make_unique<DemoBench>(DemoBench::Data::none);
    QVERIFY(m_bench->started());
    // Default answers for every case. An empty settings object leaves label printing on, which the
    // printing cases rely on; a case that needs other settings registers its own reply before
    // acting.
    m_bench->server.on("POST", QStringLiteral("print-logs"), FakeReply::ok(QJsonObject()));
    m_bench->server.on("GET", QStringLiteral("settings"), FakeReply::ok(QJsonObject()));
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    m_window->show();
}

// The window goes first because the sheets inside it were given the bench's registry. Queues are
// removed so that one case's printer cannot receive the next case's job.
void TestSaleDetailSheet::cleanup()
{
    m_window.reset();
    m_bench.reset();
    if (m_cupsUp)
        m_cups.removeAllQueues();
}

SaleDetailSheet *TestSaleDetailSheet::open(const QJsonObject &sale)
{
    m_bench->server.on("GET", QStringLiteral("sales/5"), FakeReply::ok(sale));
    SaleDetailSheet *sheet = showSaleDetailSheet(m_window.get(), m_bench->registry.get(), 5);
    // Uses qWaitFor because the QTRY macros return without a value on failure, which does not fit
    // a function returning a pointer. Callers check for null.
    if (!QTest::qWaitFor([sheet] { return !sheet->isLoading(); }, 5000))
        return nullptr;
    return sheet;
}

void TestSaleDetailSheet::showsTheSale()
{
    SaleDetailSheet *sheet = open(TestReading::object(storedSale));
    QVERIFY(sheet);
    QVERIFY(!sheet->error());
    const QList<QLabel *> labels = sheet->findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *label : labels)
        texts << plain(label->text());
    QVERIFY(texts.contains(QStringLiteral("فاتورة INV-5")));
    // A total sent as text with grouping commas is read as its number.
    QVERIFY(texts.contains(QStringLiteral("الإجمالي: 12,500 د.ع")));

    // Amounts are compared without stripping marks, so they must come out bare: the number 5000
    // becomes "5,000", and the text "7,500" stays the same.
    const QAbstractItemModel *items = PosFind::child<QListView>(sheet, "saleItems")->model();
    QCOMPARE(items->rowCount(), 2);
    QCOMPARE(items->index(0, 0).data(SaleItemsModel::TitleRole).toString(),
             QStringLiteral("Amoxil 250"));
    QCOMPARE(plain(items->index(0, 0).data(SaleItemsModel::SubtitleRole).toString()),
             QStringLiteral("شريط × 2"));
    QCOMPARE(items->index(0, 0).data(SaleItemsModel::AmountRole).toString(),
             QStringLiteral("5,000"));
    // No trade name: an empty title; no sale quantity: the quantity.
    QCOMPARE(items->index(1, 0).data(SaleItemsModel::TitleRole).toString(), QString());
    QCOMPARE(plain(items->index(1, 0).data(SaleItemsModel::SubtitleRole).toString()),
             QStringLiteral("باكيت × 3"));
    QCOMPARE(items->index(1, 0).data(SaleItemsModel::AmountRole).toString(),
             QStringLiteral("7,500"));
    QVERIFY(PosFind::child<QListView>(sheet, "saleItems")->height()
            <= SaleDetailSheet::maxItemsHeight);
    QVERIFY(PosFind::child<PosFilledButton>(sheet, "saleReprint")->isEnabled());
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("sales/5")), 1);
}

void TestSaleDetailSheet::failedReadShowsTheError()
{
    m_bench->server.on(
        "GET", QStringLiteral("sales/5"), FakeReply::error(404, QStringLiteral("x")));
    SaleDetailSheet *sheet = showSaleDetailSheet(m_window.get(), m_bench->registry.get(), 5);
    QTRY_VERIFY(!sheet->isLoading());
    // The sheet shows its own fixed text, not the "x" that the server sent with the 404.
    QCOMPARE(sheet->error(), QStringLiteral("تعذر تحميل الفاتورة"));
    // The text is on screen, centred in its area 160 high, not cut away with the lower part
    // of that area by a sheet sized for less.
    QLabel *text = nullptr;
    const QList<QLabel *> labels = sheet->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text() == QStringLiteral("تعذر تحميل الفاتورة"))
            text = label;
    }
    QVERIFY(text);
    // isVisible() stays true for a label clipped by its parent, so the visible region must also
    // contain the label's centre.
    QTRY_VERIFY(text->isVisible()
                && text->visibleRegion().boundingRect().contains(text->rect().center()));
    // The area's own height could be 160 even when part of it is cut off, so the visible height is
    // compared as well.
    QCOMPARE(text->parentWidget()->height(), 160);
    QTRY_COMPARE(text->parentWidget()->visibleRegion().boundingRect().height(), 160);
}

void TestSaleDetailSheet::labelJobs_data()
{
    QTest::addColumn<QJsonObject>("sale");
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<QStringList>("job"); // store|phone|invoice|date|patient; empty: no job

    const char *items
        = R"("medication_instruction_items": [{"trade_name": "A", "usage_instructions": {"dose": 1}}])";
    // Appends the rest of an object after the shared instruction items. The rest must therefore
    // start with a comma, or be empty to leave the items alone.
    const auto sale = [&](const char *rest) {
        const QByteArray json = QByteArray("{") + items + rest + "}";
        return TestReading::object(json.constData());
    };
    // The numeric invoice 9 becomes text, the ISO date turns into day/month/year, and the sale's
    // pharmacy name is used.
    QTest::addRow("full") << sale(R"(, "invoice_number": 9, "created_at": "2026-03-04T10:00:00",
        "pharmacy": {"name": "S", "phone": "077"}, "customer": {"name": "P"})")
                          << QString() << false << fields(u"S|077|9|04/03/2026|P");
    // Without a pharmacy in the sale, the signed-in name "T" heads the label. The unreadable date
    // is dropped and does not make the sale malformed.
    QTest::addRow("unreadable date, no pharmacy")
        << sale(R"(, "created_at": "yesterday")") << QStringLiteral("T") << false
        << fields(u"T|-||-|-");
    // With neither a pharmacy nor a signed-in name, the label falls back to a generic store name.
    QTest::addRow("no store name anywhere")
        << sale("") << QString() << false << fields(u"متجر|-||-|-");
    // An item without usage_instructions gives no job, yet the sale is not malformed. The two rows
    // below have no job either but do set the flag, so callers can tell the outcomes apart.
    QTest::addRow("no instruction-bearing items")
        << TestReading::object(R"({"medication_instruction_items": [{"trade_name": "A"}]})")
        << QString() << false << QStringList{};
    QTest::addRow("customer of the wrong kind")
        << sale(R"(, "customer": "x")") << QString() << true << QStringList{};
    QTest::addRow("items of the wrong kind")
        << TestReading::object(R"({"medication_instruction_items": "x"})") << QString() << true
        << QStringList{};
}

void TestSaleDetailSheet::labelJobs()
{
    QFETCH(QJsonObject, sale);
    QFETCH(QString, signedIn);
    QFETCH(bool, malformed);
    QFETCH(QStringList, job);
    const SaleDetailSheet::LabelJob read = SaleDetailSheet::labelJobOf(sale, signedIn);
    QCOMPARE(read.malformed, malformed);
    // Presence is compared before the job is read, so the early return below is reached only when
    // no job was expected.
    QCOMPARE(read.job.has_value(), !job.isEmpty());
    if (!read.job)
        return;
    // Shows an absent optional as "-", which keeps it distinct from a present but empty string.
    // The invoice number is not optional, so a missing one appears as an empty field.
    const auto shown
        = [](const std::optional<QString> &value) { return value.value_or(QStringLiteral("-")); };
    QCOMPARE((QStringList{read.job->pharmacyName,
                          shown(read.job->phone),
                          read.job->invoiceNumber,
                          shown(read.job->date),
                          shown(read.job->patientName)}),
             job);
}

void TestSaleDetailSheet::reprintWithoutInstructions()
{
    SaleDetailSheet *sheet = open(TestReading::object(R"({"invoice_number": "1"})"));
    QVERIFY(sheet);
    QTest::mouseClick(PosFind::child<PosFilledButton>(sheet, "saleReprint"), Qt::LeftButton);
    // Checked straight after the click with no waiting: the sheet refuses before sending anything,
    // so settings are not read either.
    QCOMPARE(sheet->message(), QStringLiteral("لا توجد تعليمات استخدام محفوظة لهذه الفاتورة"));
    QVERIFY(!sheet->isPrinting());
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("settings")), 0);
    // The preview does nothing either.
    sheet->preview();
    QVERIFY(!m_window->findChild<QPrintPreviewDialog *>());
}

// With labels switched off in the settings, a reprint ends quietly: no message and no print log.
// No queue is needed, so this case runs without the scheduler.
void TestSaleDetailSheet::reprintWithLabelsOffSaysNothing()
{
    m_bench->server.on(
        "GET",
        QStringLiteral("settings"),
        FakeReply::ok(TestReading::object(R"({"print_medication_instructions": false})")));
    SaleDetailSheet *sheet = open(TestReading::object(storedSale));
    QVERIFY(sheet);
    QTest::mouseClick(PosFind::child<PosFilledButton>(sheet, "saleReprint"), Qt::LeftButton);
    // The settings answer cannot arrive before events run, so the printing state can be seen here.
    // The button stays disabled during it, which blocks a second reprint.
    QVERIFY(sheet->isPrinting());
    QVERIFY(!PosFind::child<PosFilledButton>(sheet, "saleReprint")->isEnabled());
    QTRY_VERIFY(!sheet->isPrinting());
    QVERIFY(PosFind::child<PosFilledButton>(sheet, "saleReprint")->isEnabled());
    QCOMPARE(sheet->message(), QString());
    QCOMPARE(m_bench->server.count("POST", QStringLiteral("print-logs")), 0);
}

void TestSaleDetailSheet::reprintPrintsTheLabel()
{
    if (!m_cupsUp)
        QSKIP("no private CUPS scheduler");
    QVERIFY(m_cups.addCaptureQueue(QStringLiteral("POS-80")));
    SaleDetailSheet *sheet = open(TestReading::object(storedSale));
    QVERIFY(sheet);
    sheet->reprintMedication();
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isPrinting(), 15000);
    QCOMPARE(sheet->message(), QStringLiteral("تمت طباعة تعليمات الأدوية بنجاح"));
    // The sheet can report success before the capture queue has the finished job, so the job is
    // waited for separately.
    const QList<PrivateCups::Job> jobs = m_cups.waitForJobs(QStringLiteral("POS-80"), 1);
    QCOMPARE(jobs.size(), 1);
    const QString text = PdfTools::text(jobs.first().pdf);
    QVERIFY2(text.contains(QStringLiteral("صيدلية النور")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("سارة")));
    QVERIFY(!text.contains(QStringLiteral("التاريخ"))); // unreadable created_at: no date line
    const QList<RecordedRequest> logs
        = m_bench->server.requests("POST", QStringLiteral("print-logs"));
    QCOMPARE(logs.size(), 1);
    // The log must carry the id of the sale the sheet was opened for, 5, as a number.
    QCOMPARE(
        QJsonDocument::fromJson(logs.first().body).object().value(QStringLiteral("pos_sale_id")),
        QJsonValue(5));
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("settings")), 1);
}

void TestSaleDetailSheet::refusedReprintOffersOneRetry()
{
    if (!m_cupsUp)
        QSKIP("no private CUPS scheduler");
    QVERIFY(m_cups.addRejectingQueue(QStringLiteral("Rejecting-POS")));
    SaleDetailSheet *sheet = open(TestReading::object(storedSale));
    QVERIFY(sheet);
    sheet->reprintMedication();
    PosRetryDialog *dialog = nullptr;
    // The dialog appears only after the settings read and the refused print, so it is polled for.
    // The lambda keeps the pointer for the checks that follow.
    QVERIFY(QTest::qWaitFor(
        [&] {
            dialog = m_window->findChild<PosRetryDialog *>();
            return dialog != nullptr;
        },
        15000));
    QCOMPARE(dialog->title(), QStringLiteral("تعذر الاتصال بالطابعة"));
    QCOMPARE(dialog->message(), QString());
    QTest::mouseClick(dialog->retryButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isPrinting(), 15000);
    QCOMPARE(sheet->message(), QStringLiteral("تعذر الاتصال بالطابعة"));
    // One log per attempt: the first print and the retry. The second refusal ends the reprint with
    // a message on the sheet and offers no further retry.
    QCOMPARE(m_bench->server.count("POST", QStringLiteral("print-logs")), 2);
    // The dialog that was clicked may still be a child of the window while it closes, so finding
    // one is accepted if it is closing.
    PosRetryDialog *again = m_window->findChild<PosRetryDialog *>();
    QVERIFY(!again || again->isClosing());
}

void TestSaleDetailSheet::closingDuringReprintLetsItFinish()
{
    if (!m_cupsUp)
        QSKIP("no private CUPS scheduler");
    QVERIFY(m_cups.addRejectingQueue(QStringLiteral("Rejecting-POS")));
    // The delay keeps the settings read open, so the sheet is dismissed while the reprint is still
    // under way.
    m_bench->server.on(
        "GET", QStringLiteral("settings"), FakeReply::ok(QJsonObject()).delayed(150));
    SaleDetailSheet *sheet = open(TestReading::object(storedSale));
    QVERIFY(sheet);
    // The reprint belongs to the printer service and ends itself after its log's answer; a
    // retry dialog would keep it waiting.
    const QObject *printer = m_bench->registry->printer();
    // The running reprint is a child of the printer service, so the child count shows its life:
    // one more after the start, and back to this number when it has ended.
    const qsizetype held = printer->children().size();
    sheet->reprintMedication();
    QCOMPARE(printer->children().size(), held + 1);
    sheet->dismiss();
    // The log proves the print was attempted after the sheet was dismissed. Only then is the child
    // count awaited, since the reprint lives on until the log is answered.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->server.count("POST", QStringLiteral("print-logs")) == 1,
                             15000);
    QTRY_COMPARE_WITH_TIMEOUT(printer->children().size(), held, 15000);
    QVERIFY(!m_window->findChild<PosRetryDialog *>());
}

void TestSaleDetailSheet::previewOpensThePrintPreview()
{
    // Labels are switched off on purpose: the preview must open anyway, and the zero settings
    // count below shows that it does not ask.
    m_bench->server.on(
        "GET",
        QStringLiteral("settings"),
        FakeReply::ok(TestReading::object(R"({"print_medication_instructions": false})")));
    SaleDetailSheet *sheet = open(TestReading::object(storedSale));
    QVERIFY(sheet);
    QTest::mouseClick(PosFind::child<PosOutlinedButton>(sheet, "salePreview"), Qt::LeftButton);
    // Looked up without waiting, so the click must open the dialog at once and return without
    // blocking until it is closed.
    QPrintPreviewDialog *preview = m_window->findChild<QPrintPreviewDialog *>();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("settings")), 0);
    QCOMPARE(m_bench->server.count("POST", QStringLiteral("print-logs")), 0);
    preview->close();
}

QTEST_MAIN(TestSaleDetailSheet)
#include "tst_saledetailsheet.moc"
