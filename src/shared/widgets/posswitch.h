#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track (the brand's green when on) with a round knob at the
// trailing edge, its title and an optional explanation at the leading edge. A click anywhere on
// it toggles; checkable, so toggled() reports every change, by the user or by setChecked().
// Without a title it is the bare track, for rows that lay out their own texts. Boxed, it sits on
// a rounded box tinted green while on and grey while off. Disabled, it shows its position faded.
// Colours are read from the theme at paint.
class PosSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int trackWidth = 40;
    static constexpr int trackHeight = 22;
    static constexpr int gap = 12;
    // The height of a titled line: a comfortable target for a finger or a mouse.
    static constexpr int lineHeight = 44;

    explicit PosSwitch(QWidget *parent = nullptr);
    explicit PosSwitch(const QString &title, QWidget *parent = nullptr);
    PosSwitch(const QString &title, const QString &description, QWidget *parent = nullptr);

    void setDescription(const QString &description);
    QString description() const { return m_description; }

    void setBoxed(bool boxed);
    bool isBoxed() const { return m_boxed; }

    // The title's colour; the palette's text colour when none is given. For lines on a
    // surface that keeps one look in both modes.
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !text().isEmpty(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int padding() const;
    int textWidth(int width) const;
    int titleHeight(int width) const;
    int descriptionHeight(int width) const;

    QString m_description;
    QColor m_textColor;
    bool m_boxed = false;
    bool m_keyboardFocus = false;
};
