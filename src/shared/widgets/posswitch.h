#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a round thumb that slides to the end edge when on
// (the brand's green), to the start edge when off. Checkable; toggled() tells the change.
// An on/off switch with its title and an explanatory line beside it, on a rounded box tinted
// green while on and grey while off. Checkable; toggled() tells the change.
// An on/off switch: a rounded track (green when on) with a round knob, and its title and an
// optional explanation beside it, at the start side. Checkable; a click anywhere on it toggles.
class PosSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PosSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(46, 28); }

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
};
