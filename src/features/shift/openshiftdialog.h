#pragma once

#include <QDialog>

#include <optional>

class PosFilledButton;
class PosTextButton;
class QLineEdit;

// "رصيد افتتاح الصندوق": asks for the till's opening cash. Any text may be typed; the caller
// validates it. Hands back the typed text on "فتح الوردية" and nothing on "إلغاء" or Escape.
// A tap outside does not close it.
class OpenShiftDialog : public QDialog
{
    Q_OBJECT

public:
    // With a branch name (a store of several branches) the branch and till lines come first.
    explicit OpenShiftDialog(const std::optional<QString> &branchName, QWidget *parent = nullptr);

    QLineEdit *balanceField() const { return m_balance; }
    PosFilledButton *openButton() const { return m_open; }
    PosTextButton *cancelButton() const { return m_cancel; }
    bool showsBranchLines() const { return m_showsBranch; }

    void done(int result) override;

signals:
    void submitted(const std::optional<QString> &balanceText);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_balance;
    PosFilledButton *m_open;
    PosTextButton *m_cancel;
    bool m_showsBranch;
    bool m_answered = false;
};
