#include "features/settings/printersettingscard.h"

#include "core/services/posprinterservice.h"
#include "features/settings/storesettingsrecord.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posswitch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Sized by `sizeChoice` once in its field: that makes the box's popup, and a popup made
// before the box is placed would have its style worked out again with the box's.
QComboBox *choiceBox()
{
    return new QComboBox;
}

void sizeChoice(QComboBox *choice)
{
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(12);
}

} // namespace

PrinterSettingsCard::PrinterSettingsCard(PosPrinterService *printer, QWidget *parent)
    : SettingsCard(QStringLiteral("إعدادات الطابعة الحرارية"),
                   QStringLiteral("يُفضَّل اختيار طابعات الإيصالات الحرارية (58مم / 80مم). "
                                  "الطباعة تتم من جهاز الكاشير مباشرة."),
                   parent)
    , m_printer(printer)
    , m_paper(choiceBox())
    , m_refresh(new PosOutlinedButton(QStringLiteral("تحديث الطابعات"), QStringLiteral("refresh")))
    , m_listingSpinner(new PosSpinner)
    , m_showAll(new PosSwitch(QStringLiteral("إظهار كل الطابعات (ليس الحرارية فقط)")))
    , m_receiptChoice(choiceBox())
    , m_medicationChoice(choiceBox())
    , m_autoPrint(new PosSwitch(QStringLiteral("طباعة تلقائية بعد البيع")))
    , m_invoice(new PosSwitch(QStringLiteral("طباعة الفاتورة")))
    , m_medicationPrint(new PosSwitch(QStringLiteral("طباعة تعليمات الأدوية")))
    , m_test(new PosPrimaryButton(QStringLiteral("طباعة اختبار"), QStringLiteral("print")))
{
    m_autoPrint->setObjectName(QStringLiteral("printerAutoPrint"));
    m_medicationPrint->setObjectName(QStringLiteral("printerMedicationPrint"));
    setObjectName(QStringLiteral("printerSettingsCard"));
    m_paper->setObjectName(QStringLiteral("paperWidthChoice"));
    m_refresh->setObjectName(QStringLiteral("printersRefresh"));
    m_showAll->setObjectName(QStringLiteral("printersShowAll"));
    m_receiptChoice->setObjectName(QStringLiteral("receiptPrinterChoice"));
    m_medicationChoice->setObjectName(QStringLiteral("medicationPrinterChoice"));
    m_test->setObjectName(QStringLiteral("printerTest"));

    m_paper->addItem(QStringLiteral("58مم"), QStringLiteral("58"));
    m_paper->addItem(QStringLiteral("80مم"), QStringLiteral("80"));
    m_paper->setCurrentIndex(1);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *paper = new PosFormField(QStringLiteral("عرض الورق"), m_paper, this);
    row->addWidget(paper, 1);
    row->addWidget(m_listingSpinner, 0, Qt::AlignBottom);
    row->addWidget(m_refresh, 0, Qt::AlignBottom);
    column()->addLayout(row);
    column()->addWidget(m_showAll);
    column()->addWidget(
        new PosFormField(QStringLiteral("طابعة الفاتورة الافتراضية"), m_receiptChoice, this));
    column()->addWidget(
        new PosFormField(QStringLiteral("طابعة تعليمات الأدوية"), m_medicationChoice, this));
    column()->addWidget(m_autoPrint);
    column()->addWidget(m_invoice);
    column()->addWidget(m_medicationPrint);
    column()->addWidget(m_test);
    for (QComboBox *choice : {m_paper, m_receiptChoice, m_medicationChoice})
        sizeChoice(choice);
    m_listingSpinner->hide();
    for (PosSwitch *line : {m_autoPrint, m_invoice, m_medicationPrint})
        line->setChecked(true);

    connect(m_refresh, &QAbstractButton::clicked, this, &PrinterSettingsCard::refreshPrinters);
    connect(m_showAll, &QAbstractButton::toggled, this, &PrinterSettingsCard::refreshPrinters);
    connect(m_receiptChoice, &QComboBox::activated, this, [this](int index) {
        m_receipt = index > 0 ? std::optional(m_receiptChoice->itemText(index)) : std::nullopt;
    });
    connect(m_medicationChoice, &QComboBox::activated, this, [this](int index) {
        m_medication
            = index > 0 ? std::optional(m_medicationChoice->itemText(index)) : std::nullopt;
    });
    m_test->setOnPressed(this, [this] { testPrint(); });
    render();
}

