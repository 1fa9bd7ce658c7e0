/*
 * Turns print requests into documents, sends them to a printer and reports how the job ended. A
 * request chooses a wanted printer and a builder, renderThenSend lays the document out on a
 * worker, and send then lists the printers, picks one, prints and logs, back on the service's
 * thread. The result reaches the caller after the log step, and not at all if its context is gone
 * by then. Fonts and settings are copied before the worker starts, so it shares no state with the
 * service. Previews skip the worker and the log.
 */
#include "core/services/posprinterservice.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/services/pospdfrenderer.h"
#include "core/services/posprintlayouts.h"
#include "core/theme/posfonts.h"

#include <QFuture>
#include <QtConcurrentRun>

#include <array>

// Judges by the name alone, ignoring case: "Front Receipt 58MM" is lowered and matches at
// "receipt". Markers must be written in lower case, since the name is lowered and they are not.
bool looksLikeThermalPrinter(const QString &name)
{
    // The array size must equal the number of markers: a larger one would leave empty strings at
    // the end, which every name contains, so any printer would pass as thermal.
    static const std::array<QString, 19> markers = {
        QStringLiteral("pos-"),     QStringLiteral("pos "),       QStringLiteral("thermal"),
        QStringLiteral("receipt"),  QStringLiteral("tm-t"),       QStringLiteral("epson tm"),
        QStringLiteral("xprinter"), QStringLiteral("xp-"),        QStringLiteral("rongta"),
        QStringLiteral("bixolon"),  QStringLiteral("citizen ct"), QStringLiteral("zkteco"),
        QStringLiteral("gprinter"), QStringLiteral("58mm"),       QStringLiteral("80mm"),
        QStringLiteral("escpos"),   QStringLiteral("esc/pos"),    QStringLiteral("receipt printer"),
        QStringLiteral("cashier"),
    };
    const QString lower = name.toLower();
    for (const QString &marker : markers) {
        if (lower.contains(marker))
            return true;
    }
    return false;
}

PosPrinterService::PosPrinterService(PosApi *api, QObject *parent)
    : PosPrinterService(api, PosPrintBackend::createDefault(), parent)
{}

