#pragma once

#include <QAbstractButton>

// A top-action button of the checkout: a white rounded button with a light border, an 18 px
// icon and a bold label, dark grey or (danger) orange. A button without an action looks the
// same and only ignores taps.
class ActionBtn : public QAbstractButton
{
    Q_OBJECT

public:
    ActionBtn(const char *icon,
              const QString &label,
              bool danger = false,
              QWidget *parent = nullptr);

    // Whether a tap runs the action; the look does not change.
    void setActionAvailable(bool available);
    bool actionAvailable() const { return m_available; }

    QSize sizeHint() const override;

signals:
    // A tap while the action is available.
    void triggered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_danger;
    bool m_available = true;
};
