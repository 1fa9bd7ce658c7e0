#pragma once

#include "core/api/posjson.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// "إضافة فرع": the four fields of a new branch. Hands back the request body on "حفظ" and
// nothing on "إلغاء" or when closed otherwise. The client requires no field: the server
// decides what it accepts.
class BranchFormDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BranchFormDialog(QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *codeField() const { return m_code; }
    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *addressField() const { return m_address; }

    // Name and code always (possibly empty), phone and address only when given; all trimmed.
    static PosJsonObject branchBody(const QString &name,
                                    const QString &code,
                                    const QString &phone,
                                    const QString &address);

    void done(int result) override;

signals:
    void submitted(const std::optional<PosJsonObject> &body);

private:
    QLineEdit *addField(const QString &label);

    QLineEdit *m_name;
    QLineEdit *m_code;
    QLineEdit *m_phone;
    QLineEdit *m_address;
};
