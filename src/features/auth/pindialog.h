#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The PIN prompt of the lock screen: a card over a dimmed window. It takes the digits 0 to 9
// only, at most 10, shown masked, and hands back the PIN (blanks trimmed, leading zeros kept)
// once it has at least 4 of them. A click outside the card, "إلغاء" or Escape closes it
// without a PIN. It deletes itself after finished().
class PinDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumLength = 4;
    static constexpr int maximumLength = 10;

    // Covers `host` (normally the window) while it is open.
    PinDialog(const QString &title, const QColor &confirmColor, QWidget *host);

    void open();

    QLineEdit *field() const { return m_field; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The line under the field; empty while there is none.
    QString errorText() const;
    QWidget *card() const { return m_card; }

signals:
    void finished(const std::optional<QString> &pin);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString pin() const;
    void confirm();
    void submitFromField();
    void close(const std::optional<QString> &pin);

    QWidget *m_card;
    QLineEdit *m_field;
    QLabel *m_error;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
    bool m_closed = false;
};
