#pragma once

#include "core/services/medicationinstructionjob.h"
#include "core/services/pospageformat.h"
#include "core/services/pospdfblock.h"
#include "core/services/pospdftheme.h"
#include "core/services/posprintbackend.h"
#include "core/services/posprintersettings.h"
#include "core/services/printresult.h"
#include "core/services/receiptjob.h"

#include <QFont>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class PosApi;

// Whether a printer's name looks like a receipt printer's ("POS-80", "XP-58", "Epson TM-T20").
bool looksLikeThermalPrinter(const QString &name);

// The one printer service: it holds the store's printer settings, lists the installed
// printers, picks the printer of a job, builds receipts, medication labels and the test page
// as PDF documents for the roll, sends them straight to the printer and logs every attempt on
// the server. It never speaks a printer language: Arabic is laid out and shaped by Qt.
//
// Every print answers exactly once through its handler, while `context` lives. A print goes
// on to its end (the job and its log) even when the context goes away first.
class PosPrinterService : public QObject
{
    Q_OBJECT

public:
    using ResultHandler = std::function<void(const PrintResult &)>;
    using ListHandler = std::function<void(const PosPrinterList &)>;
    using Builder = std::function<PosPdfBlocks(const PosPdfTheme &)>;

    // Print types, as the log names them.
    static inline const QString invoiceType = QStringLiteral("invoice");
    static inline const QString medicationType = QStringLiteral("medication");
    static inline const QString testType = QStringLiteral("test");

    // With the start settings and the platform's printing service.
    explicit PosPrinterService(PosApi *api, QObject *parent = nullptr);
    PosPrinterService(PosApi *api,
                      std::unique_ptr<PosPrintBackend> backend,
                      QObject *parent = nullptr);
    ~PosPrinterService() override;

    PosApi *api() const;
    void setApi(PosApi *api);
    PosPrintBackend *backend() const { return m_backend.get(); }

    const PosPrinterSettings &settings() const { return m_settings; }
    // Replaces the settings with PosPrinterSettings::fromApi(map); notifies nobody.
    void applySettings(const QJsonObject &map);
    // The same with a GET "settings" answer: its "data" ({} when missing or null). An answer
    // whose "data" is of another kind changes nothing; returns whether it was applied.
    bool applySettingsAnswer(const QJsonObject &answer);

    // The installed printers in system order; with `thermalOnly`, the thermal-looking ones,
    // or all when none looks thermal. Listing errors reach the handler.
    void listPrinters(bool thermalOnly, QObject *context, ListHandler done);

    void printTest(QObject *context, ResultHandler done);
    void printSaleReceipt(const ReceiptJob &job, QObject *context, ResultHandler done);
    void printMedicationInstructions(const MedicationInstructionJob &job,
                                     std::optional<qint64> saleId,
                                     QObject *context,
                                     ResultHandler done);
    // The label's on-screen form, whatever the settings say; nothing is sent or logged.
    QByteArray buildMedicationPreviewBytes(const MedicationInstructionJob &job);
    PosPrintDocument buildMedicationPreview(const MedicationInstructionJob &job);
    // The system print preview of `document` over `parent`; false when it could not be opened.
    bool showPreview(const PosPrintDocument &document, QWidget *parent);

    // The printer of a job: `wanted` when it is set and installed (exact match), else the
    // first thermal-looking printer, else the first; none when nothing is installed.
    static std::optional<QString> pick(const QStringList &printers,
                                       const std::optional<QString> &wanted);

    // Prints a finished document on the printer picked for `wanted` and logs the attempt.
    void send(const PosPrintDocument &document,
              const std::optional<QString> &wanted,
              const QString &printType,
              std::optional<qint64> saleId,
              QObject *context,
              ResultHandler done);

    // The page of every document at the current roll width.
    PosPageFormat format() const { return PosPageFormat::forWidth(m_settings.printerPaperWidth); }
    // Loads the two print fonts once, with their bundled Latin fallback; Helvetica if not.
    void ensureFonts();
    const std::optional<QFont> &regularFont() const { return m_regularFont; }
    const std::optional<QFont> &boldFont() const { return m_boldFont; }
    PosPdfTheme theme() const;
    // Renders the builder's blocks as one PDF page titled `title`. Call ensureFonts() first.
    QByteArray buildPdf(const Builder &builder, const QString &title) const;
    PosPrintDocument buildDocument(const Builder &builder, const QString &title) const;

    // Log texts of the failures the result does not tell apart.
    static inline const QString noPrinterText = QStringLiteral("لا توجد طابعات مثبتة على الجهاز");
    static inline const QString refusedText = QStringLiteral("رفضت الطابعة مهمة الطباعة");

private:
    using Done = std::function<void()>;
    void renderThenSend(Builder builder,
                        const QString &title,
                        const std::optional<QString> &wanted,
                        const QString &printType,
                        std::optional<qint64> saleId,
                        QObject *context,
                        ResultHandler done);
    void log(const std::optional<QString> &printer,
             std::optional<qint64> saleId,
             const QString &status,
             const QString &printType,
             const std::optional<QString> &error,
             Done then);

    PosPrinterSettings m_settings;
    QPointer<PosApi> m_api;
    std::unique_ptr<PosPrintBackend> m_backend;
    std::optional<QFont> m_regularFont;
    std::optional<QFont> m_boldFont;
    QThreadPool m_renderPool; // last: waits for documents being written
};