void PrinterSettingsCard::fill(const StoreSettingsRecord &record)
{
    m_paper->setCurrentIndex(record.paperWidth == QLatin1String("58") ? 0 : 1);
    m_receipt = record.receiptPrinterName;
    m_medication = record.medicationPrinterName;
    m_autoPrint->setChecked(record.autoPrintEnabled);
    m_invoice->setChecked(record.printInvoiceEnabled);
    m_medicationPrint->setChecked(record.printMedicationInstructions);
    render();
}

void PrinterSettingsCard::collectInto(StoreSettingsRecord &record) const
{
    record.paperWidth = m_paper->currentData().toString();
    record.receiptPrinterName = m_receipt;
    record.medicationPrinterName = m_medication;
    record.autoPrintEnabled = m_autoPrint->isChecked();
    record.printInvoiceEnabled = m_invoice->isChecked();
    record.printMedicationInstructions = m_medicationPrint->isChecked();
}

void PrinterSettingsCard::setEditable(bool editable)
{
    m_editable = editable;
    render();
}

std::optional<QString>
PrinterSettingsCard::printerValueOrNull(const std::optional<QString> &name) const
{
    if (name && !name->isEmpty() && m_printers.contains(*name))
        return name;
    return std::nullopt;
}

void PrinterSettingsCard::fillChoice(QComboBox *choice,
                                     const QString &first,
                                     const std::optional<QString> &stored)
{
    const QSignalBlocker quiet(choice);
    choice->clear();
    choice->addItem(first);
    for (const QString &name : std::as_const(m_printers))
        choice->addItem(name);
    const std::optional<QString> shown = printerValueOrNull(stored);
    choice->setCurrentIndex(shown ? int(m_printers.indexOf(*shown)) + 1 : 0);
}

void PrinterSettingsCard::render()
{
    fillChoice(m_receiptChoice, QStringLiteral("— اختر —"), m_receipt);
    fillChoice(m_medicationChoice, QStringLiteral("— نفس طابعة الفاتورة —"), m_medication);
    for (QWidget *control : std::initializer_list<QWidget *>{m_paper,
                                                             m_receiptChoice,
                                                             m_medicationChoice,
                                                             m_autoPrint,
                                                             m_invoice,
                                                             m_medicationPrint})
        control->setEnabled(m_editable);
    m_refresh->setEnabled(!m_listing);
    m_listingSpinner->setVisible(m_listing);
    m_test->setVisible(m_editable);
    m_test->setLoading(m_testing);
    m_test->setText(m_testing ? QStringLiteral("جارٍ الطباعة...") : QStringLiteral("طباعة اختبار"));
}

void PrinterSettingsCard::refreshPrinters()
{
    m_listing = true;
    render();
    // Overlapping listings (the filter switched while one runs): the latest one is shown.
    m_printer->listPrinters(
        !m_showAll->isChecked(), m_latestListing.startStep(), [this](const PosPrinterList &list) {
            m_printers = list.error ? QStringList() : list.names;
            m_listing = false;
            render();
        });
}

void PrinterSettingsCard::testPrint()
{
    if (m_testing || !m_editable)
        return;
    m_testing = true;
    render();
    // The choices on screen, saved or not, until settings are applied again.
    StoreSettingsRecord record;
    collectInto(record);
    m_printer->applySettings(record.printerKeys());
    m_printer->printTest(this, [this](const PrintResult &result) {
        m_testing = false;
        render();
        PosMessageBar::show(this,
                            result.ok ? QStringLiteral("تم إرسال طباعة الاختبار بنجاح")
                                      : result.message.value_or(PrintResult::failureMessage));
    });
}
