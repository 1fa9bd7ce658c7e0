/*
 * Builds and runs the form that creates a store product or edits one, keeping the entries in named
 * text fields plus two switches and a picture choice. Opening lays out the sections, fills the
 * start values and connects the live price preview last. Saving goes through validation, then a
 * JSON body, then the create or update request, and finally the picture request when a picture was
 * picked or removed. After a successful create that returns an id, the same dialog turns into an
 * editor of that product, so another save updates it. A failure ends the busy state and shows its
 * text at the top of the form.
 */
#include "features/inventory/productformdialog.h"

#include "core/utils/posrow.h"
#include "shared/widgets/posresendcheck.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/inventory/productimagebox.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/posfiledialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posformsection.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posscrollcolumn.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These names serve twice: as start values of the unit fields and, in saveBody, as the replacement
// when a unit field is left blank. Both places have to agree, so they share these constants.
const QString packDefault = QStringLiteral("باكيت");
const QString baseDefault = QStringLiteral("شريط");
const QString cartonDefault = QStringLiteral("كارتون");

QString requiredAbove0()
{
    return QStringLiteral("يجب أن يكون أكبر من صفر");
}

// A decimal number as typed (thousands commas allowed); none when it does not read as one.
std::optional<double> decimal(const QString &text)
{
    // What "none" means is left to the caller: the validators refuse it, saveBody turns it into 0
    // or 1, and the price preview empties the price when a typed cost gives it.
    return PosMoney::parseAmount(text.trimmed());
}

// The failure box at the top of the form: the text on the warning colour.
class FailureBox : public QLabel
{
public:
    explicit FailureBox(QWidget *parent)
        : QLabel(parent)
    {
        setObjectName(QStringLiteral("productFormMessage"));
        setWordWrap(true);
        // The text can be a message from the server, so it is shown literally and markup in it is
        // not interpreted.
        setTextFormat(Qt::PlainText);
        setFont(PosTextStyles::label(700));
        setContentsMargins(14, 10, 14, 10);
        // Changes one role in a copy of the current palette and leaves the others as they are. It
        // runs once now and is handed to the theme to run again on a change, since a palette
        // colour set here would otherwise keep the old theme's ink.
        const auto paintInk = [this] {
            QPalette palette = this->palette();
            palette.setColor(QPalette::WindowText, PosTheme::colors().accentText);
            setPalette(palette);
        };
        paintInk();
        PosTheme::whenChanged(this, paintInk);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The frame and fill read the accent at each paint, so unlike the ink they need no stored
        // colour. The box is drawn before the label's own painting, which puts the text on top of
        // it.
        const QColor accent = PosTheme::colors().accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PosTheme::withOpacity(accent, 0.45), 1));
        painter.setBrush(PosTheme::withOpacity(accent, 0.10));
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the whole
        // border inside the widget and sharp along its straight edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // QLabel opens its own painter on this widget, and two painters cannot be active on one
        // widget at once, so this one has to end first.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

ProductFormDialog::ProductFormDialog(QWidget *window,
                                     PosApi *api,
                                     PosImageLoader *images,
                                     const std::optional<QJsonObject> &product)
    : PosDialog(window, QString())
    , m_api(api)
    , m_images(images)
    , m_product(product.value_or(QJsonObject()))
    , m_isEdit(product.has_value())
{
    setObjectName(QStringLiteral("productFormDialog"));
    if (m_isEdit) {
        m_productId = posInt(m_product.value(QLatin1String("id")));
        // Only a real JSON true turns automatic pricing on; a number 1, a text or a missing value
        // leaves it off.
        m_autoPricing = m_product.value(QLatin1String("auto_pricing")).isBool()
                        && m_product.value(QLatin1String("auto_pricing")).toBool();
        const QJsonValue active = m_product.value(QLatin1String("is_active"));
        // The opposite default to auto_pricing: only a real JSON false makes the product inactive.
        // A missing key, null or a number counts as active.
        m_isActive = !(active.isBool() && !active.toBool());
        const QJsonValue image = m_product.value(QLatin1String("image"));
        m_imageUrl = image.isString() ? image.toString() : QString();
    }
    titleLabel()->hide();
    buildHeader();
    buildForm();
    // Runs twice in the constructor. This call words the headings and the quantity field; the save
    // button is added further down, so its text comes from the second call.
    applyMode();
    // Needs the picture box and the remove button, both made while the form is built, and the
    // picture address read above.
    refreshImage();

    addCancelButton(QStringLiteral("إلغاء"))->setObjectName(QStringLiteral("productFormCancel"));
    // While saving, a small spinner stands where the save icon was.
    m_saveButton = new PosBusyButton(QString(), QStringLiteral("save"), card());
    addConfirmButton(m_saveButton)->setObjectName(QStringLiteral("productFormSave"));
    applyMode();

    // Every way of closing arrives here, and any result other than yes is reported as false.
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        emit done(result == Result::yes);
    });
    setFocusTarget(field(QStringLiteral("trade_name"))->lineEdit());
}

