#pragma once

#include <QAbstractButton>
#include <QColor>

// A switch line: its label at the leading edge and a sliding on/off track at the trailing
// edge; a click anywhere on the line flips it. Checkable, so toggled() reports every change
// made by the user or by setChecked(). Disabled, it shows its position faded and ignores
// clicks. Colours are read from the theme at paint.
class PosSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int trackWidth = 44;
    static constexpr int trackHeight = 24;
    static constexpr int lineHeight = 44;

    explicit PosSwitch(const QString &text, QWidget *parent = nullptr);

    // The label's colour (and the off state's, drawn from it); the palette's text colour when
    // none is given. For lines on a surface that keeps one look in both modes.
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The track, in widget coordinates: at the trailing edge, centred vertically.
    QRectF trackRect() const;

    bool m_keyboardFocus = false;
    QColor m_textColor;
};
