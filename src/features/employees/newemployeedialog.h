#pragma once

#include "core/api/posjson.h"
#include "features/employees/permissionset.h"
#include "shared/widgets/posdialog.h"

#include <optional>

class PermissionChecklist;
class PosSecretEdit;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

// "إضافة موظف": name, internal e-mail, password and PIN (both hidden), the role and the
// rights of a new employee. Hands back the request body on "حفظ", nothing otherwise; the
// server judges the fields. Only an administrator may choose the administrator role, and
// everyone else may hand out only the rights they hold. What was typed lives in the dialog
// alone and is wiped when it closes.
class NewEmployeeDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 560;
    static constexpr int columnHeight = 520;

    // `pin` is the configured default PIN, empty for none.
    NewEmployeeDialog(QWidget *window,
                      bool granterIsAdmin,
                      const PermissionSet &grantable,
                      const QString &pin);

    // The body, in the server's order: the texts trimmed except the password, which goes as
    // typed; `allow_returns` follows the returns right.
    static PosJsonObject employeeBody(const QString &name,
                                      const QString &email,
                                      const QString &password,
                                      const QString &pin,
                                      const QString &role,
                                      const PermissionSet &rights);

signals:
    void submitted(const std::optional<PosJsonObject> &body);

private:
    QLineEdit *addField(const QString &caption, QLineEdit *editor);

    QWidget *m_column;
    QVBoxLayout *m_fields;
    QLineEdit *m_name;
    QLineEdit *m_email;
    PosSecretEdit *m_password;
    PosSecretEdit *m_pin;
    QComboBox *m_role;
    PermissionChecklist *m_rights;
};