void ProductFormDialog::buildHeader()
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 12);
    header->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_heading = new QLabel(card());
    m_heading->setObjectName(QStringLiteral("productFormTitle"));
    m_heading->setFont(PosTheme::font(20, QFont::ExtraBold));
    m_subheading = new QLabel(card());
    m_subheading->setObjectName(QStringLiteral("productFormSubtitle"));
    m_subheading->setFont(PosTextStyles::smallBody());
    m_subheading->setForegroundRole(QPalette::PlaceholderText);
    m_subheading->setWordWrap(true);
    texts->addWidget(m_heading);
    texts->addWidget(m_subheading);
    header->addLayout(texts, 1);
    m_close = new PosIconButton(QStringLiteral("close"), card());
    m_close->setObjectName(QStringLiteral("productFormClose"));
    m_close->setToolTip(QStringLiteral("إغلاق"));
    m_close->setIconColor(PosTheme::colors().muted);
    connect(m_close, &QAbstractButton::clicked, this, &PosModalOverlay::reject);
    header->addWidget(m_close, 0, Qt::AlignTop);
    body()->addLayout(header);
}

// Makes a field and files it under its key, through which validation, the start values and the
// saved entries find it later. Keys have to be unique: a second field under the same key would
// take the first one's place in the map and the first would no longer be validated or read.
PosFormField *ProductFormDialog::addField(const QString &key,
                                          const QString &label,
                                          const QString &hint,
                                          const QString &helper,
                                          bool number)
{
    auto *field = new PosFormField(label, m_form);
    field->setObjectName(QStringLiteral("productField_") + key);
    if (!hint.isEmpty())
        field->lineEdit()->setPlaceholderText(hint);
    if (!helper.isEmpty())
        field->setHelper(helper);
    // The hint picks an on-screen keyboard and does not stop other characters from being typed, so
    // the number fields still need parsing.
    if (number)
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_fields.insert(key, field);
    return field;
}

PosFormField *ProductFormDialog::field(const QString &key) const
{
    // An unknown key gives null, and callers use the result without a check. The sections
    // therefore have to be built before anything asks for their fields, and the keys must be
    // spelled the same everywhere.
    return m_fields.value(key);
}

void ProductFormDialog::buildForm()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("productFormBody"));
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    // First in the column on purpose: fail() scrolls to position 0, which brings this box into
    // view.
    m_messageBox = new FailureBox(m_form);
    m_messageBox->hide();
    column->addWidget(m_messageBox);

    column->addWidget(buildIdentitySection());
    column->addWidget(buildUnitsSection());
    column->addWidget(buildPricingSection());
    column->addWidget(buildStockSection());
    column->addStretch(1);
    m_scroll = new PosScrollColumn(m_form, card());
    m_scroll->setObjectName(QStringLiteral("productFormScroll"));
    body()->addWidget(m_scroll);

    // The order matters. The start values need the fields made by the sections, and connecting
    // comes last because setText also emits textChanged, which would recalculate the price while
    // the form is being filled.
    fillStartValues();
    connectFields();
}

// Identity and picture.
PosFormSection *ProductFormDialog::buildIdentitySection()
{
    auto *identity = new PosFormSection(
        QStringLiteral("هوية المنتج"),
        QStringLiteral("الاسم والباركود والصورة الظاهرة في المخزون ونقطة البيع"),
        m_form);
    PosFormField *tradeName = addField(QStringLiteral("trade_name"),
                                       QStringLiteral("الاسم التجاري"),
                                       QStringLiteral("مثال: Acciclovir 400mg"));
    // A name of blanks alone is refused too, since saveBody trims it and would send an empty one.
    tradeName->setValidator([](const QString &value) -> std::optional<QString> {
        if (value.trimmed().isEmpty())
            return QStringLiteral("الاسم التجاري مطلوب");
        return std::nullopt;
    });
    auto *top = new QWidget(m_form);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(14);
    m_imageBox = new ProductImageBox(m_images, top);
    topRow->addWidget(m_imageBox, 0, Qt::AlignTop);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    nameColumn->addWidget(tradeName);
    auto *imageButtons = new QHBoxLayout;
    imageButtons->setSpacing(4);
    m_pickImage = new PosTextButton(QStringLiteral("اختيار صورة"), top);
    m_pickImage->setObjectName(QStringLiteral("productPickImage"));
    m_removeImageButton
        = new PosTextButton(QStringLiteral("إزالة الصورة"), &PosColors::accentText, top);
    m_removeImageButton->setObjectName(QStringLiteral("productRemoveImage"));
    connect(m_pickImage, &QAbstractButton::clicked, this, &ProductFormDialog::pickImage);
    connect(m_removeImageButton, &QAbstractButton::clicked, this, &ProductFormDialog::removeImage);
    imageButtons->addWidget(m_pickImage);
    imageButtons->addWidget(m_removeImageButton);
    imageButtons->addStretch(1);
    nameColumn->addLayout(imageButtons);
    topRow->addLayout(nameColumn, 1);
    identity->addWidget(top);
    identity->addWidget(addField(
        QStringLiteral("scientific_name"), QStringLiteral("اسم إضافي"), QStringLiteral("اختياري")));
    PosFormField *barcode = addField(QStringLiteral("barcode"),
                                     QStringLiteral("الباركود"),
                                     QStringLiteral("امسح أو اكتب الباركود"));
    PosFormField *sku
        = addField(QStringLiteral("sku"), QStringLiteral("رمز SKU"), QStringLiteral("اختياري"));
    identity->addRow({barcode, sku});
    return identity;
}

