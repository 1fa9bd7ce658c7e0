#pragma once

#include "core/api/posjson.h"
#include "shared/widgets/posdialog.h"

#include <optional>

class PosFormField;
class QPlainTextEdit;

// "مورد جديد": name, phone, address and notes of a new supplier. It checks nothing: on "حفظ"
// it hands back what was typed and the opener decides (a blank name sends nothing); on
// "إلغاء", a tap outside or Escape it hands back nothing.
class NewSupplierDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 400;

    struct Entry
    {
        QString name;
        QString phone;
        QString address;
        QString notes;
    };

    explicit NewSupplierDialog(QWidget *window);

    // `name` trimmed, then `phone`, `address` and `notes` trimmed and only when not blank;
    // none when the name is blank.
    static std::optional<PosJsonObject> supplierBody(const Entry &entry);

signals:
    // Once, as the dialog closes.
    void submitted(const std::optional<NewSupplierDialog::Entry> &entry);

private:
    PosFormField *m_name;
    PosFormField *m_phone;
    PosFormField *m_address;
    QPlainTextEdit *m_notes;
};
