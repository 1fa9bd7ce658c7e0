/*
 * Builds the form for a new employee and turns it into a request body when it closes. The
 * granter's limits are applied twice: once to what the form offers, and again to what it holds at
 * closing. Closing runs in a fixed order: read the fields, wipe the secrets, then emit
 * `submitted`, with a body only if the form was confirmed.
 */
#include "features/employees/newemployeedialog.h"

#include "features/employees/permissionchecklist.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Stored as the data of the role choices, so the request carries these words and never the
// translated captions.
const QString cashierRole = QStringLiteral("cashier");
const QString adminRole = QStringLiteral("admin");

} // namespace

// `granterIsAdmin` and `grantable` are copied into the closing handler, so the limits checked at
// the end are the ones the form was built with.
NewEmployeeDialog::NewEmployeeDialog(QWidget *window,
                                     bool granterIsAdmin,
                                     const PermissionSet &grantable,
                                     const QString &pin)
    : PosDialog(window, QStringLiteral("إضافة موظف"))
    , m_column(new QWidget)
    , m_role(new QComboBox)
{
    setObjectName(QStringLiteral("newEmployeeDialog"));
    setContentWidth(columnWidth);
    // The fields on one side and the rights on the other: the whole form fits the card
    // without scrolling.
    auto *columns = new QHBoxLayout(m_column);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    columns->addLayout(column, 1);
    // Must be set before the first `addField`, which adds its row to this layout.
    m_fields = column;

    m_name = addField(QStringLiteral("الاسم"), new QLineEdit);
    m_email = addField(QStringLiteral("البريد (داخلي)"), new QLineEdit);
    // Keeps an address typed left to right inside a right-to-left interface.
    m_email->setLayoutDirection(Qt::LeftToRight);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new PosSecretEdit;
    addField(QStringLiteral("كلمة المرور"), m_password);
    m_pin = new PosSecretEdit;
    // Adds to the hints the secret field already has instead of replacing them. It only guides
    // on-screen keyboards; it does not reject other characters.
    m_pin->setInputMethodHints(m_pin->inputMethodHints() | Qt::ImhDigitsOnly);
    addField(QStringLiteral("PIN"), m_pin);
    m_pin->setText(pin);
    m_name->setObjectName(QStringLiteral("employeeNameField"));
    m_email->setObjectName(QStringLiteral("employeeEmailField"));
    m_password->setObjectName(QStringLiteral("employeePasswordField"));
    m_pin->setObjectName(QStringLiteral("employeePinField"));

    m_role->setObjectName(QStringLiteral("employeeRoleChoice"));
    // The order matters: row 0 is preselected below, and row 1 is the one disabled for a granter
    // who is not an administrator.
    m_role->addItem(QStringLiteral("كاشير"), cashierRole);
    m_role->addItem(QStringLiteral("مدير"), adminRole);
    if (!granterIsAdmin) {
        // Only an administrator makes another one.
        if (auto *items = qobject_cast<QStandardItemModel *>(m_role->model()))
            items->item(1)->setEnabled(false);
    }
    m_role->setCurrentIndex(0);
    column->addWidget(new PosFormField(QStringLiteral("الدور الأساسي"), m_role, m_column));
    column->addStretch(1);

    auto *rights = new QVBoxLayout;
    rights->setSpacing(6);
    auto *heading = new QLabel(QStringLiteral("الصلاحيات"), m_column);
    heading->setFont(PosTextStyles::cairo(15, 800));
    rights->addWidget(heading);
    // The empty set passed to `limitedTo` supplies the value for each right that cannot be
    // granted, and that value is off. So `customers`, on by default, starts unticked for a granter
    // who lacks it.
    const PermissionSet defaults = PermissionSet::newEmployeeDefaults();
    // Rights the granter cannot hand out start off, whatever the defaults say.
    m_rights = new PermissionChecklist(
        defaults.limitedTo(grantable, PermissionSet()), grantable, m_column);
    rights->addWidget(m_rights, 1);
    columns->addLayout(rights, 1);

    m_column->setParent(card());
    m_column->setFixedHeight(columnHeight);
    body()->addWidget(m_column);
    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("حفظ"));

    connect(
        this, &PosModalOverlay::finished, this, [this, granterIsAdmin, grantable](Result result) {
            // Stays empty unless the form was confirmed, which tells the receiver that there is
            // nothing to send.
            std::optional<PosJsonObject> body;
            if (result == Result::yes) {
                const QString role = m_role->currentData().toString();
                // The or-expression as a whole is the condition of the `?`. An administrator's
                // choice passes unchanged, anyone else's passes unless it is `admin`, which
                // becomes `cashier`. This holds even if the disabled entry was somehow selected.
                body = employeeBody(m_name->text(),
                                    m_email->text(),
                                    m_password->text(),
                                    m_pin->text(),
                                    granterIsAdmin || role != adminRole ? role : cashierRole,
                                    m_rights->value().limitedTo(grantable, PermissionSet()));
            }
            // Comes after the body has been built, since the fields are empty from here on, and
            // before the signal, so the receiver runs with both already cleared. It happens on
            // cancelling too.
            m_password->wipe();
            m_pin->wipe();
            emit submitted(body);
        });
    setFocusTarget(m_name);
}

// Returns the editor it was given, so a field can be created, captioned and stored in one
// statement. Rows appear in the order of the calls.
QLineEdit *NewEmployeeDialog::addField(const QString &caption, QLineEdit *editor)
{
    m_fields->addWidget(new PosFormField(caption, editor, m_column));
    return editor;
}

// Works from its arguments alone and touches no widget. It does not limit the role or the rights;
// the caller must have done so.
PosJsonObject NewEmployeeDialog::employeeBody(const QString &name,
                                              const QString &email,
                                              const QString &password,
                                              const QString &pin,
                                              const QString &role,
                                              const PermissionSet &rights)
{
    PosJsonObject body;
    body.insert(QStringLiteral("name"), name.trimmed());
    body.insert(QStringLiteral("email"), email.trimmed());
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("pin"), pin.trimmed());
    // A choice box with no current entry gives an empty role, which is sent as `cashier`, the role
    // with fewer powers.
    body.insert(QStringLiteral("role"), role.isEmpty() ? cashierRole : role);
    body.insert(QStringLiteral("allow_returns"), rights.isOn(QStringLiteral("returns")));
    body.insert(QStringLiteral("permissions"), rights.toBody());
    return body;
}
