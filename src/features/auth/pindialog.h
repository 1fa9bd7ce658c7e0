#pragma once

#include "shared/widgets/posdialog.h"

#include <QColor>

#include <optional>

class QLabel;
class QLineEdit;

// The PIN prompt of the lock screen, on the dialog card over the dimmed window. It takes the
// digits 0 to 9 only, at most 10, shown masked, and hands back the PIN (blanks trimmed,
// leading zeros kept) once it has at least 4 of them. A click outside the card, "إلغاء" or
// Escape closes it without a PIN. It deletes itself once closed.
class PinDialog : public PosDialog
{
    Q_OBJECT

public:
    static constexpr int minimumLength = 4;
    static constexpr int maximumLength = 10;
    static constexpr int contentWidth = 300;

    // Covers `window` once opened.
    PinDialog(const QString &title, const QColor &confirmColor, QWidget *window);

    // The line under the field; empty while there is none.
    QString errorText() const;

    // With at least 4 digits closes with the PIN; otherwise explains under the field and
    // keeps the field's focus.
    void confirm() override;

signals:
    // Once, as the dialog closes: the PIN, or nothing when it was cancelled or dismissed.
    void submitted(const std::optional<QString> &pin);

protected:
    void changeEvent(QEvent *event) override;

private:
    QString pin() const;
    void submitFromField();
    void refreshColors();
    void refreshAlignment();

    QLabel *m_hint;
    QLabel *m_caption;
    QLineEdit *m_field;
    QLabel *m_error;
    QString m_errorText;
};