// Packing units.
PosFormSection *ProductFormDialog::buildUnitsSection()
{
    auto *units = new PosFormSection(
        QStringLiteral("وحدات التعبئة"),
        QStringLiteral("حدد أسماء الوحدات ونِسَب التحويل بين الكرتون والباكيت والوحدة الأساسية"),
        m_form);
    PosFormField *carton = addField(
        QStringLiteral("carton_unit"), QStringLiteral("وحدة الكرتون"), QStringLiteral("كارتون"));
    PosFormField *storage = addField(QStringLiteral("storage_unit"),
                                     QStringLiteral("وحدة التخزين"),
                                     QStringLiteral("باكيت / قطعة"));
    PosFormField *base = addField(QStringLiteral("base_unit"),
                                  QStringLiteral("الوحدة الأساسية"),
                                  QStringLiteral("شريط / مفرد"));
    units->addRow({carton, storage, base});
    // Shared by both ratio fields. For example "12" and "0.5" pass, while "0", "-3" and "abc" get
    // the same message.
    const auto above0 = [](const QString &value) -> std::optional<QString> {
        const std::optional<double> number = decimal(value);
        if (!number || *number <= 0)
            return requiredAbove0();
        return std::nullopt;
    };
    PosFormField *packs = addField(QStringLiteral("packs_per_carton"),
                                   QStringLiteral("عدد الباكيت في الكرتون"),
                                   {},
                                   QStringLiteral("كم باكيت داخل الكرتون الواحد"),
                                   true);
    packs->setValidator(above0);
    PosFormField *perStorage = addField(QStringLiteral("units_per_storage"),
                                        QStringLiteral("عدد الوحدات في الباكيت"),
                                        {},
                                        QStringLiteral("كم وحدة أساسية داخل وحدة التخزين"),
                                        true);
    perStorage->setValidator(above0);
    units->addRow({packs, perStorage});
    return units;
}

// Pricing.
PosFormSection *ProductFormDialog::buildPricingSection()
{
    auto *pricing = new PosFormSection(
        QStringLiteral("التسعير"),
        QStringLiteral("التكلفة وسعر البيع. يمكن حساب السعر تلقائياً من هامش المتجر"),
        m_form);
    m_autoSwitch
        = new PosSwitch(QStringLiteral("تسعير تلقائي من التكلفة + هامش المتجر"),
                        QStringLiteral("عند التفعيل يُحسب سعر البيع تلقائياً ولا تحتاج إدخاله يدوياً"),
                        m_form);
    m_autoSwitch->setBoxed(true);
    m_autoSwitch->setObjectName(QStringLiteral("productAutoPricing"));
    pricing->addWidget(m_autoSwitch);
    PosFormField *cost = addField(QStringLiteral("average_cost"),
                                  QStringLiteral("تكلفة الشراء"),
                                  {},
                                  QStringLiteral("لتكلفة الوحدة الأساسية"),
                                  true);
    PosFormField *price
        = addField(QStringLiteral("selling_price"), QStringLiteral("سعر البيع"), {}, {}, true);
    // Reads the mode and the pricing switch when it is run, not when it is set, so one validator
    // follows later changes. A price is demanded for a new product priced by hand; with automatic
    // pricing, or once the dialog edits a product, an empty field passes.
    price->setValidator([this](const QString &value) -> std::optional<QString> {
        if (!m_isEdit && !m_autoPricing && value.trimmed().isEmpty())
            return QStringLiteral("مطلوب");
        return std::nullopt;
    });
    pricing->addRow({cost, price});
    return pricing;
}

// Stock.
PosFormSection *ProductFormDialog::buildStockSection()
{
    auto *stock = new PosFormSection(QStringLiteral("المخزون"),
                                     QStringLiteral("الكمية الحالية وحد التنبيه وتاريخ الانتهاء"),
                                     m_form);
    // Made without a caption because applyMode words it by mode, as the current stock or as the
    // opening stock, and changes it when a create turns into an edit.
    PosFormField *quantity = addField(QStringLiteral("quantity"), QString(), {}, {}, true);
    // An unreadable or negative stock is refused rather than sent as 0: the server would
    // replace the store's stock with it.
    quantity->setValidator([this](const QString &value) -> std::optional<QString> {
        const bool changed = value.trimmed() != m_quantityAtStart.trimmed();
        // Two cases skip the number check: an empty quantity on a new product, and an untouched
        // one on an edited product. With a start value of "5", leaving "5" passes unchecked and
        // typing "-2" is refused; clearing the field counts as a change and is checked as well. On
        // a new product anything typed is checked.
        if (value.trimmed().isEmpty() ? m_isEdit && changed : (!m_isEdit || changed)) {
            const std::optional<double> number = decimal(value);
            if (!number || *number < 0)
                return QStringLiteral("أدخل كمية صحيحة (صفر أو أكثر)");
        }
        return std::nullopt;
    });
    PosFormField *minStock = addField(QStringLiteral("min_stock"),
                                      QStringLiteral("الحد الأدنى للمخزون"),
                                      {},
                                      QStringLiteral("تنبيه عند الوصول لهذا الحد أو أقل"),
                                      true);
    stock->addRow({quantity, minStock});
    stock->addWidget(addField(QStringLiteral("expiry_date"),
                              QStringLiteral("تاريخ الانتهاء"),
                              QStringLiteral("YYYY-MM-DD"),
                              QStringLiteral("اختياري — إن وُجد دفعة بتاريخ انتهاء")));
    // Hidden by applyMode while a product is new, and saveBody sends its state for edits alone, so
    // a new product's request says nothing about it.
    m_activeSwitch
        = new PosSwitch(QStringLiteral("المنتج نشط وقابل للبيع"),
                        QStringLiteral("إلغاء التفعيل يخفيه من نقطة البيع دون حذف بياناته"),
                        m_form);
    m_activeSwitch->setBoxed(true);
    m_activeSwitch->setObjectName(QStringLiteral("productActive"));
    stock->addWidget(m_activeSwitch);
    return stock;
}

