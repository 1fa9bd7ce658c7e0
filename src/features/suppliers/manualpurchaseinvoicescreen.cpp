/*
 * Runs the form for a purchase invoice typed in by hand, from loading the suppliers to sending the
 * invoice. Lines come from the add button or from a product picked in the search, and each change
 * to them passes through renumberLines() or refreshTotal() so that numbers, delete buttons and the
 * estimate stay in step. save() checks the supplier and then every line, builds the body and hands
 * it to post(). post() keeps the body in m_attempt, and findAttempt() uses that copy to look for
 * the invoice among those already recorded.
 */
#include "features/suppliers/manualpurchaseinvoicescreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/suppliers/manualinvoiceline.h"
#include "features/suppliers/supplierchoice.h"
#include "features/suppliers/supplierforms.h"
#include "features/suppliers/supplierproductsearch.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posshadowcard.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

using namespace SupplierForms;

namespace {

// A branch field as the scope gives it, kept an integer when it is one.
PosJsonValue bodyValue(const QJsonValue &value)
{
    // Whole numbers go out as integers and others as doubles: 5.0 becomes 5 and 2.5 stays 2.5. The
    // bound of 9e15 lies just below 2^53, up to which a double holds every integer exactly, so the
    // conversion loses nothing.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::floor(number) && std::abs(number) < 9e15)
            return qint64(number);
        return number;
    }
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool();
    // Null, arrays, objects and undefined values all end here as a default PosJsonValue.
    return PosJsonValue();
}

} // namespace

// Builds the form from top to bottom, connects it, adds a first empty line and starts loading. A
// supplierId given here is handed to the supplier choice as its starting value.
ManualPurchaseInvoiceScreen::ManualPurchaseInvoiceScreen(QWidget *window,
                                                         PosApi *api,
                                                         BranchProvider *branches,
                                                         std::optional<qint64> supplierId)
    : PosFormDialog(window,
                    QStringLiteral("فاتورة شراء يدوية"),
                    QStringLiteral("receipt_long"),
                    QStringLiteral("حفظ الفاتورة"))
    , m_api(api)
    , m_branches(branches)
    , m_supplier(new SupplierChoice(QStringLiteral("invoiceSupplier"), supplierId, this))
{
    setObjectName(QStringLiteral("manualPurchaseInvoiceScreen"));
    setMaximumCardSize(QSize(maxWidth, maxHeight));
    setHeaderBand(true);

    // Supplier, the supplier's invoice number and the invoice date.
    PosShadowCard *meta = newCard(this);
    auto *metaRow = new QHBoxLayout(meta);
    metaRow->setContentsMargins(14, 12, 14, 12);
    metaRow->setSpacing(12);
    metaRow->addWidget(m_supplier->field(), 3);
    auto *number = new PosFormField(QStringLiteral("رقم الفاتورة"), meta);
    m_invoiceNumber = number->lineEdit();
    m_invoiceNumber->setObjectName(QStringLiteral("invoiceNumber"));
    metaRow->addWidget(number, 2);
    m_date = newDateField(QStringLiteral("التاريخ"), meta);
    m_date->setObjectName(QStringLiteral("invoiceDate"));
    metaRow->addWidget(m_date);
    content()->addWidget(meta);

    PosShadowCard *searchCard = newCard(this);
    auto *searchColumn = new QVBoxLayout(searchCard);
    searchColumn->setContentsMargins(14, 12, 14, 12);
    m_search = new SupplierProductSearch(
        api, branches, QStringLiteral("بحث منتج لإضافته"), shownResults, 140, true, searchCard);
    m_search->setObjectName(QStringLiteral("invoiceProductSearch"));
    searchColumn->addWidget(m_search);
    content()->addWidget(searchCard);

    auto *linesHeader = new QHBoxLayout;
    linesHeader->setContentsMargins(6, 8, 6, 0);
    linesHeader->setSpacing(8);
    auto *linesTitle = new QLabel(QStringLiteral("بنود الفاتورة"), this);
    linesTitle->setFont(PosTheme::font(15, QFont::ExtraBold));
    linesHeader->addWidget(linesTitle);
    m_lineCount = new QLabel(this);
    m_lineCount->setObjectName(QStringLiteral("invoiceLineCount"));
    m_lineCount->setAlignment(Qt::AlignCenter);
    m_lineCount->setMinimumWidth(26);
    m_lineCount->setFont(PosTheme::font(12, QFont::ExtraBold));
    linesHeader->addWidget(m_lineCount);
    linesHeader->addStretch(1);
    auto *addLineButton = new PosTextButton(QStringLiteral("+ بند"), this);
    addLineButton->setObjectName(QStringLiteral("invoiceAddLine"));
    linesHeader->addWidget(addLineButton);
    content()->addLayout(linesHeader);

    // Lines have a layout of their own, so one added later lands below the others and still above
    // the notes.
    m_lineColumn = new QVBoxLayout;
    m_lineColumn->setSpacing(2);
    content()->addLayout(m_lineColumn);

    auto *notesCard = newCard(this);
    auto *notesColumn = new QVBoxLayout(notesCard);
    notesColumn->setContentsMargins(14, 12, 14, 12);
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("invoiceNotes"));
    // Tab moves on to the next field instead of typing a tab into the notes.
    m_notes->setTabChangesFocus(true);
    auto *notes = new PosFormField(QStringLiteral("ملاحظات (اختياري)"), m_notes, notesCard);
    m_notes->setFixedHeight(64);
    notesColumn->addWidget(notes);
    content()->addWidget(notesCard);
    content()->addStretch(1);

    auto *totalCaption = new QLabel(QStringLiteral("الإجمالي التقديري"), this);
    totalCaption->setProperty("posVariant", QStringLiteral("muted"));
    totalCaption->setFont(PosTheme::font(12, QFont::DemiBold));
    footerLead()->addWidget(totalCaption);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("invoiceTotal"));
    m_total->setFont(PosTheme::font(17, QFont::Black));
    footerLead()->addWidget(m_total);

    connect(
        m_supplier, &SupplierChoice::picked, this, &ManualPurchaseInvoiceScreen::chooseSupplier);
    connect(addLineButton, &QAbstractButton::clicked, this, [this] { addLine(); });
    connect(m_search,
            &SupplierProductSearch::picked,
            this,
            &ManualPurchaseInvoiceScreen::addProductToLine);
    connect(this, &PosFormDialog::saveRequested, this, &ManualPurchaseInvoiceScreen::save);
    // The branch provider may be null, here and in bootstrap(), refreshBranchLine() and save().
    // The form then works without a branch.
    if (m_branches)
        connect(m_branches,
                &BranchProvider::changed,
                this,
                &ManualPurchaseInvoiceScreen::refreshBranchLine);
    // The colours are written into the style sheet as values, so it is built again whenever the
    // theme changes.
    const auto paint = [this] {
        const PosColors &colors = PosTheme::colors();
        m_lineCount->setStyleSheet(
            QStringLiteral(
                "QLabel { background: %1; color: %2; border-radius: 10px; padding: 0 6px; }")
                .arg(PosTheme::withOpacity(colors.brand, 0.14).name(QColor::HexArgb),
                     colors.brandText.name()));
    };
    paint();
    PosTheme::whenChanged(this, paint);

    // Has to come after the line layout, the count label and the total label exist, because
    // addLine() writes to all three.
    addLine();
    refreshBranchLine();
    setFocusTarget(m_invoiceNumber);
    // Switched on before bootstrap(), whose handlers switch it off. In the other order, an answer
    // that came at once would leave the form loading for good.
    setLoading(true);
    bootstrap();
}

