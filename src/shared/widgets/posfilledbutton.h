#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

// The filled button of the interface: orange with white label and icon, corners of 14,
// at least 48 × 48, padding 18 × 14, label in Cairo 800. Painted, so it looks the same
// whatever style sheet surrounds it; hover, press and focus lay a light veil over the fill.
class PosFilledButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PosFilledButton(QWidget *parent = nullptr);
    PosFilledButton(const QString &text, const QString &iconName, QWidget *parent = nullptr);

    // A Material Icons ligature shown before the label; empty for none.
    void setIconName(const QString &iconName);
    QString iconName() const { return m_iconName; }
    void setIconPixelSize(int size);
    int iconPixelSize() const { return m_iconSize; }
    void setLabelFont(const QFont &font);
    void setRadius(qreal radius);
    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fill; }
    void setForegroundColor(const QColor &color);
    // Fill of the disabled button; by default the text colour at 12 %.
    void setDisabledFillColor(const QColor &color);
    void setPadding(const QMargins &padding);
    void setMinimumButtonHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Where the icon goes, in widget coordinates (empty when there is none).
    QRectF iconRect() const;
    virtual bool showsIconSlot() const { return !m_iconName.isEmpty(); }
    virtual void paintIcon(QPainter *painter, const QRectF &rect, const QColor &color);
    QColor currentFill() const;
    QColor currentForeground() const;
    qreal radius() const { return m_radius; }
    // Enables or disables the button for an action that runs, without moving the focus: Qt
    // would hand a focused button's focus to the next control (a switch a Space then toggles,
    // a field whose text the next key replaces) and scroll the page to it. The focus is parked
    // instead (no widget of the window has it) and comes back once the button is enabled,
    // unless the user has put it somewhere meanwhile.
    void setEnabledKeepingFocus(bool enabled);

private:
    // Focus shows only when it came from the keyboard, not from a click or a window opening.
    bool m_keyboardFocus = false;
    // Whether the focus was parked by setEnabledKeepingFocus(), and whether it came from keys.
    bool m_focusParked = false;
    bool m_parkedKeyboardFocus = false;
    struct Geometry
    {
        QRectF icon;
        QRectF label;
    };
    Geometry contentGeometry() const;
    void refreshCursor();

    QString m_iconName;
    int m_iconSize = 18;
    QFont m_labelFont;
    qreal m_radius = 14;
    QColor m_fill;
    QColor m_foreground;
    QColor m_disabledFill;
    QMargins m_padding{18, 14, 18, 14};
    int m_minimumHeight = 48;
};
