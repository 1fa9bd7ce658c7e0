#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a round thumb that slides to the end edge when on
// (the brand's green), to the start edge when off. Checkable; toggled() tells the change.
// An on/off switch with its title and an explanatory line beside it, on a rounded box tinted
// green while on and grey while off. Checkable; toggled() tells the change.
// An on/off switch: a rounded track (green when on) with a round knob, and its title and an
// optional explanation beside it, at the start side. Checkable; a click anywhere on it toggles.
#include <QColor>

// A switch line: its label at the leading edge and a sliding on/off track at the trailing
// edge; a click anywhere on the line flips it. Checkable, so toggled() reports every change
// made by the user or by setChecked(). Disabled, it shows its position faded and ignores
// clicks. Colours are read from the theme at paint.
class PosSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PosSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(46, 28); }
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
    bool m_keyboardFocus = false;
    PosSwitch(const QString &title, const QString &note, QWidget *parent = nullptr);

    QString note() const { return m_note; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QRect textRect(const QRect &box) const;

    QString m_note;
    QFont m_titleFont;
    QFont m_noteFont;
    explicit PosSwitch(const QString &title, QWidget *parent = nullptr);

    void setDescription(const QString &description);
    QString description() const { return m_description; }

    static constexpr int trackWidth = 40;
    static constexpr int trackHeight = 22;
    static constexpr int gap = 12;

    QRect textRect(int width) const;
    QRect descriptionRect(int width) const;

    QString m_description;
    // The track, in widget coordinates: at the trailing edge, centred vertically.
    QRectF trackRect() const;

    QColor m_textColor;
};
