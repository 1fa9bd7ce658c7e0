#pragma once

#include "core/api/posjson.h"
#include "features/customers/customerformdialog.h"

#include <optional>

// "عميل جديد" at the counter: the customer form, whose "حفظ" hands back the body to post,
// none when the name is blank (nothing is sent then and nothing is said); cancel and a tap
// outside hand back none.
class NewCustomerDialog : public CustomerFormDialog
{
    Q_OBJECT

public:
    explicit NewCustomerDialog(QWidget *window);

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
    std::optional<PosJsonObject> m_body;
};