// Start values; the preview listens only after them (connectFields), so opening runs no preview.
void ProductFormDialog::fillStartValues()
{
    const QJsonObject &p = m_product;
    // A missing key and a JSON null are treated alike, and so is a value that posText cannot turn
    // into text: each gives the fallback.
    const auto text = [&p](const char *key, const QString &fallback = QString()) {
        const QJsonValue value = p.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return fallback;
        return posText(value).value_or(fallback);
    };
    PosFormField *quantity = field(QStringLiteral("quantity"));
    PosFormField *minStock = field(QStringLiteral("min_stock"));
    PosFormField *storage = field(QStringLiteral("storage_unit"));
    PosFormField *base = field(QStringLiteral("base_unit"));
    PosFormField *carton = field(QStringLiteral("carton_unit"));
    PosFormField *perStorage = field(QStringLiteral("units_per_storage"));
    PosFormField *packs = field(QStringLiteral("packs_per_carton"));
    if (m_isEdit) {
        field(QStringLiteral("trade_name"))
            ->lineEdit()
            ->setText(ProductRecord::tradeName(m_product));
        field(QStringLiteral("scientific_name"))->lineEdit()->setText(text("scientific_name"));
        field(QStringLiteral("barcode"))->lineEdit()->setText(text("barcode"));
        field(QStringLiteral("sku"))->lineEdit()->setText(text("sku"));
        field(QStringLiteral("selling_price"))
            ->lineEdit()
            ->setText(numberText(p.value(QLatin1String("selling_price"))));
        field(QStringLiteral("average_cost"))
            ->lineEdit()
            ->setText(numberText(p.value(QLatin1String("average_cost"))));
        // The first of the three keys that holds a value wins, and zero counts as a value: with
        // storage_quantity 0 and quantity 40 the field shows 0, not 40. storage_quantity leads
        // because the form states its stock in storage units.
        QJsonValue stockValue;
        for (const char *key : {"storage_quantity", "available_quantity", "quantity"}) {
            const QJsonValue value = p.value(QLatin1String(key));
            if (!value.isUndefined() && !value.isNull()) {
                stockValue = value;
                break;
            }
        }
        quantity->lineEdit()->setText(numberText(stockValue));
        minStock->lineEdit()->setText(numberText(p.value(QLatin1String("min_stock"))));
        storage->lineEdit()->setText(text("storage_unit", packDefault));
        base->lineEdit()->setText(text("base_unit", baseDefault));
        carton->lineEdit()->setText(text("carton_unit", cartonDefault));
        // A missing ratio starts at 1, which leaves the price calculation unchanged and passes the
        // validator.
        perStorage->lineEdit()->setText(numberText(p.value(QLatin1String("units_per_storage")), 1));
        packs->lineEdit()->setText(numberText(p.value(QLatin1String("packs_per_carton")), 1));
    } else {
        // Quantity, cost and sale price are left empty for a new product; the fields set here
        // start with usable defaults.
        minStock->lineEdit()->setText(QStringLiteral("0"));
        storage->lineEdit()->setText(packDefault);
        base->lineEdit()->setText(baseDefault);
        carton->lineEdit()->setText(cartonDefault);
        perStorage->lineEdit()->setText(QStringLiteral("1"));
        packs->lineEdit()->setText(QStringLiteral("1"));
    }
    // Read back from the field instead of from the record, so that later comparisons are between
    // two texts of the same form. It is the reference for deciding whether the user changed the
    // stock.
    m_quantityAtStart = quantity->lineEdit()->text();
    m_autoSwitch->setChecked(m_autoPricing);
    m_activeSwitch->setChecked(m_isActive);
    // The switch is not connected yet, so checking it above has no effect on the price field; this
    // call sets the field's enabled state and helper directly.
    setAutoPricing(m_autoPricing);
}

// The sale-price preview follows the cost and the units; the switches keep their state.
void ProductFormDialog::connectFields()
{
    // The preview writes to the sale price field, which is not connected to it, so an update
    // cannot trigger itself again.
    connect(field(QStringLiteral("average_cost"))->lineEdit(),
            &QLineEdit::textChanged,
            this,
            &ProductFormDialog::recalcSellPreview);
    connect(field(QStringLiteral("units_per_storage"))->lineEdit(),
            &QLineEdit::textChanged,
            this,
            &ProductFormDialog::recalcSellPreview);
    // Switching on replaces the price at once from the current cost. Switching off recalculates
    // nothing: the last figure stays and becomes editable.
    connect(m_autoSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        setAutoPricing(on);
        if (on)
            recalcSellPreview();
    });
    connect(m_activeSwitch, &QAbstractButton::toggled, this, [this](bool on) { m_isActive = on; });
}

