/*
 * Edits one invoice line on a card and turns it into the JSON item that is sent. The text fields
 * hold the state: quantity(), price() and toPayload() read them anew at each call, while the
 * product id and barcode sit in members because no field shows them. Unreadable or oversized
 * figures read as 0, so validateFigures() has to run before toPayload() for an oversized one to be
 * refused instead of sent as 0. The card neither numbers nor deletes itself: its owner calls
 * setPosition() and answers deleteRequested.
 */
#include "features/suppliers/manualinvoiceline.h"

#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "features/suppliers/supplierforms.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconbutton.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

ManualInvoiceLine::ManualInvoiceLine(QWidget *parent)
    : PosShadowCard(parent)
{
    setObjectName(QStringLiteral("invoiceLine"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("invoiceLineNumber"));
    m_badge->setAlignment(Qt::AlignCenter);
    // The fixed side of 26 goes with the 13px radius in the style sheet below, which makes the
    // badge a circle. Change both together.
    m_badge->setFixedSize(26, 26);
    m_badge->setFont(PosTheme::font(12, QFont::ExtraBold));
    header->addWidget(m_badge);
    auto *word = new QLabel(QStringLiteral("بند"), this);
    word->setFont(PosTheme::font(13, QFont::Bold));
    header->addWidget(word);
    header->addStretch(1);
    m_delete = new PosIconButton(QStringLiteral("delete_outline"), this);
    m_delete->setObjectName(QStringLiteral("invoiceLineDelete"));
    m_delete->setToolTip(QStringLiteral("حذف"));
    m_delete->setAccessibleName(QStringLiteral("حذف"));
    m_delete->setSide(32);
    header->addWidget(m_delete);
    column->addLayout(header);

    auto *name = new PosFormField(QStringLiteral("المنتج"), this);
    m_name = name->lineEdit();
    m_name->setObjectName(QStringLiteral("invoiceLineName"));
    column->addWidget(name);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(10);
    auto *quantity = new PosFormField(QStringLiteral("الكمية"), this);
    m_quantityBox = quantity;
    // The same static check serves as validator of both figure fields, so validateFigures() only
    // has to run the boxes.
    quantity->setValidator(&ManualInvoiceLine::figureRefusal);
    m_quantity = quantity->lineEdit();
    m_quantity->setObjectName(QStringLiteral("invoiceLineQuantity"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Set before textChanged is connected, so this default does not emit figuresEdited.
    m_quantity->setText(QStringLiteral("1"));
    figures->addWidget(quantity, 1);
    auto *price = new PosFormField(QStringLiteral("سعر الشراء"), this);
    m_priceBox = price;
    price->setValidator(&ManualInvoiceLine::figureRefusal);
    m_price = price->lineEdit();
    m_price->setObjectName(QStringLiteral("invoiceLinePrice"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    figures->addWidget(price, 1);
    auto *batch = new PosFormField(QStringLiteral("التشغيلة"), this);
    m_batch = batch->lineEdit();
    m_batch->setObjectName(QStringLiteral("invoiceLineBatch"));
    figures->addWidget(batch, 1);
    m_expiry = new PosDateField(QStringLiteral("الانتهاء"), this);
    m_expiry->setObjectName(QStringLiteral("invoiceLineExpiry"));
    const QDate today = QDate::currentDate();
    // Goods that expired up to 30 days ago can still be entered, and dates reach 3650 days ahead.
    // Both are counted from the day the card is built.
    m_expiry->setDateRange(today.addDays(-30), today.addDays(3650));
    m_expiry->allowEmpty(QStringLiteral("الانتهاء"), today.addDays(365));
    m_expiry->setFixedWidth(150);
    figures->addWidget(m_expiry);
    column->addLayout(figures);

    // Batch numbers and the digits of figures read left to right inside the Arabic form.
    for (QLineEdit *edit : {m_quantity, m_price, m_batch})
        edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    connect(m_quantity, &QLineEdit::textChanged, this, &ManualInvoiceLine::figuresEdited);
    connect(m_price, &QLineEdit::textChanged, this, &ManualInvoiceLine::figuresEdited);
    connect(m_delete, &QAbstractButton::clicked, this, &ManualInvoiceLine::deleteRequested);

    // The style sheet holds fixed colour values, so it has to be built again on each theme change
    // as well as once now.
    const auto paint = [this] {
        const PosColors &colors = PosTheme::colors();
        m_badge->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 13px; }")
                .arg(PosTheme::withOpacity(colors.brand, 0.14).name(QColor::HexArgb),
                     colors.brandText.name()));
        m_delete->setIconColor(colors.accent);
    };
    paint();
    PosTheme::whenChanged(this, paint);
    setPosition(1, false);
}

// Replaces both values together, and an empty one clears what was held. A line filled again
// therefore cannot keep the id or barcode of an earlier product.
void ManualInvoiceLine::setProduct(std::optional<qint64> productId, std::optional<QString> barcode)
{
    m_productId = productId;
    m_barcode = std::move(barcode);
}

namespace {

// readFigure() and figureRefusal() both parse through here, so they agree on which texts are
// numbers.
std::optional<double> readNumber(const QString &text)
{
    return posTypedNumber(text);
}

} // namespace

// Gives no sign of failure: "abc", an empty text and a figure too large to hold all come back as
// 0. figureRefusal() is what tells the oversized one apart.
double ManualInvoiceLine::readFigure(const QString &text)
{
    const std::optional<double> value = readNumber(text);
    return value && PosMoney::isHoldable(*value) ? *value : 0;
}

std::optional<QString> ManualInvoiceLine::figureRefusal(const QString &text)
{
    // An empty field is not refused here. It reads as 0, and the caller decides whether 0 will do.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> value = readNumber(text);
    if (value)
        return PosMoney::isHoldable(*value) ? std::nullopt
                                            : std::optional<QString>(PosMoney::tooLargeText());
    // An infinity is a figure too large and NaN no figure: neither is ever taken for 0. Other
    // text the reader cannot read counts as 0, as it always has.
    QString word = text.trimmed().toLower();
    // One leading sign is dropped, so " -Infinity " becomes "infinity" and is caught below.
    if (word.startsWith(QLatin1Char('-')) || word.startsWith(QLatin1Char('+')))
        word.remove(0, 1);
    if (word == QLatin1String("inf") || word == QLatin1String("infinity"))
        return PosMoney::tooLargeText();
    if (word == QLatin1String("nan"))
        return QStringLiteral("أدخل رقماً صالحاً");
    return std::nullopt;
}

// Gives the first refusal in field order, quantity before price, and moves the focus to that
// field.
std::optional<QString> ManualInvoiceLine::validateFigures()
{
    std::optional<QString> first;
    for (PosFormField *box : {m_quantityBox, m_priceBox}) {
        // validate() stands first in the condition so that it runs for the price even after the
        // quantity was refused. With the order swapped, the second field would not show its own
        // refusal.
        if (!box->validate() && !first) {
            first = box->error();
            box->lineEdit()->setFocus(Qt::OtherFocusReason);
        }
    }
    return first;
}

double ManualInvoiceLine::quantity() const
{
    return readFigure(m_quantity->text());
}

double ManualInvoiceLine::price() const
{
    return readFigure(m_price->text());
}

// Only the name counts. A line with a price or quantity but no name is still blank and can be
// filled from the product search.
bool ManualInvoiceLine::isBlank() const
{
    return m_name->text().trimmed().isEmpty();
}

// A line does not know its neighbours, so the owner must call this on every line whenever one is
// added or removed.
void ManualInvoiceLine::setPosition(int number, bool deletable)
{
    m_number = number;
    m_badge->setText(QString::number(number));
    m_delete->setVisible(deletable);
}

// Checks nothing itself: a figure that does not read goes out as 0 and a blank name as an empty
// text. The caller is expected to have tested isBlank(), validateFigures() and quantity() first.
PosJsonObject ManualInvoiceLine::toPayload() const
{
    PosJsonObject item;
    item.insert(QStringLiteral("trade_name"), m_name->text().trimmed());
    // Both are left out for a line typed by hand, which then goes by its trade name alone.
    if (m_productId)
        item.insert(QStringLiteral("pos_product_id"), *m_productId);
    if (m_barcode && !m_barcode->isEmpty())
        item.insert(QStringLiteral("barcode"), *m_barcode);
    item.insert(QStringLiteral("expected_qty"), quantity());
    item.insert(QStringLiteral("unit_cost"), price());
    if (const QString batch = m_batch->text().trimmed(); !batch.isEmpty())
        item.insert(QStringLiteral("batch_number"), batch);
    // No key is sent when the date was left empty.
    if (const QString expiry = m_expiry->serverText(); !expiry.isEmpty())
        item.insert(QStringLiteral("expiry_date"), expiry);
    return item;
}
