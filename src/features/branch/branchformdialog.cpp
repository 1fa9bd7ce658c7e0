/*
 * Builds a dialog of four text fields and turns what was typed into a request body when it
 * finishes. The constructor lays out fields and buttons, then listens for the overlay's finished
 * signal. A yes result goes through branchBody and any other result leaves the optional empty, but
 * submitted is emitted either way. No request is made here, so sending the body is up to whoever
 * listens to submitted.
 */
#include "features/branch/branchformdialog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/postextbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

BranchFormDialog::BranchFormDialog(QWidget *window)
    : PosDialog(window, QStringLiteral("إضافة فرع"))
{
    setObjectName(QStringLiteral("branchFormDialog"));
    setContentWidth(contentWidth);

    m_name = addField(QStringLiteral("اسم الفرع"));
    m_code = addField(QStringLiteral("الرمز (مثل BAS)"));
    m_phone = addField(QStringLiteral("الهاتف"));
    m_address = addField(QStringLiteral("العنوان"));
    m_name->setObjectName(QStringLiteral("branchNameField"));
    m_code->setObjectName(QStringLiteral("branchCodeField"));
    m_phone->setObjectName(QStringLiteral("branchPhoneField"));
    m_address->setObjectName(QStringLiteral("branchAddressField"));
    // Phone numbers and codes read left to right inside the Arabic form.
    m_code->setLayoutDirection(Qt::LeftToRight);
    m_phone->setLayoutDirection(Qt::LeftToRight);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    addCancelButton(QStringLiteral("إلغاء"))->setObjectName(QStringLiteral("branchFormCancel"));
    addConfirmButton(QStringLiteral("حفظ"))->setObjectName(QStringLiteral("branchFormSave"));
    // Enter in any field saves, as the filled button would.
    for (QLineEdit *field : {m_name, m_code, m_phone, m_address})
        connect(field, &QLineEdit::returnPressed, this, &PosDialog::confirm);

    // The fields are read at the finish, so the body holds their latest text. An empty optional
    // lets a listener tell a cancel from a form saved with blank fields.
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        std::optional<PosJsonObject> body;
        if (result == Result::yes)
            body = branchBody(m_name->text(), m_code->text(), m_phone->text(), m_address->text());
        emit submitted(body);
    });
    setFocusTarget(m_name);
}

QLineEdit *BranchFormDialog::addField(const QString &label)
{
    // The gap goes in before a field when the column already holds something, so the first field
    // gets none above it.
    auto *field = new PosFormField(label, card());
    QVBoxLayout *column = body();
    if (column->count() > 0)
        column->addSpacing(12);
    column->addWidget(field);
    return field->lineEdit();
}

PosJsonObject BranchFormDialog::branchBody(const QString &name,
                                           const QString &code,
                                           const QString &phone,
                                           const QString &address)
{
    PosJsonObject body;
    body.insert(QStringLiteral("name"), name.trimmed());
    body.insert(QStringLiteral("code"), code.trimmed());
    // Optional values are tested after trimming: two spaces add no key at all, while " 123 " is
    // sent as "123".
    if (const QString value = phone.trimmed(); !value.isEmpty())
        body.insert(QStringLiteral("phone"), value);
    if (const QString value = address.trimmed(); !value.isEmpty())
        body.insert(QStringLiteral("address"), value);
    return body;
}