// Everything worded by mode is set here from m_isEdit, so code that flips the flag has to call
// this afterwards. Otherwise the dialog would keep the headings and the save text of a new product
// while it updates an existing one.
void ProductFormDialog::applyMode()
{
    m_heading->setText(m_isEdit ? QStringLiteral("تعديل المادة")
                                : QStringLiteral("منتج جديد خاص بالمتجر"));
    m_subheading->setText(m_isEdit
                              ? QStringLiteral("حدّث بيانات المنتج والكميات والتسعير لهذا المتجر")
                              : QStringLiteral("أضف منتجاً محلياً لمخزون متجرك"));
    setAccessibleName(m_heading->text());
    PosFormField *quantity = field(QStringLiteral("quantity"));
    quantity->setCaption(m_isEdit ? QStringLiteral("الكمية الحالية")
                                  : QStringLiteral("الكمية الابتدائية"));
    quantity->setHelper(
        m_isEdit ? QStringLiteral("سيتم استبدال الكمية الحالية بوحدات التخزين (وليس الإضافة عليها)")
                 : QStringLiteral("تُسجَّل بوحدات التخزين المحددة أعلاه"));
    m_activeSwitch->setVisible(m_isEdit);
    // There is no confirm button during the constructor's first call, hence the check.
    if (PosFilledButton *save = confirmButton())
        save->setText(m_isEdit ? QStringLiteral("حفظ التعديلات") : QStringLiteral("إضافة المنتج"));
}

void ProductFormDialog::setAutoPricing(bool on)
{
    m_autoPricing = on;
    PosFormField *price = field(QStringLiteral("selling_price"));
    // The disabled field still holds its text, and entries() reads it, so the previewed price goes
    // out with the request together with the auto_pricing flag.
    price->lineEdit()->setEnabled(!on);
    price->setHelper(on ? QStringLiteral("محسوب تلقائياً من التكلفة والهامش — للقراءة فقط")
                        : QStringLiteral("سعر وحدة التخزين المعروض للبيع"));
}

std::optional<QString>
ProductFormDialog::sellPreview(const QString &costText, const QString &unitsText, double margin)
{
    // There are three outcomes for the caller: none means leave the price field alone, an empty
    // text means clear it, and any other text is the new price. A cost of zero, below zero or
    // unreadable gives none, while unreadable units count as 1.
    const double cost = decimal(costText).value_or(0);
    const double units = decimal(unitsText).value_or(1);
    if (!(cost > 0))
        return std::nullopt;
    // The same floor as in saveBody, so the preview multiplies by the ratio that is sent. Zero,
    // negative and tiny ratios become 1.
    const double factor = units < 0.001 ? 1 : units;
    // The cost is per base unit and the price per storage unit, hence the factor. A cost of 100
    // with margin 25 and 12 units gives 100 * 1.25 * 12 = 1500, shown as "1500"; a cost of 0.5
    // with margin 50 and 1 unit gives "0.75".
    const double sell = cost * (margin / 100 + 1) * factor;
    // A figure no amount holds is no price: the field is emptied rather than left stale.
    if (!PosMoney::isHoldable(sell))
        return QString();
    // Whole figures are shown without decimals. The limit keeps the conversion to a 64-bit integer
    // well inside its range.
    if (sell == std::floor(sell) && std::abs(sell) < 1e15)
        return QString::number(qint64(sell));
    return QString::number(sell, 'f', 2);
}

void ProductFormDialog::recalcSellPreview()
{
    // With automatic pricing off the price belongs to the user and must not be overwritten,
    // however the cost or units change.
    if (!m_autoPricing || isClosing())
        return;
    // An edited product's own margin is used when its record has one, else 10. A product just
    // created by this dialog also gets 10, because m_product then holds nothing but the id.
    const double margin = m_isEdit && m_product.contains(QLatin1String("profit_margin"))
                              ? posDouble(m_product.value(QLatin1String("profit_margin")), 10)
                              : 10;
    const QString costText = field(QStringLiteral("average_cost"))->text();
    const QString unitsText = field(QStringLiteral("units_per_storage"))->text();
    const auto unreadable
        = [](const QString &text) { return !text.trimmed().isEmpty() && !decimal(text); };
    // While the cost cannot be read, no price is previewed from it: the price is emptied, not
    // left at what an earlier cost gave.
    if (unreadable(costText)) {
        field(QStringLiteral("selling_price"))->lineEdit()->clear();
        return;
    }
    const std::optional<QString> sell = sellPreview(costText, unitsText, margin);
    if (sell)
        field(QStringLiteral("selling_price"))->lineEdit()->setText(*sell);
}

QString ProductFormDialog::numberText(const QJsonValue &value, double fallback)
{
    const QVariant number = posNum(value, QVariant(fallback));
    // Integers are printed straight from the 64-bit value; going through a double would lose
    // digits above 2^53.
    if (number.typeId() == QMetaType::LongLong)
        return QString::number(number.toLongLong());
    const double real = number.toDouble();
    // A whole number that arrived as a double loses its decimals, so 3.0 is shown as "3". Larger
    // or fractional values go on to posText.
    if (real == std::floor(real) && std::abs(real) < 1e15)
        return QString::number(qint64(real));
    return posText(QJsonValue(real)).value_or(QString::number(real));
}