ManualPurchaseInvoiceScreen::~ManualPurchaseInvoiceScreen() = default;

ManualPurchaseInvoiceScreen *ManualPurchaseInvoiceScreen::open(QWidget *context,
                                                               PosPageContext *pageContext,
                                                               std::optional<qint64> supplierId)
{
    // The cast holds because the factory creates nothing but this class. The factory captures the
    // arguments by reference, so it may only be called while openForm() is still running.
    return static_cast<ManualPurchaseInvoiceScreen *>(
        openForm(context, pageContext, [&](QWidget *window) {
            return new ManualPurchaseInvoiceScreen(
                window, pageContext->api(), pageContext->branches(), supplierId);
        }));
}

QString ManualPurchaseInvoiceScreen::nameRequiredText()
{
    return QStringLiteral("اسم المنتج مطلوب لكل بند");
}

QString ManualPurchaseInvoiceScreen::quantityText()
{
    return QStringLiteral("الكمية يجب أن تكون أكبر من صفر");
}

// Tells the user that stock does not change on saving but later, when the goods are received.
QString ManualPurchaseInvoiceScreen::savedText()
{
    return QStringLiteral("تم إنشاء الفاتورة — الاستلام يحدّث المخزون لاحقاً");
}

// Works from its arguments alone and validates none of them. A blank number or note is left out
// instead of sent empty, and findAttempt() relies on that: a body without "invoice_number" cannot
// be looked up.
PosJsonObject ManualPurchaseInvoiceScreen::invoiceBody(qint64 supplierId,
                                                       const QDate &invoiceDate,
                                                       const QString &invoiceNumber,
                                                       const QString &notes,
                                                       const PosJsonArray &items,
                                                       const QJsonObject &branchFields)
{
    PosJsonObject body;
    body.insert(QStringLiteral("pos_supplier_id"), supplierId);
    // The date goes out in the server's format, not in the one shown in the field.
    body.insert(QStringLiteral("invoice_date"), PosDate::toServer(invoiceDate));
    if (const QString text = invoiceNumber.trimmed(); !text.isEmpty())
        body.insert(QStringLiteral("invoice_number"), text);
    if (const QString text = notes.trimmed(); !text.isEmpty())
        body.insert(QStringLiteral("notes"), text);
    body.insert(QStringLiteral("items"), items);
    for (auto it = branchFields.begin(); it != branchFields.end(); ++it)
        body.insert(it.key(), bodyValue(it.value()));
    return body;
}

