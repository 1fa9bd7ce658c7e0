#pragma once

#include <QAbstractButton>

// An on/off switch with its title and an explanatory line beside it, on a rounded box tinted
// green while on and grey while off. Checkable; toggled() tells the change.
class PosSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    PosSwitch(const QString &title, const QString &note, QWidget *parent = nullptr);

    QString note() const { return m_note; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(const QRect &box) const;

    QString m_note;
    QFont m_titleFont;
    QFont m_noteFont;
};
