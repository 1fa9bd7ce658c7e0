#pragma once

#include "shared/widgets/posdialog.h"

#include <optional>

class QLineEdit;

// "رصيد افتتاح الصندوق": asks for the till's opening cash on the dialog card. Any text may be
// typed; the caller validates it. Hands back the typed text on "فتح الوردية" (or Enter) and
// nothing on "إلغاء" or Escape. A tap outside does not close it.
class OpenShiftDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;

    // With a branch name (a store of several branches) the branch and till lines come first.
    // Covers `window` once opened.
    OpenShiftDialog(const std::optional<QString> &branchName, QWidget *window);

    PosFilledButton *openButton() const { return confirmButton(); }
    bool showsBranchLines() const { return m_showsBranch; }

signals:
    // Once, as the dialog closes.
    void submitted(const std::optional<QString> &balanceText);

private:
    QLineEdit *m_balance;
    bool m_showsBranch;
};
