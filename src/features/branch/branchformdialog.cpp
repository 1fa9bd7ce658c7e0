#include "features/branch/branchformdialog.h"

#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "shared/widgets/posformfield.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BranchFormDialog::BranchFormDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("branchFormDialog"));
    setWindowTitle(QStringLiteral("إضافة فرع"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(6);

    auto *title = new QLabel(QStringLiteral("إضافة فرع"), this);
    title->setFont(PosFonts::screenFont(13, QFont::Bold));
    column->addWidget(title);
    column->addSpacing(8);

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

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(QStringLiteral("إلغاء"), QDialogButtonBox::RejectRole);
    QPushButton *save = buttons->addButton(QStringLiteral("حفظ"), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("branchFormCancel"));
    save->setObjectName(QStringLiteral("branchFormSave"));
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addSpacing(10);
    column->addWidget(buttons);

    setFixedWidth(400 + 48);
}

QLineEdit *BranchFormDialog::addField(const QString &label)
{
    auto *field = new PosFormField(label, this);
    layout()->addWidget(field);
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
    if (const QString value = phone.trimmed(); !value.isEmpty())
        body.insert(QStringLiteral("phone"), value);
    if (const QString value = address.trimmed(); !value.isEmpty())
        body.insert(QStringLiteral("address"), value);
    return body;
}

void BranchFormDialog::done(int result)
{
    std::optional<PosJsonObject> body;
    if (result == Accepted)
        body = branchBody(m_name->text(), m_code->text(), m_phone->text(), m_address->text());
    emit submitted(body);
    QDialog::done(result);
}
