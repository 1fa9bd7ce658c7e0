#pragma once

#include <QWidget>

class PosIconButton;

// A quantity with a minus and a plus button in a rounded box 38 high. It never changes its
// own value: a press reports the value asked for (never below the minimum, no upper bound)
// and the owner sets the value it accepts.
class PosQtyStepper : public QWidget
{
    Q_OBJECT

public:
    explicit PosQtyStepper(QWidget *parent = nullptr);
    PosQtyStepper(double value, double minimum, QWidget *parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    double minimum() const { return m_minimum; }

    // "3" for a whole number, "2.5" with one decimal otherwise.
    static QString formatValue(double value);
    QString valueText() const { return formatValue(m_value); }

    QSize sizeHint() const override;

signals:
    void valueRequested(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    double m_minimum = 0;
    PosIconButton *m_minus;
    PosIconButton *m_plus;
};
