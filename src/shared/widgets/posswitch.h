#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track (green when on) with a round knob, and its title and an
// optional explanation beside it, at the start side. Checkable; a click anywhere on it toggles.
class PosSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PosSwitch(const QString &title, QWidget *parent = nullptr);

    void setDescription(const QString &description);
    QString description() const { return m_description; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    static constexpr int trackWidth = 40;
    static constexpr int trackHeight = 22;
    static constexpr int gap = 12;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(int width) const;
    QRect descriptionRect(int width) const;

    QString m_description;
};
