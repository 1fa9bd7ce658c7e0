#pragma once

#include "core/api/posjson.h"
#include "shared/widgets/posdialog.h"

#include <optional>

class QLineEdit;

// "إضافة فرع": the four fields of a new branch on the dialog card. Hands back the request
// body on "حفظ" and nothing on "إلغاء", a tap outside or Escape. The client requires no
// field: the server decides what it accepts.
class BranchFormDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 400;

    // Covers `window` once opened.
    explicit BranchFormDialog(QWidget *window);

    // Name and code always (possibly empty), phone and address only when given; all trimmed.
    static PosJsonObject branchBody(const QString &name,
                                    const QString &code,
                                    const QString &phone,
                                    const QString &address);

signals:
    // Once, as the dialog closes.
    void submitted(const std::optional<PosJsonObject> &body);

private:
    QLineEdit *addField(const QString &label);

    QLineEdit *m_name;
    QLineEdit *m_code;
    QLineEdit *m_phone;
    QLineEdit *m_address;
};
