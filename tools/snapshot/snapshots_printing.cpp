// Printed documents (rendered from their PDF bytes as the printer gets them), the sale detail
// sheet, the print retry dialogs and the returns page.
#include "snapshotcatalog.h"

#include "../../tests/fakebackoffice/fakebackoffice.h"
#include "app/posregistry.h"
#include "core/services/posprinterservice.h"
#include "core/services/posprintlayouts.h"
#include "core/theme/postheme.h"
#include "features/returns/returnsscreen.h"
#include "features/sales/saledetailsheet.h"
#include "shared/widgets/posretrydialog.h"

#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A plain backdrop in the theme's page colour. The palette colour is painted because
// autoFillBackground is on; a child widget without it would let its parent show through.
QWidget *page()
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, PosTheme::colors().page);
    widget->setPalette(palette);
    return widget;
}

// The loop repeats three items four times, giving twelve lines that mix Latin and Arabic text with
// whole and fractional quantities.
ReceiptJob demoReceipt()
{
    ReceiptJob job;
    job.invoiceNumber = QStringLiteral("INV-1207");
    for (int i = 0; i < 4; ++i) {
        job.lines << QStringLiteral("Panadol Extra 500mg (باكيت) x3.0")
                  << QStringLiteral("شراب السعال للأطفال (باكيت) x1.0")
                  << QStringLiteral("Amoxil 250 (شريط) x1.5");
    }
    // Set by hand, not summed from the lines: seven integer digits and a fraction, a long figure
    // for the layout to place.
    job.total = 1234567.5;
    job.pharmacyName = QStringLiteral("صيدلية النور");
    job.phone = QStringLiteral("0770 123 4567");
    job.date = QStringLiteral("16/12/2026");
    job.customerName = QStringLiteral("سارة محمود");
    return job;
}

// The two items fill opposite optional fields: the first has the fourth and fifth values and no
// last one, the second has just the last. Both the present and the absent case of each therefore
// appear on one label.
MedicationInstructionJob demoLabel()
{
    MedicationInstructionJob job;
    job.pharmacyName = QStringLiteral("صيدلية النور");
    job.phone = QStringLiteral("0770 123 4567");
    job.invoiceNumber = QStringLiteral("INV-1207");
    job.date = QStringLiteral("16/12/2026");
    job.patientName = QStringLiteral("سارة محمود");
    MedicationInstructionItem amoxil{QStringLiteral("Amoxil 500mg"),
                                     QStringLiteral("حبة واحدة"),
                                     QStringLiteral("3 مرات يومياً"),
                                     QStringLiteral("بعد الأكل"),
                                     QStringLiteral("7 أيام"),
                                     std::nullopt};
    MedicationInstructionItem syrup{QStringLiteral("شراب السعال"),
                                    QStringLiteral("ملعقة 5 مل"),
                                    QStringLiteral("مرتان يومياً"),
                                    std::nullopt,
                                    std::nullopt,
                                    QStringLiteral("يرج جيداً قبل الاستعمال")};
    job.items = {amoxil, syrup};
    return job;
}

