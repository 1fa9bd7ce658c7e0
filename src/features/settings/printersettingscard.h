#pragma once

#include "core/api/poscallslot.h"
#include "features/settings/settingscard.h"

#include <QString>
#include <QStringList>

#include <optional>

class PosOutlinedButton;
class PosPrimaryButton;
class PosPrinterService;
class PosSpinner;
class PosSwitch;
struct StoreSettingsRecord;
class QComboBox;

// "إعدادات الطابعة الحرارية": the roll width, the receipt and label printers chosen among the
// installed ones, and the three print switches. The list of printers and its filter stay
// live for every viewer; the choices, the switches and the test print are the
// administrators'. A stored printer that is not listed now stays the stored choice: the
// combo shows its first entry, and saving sends the stored name again.
class PrinterSettingsCard : public SettingsCard
{
    Q_OBJECT

public:
    PrinterSettingsCard(PosPrinterService *printer, QWidget *parent = nullptr);

    void fill(const StoreSettingsRecord &record);
    void collectInto(StoreSettingsRecord &record) const;
    void setEditable(bool editable);

    // The steps behind the controls.
    void refreshPrinters();
    void testPrint();

    // The name a choice shows for a stored one: itself when it is listed, else none.
    std::optional<QString> printerValueOrNull(const std::optional<QString> &name) const;

    QStringList printers() const { return m_printers; }
    bool isListing() const { return m_listing; }
    bool isTestPrinting() const { return m_testing; }
    std::optional<QString> receiptPrinterName() const { return m_receipt; }
    std::optional<QString> medicationPrinterName() const { return m_medication; }

private:
    void render();
    void fillChoice(QComboBox *choice, const QString &first, const std::optional<QString> &stored);

    PosPrinterService *m_printer;
    QComboBox *m_paper;
    PosOutlinedButton *m_refresh;
    PosSpinner *m_listingSpinner;
    PosSwitch *m_showAll;
    QComboBox *m_receiptChoice;
    QComboBox *m_medicationChoice;
    PosSwitch *m_autoPrint;
    PosSwitch *m_invoice;
    PosSwitch *m_medicationPrint;
    PosPrimaryButton *m_test;

    bool m_editable = false;
    QStringList m_printers;
    PosCallSlot m_latestListing;
    bool m_listing = false;
    bool m_testing = false;
    std::optional<QString> m_receipt;
    std::optional<QString> m_medication;
};
