#pragma once

#include "features/customers/customerrecord.h"
#include "shared/widgets/posdialog.h"

#include <QJsonObject>

class PosFormField;
class QPlainTextEdit;

// The customer form: "الاسم", "الهاتف", "العنوان" and "ملاحظات" (two lines), filled from a
// record when one is given, with "إلغاء" (no) and "حفظ" (yes). It checks nothing and sends
// nothing: the opener reads entry() when it answers yes.
class CustomerFormDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 400;

    CustomerFormDialog(QWidget *window, const QString &title, const QJsonObject &record = {});

    // What the four fields hold now, as typed.
    CustomerRecord::Entry entry() const;

private:
    PosFormField *m_name;
    PosFormField *m_phone;
    PosFormField *m_address;
    QPlainTextEdit *m_notes;
};
