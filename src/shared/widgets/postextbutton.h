#pragma once

#include "core/theme/postint.h"

#include <QAbstractButton>
#include <QColor>

// A flat text button (a bar's or a dialog's secondary action): the label in its colour on
// a fully rounded veil that shows on hover, press and focus; at least 64 × 40. Without a
// colour of its own it takes the theme's green text role at paint, so it follows the mode; a
// role given as its colour is looked up at paint too.
class PosTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PosTextButton(const QString &text, QWidget *parent = nullptr);
    PosTextButton(const QString &text, const PosTint &color, QWidget *parent = nullptr);

    // An invalid colour goes back to the theme's role.
    void setColor(const PosTint &color);
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Focus shows only when it came from the keyboard, not from a click or a window opening.
    bool m_keyboardFocus = false;
    PosTint m_color;
    QFont m_font;
};
