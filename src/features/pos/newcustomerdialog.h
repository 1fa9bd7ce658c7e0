#pragma once

#include "core/api/posjson.h"
#include "shared/widgets/posdialog.h"

#include <optional>

class PosFormField;
class QPlainTextEdit;

// "عميل جديد": name, telephone, address and notes of a customer made at the counter. "حفظ"
// hands back the body to post, none when the name is blank (nothing is sent then and
// nothing is said); cancel and a tap outside hand back none.
class NewCustomerDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 400;

    explicit NewCustomerDialog(QWidget *window);

    PosFormField *nameField() const { return m_name; }
    PosFormField *phoneField() const { return m_phone; }
    PosFormField *addressField() const { return m_address; }
    QPlainTextEdit *notesEditor() const { return m_notes; }

    // The body for POST "customers": "name", "phone", "address" trimmed, and "notes" only
    // when not blank; none when the trimmed name is empty.
    static std::optional<PosJsonObject> customerBody(const QString &name,
                                                     const QString &phone,
                                                     const QString &address,
                                                     const QString &notes);

    void confirm() override;

signals:
    void submitted(const std::optional<PosJsonObject> &body);

private:
    PosFormField *m_name;
    PosFormField *m_phone;
    PosFormField *m_address;
    QPlainTextEdit *m_notes;
    std::optional<PosJsonObject> m_body;
};