PosPrinterService::PosPrinterService(PosApi *api,
                                     std::unique_ptr<PosPrintBackend> backend,
                                     QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_backend(std::move(backend))
{
    // Up to two documents are laid out at once, so jobs started close together may finish
    // rendering in either order.
    m_renderPool.setMaxThreadCount(2);
}

PosPrinterService::~PosPrinterService() = default;

PosApi *PosPrinterService::api() const
{
    return m_api;
}

// With a null api, log() skips the server and goes straight on, so printing works and reports as
// before.
void PosPrinterService::setApi(PosApi *api)
{
    m_api = api;
}

// Replaces the settings as a whole rather than merging them. A job already handed to the worker
// keeps the page format it was started with.
void PosPrinterService::applySettings(const QJsonObject &map)
{
    m_settings = PosPrinterSettings::fromApi(map);
}

// Null or absent data is applied as an empty object, so it still replaces the current settings.
// Data of another kind, such as a list, returns false and leaves them untouched.
bool PosPrinterService::applySettingsAnswer(const QJsonObject &answer)
{
    const PosAnswer read(answer);
    if (!read.hasData(PosAnswer::Data::object) && !read.data().isNull()
        && !read.data().isUndefined())
        return false;
    applySettings(read.dataObject().value_or(QJsonObject()));
    return true;
}

void PosPrinterService::listPrinters(bool thermalOnly, QObject *context, ListHandler done)
{
    // The handler captures no `this`, and takes the list by value because it may swap the names
    // before passing it on. An error list goes through unchanged.
    m_backend->listPrinters(context, [thermalOnly, done = std::move(done)](PosPrinterList list) {
        if (thermalOnly && !list.error) {
            QStringList thermal;
            for (const QString &name : std::as_const(list.names)) {
                if (looksLikeThermalPrinter(name))
                    thermal.append(name);
            }
            // When no name looks thermal the full list stays, so the user still has printers to
            // choose from.
            if (!thermal.isEmpty())
                list.names = thermal;
        }
        done(list);
    });
}

// Tries the wanted name, then the first thermal-looking one, then the first in the list. With
// "Office" and "Receipt-80" installed, a wanted "office" differs in case and does not match, so
// "Receipt-80" is picked. Nothing is returned only for an empty list.
std::optional<QString> PosPrinterService::pick(const QStringList &printers,
                                               const std::optional<QString> &wanted)
{
    if (printers.isEmpty())
        return std::nullopt;
    if (wanted && !wanted->isEmpty() && printers.contains(*wanted, Qt::CaseSensitive))
        return *wanted;
    for (const QString &name : printers) {
        if (looksLikeThermalPrinter(name))
            return name;
    }
    return printers.first();
}

// Each branch logs first and calls finish from the log's continuation. A null `context` prints and
// logs as usual, but `done` is never called.
void PosPrinterService::send(const PosPrintDocument &document,
                             const std::optional<QString> &wanted,
                             const QString &printType,
                             std::optional<qint64> saleId,
                             QObject *context,
                             ResultHandler done)
{
    // The chain runs on the service, so the job and its log end even without the caller.
    const QPointer<QObject> caller(context);
    // The check is made when the result is ready, not when the job starts, because the caller may
    // be destroyed at any step in between.
    auto finish = [caller, done = std::move(done)](const PrintResult &result) {
        if (caller)
            done(result);
    };
    const QString failed = QStringLiteral("failed");
    // The handlers run after send() has returned, so they capture the document and strings by
    // copy. The service itself is the context, which is what makes using `this` in them valid.
    m_backend->listPrinters(this, [=, this](const PosPrinterList &list) {
        if (list.error) {
            log(wanted, saleId, failed, printType, list.error, [=] {
                finish(PrintResult::failed(wanted));
            });
            return;
        }
        // A wanted printer that is no longer installed does not fail the job; another one is used,
        // and a successful result names that one.
        const std::optional<QString> printer = pick(list.names, wanted);
        if (!printer) {
            log(wanted, saleId, failed, printType, noPrinterText, [=] {
                finish(PrintResult::failed(std::nullopt));
            });
            return;
        }
        const QString jobName = QStringLiteral("Luneth-") + printType;
        m_backend->print(
            document, *printer, jobName, this, [=, this](const PosPrintOutcome &outcome) {
                switch (outcome.status) {
                case PosPrintOutcome::Status::accepted:
                    log(printer, saleId, QStringLiteral("success"), printType, std::nullopt, [=] {
                        finish(PrintResult::printed(*printer));
                    });
                    break;
                case PosPrintOutcome::Status::refused:
                    log(printer, saleId, failed, printType, refusedText, [=] {
                        finish(PrintResult::failed(printer));
                    });
                    break;
                // A platform error is logged and reported under the wanted name, which may be
                // unset, while a refusal carries the name of the printer that was picked.
                case PosPrintOutcome::Status::error:
                    log(wanted, saleId, failed, printType, outcome.error, [=] {
                        finish(PrintResult::failed(wanted));
                    });
                    break;
                }
            });
    });
}

// `then` continues the job and runs on success and on error alike. Without an api it runs at once,
// before log() returns.
void PosPrinterService::log(const std::optional<QString> &printer,
                            std::optional<qint64> saleId,
                            const QString &status,
                            const QString &printType,
                            const std::optional<QString> &error,
                            Done then)
{
    if (!m_api) {
        then();
        return;
    }
    PosJsonObject body;
    body.insert(QStringLiteral("print_type"), printType);
    body.insert(QStringLiteral("status"), status);
    // An unknown printer is sent as an explicit null, while a missing sale id or error leaves its
    // key out of the body.
    body.insert(QStringLiteral("printer_name"),
                printer ? PosJsonValue(*printer) : PosJsonValue(nullptr));
    body.insert(QStringLiteral("paper_width"),
                QString::number(PosPrinterWidths::paperWidth(m_settings.printerPaperWidth)));
    if (saleId)
        body.insert(QStringLiteral("pos_sale_id"), *saleId);
    if (error)
        body.insert(QStringLiteral("error_message"), *error);
    // Best effort: whatever the server answers, the print's own result stands.
    m_api->createPrintLog(body).then(
        this,
        PosAccept::asIs(),
        [then](const QJsonObject &) { then(); },
        [then](const PosApiError &) { then(); });
}

void PosPrinterService::printTest(QObject *context, ResultHandler done)
{
    const std::optional<QString> &receipt = m_settings.receiptPrinterName;
    // Only a receipt printer that was never named leaves the choice to the label printer;
    // an empty name means the automatic choice.
    renderThenSend(&PosPrintLayouts::testPage,
                   receipt.value_or(QStringLiteral("test")),
                   receipt ? receipt : m_settings.medicationPrinterName,
                   testType,
                   std::nullopt,
                   context,
                   std::move(done));
}

// When receipts are switched off, `done` is called before this method returns, whatever the
// context; otherwise it comes later through send().
void PosPrinterService::printSaleReceipt(const ReceiptJob &job,
                                         QObject *context,
                                         ResultHandler done)
{
    if (!m_settings.printInvoiceEnabled) {
        done(PrintResult::skipped(PrintResult::invoiceDisabled));
        return;
    }
    // The job is captured by copy because the builder runs on a worker after this method has
    // returned. No sale id is passed, so the log entry has none.
    renderThenSend([job](const PosPdfTheme &theme) { return PosPrintLayouts::receipt(theme, job); },
                   job.invoiceNumber,
                   m_settings.receiptPrinterName,
                   invoiceType,
                   std::nullopt,
                   context,
                   std::move(done));
}

void PosPrinterService::printMedicationInstructions(const MedicationInstructionJob &job,
                                                    std::optional<qint64> saleId,
                                                    QObject *context,
                                                    ResultHandler done)
{
    if (!m_settings.printMedicationInstructionsEnabled) {
        done(PrintResult::skipped(PrintResult::medicationDisabled));
        return;
    }
    // Items without content are dropped before the job is queued, so a job with nothing to say is
    // skipped instead of printing a blank label.
    QList<MedicationInstructionItem> items;
    for (const MedicationInstructionItem &item : job.items) {
        if (item.hasContent())
            items.append(item);
    }
    if (items.isEmpty()) {
        done(PrintResult::skipped(PrintResult::noInstructions));
        return;
    }
    // The receipt printer stands in only when the medication printer is unset. A name set to empty
    // text is kept, and pick() then makes the automatic choice.
    const std::optional<QString> printer = m_settings.medicationPrinterName
                                               ? m_settings.medicationPrinterName
                                               : m_settings.receiptPrinterName;
    renderThenSend(
        [job, items](const PosPdfTheme &theme) {
            return PosPrintLayouts::medicationLabel(theme, job, items);
        },
        QStringLiteral("med-") + job.invoiceNumber,
        printer,
        medicationType,
        saleId,
        context,
        std::move(done));
}

QByteArray PosPrinterService::buildMedicationPreviewBytes(const MedicationInstructionJob &job)
{
    return buildMedicationPreview(job).pdf;
}

// Works on the calling thread and returns the finished document. Unlike printing, it ignores the
// enabled setting and still builds a page when no item has content.
PosPrintDocument PosPrinterService::buildMedicationPreview(const MedicationInstructionJob &job)
{
    ensureFonts();
    QList<MedicationInstructionItem> items;
    for (const MedicationInstructionItem &item : job.items) {
        if (item.hasContent())
            items.append(item);
    }
    // Capturing by reference is fine here because buildDocument calls the builder before it
    // returns.
    return buildDocument(
        [&](const PosPdfTheme &theme) {
            return PosPrintLayouts::medicationPreview(theme, job, items);
        },
        QStringLiteral("preview"));
}

bool PosPrinterService::showPreview(const PosPrintDocument &document, QWidget *parent)
{
    return m_backend->preview(document, parent);
}

void PosPrinterService::ensureFonts()
{
    // The regular font doubles as the "already done" mark. The fallback sets it too, so a failed
    // load is not tried again.
    if (m_regularFont)
        return;
    // Noto Naskh Arabic stops at digits and a few signs; Latin names, "x" and hyphens come
    // from the bundled Noto Sans instead of whatever the system would substitute.
    if (PosFonts::loadPrintFonts()) {
        QFont regular;
        // The order matters: the renderer reverses this list for left-to-right runs, which puts
        // the Latin family first there.
        regular.setFamilies({PosFonts::printFamily(), PosFonts::printLatinFamily()});
        // The renderer lays out at its own resolution and scales to the device, which needs glyph
        // widths that hinting does not shift.
        regular.setHintingPreference(QFont::PreferNoHinting);
        // Copied after the families and hinting are set, so bold text shares them.
        QFont bold = regular;
        bold.setWeight(QFont::Bold);
        m_regularFont = regular;
        m_boldFont = bold;
    } else {
        m_regularFont = QFont(QStringLiteral("Helvetica"));
        // The size of -1 is a placeholder; theme() sets the real one.
        m_boldFont = QFont(QStringLiteral("Helvetica"), -1, QFont::Bold);
    }
}

// Sizes are set here rather than in ensureFonts, so the stored fonts carry no size of their own.
// Before the fonts are loaded it falls back to Helvetica.
PosPdfTheme PosPrinterService::theme() const
{
    PosPdfTheme theme;
    theme.regular = m_regularFont.value_or(QFont(QStringLiteral("Helvetica")));
    theme.regular.setPointSizeF(PosPdfTheme::regularSize);
    theme.bold = m_boldFont.value_or(theme.regular);
    theme.bold.setPointSizeF(PosPdfTheme::boldSize);
    theme.bold.setWeight(QFont::Bold);
    return theme;
}

// Call it on the service's thread: it reads the fonts and settings directly, and the send step is
// brought back to that thread.
void PosPrinterService::renderThenSend(Builder builder,
                                       const QString &title,
                                       const std::optional<QString> &wanted,
                                       const QString &printType,
                                       std::optional<qint64> saleId,
                                       QObject *context,
                                       ResultHandler done)
{
    // Laying out and writing a document takes some milliseconds: it is done on a worker, the
    // fonts having been loaded here first.
    ensureFonts();
    // Theme and page are taken as values now, so a settings change during rendering cannot reach
    // the worker.
    const PosPdfTheme theme = this->theme();
    const PosPageFormat page = format();
    const QPointer<QObject> caller(context);
    QtConcurrent::run(&m_renderPool,
                      [builder = std::move(builder), theme, page, title] {
                          return PosPrintDocument::of(builder(theme), page, title);
                      })
        .then(this,
              [this, caller, wanted, printType, saleId, done = std::move(done)](
                  const PosPrintDocument &document) {
                  // Without its caller the job still goes out and is logged.
                  send(document, wanted, printType, saleId, caller.data(), done);
              });
}

// Being const, it cannot load the fonts: call ensureFonts() first, or the text is set in
// Helvetica. The same holds for buildDocument.
QByteArray PosPrinterService::buildPdf(const Builder &builder, const QString &title) const
{
    return PosPdfRenderer::render(builder(theme()), format(), title);
}

// Keeps the blocks beside the PDF, which buildPdf does not, so the result can also be painted
// without a PDF reader.
PosPrintDocument PosPrinterService::buildDocument(const Builder &builder,
                                                  const QString &title) const
{
    return PosPrintDocument::of(builder(theme()), format(), title);
}