// Adds quantity times price over all lines, and a figure that cannot be read counts as 0. Lines of
// 3 at 2.5 and 2 with no price give 7.5 + 0 = 7.5. The result is only shown in the footer; the
// body sent carries no total.
double ManualPurchaseInvoiceScreen::estimateTotal() const
{
    double total = 0;
    for (const ManualInvoiceLine *line : m_lines)
        total += line->quantity() * line->price();
    return total;
}

// Loads the branches first, when there is a provider, and the suppliers after them. Both outcomes
// of the supplier load end the loading state.
void ManualPurchaseInvoiceScreen::bootstrap()
{
    // Connected before load() is called, so that a quick answer is not missed.
    connect(m_supplier, &SupplierChoice::loaded, this, [this] { setLoading(false); });
    connect(m_supplier, &SupplierChoice::loadFailed, this, [this](const PosApiError &error) {
        notify(BranchProvider::friendlyError(error), PosToastKind::error);
        // The form opens even when the suppliers could not be loaded. save() still stops as long
        // as none is chosen.
        setLoading(false);
    });
    if (m_branches)
        m_branches->ensureLoaded(this, [this] { m_supplier->load(m_api); });
    else
        m_supplier->load(m_api);
}

void ManualPurchaseInvoiceScreen::chooseSupplier(qint64 supplierId)
{
    m_supplier->choose(supplierId);
}

// Runs once at the start and again on each change of the provider. An empty subtitle removes the
// branch name when several branches are no longer in use.
void ManualPurchaseInvoiceScreen::refreshBranchLine()
{
    const bool shown = m_branches && m_branches->multiBranchEnabled();
    setSubtitle(shown ? QStringLiteral("الفرع: ") + m_branches->currentBranchName() : QString());
}

// Used by the constructor, the add button and addProductToLine(), which needs the returned line to
// fill it. The line is a child of this dialog, and m_lines only points to it.
ManualInvoiceLine *ManualPurchaseInvoiceScreen::addLine()
{
    auto *line = new ManualInvoiceLine(this);
    m_lines.append(line);
    m_lineColumn->addWidget(line);
    connect(
        line, &ManualInvoiceLine::figuresEdited, this, &ManualPurchaseInvoiceScreen::refreshTotal);
    // The signal does not say which line sent it, so the pointer is captured. The connection ends
    // with the line, so the pointer is not used after the line is gone.
    connect(line, &ManualInvoiceLine::deleteRequested, this, [this, line] { removeLine(line); });
    renumberLines();
    refreshTotal();
    return line;
}

void ManualPurchaseInvoiceScreen::removeLine(ManualInvoiceLine *line)
{
    // The last line stays: an invoice has at least one.
    if (m_lines.size() <= 1 || !m_lines.contains(line))
        return;
    // Taken out of the list first, so that the numbering and the total below no longer count it.
    m_lines.removeOne(line);
    m_lineColumn->removeWidget(line);
    // Leaving the layout does not hide a widget. Without this the card would stay visible until it
    // is deleted.
    line->hide();
    // The call comes from a click on the line's own delete button, so the line must outlive the
    // signal still being handled. Deleting it directly would pull the sender away.
    line->deleteLater();
    renumberLines();
    refreshTotal();
}

// Numbers run from 1 without gaps: after the second of three lines goes, the third becomes 2.
// Delete buttons show only while there are at least two lines, which matches the refusal in
// removeLine().
void ManualPurchaseInvoiceScreen::renumberLines()
{
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines.at(i)->setPosition(i + 1, m_lines.size() > 1);
    m_lineCount->setText(QString::number(m_lines.size()));
}

void ManualPurchaseInvoiceScreen::refreshTotal()
{
    m_total->setText(moneyText(estimateTotal()));
}