bool ProductFormDialog::showsImage() const
{
    // Removal outranks both sources. m_imageUrl is never cleared, so this flag alone is what hides
    // the stored picture after the user removes it.
    return !m_removeImage && (!m_pickedImagePath.isEmpty() || !m_imageUrl.isEmpty());
}

void ProductFormDialog::refreshImage()
{
    // A newly picked file goes before the stored picture, so the box shows what saving would leave
    // on the product. The remove button is there only while there is a picture to remove.
    if (!showsImage())
        m_imageBox->showIcon();
    else if (!m_pickedImagePath.isEmpty())
        m_imageBox->showFile(m_pickedImagePath);
    else
        m_imageBox->showUrl(m_imageUrl);
    m_removeImageButton->setVisible(showsImage());
}

void ProductFormDialog::pickImage()
{
    PosFileDialog::openFile(
        this,
        {.title = QStringLiteral("اختيار صورة المنتج"),
         .filter = QStringLiteral("الصور (*.png *.jpg *.jpeg *.webp *.gif *.bmp)")},
        this,
        [this](const std::optional<QString> &path) {
            // Without a path nothing changes, so an earlier pick or removal stands.
            if (path)
                setPickedImage(*path);
        });
}

void ProductFormDialog::setPickedImage(const QString &path)
{
    m_pickedImagePath = path;
    // Picking and removing exclude each other: each clears the other's state, so saveImage never
    // asks for both in one request.
    m_removeImage = false;
    refreshImage();
}

void ProductFormDialog::removeImage()
{
    m_pickedImagePath.clear();
    m_removeImage = true;
    refreshImage();
}

void ProductFormDialog::confirm()
{
    // Confirming does not close the dialog. It closes from saveImage once everything has been
    // stored, and stays open on a failed check or request.
    save();
}

bool ProductFormDialog::validate()
{
    bool ok = true;
    // The field is validated before ok is looked at. The other way round, the first failure would
    // short-circuit the rest, and the user would see one error at a time instead of all of them.
    for (PosFormField *field : std::as_const(m_fields))
        ok = field->validate() && ok;
    return ok;
}

ProductFormDialog::Entries ProductFormDialog::entries() const
{
    // Texts are taken as typed; trimming and number reading happen in saveBody, so the fingerprint
    // works on the raw entries.
    const auto text = [this](const char *key) { return field(QLatin1String(key))->text(); };
    Entries e;
    e.tradeName = text("trade_name");
    e.scientificName = text("scientific_name");
    e.barcode = text("barcode");
    e.sku = text("sku");
    e.sellingPrice = text("selling_price");
    e.averageCost = text("average_cost");
    e.minStock = text("min_stock");
    e.storageUnit = text("storage_unit");
    e.baseUnit = text("base_unit");
    e.cartonUnit = text("carton_unit");
    e.unitsPerStorage = text("units_per_storage");
    e.packsPerCarton = text("packs_per_carton");
    e.quantity = text("quantity");
    e.expiry = text("expiry_date");
    e.autoPricing = m_autoPricing;
    e.isActive = m_isActive;
    // A comparison of trimmed texts, not of numbers: "5 " equals "5", but "5.0" counts as changed
    // and makes the save replace the stock.
    e.quantityChanged = e.quantity.trimmed() != m_quantityAtStart.trimmed();
    return e;
}

QString ProductFormDialog::fingerprint() const
{
    // The separator is a control character that ordinary typing does not produce, so "ab" with "c"
    // cannot be mistaken for "a" with "bc". The picture is left out, since it is saved by a
    // request of its own. quantityChanged is left out as well: it turns false once a save
    // succeeds, and the same entries would then no longer match.
    const Entries e = entries();
    return QStringList{e.tradeName,
                       e.scientificName,
                       e.barcode,
                       e.sku,
                       e.sellingPrice,
                       e.averageCost,
                       e.minStock,
                       e.storageUnit,
                       e.baseUnit,
                       e.cartonUnit,
                       e.unitsPerStorage,
                       e.packsPerCarton,
                       e.quantity,
                       e.expiry,
                       e.autoPricing ? QStringLiteral("1") : QStringLiteral("0"),
                       e.isActive ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QChar(0x1F));
}

