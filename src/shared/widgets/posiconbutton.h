#pragma once

#include <QAbstractButton>
#include <QColor>

// A square icon button: a glyph centred on a rounded fill (transparent by default), with a
// light veil on hover and press. Used for compact controls such as the quantity stepper.
class PosIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    PosIconButton(const QString &iconName, QWidget *parent = nullptr);

    void setIconName(const QString &iconName);
    QString iconName() const { return m_iconName; }
    void setIconColor(const QColor &color);
    void setFillColor(const QColor &color);
    void setIconPixelSize(int size);
    void setRadius(qreal radius);
    void setSide(int side);
    // For a glyph that points the way text runs (send, forward): drawn mirrored when the
    // button lays out right to left.
    void setMirroredRightToLeft(bool mirrored);

    QSize sizeHint() const override { return QSize(m_side, m_side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Focus shows only when it came from the keyboard, not from a click or a window opening.
    bool m_keyboardFocus = false;
    QString m_iconName;
    QColor m_iconColor;
    QColor m_fill = Qt::transparent;
    int m_iconSize = 18;
    qreal m_radius = 10;
    int m_side = 36;
    bool m_mirroredRightToLeft = false;
};