// Fills the first line without a name, or a new one when all have names. A picked product thus
// uses up the empty line the form starts with, and a quantity already typed there stays.
void ManualPurchaseInvoiceScreen::addProductToLine(const QJsonObject &product)
{
    ManualInvoiceLine *target = nullptr;
    for (ManualInvoiceLine *line : std::as_const(m_lines)) {
        if (line->isBlank()) {
            target = line;
            break;
        }
    }
    if (!target)
        target = addLine();
    // Search rows are read by "id" first, with "pos_product_id" as the fallback when that gives no
    // id.
    std::optional<qint64> id = PosRow::id(product.value(QLatin1String("id")));
    if (!id)
        id = PosRow::id(product.value(QLatin1String("pos_product_id")));
    std::optional<QString> barcode = posText(product.value(QLatin1String("barcode")));
    // Also called when both are empty. A line whose name the user cleared may still hold the
    // previous product's id, which must not go out with the new name.
    target->setProduct(id, barcode);
    const QString name = ProductRecord::tradeNameOrName(product);
    target->nameField()->setText(name);
    // The first cost present in this order fills the price, and a 0 counts as present. With
    // "average_cost" null and "last_purchase_price" 4, the price becomes 4. When none is present
    // the price field is left as it was.
    for (const char *key : {"average_cost", "last_purchase_price", "cost"}) {
        const QJsonValue price = product.value(QLatin1String(key));
        if (price.isUndefined() || price.isNull())
            continue;
        target->priceField()->setText(serverNumberText(price));
        break;
    }
    m_search->reset();
    refreshTotal();
}

// Checks in order the supplier, then for each line its name, its figures and its quantity. The
// first failure is shown and ends the attempt, so nothing is sent unless every line passes.
void ManualPurchaseInvoiceScreen::save()
{
    // Keeps a second press from sending the invoice again while a save is under way or the form is
    // closing.
    if (isSaving() || isClosing())
        return;
    if (!m_supplier->chosen()) {
        notify(SupplierChoice::chooseText(), PosToastKind::error);
        return;
    }
    PosJsonArray items;
    for (ManualInvoiceLine *line : std::as_const(m_lines)) {
        if (line->isBlank()) {
            line->nameField()->setFocus(Qt::OtherFocusReason);
            notify(nameRequiredText(), PosToastKind::error);
            return;
        }
        // A figure beyond what a double holds to the fils is refused, not sent or read as 0.
        if (const std::optional<QString> refusal = line->validateFigures()) {
            notify(*refusal, PosToastKind::error);
            return;
        }
        // This is where an empty or unreadable quantity is caught, since it reads as 0 and
        // validateFigures() lets it pass. Negative ones stop here too. The price has no such test,
        // so a line may cost 0.
        if (!(line->quantity() > 0)) {
            line->quantityField()->setFocus(Qt::OtherFocusReason);
            notify(quantityText(), PosToastKind::error);
            return;
        }
        items.append(line->toPayload());
    }
    // Read at the moment of saving, so a branch changed while the form was open is the one that
    // goes out.
    const QJsonObject branchFields = m_branches ? m_branches->writeBranchFields() : QJsonObject();
    // The supplier can be dereferenced because its presence was checked at the top.
    post(invoiceBody(*m_supplier->chosen(),
                     m_date->date(),
                     m_invoiceNumber->text(),
                     m_notes->toPlainText(),
                     items,
                     branchFields));
}

// Hands postSave() three things: how to send, what to say on success and how to look for an
// earlier attempt. The body is captured by value because the sending function may run after this
// one has returned.
void ManualPurchaseInvoiceScreen::post(const PosJsonObject &body)
{
    postSave(
        this,
        [this, body](const QString &key) {
            // Stored before the request goes out, so that findAttempt() compares with what was
            // really sent and not with fields the user may have changed since.
            m_attempt = body;
            return m_api->createPurchaseInvoice(body, key);
        },
        savedText(),
        [this](const PosResendCheck::Found &found) { findAttempt(found); });
}

// Looks through the chosen supplier's invoices for the number that was sent and reports through
// found. An empty answer means that no search was possible.
void ManualPurchaseInvoiceScreen::findAttempt(const PosResendCheck::Found &found)
{
    // The supplier's own invoice number tells the invoice apart; without one the user is asked.
    const QJsonObject attempt = QJsonDocument::fromJson(m_attempt.toJson()).object();
    const QString number = attempt.value(QLatin1String("invoice_number")).toString();
    const std::optional<qint64> supplier
        = PosRow::id(attempt.value(QLatin1String("pos_supplier_id")));
    // Every path has to answer through found, so this one calls it before returning.
    if (number.isEmpty() || !supplier) {
        found(std::nullopt);
        return;
    }
    SupplierForms::findRecorded(
        this,
        m_api->supplierInvoices(*supplier),
        [number](const QJsonObject &row) {
            // The texts must match exactly, capitals included: "INV-7" does not find "inv-7". The
            // number sent was already trimmed by invoiceBody(). It is captured by value because
            // the rows arrive after this function has ended.
            return PosRow::text(row.value(QLatin1String("invoice_number"))) == number;
        },
        found);
}