PosJsonObject ProductFormDialog::saveBody(const Entries &e, bool edit)
{
    // Unreadable or empty amounts become 0, so what must not silently turn into 0 has to be
    // stopped by a validator beforehand, as the quantity is.
    const auto amount = [](const QString &text) { return decimal(text).value_or(0); };
    const auto unitName = [](const QString &text, const QString &fallback) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? fallback : trimmed;
    };
    // Ratios fall back to 1, never 0. A value such as 0.0005 passes the above-zero check of the
    // form but goes out as 1, just as sellPreview counts it.
    const auto ratio = [](const QString &text) -> PosJsonValue {
        const double value = decimal(text).value_or(1);
        if (value < 0.001)
            return 1;
        return value;
    };
    PosJsonObject body;
    body.insert(QStringLiteral("trade_name"), e.tradeName.trimmed());
    body.insert(QStringLiteral("scientific_name"), e.scientificName.trimmed());
    body.insert(QStringLiteral("barcode"), e.barcode.trimmed());
    body.insert(QStringLiteral("sku"), e.sku.trimmed());
    body.insert(QStringLiteral("selling_price"), amount(e.sellingPrice));
    body.insert(QStringLiteral("average_cost"), amount(e.averageCost));
    body.insert(QStringLiteral("min_stock"), amount(e.minStock));
    body.insert(QStringLiteral("storage_unit"), unitName(e.storageUnit, packDefault));
    body.insert(QStringLiteral("base_unit"), unitName(e.baseUnit, baseDefault));
    body.insert(QStringLiteral("carton_unit"), unitName(e.cartonUnit, cartonDefault));
    body.insert(QStringLiteral("units_per_storage"), ratio(e.unitsPerStorage));
    body.insert(QStringLiteral("packs_per_carton"), ratio(e.packsPerCarton));
    body.insert(QStringLiteral("auto_pricing"), e.autoPricing);
    // A blank date is left out of the request altogether and is not sent as an empty text.
    if (const QString expiry = e.expiry.trimmed(); !expiry.isEmpty())
        body.insert(QStringLiteral("expiry_date"), expiry);
    if (!edit) {
        body.insert(QStringLiteral("quantity"), amount(e.quantity));
    } else {
        // The stock is replaced only when the user asked for it: the form's figure is as old
        // as the form, and the sales made meanwhile must not be wiped.
        if (e.quantityChanged)
            body.insert(QStringLiteral("set_quantity"), amount(e.quantity));
        // Sent for edits alone, matching the switch, which is hidden for a new product.
        body.insert(QStringLiteral("is_active"), e.isActive);
    }
    return body;
}

qint64 ProductFormDialog::createdId(const QJsonObject &answer)
{
    // Accepts two answer shapes: the id inside data.product, or directly in data. Anything that is
    // not an object reads as an empty one, so a strange answer ends in 0, which callers take as
    // "no id known".
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const QJsonValue product = data.value(QLatin1String("product"));
    if (product.isObject()) {
        // A product object without a whole-number id does not end the search; the id in data is
        // tried next.
        if (const std::optional<qint64> id
            = posWholeNumber(product.toObject().value(QLatin1String("id"))))
            return *id;
    }
    return posWholeNumber(data.value(QLatin1String("id"))).value_or(0);
}

void ProductFormDialog::refreshBusy()
{
    // Copies m_saving and m_message to the widgets. Nothing watches those two members, so a change
    // to them shows once this is called.
    setBusy(m_saving);
    m_close->setEnabled(!m_saving);
    m_pickImage->setEnabled(!m_saving);
    m_removeImageButton->setEnabled(!m_saving);
    m_saveButton->setBusy(m_saving);
    m_messageBox->setText(m_message);
    m_messageBox->setVisible(!m_message.isEmpty());
}

void ProductFormDialog::save()
{
    // Ignores a second confirm while a request is running, which could otherwise send the product
    // twice.
    if (m_saving)
        return;
    if (!validate())
        return;
    m_saving = true;
    // The message of the previous attempt goes away as the new one starts, and not before the
    // fields have passed their checks.
    m_message.clear();
    refreshBusy();
    // Built before the first request: edits made while saving belong to the next save.
    const QString entriesNow = fingerprint();
    // This is the retry after a failed picture: the product is already stored with exactly these
    // entries, so the picture alone is sent again. One changed character makes the fingerprints
    // differ, and the product is saved first.
    if (m_savedEntries && *m_savedEntries == entriesNow && m_productId) {
        saveImage(*m_productId);
        return;
    }
    // Fixed here for both paths, so the callbacks below send what was checked and not what the
    // fields hold by then.
    const PosJsonObject request = saveBody(entries(), m_isEdit);
    if (m_isEdit) {
        saveProduct(request, entriesNow);
        return;
    }
    // A new product whose last attempt may have reached the server is looked for first, by its
    // barcode, else its name: found, this dialog goes on editing the product made then.
    m_saving = false;
    refreshBusy();
    const QString barcode = field(QStringLiteral("barcode"))->text().trimmed();
    const QString name = field(QStringLiteral("trade_name"))->text().trimmed();
    // One callback looks for the product, one sends the create request, and one accepts the
    // product already made and goes on to its picture. The last two set the busy state again
    // themselves, because it was cleared just above; if neither runs, the form stays usable.
    PosResendCheck::beforeSend(
        this,
        &m_createIntent,
        [this, barcode, name](const PosResendCheck::Found &found) {
            findCreated(barcode, name, found);
        },
        [this, request, entriesNow] {
            m_saving = true;
            refreshBusy();
            saveProduct(request, entriesNow);
        },
        [this, entriesNow] {
            m_saving = true;
            refreshBusy();
            // Recorded before the picture is sent, so that a failed picture can be retried without
            // saving the product again.
            m_savedEntries = entriesNow;
            saveImage(m_productId.value_or(0));
        });
}

