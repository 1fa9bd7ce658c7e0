#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a round thumb that slides to the end edge when on
// (the brand's green), to the start edge when off. Checkable; toggled() tells the change.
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
};