// The document's one page at 2.5 pixels per point on white, as paper.
QWidget *paper(const QByteArray &pdf)
{
    auto *root = page();
    auto *layout = new QVBoxLayout(root);
    // Document and buffer are children of root. The document reads through the buffer, so the
    // buffer must stay open and alive as long as the document is in use.
    auto *document = new QPdfDocument(root);
    auto *buffer = new QBuffer(root);
    // QBuffer takes new data only while closed, so the bytes go in before open(), and open() comes
    // before load().
    buffer->setData(pdf);
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    auto *sheet = new QLabel;
    // Page indexes start at 0 and sizes are in points; a page 200 points wide becomes 500 pixels
    // at the factor 2.5.
    const QSizeF points = document->pagePointSize(0);
    // The page renders with a transparent ground: laid on white, or dark mode shows through.
    const QImage rendered = document->render(0, (points * 2.5).toSize());
    QImage onPaper(rendered.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the page is blended over it.
    onPaper.fill(Qt::white);
    // The painter is a temporary that is destroyed at the end of this statement, so painting has
    // ended before the image is turned into a pixmap.
    QPainter(&onPaper).drawImage(0, 0, rendered);
    sheet->setPixmap(QPixmap::fromImage(onPaper));
    layout->addWidget(sheet, 0, Qt::AlignHCenter | Qt::AlignTop);
    return root;
}

// Produces the real PDF bytes through the registry's printer service and shows them with paper().
// `width` is the paper width setting as text and `label` picks the medication label over the
// receipt.
QWidget *document(SnapshotContext &context, const char *width, bool label)
{
    PosPrinterService *printer = context.registry->printer();
    // Width and fonts are put in place before buildPdf(), which lays the document out.
    printer->applySettings({{QStringLiteral("printer_paper_width"), QLatin1String(width)}});
    printer->ensureFonts();
    if (label) {
        const MedicationInstructionJob job = demoLabel();
        // The layout lambda holds `job` by reference, so it has to run within this call, while the
        // local job still exists.
        return paper(printer->buildPdf(
            [&](const PosPdfTheme &theme) {
                return PosPrintLayouts::medicationLabel(theme, job, job.items);
            },
            QStringLiteral("med")));
    }
    const ReceiptJob job = demoReceipt();
    return paper(printer->buildPdf(
        [&](const PosPdfTheme &theme) { return PosPrintLayouts::receipt(theme, job); },
        job.invoiceNumber));
}

// The four document entries differ in paper width and document kind; the window is wider for 80
// than for 58.
const SnapshotRegistration receipt58{SnapshotEntry{
    QStringLiteral("printing-receipt-58"), QSize(520, 1100), [](SnapshotContext &context) {
        return document(context, "58", false);
    }}};
const SnapshotRegistration receipt80{SnapshotEntry{
    QStringLiteral("printing-receipt-80"), QSize(680, 1000), [](SnapshotContext &context) {
        return document(context, "80", false);
    }}};
const SnapshotRegistration label58{SnapshotEntry{
    QStringLiteral("printing-label-58"), QSize(520, 1000), [](SnapshotContext &context) {
        return document(context, "58", true);
    }}};
const SnapshotRegistration label80{SnapshotEntry{
    QStringLiteral("printing-label-80"), QSize(680, 900), [](SnapshotContext &context) {
        return document(context, "80", true);
    }}};

// The sheet over `window` has read its sale, with an error or without.
std::function<QString(QWidget *)> sheetRead(bool failed)
{
    // Makes a check for the finished window: an empty string means the state is as expected, other
    // text says what is wrong. `failed` is copied in because the check runs after sheetRead() has
    // returned.
    return [failed](QWidget *window) -> QString {
        const SaleDetailSheet *sheet = window->findChild<SaleDetailSheet *>();
        // No sheet yet and a sheet still loading are reported alike, since neither has a result to
        // judge.
        if (!sheet || sheet->isLoading())
            return QStringLiteral("the sheet has not read its sale");
        // Compares having an error with expecting one. With failed true and no error present,
        // false != true, so the message is "no error shown".
        if (sheet->error().has_value() != failed)
            return failed ? QStringLiteral("no error shown") : QStringLiteral("an error shown");
        return {};
    };
}

// Passes once a returns screen exists and has stopped loading.
QString returnsLoaded(QWidget *window)
{
    // The entries return the screen itself as the window, and findChild() looks at descendants
    // only, so the window is tried first.
    const ReturnsScreen *screen = qobject_cast<ReturnsScreen *>(window);
    if (!screen)
        screen = window->findChild<ReturnsScreen *>();
    return screen && !screen->isLoading() ? QString() : QStringLiteral("returns still loading");
}

QWidget *sheetOver(SnapshotContext &context, qint64 saleId)
{
    QWidget *root = page();
    PosRegistry *registry = context.registry;
    // The zero timer opens the sheet on the next pass of the event loop, after the caller has
    // received root. With root as the timer's context, the call is dropped if root is destroyed
    // first.
    QTimer::singleShot(
        0, root, [root, registry, saleId] { showSaleDetailSheet(root, registry, saleId); });
    return root;
}

// Carries no check, because sheetRead() reports a sheet that is still loading as a failure and
// loading is the state wanted here.
const SnapshotRegistration sheetLoading{
    SnapshotEntry{QStringLiteral("sales-sheet-loading"),
                  QSize(800, 600),
                  [](SnapshotContext &context) {
                      // Set before the sheet is opened, so its request for sale 77 meets the
                      // hanging reply and not an ordinary answer.
                      context.server->on("GET", QStringLiteral("sales/77"), FakeReply::hang());
                      return sheetOver(context, 77);
                  },
                  600}};
// Sale 78 is answered with status 500, and sheetRead(true) insists that the sheet ends with an
// error.
const SnapshotRegistration sheetError{SnapshotEntry{
    QStringLiteral("sales-sheet-error"),
    QSize(800, 600),
    [](SnapshotContext &context) {
        context.server->on(
            "GET", QStringLiteral("sales/78"), FakeReply::error(500, QStringLiteral("x")));
        return sheetOver(context, 78);
    },
    600,
    sheetRead(true)}};
// No reply is set up for sale 9001, so the sheet shows what the fake server answers by itself; the
// check demands a finished read without an error.
const SnapshotRegistration sheetContent{
    SnapshotEntry{QStringLiteral("sales-sheet-content"),
                  QSize(800, 600),
                  [](SnapshotContext &context) { return sheetOver(context, 9001); },
                  600,
                  sheetRead(false)}};
// The same sale and check as the content entry, in a window 420 pixels wide instead of 800.
const SnapshotRegistration sheetNarrow{
    SnapshotEntry{QStringLiteral("sales-sheet-narrow"),
                  QSize(420, 640),
                  [](SnapshotContext &context) { return sheetOver(context, 9001); },
                  600,
                  sheetRead(false)}};

// Opens the retry dialog over a plain page, delayed by a zero timer as in sheetOver() so that root
// is returned first. The title is the same for the three entries and the message varies.
QWidget *retry(const QString &message)
{
    QWidget *root = page();
    QTimer::singleShot(0, root, [root, message] {
        (new PosRetryDialog(root, QStringLiteral("تعذر الاتصال بالطابعة"), message))->open();
    });
    return root;
}

// Here the message is the same text as the dialog's title; the next entry gives a different text
// and the one after it an empty string.
const SnapshotRegistration retryReceipt{
    SnapshotEntry{QStringLiteral("printing-retry-receipt"),
                  QSize(640, 420),
                  [](SnapshotContext &) { return retry(QStringLiteral("تعذر الاتصال بالطابعة")); },
                  500}};
const SnapshotRegistration retryLabels{SnapshotEntry{
    QStringLiteral("printing-retry-labels"),
    QSize(640, 420),
    [](SnapshotContext &) { return retry(QStringLiteral("تعذر طباعة تعليمات الأدوية")); },
    500}};
const SnapshotRegistration retrySheet{
    SnapshotEntry{QStringLiteral("printing-retry-sheet"),
                  QSize(640, 420),
                  [](SnapshotContext &) { return retry(QString()); },
                  500}};

// Uses the fake server's own report rows; returnsLoaded() rejects a screen that has not finished
// loading.
const SnapshotRegistration returnsRows{SnapshotEntry{QStringLiteral("returns-rows"),
                                                     QSize(1000, 600),
                                                     [](SnapshotContext &context) -> QWidget * {
                                                         return new ReturnsScreen(
                                                             context.registry->api());
                                                     },
                                                     300,
                                                     returnsLoaded}};
const SnapshotRegistration returnsEmpty{SnapshotEntry{
    QStringLiteral("returns-empty"),
    QSize(1000, 500),
    [](SnapshotContext &context) -> QWidget * {
        // The empty row list is in place before the screen is constructed, so its first request
        // already gets it.
        context.server->on("GET",
                           QStringLiteral("reports"),
                           FakeReply::ok(QJsonObject{{QStringLiteral("rows"), QJsonArray()}}));
        return new ReturnsScreen(context.registry->api());
    },
    300,
    returnsLoaded}};

} // namespace