void ProductFormDialog::findCreated(const QString &barcode,
                                    const QString &name,
                                    const PosResendCheck::Found &found)
{
    // The result reported through found has three values: true for a match, false for a readable
    // answer without one, and none when the search failed or could not be read. Keeping the last
    // two apart matters, because "not there" and "could not tell" are different grounds for
    // creating a product.
    const QString term = barcode.isEmpty() ? name : barcode;
    m_api->searchProducts(term).then(
        this,
        PosAccept::only(PosAnswer::Data::any),
        [this, barcode, name, found](const PosAnswer &answer) {
            const std::optional<QList<QJsonObject>> rows = answer.rows();
            if (!rows) {
                found(std::nullopt);
                return;
            }
            for (const QJsonObject &row : *rows) {
                const QString rowBarcode
                    = PosRow::text(row.value(QLatin1String("barcode"))).trimmed();
                const QString rowName = ProductRecord::tradeName(row).trimmed();
                // A search may return more than exact hits, so each row is compared again after
                // trimming. Barcode "123" does not match a row with "1234", and when a barcode was
                // typed the name plays no part.
                const bool same = barcode.isEmpty() ? rowName == name : rowBarcode == barcode;
                const std::optional<qint64> id = PosRow::id(row.value(QLatin1String("id")));
                if (same && id) {
                    // The same switch to editing as after a successful create: flag, id and
                    // quantity reference change together, then the wording. The quantity in the
                    // form becomes the new reference, so a later save replaces the stock only if
                    // the figure is changed after this point.
                    m_isEdit = true;
                    m_productId = *id;
                    m_product.insert(QStringLiteral("id"), *id);
                    m_quantityAtStart = field(QStringLiteral("quantity"))->text();
                    applyMode();
                    found(true);
                    return;
                }
            }
            found(false);
        },
        [found](const PosApiError &) { found(std::nullopt); });
}

void ProductFormDialog::saveProduct(const PosJsonObject &request, const QString &entriesNow)
{
    // Captured before the call because the answer handlers need to know what was sent, and
    // m_isEdit may be flipped by the success handler itself.
    const bool edit = m_isEdit;
    // The quantity as sent. Taking it as the reference on success, and not the field's text at
    // that time, lets a figure typed meanwhile still count as a change.
    const QString quantityNow = field(QStringLiteral("quantity"))->text();
    const auto call = edit ? m_api->updateProduct(m_productId.value_or(0), request)
                           : m_api->createProduct(request, m_createIntent.key());
    call.then(
        this,
        PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر حفظ المنتج")),
        [this, edit, entriesNow, quantityNow](const QJsonObject &answer) {
            if (!edit) {
                m_createIntent.answered();
                const qint64 id = createdId(answer);
                // Without a usable id the dialog cannot become an editor. It keeps its mode, and
                // saveImage gets 0 and closes it without sending a picture.
                if (id > 0) {
                    // From now on this dialog edits the product it made.
                    m_isEdit = true;
                    m_productId = id;
                    m_product.insert(QStringLiteral("id"), id);
                    m_quantityAtStart = quantityNow;
                    applyMode();
                }
            } else {
                m_quantityAtStart = quantityNow;
            }
            // Set before the picture request and only on success, which is what makes the
            // picture-only retry in save() possible.
            m_savedEntries = entriesNow;
            saveImage(m_productId.value_or(0));
        },
        [this, edit](const PosApiError &error) {
            // Only a create has an intent to settle. It is given the error before the text is
            // shown, and the next save consults it through PosResendCheck.
            if (!edit)
                m_createIntent.failed(error);
            fail(failureText(error));
        });
}

void ProductFormDialog::saveImage(qint64 id)
{
    // The normal end of a save without a picture change: nothing to send, so the dialog closes as
    // accepted. An unknown id ends here too, since there is no product to attach a picture to.
    if (id <= 0 || (m_pickedImagePath.isEmpty() && !m_removeImage)) {
        m_saving = false;
        accept();
        return;
    }
    m_api->updateProductImage(id, m_pickedImagePath, m_removeImage)
        .then(
            this,
            PosAccept::unlessRefused(),
            [this](const QJsonObject &) {
                m_saving = false;
                accept();
            },
            [this](const PosApiError &error) {
                // The text says that the product itself was stored. The dialog stays open, and
                // saving again with the same entries comes straight back to this request.
                fail(QStringLiteral("تم حفظ المنتج، لكن تعذر حفظ الصورة: ") + failureText(error));
            });
}

QString ProductFormDialog::failureText(const PosApiError &error)
{
    // The server's own wording goes first because it can name the actual reason; the general error
    // text is used when the answer carries none.
    if (const std::optional<QString> message = PosErrorText::serverMessage(error.body()))
        return *message;
    return PosErrorText::of(error);
}

void ProductFormDialog::fail(const QString &text)
{
    // Reset before refreshBusy, which copies the flag to the buttons; in the other order they
    // would stay locked after a failure.
    m_saving = false;
    m_message = text;
    refreshBusy();
    m_scroll->scrollTo(0);
}

void ProductFormDialog::followWindow(const QSize &windowSize)
{
    // Between 560 and 760 wide; at most 92 % of the window high, the body scrolling inside.
    const int width = qBound(560, windowSize.width() - 96, 760);
    // The bounds apply to the whole card, so the padding on both sides is taken off for the
    // content. A window 1000 wide gives 904, cut to 760; one 600 wide gives 504, raised to 560.
    setContentWidth(width - 2 * padding);
    const int chrome = 200;
    // What is left for the scrolling body after a fixed allowance for the rest of the dialog, and
    // never less than 160. A window 1000 high gives 920 - 200 = 720; one 300 high gives 76, raised
    // to 160.
    const int room = qMax(160, int(windowSize.height() * 0.92) - chrome);
    // A form shorter than the room keeps its own height, so no empty space appears under it; a
    // longer one is cut to the room and scrolls.
    m_scroll->setFixedHeight(qMin(room, m_scroll->contentHeight()));
    PosDialog::followWindow(windowSize);
}
