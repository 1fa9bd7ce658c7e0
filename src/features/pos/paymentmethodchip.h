#pragma once

#include <QAbstractButton>

// One payment method of the payment panel: a 16 px icon and the label; filled orange with a
// white icon and label when it is the chosen method, grey icon and dark label otherwise.
class PaymentMethodChip : public QAbstractButton
{
    Q_OBJECT

public:
    PaymentMethodChip(const QString &key,
                      const char *icon,
                      const QString &label,
                      QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    QString m_icon;
    bool m_selected = false;
};
