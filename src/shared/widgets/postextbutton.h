#pragma once

#include <QAbstractButton>
#include <QColor>

// A flat text button (a bar's or a dialog's secondary action): the label in its colour on
// a fully rounded veil that shows on hover, press and focus; at least 64 × 40.
class PosTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    PosTextButton(const QString &text, const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Focus shows only when it came from the keyboard, not from a click or a window opening.
    bool m_keyboardFocus = false;
    QColor m_color;
    QFont m_font;
};
