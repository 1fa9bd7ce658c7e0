/*
 * Builds the modal form for a new supplier and, separately, turns what was typed into a request
 * body. The constructor does all the wiring: the fields, the buttons, the Enter key, and a handler
 * on the overlay's finished signal that emits submitted() with the texts exactly as typed. Nothing
 * on that path trims or refuses input. supplierBody() is a static step that works on an Entry
 * alone, so it can be called after the dialog has closed.
 */
#include "features/suppliers/newsupplierdialog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/postextbutton.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

NewSupplierDialog::NewSupplierDialog(QWidget *window)
    : PosDialog(window, QStringLiteral("مورد جديد"))
    , m_name(new PosFormField(QStringLiteral("اسم المورد"), card()))
    , m_phone(new PosFormField(QStringLiteral("الهاتف"), card()))
    , m_address(new PosFormField(QStringLiteral("العنوان"), card()))
    , m_notes(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("newSupplierDialog"));
    setContentWidth(contentWidth);
    m_name->lineEdit()->setObjectName(QStringLiteral("supplierNameField"));
    m_phone->lineEdit()->setObjectName(QStringLiteral("supplierPhoneField"));
    m_address->lineEdit()->setObjectName(QStringLiteral("supplierAddressField"));
    m_name->setObjectName(QStringLiteral("supplierNameFormField"));
    m_phone->setObjectName(QStringLiteral("supplierPhoneFormField"));
    m_address->setObjectName(QStringLiteral("supplierAddressFormField"));
    m_notes->setObjectName(QStringLiteral("supplierNotesField"));
    // Phone numbers read left to right inside the Arabic form.
    m_phone->lineEdit()->setLayoutDirection(Qt::LeftToRight);
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // By default a QPlainTextEdit inserts a tab character; this makes Tab move on, so the keyboard
    // can leave the notes.
    m_notes->setTabChangesFocus(true);
    const int line = QFontMetrics(m_notes->font()).lineSpacing();
    // Room for two lines of text, the document margin above and below, and 16 pixels more. With a
    // line spacing of 17 and a margin of 4 that is 34 + 8 + 16 = 58.
    m_notes->setFixedHeight(2 * line + 2 * int(m_notes->document()->documentMargin()) + 16);
    auto *notes = new PosFormField(QStringLiteral("ملاحظات"), m_notes, card());
    // The notes are not a line edit, so the field is told here how to read their text.
    notes->setTextReader([this] { return m_notes->toPlainText(); });

    QVBoxLayout *column = body();
    column->setSpacing(12);
    // The casts give the list one element type; its order is the order on screen.
    for (QWidget *field : {static_cast<QWidget *>(m_name),
                           static_cast<QWidget *>(m_phone),
                           static_cast<QWidget *>(m_address),
                           static_cast<QWidget *>(notes)})
        column->addWidget(field);
    setFocusTarget(m_name->lineEdit());

    addCancelButton(QStringLiteral("إلغاء"))->setObjectName(QStringLiteral("supplierFormCancel"));
    addConfirmButton(QStringLiteral("حفظ"))->setObjectName(QStringLiteral("supplierFormSave"));
    // Enter in a one-line field confirms like the save button. The notes are left out because
    // Enter starts a new line there.
    for (PosFormField *field : {m_name, m_phone, m_address})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &PosDialog::confirm);

    // The entry stays empty for every result but yes, which is how the receiver tells a cancelled
    // form from one saved with blank fields.
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        std::optional<Entry> entry;
        if (result == PosModalOverlay::Result::yes)
            entry
                = Entry{m_name->text(), m_phone->text(), m_address->text(), m_notes->toPlainText()};
        emit submitted(entry);
    });
}

std::optional<PosJsonObject> NewSupplierDialog::supplierBody(const Entry &entry)
{
    const QString name = entry.name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    PosJsonObject body{{QStringLiteral("name"), name}};
    const QPair<QString, QString> optional[] = {{QStringLiteral("phone"), entry.phone},
                                                {QStringLiteral("address"), entry.address},
                                                {QStringLiteral("notes"), entry.notes}};
    for (const auto &[key, value] : optional) {
        // A text of white space alone counts as blank, so its key is left out instead of being
        // sent empty. A phone of " 55 " with an address of two spaces adds only `phone` as "55".
        if (const QString trimmed = value.trimmed(); !trimmed.isEmpty())
            body.insert(key, trimmed);
    }
    return body;
}
