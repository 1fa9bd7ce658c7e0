/*
 * Wraps the shared customer form so that it answers with an optional request body. confirm()
 * builds the body into m_body and closes the dialog, and the finished handler then emits submitted
 * once with either that body or none.
 */
#include "features/pos/newcustomerdialog.h"

NewCustomerDialog::NewCustomerDialog(QWidget *window)
    : CustomerFormDialog(window, QStringLiteral("عميل جديد"))
{
    setObjectName(QStringLiteral("newCustomerDialog"));
    // A yes does not guarantee a body: with a blank name m_body is none, so the listener gets the
    // same answer as for a cancel.
    connect(this, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        emit submitted(result == PosModalOverlay::Result::yes ? m_body : std::nullopt);
    });
}

std::optional<PosJsonObject> NewCustomerDialog::customerBody(const QString &name,
                                                             const QString &phone,
                                                             const QString &address,
                                                             const QString &notes)
{
    return CustomerRecord::createBody({name, phone, address, notes});
}

void NewCustomerDialog::confirm()
{
    // Stored before accept(), because the finished handler reads m_body when the result is yes.
    m_body = CustomerRecord::createBody(entry());
    accept();
}
