#pragma once

#include <QWidget>

class QLabel;

// One total of a supplier page: a small grey caption over the amount, in a rounded box on the
// card colour with a light border. The account page's and the reports tab's differ only in
// their padding, the amount's size and how much of the line colour the border takes.
class SupplierFigureTile : public QWidget
{
public:
    SupplierFigureTile(const QString &caption,
                       int sidePadding,
                       int valuePixels,
                       qreal borderOpacity,
                       QWidget *parent);

    QLabel *value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_value;
    qreal m_borderOpacity;
};
