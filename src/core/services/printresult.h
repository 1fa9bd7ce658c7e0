#pragma once

#include <QString>

#include <optional>

// The outcome of one print request. A job skipped by the settings or for lack of content is
// a success carrying one of the codes below, so a caller that needs to know whether paper
// came out tests the code as well.
struct PrintResult
{
    bool ok = false;
    std::optional<QString> message;
    std::optional<QString> printerName;

    static inline const QString invoiceDisabled = QStringLiteral("invoice_disabled");
    static inline const QString medicationDisabled = QStringLiteral("medication_disabled");
    static inline const QString noInstructions = QStringLiteral("no_instructions");
    // Every failure carries this; the print log holds the precise reason.
    static inline const QString failureMessage = QStringLiteral("تعذر الاتصال بالطابعة");

    static PrintResult printed(const QString &printer) { return {true, std::nullopt, printer}; }
    static PrintResult skipped(const QString &code) { return {true, code, std::nullopt}; }
    static PrintResult failed(const std::optional<QString> &printer)
    {
        return {false, failureMessage, printer};
    }

    // A success that printed nothing: skipped by the settings or for lack of content.
    bool isSkip() const
    {
        return ok && message
               && (*message == invoiceDisabled || *message == medicationDisabled
                   || *message == noInstructions);
    }

    bool operator==(const PrintResult &other) const = default;
};
